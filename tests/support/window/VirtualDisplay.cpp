/*
 * Gives window tests an X display, either the one DISPLAY names or an Xvfb child process that
 * reports its number through a pipe. The result is published in process-wide environment
 * variables, so Acquire has to run before a window is opened. An object with a positive pid owns
 * the server and stops it when destroyed, so it must outlive the windows on it.
 */
#include "tests/support/window/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {
namespace {

// Holds the name of the display started here, so that child processes inherit it with DISPLAY.
constexpr const char* kMarker = "ZENTAK_VIRTUAL_DISPLAY";

// Tests only that the file exists; one that cannot be run shows up later as a server that did not
// start.
bool ExecutableOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = rest.find(':', start);
        const std::string dir =
            rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The error code overload keeps an unreadable directory from throwing.
        std::error_code ec;
        if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / name, ec))
            return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::Acquire(std::string& why, int width, int height) {
    // Software GL: the same picture on every machine, no GPU needed.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
        // Comparing names, not just presence, keeps a leftover marker from claiming another
        // display. Pid 0 means the server is not ours to stop.
        const char* ours = std::getenv(kMarker);
        return std::unique_ptr<VirtualDisplay>(
            new VirtualDisplay(display, 0, ours && std::string(ours) == display));
    }
    if (!ExecutableOnPath("Xvfb")) {
        why = "no display and no Xvfb to start one";
        return nullptr;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        why = "no pipe for Xvfb";
        return nullptr;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        why = "could not start Xvfb";
        return nullptr;
    }
    if (pid == 0) {
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        // The write end stays open across exec, so its number can be handed over as text.
        const std::string fd = std::to_string(pipeFds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // -displayfd lets the server pick a free number and tell us which.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // Without this close, the parent's own write end would keep read from seeing end of file when
    // the child dies.
    close(pipeFds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{pipeFds[0], POLLIN, 0};
        // Short waits let the loop check the deadline and the child between reads.
        if (poll(&p, 1, 100) > 0) {
            char buffer[16];
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<size_t>(n));
            // The number may arrive in pieces, so only the newline marks it complete.
            if (number.find('\n') != std::string::npos) break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
    }
    close(pipeFds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        why = "Xvfb did not start";
        return nullptr;
    }
    auto display = std::unique_ptr<VirtualDisplay>(new VirtualDisplay(":" + number, pid, true));
    setenv("DISPLAY", display->_name.c_str(), 1);
    // Child processes (death tests) see that the display is ours.
    setenv(kMarker, display->_name.c_str(), 1);
    return display;
}

VirtualDisplay::~VirtualDisplay() {
    // A display that was already there is left running, with its variables untouched.
    if (_pid <= 0) return;
    unsetenv("DISPLAY");
    unsetenv(kMarker);
    kill(_pid, SIGTERM);
    // Waiting reaps the child, so no zombie remains.
    waitpid(_pid, nullptr, 0);
}

}  // namespace testsupport
