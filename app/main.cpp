#include <string>
#include <vector>

#include "app/AppMain.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::Main(args);
}
