/*
 * Starts the running binary again with its stdout tied to a pipe, collects the output and expects
 * exit code 0. Failures become test failures, with whatever was read returned.
 */
#include "FreshProcess.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string RunFreshProcess(const std::vector<std::string>& environment) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);

    std::string self = "/proc/self/exe";
    std::vector<char*> argv{self.data(), nullptr};
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    // The given entries go before the inherited ones, so a lookup that takes the first match finds
    // them.
    for (auto& e : env) envp.push_back(e.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or read would never report the end of the output.
    close(fds[1]);
    std::string out;
    if (spawned == 0) {
        char buf[512];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        int status = 0;
        // Waiting only after the pipe is drained keeps a child with much output from blocking on a
        // full pipe.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child run failed";
    } else {
        ADD_FAILURE() << "could not start a fresh process";
    }
    close(fds[0]);
    return out;
}
