#pragma once

// Runs a piece of a test in a child process, so that what it costs can be
// measured and bounded apart from the test: its peak memory (maximum
// resident set) and, outside the address sanitizer (which reserves far
// more address space than any limit allows), an address-space limit.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace OylTest {

struct ChildRun {
    // The work returned normally and its answer arrived whole.
    bool finished = false;
    long maxRssKiB = 0;
    std::string answer;
};

// Runs work in a child process whose address space is limited to
// addressSpaceKiB; its answer comes back through a pipe. Whatever escapes
// the work ends the child, and the run is unfinished.
inline ChildRun runInChild(const std::function<std::string()>& work, long addressSpaceKiB)
{
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    // What is buffered would otherwise be written again by the child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit { static_cast<rlim_t>(addressSpaceKiB) * 1024, static_cast<rlim_t>(addressSpaceKiB) * 1024 };
        setrlimit(RLIMIT_AS, &limit);
#endif
        std::string answer;
        try {
            answer = work();
        } catch (...) {
            _exit(4);
        }
        const ssize_t written = write(fds[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 3);
    }
    close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        run.answer.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.maxRssKiB = usage.ru_maxrss;
    return run;
}

} // namespace OylTest
