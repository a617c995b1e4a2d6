// Under the address sanitizer: the system's window, bus and software GL libraries keep
// allocations for the life of the process. Their drivers stay loaded so the leak report
// can name (and skip) them; our own code is still checked.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libGLX_mesa.so\n"
           "leak:libX11.so\n"
           "leak:libSDL2\n";
}

namespace {
[[maybe_unused]] void* const g_keepDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}  // namespace
#endif
