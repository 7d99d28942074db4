/*
 * Runs a program as a child process and collects what it writes to stdout, while stderr stays the
 * caller's. The child points stdout at a pipe, adds the given variables and replaces itself
 * through execv, which does not search PATH, so argv[0] must be a path; a failed exec ends it with
 * status 127.
 */
#pragma once
// Runs a helper program as a process of its own and collects its stdout.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
    int status = -1;  // the exit status; -1 when it ended by a signal
    std::string output;
};

inline ProcessResult RunProcess(const std::vector<std::string>& argv,
                                const std::vector<std::pair<std::string, std::string>>& env = {}) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    ProcessResult result;
    char buf[4096];
    // Reading to end of file before waitpid keeps a child that fills the pipe from blocking
    // forever; end of file only comes once every write end is closed, the parent's own included.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) result.output.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
