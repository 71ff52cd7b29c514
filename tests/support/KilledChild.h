// Kills a forked child in the middle of its work and returns what it reported, for tests
// that prove a file survives a kill at any moment.
//
// The child runs `work(reportFd)`, which never returns: it writes one int32_t to reportFd
// each time it has finished a step, until it is killed. The parent first reads
// `startReports` values (blocking), so the kill cannot land in the child's start-up, then
// waits `delayMs` milliseconds, or, when `delayMs` is negative, until one more report can be
// read (at most 30 s: a round that must see real work), and kills it with SIGKILL.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

struct KilledChild {
    bool killed = false; // ended by the SIGKILL, not by itself
    int status = 0;      // waitpid's status, for messages
    std::vector<int32_t> reports;
};

inline KilledChild killChildDuringWork(const std::function<void(int reportFd)>& work,
                                       int startReports, int delayMs) {
    KilledChild result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe for the child";
        return result;
    }
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return result;
    }
    if (child == 0) {
        close(pipeFds[0]);
        work(pipeFds[1]);
        _exit(5);
    }
    close(pipeFds[1]);
    int32_t value = 0;
    for (int i = 0; i < startReports; ++i) {
        if (read(pipeFds[0], &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value))) {
            result.reports.push_back(value);
        }
    }
    if (delayMs < 0) {
        pollfd ready{pipeFds[0], POLLIN, 0};
        EXPECT_EQ(poll(&ready, 1, 30000), 1) << "the child reported nothing in 30 s";
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    kill(child, SIGKILL);
    EXPECT_EQ(waitpid(child, &result.status, 0), child);
    result.killed = WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGKILL;
    while (read(pipeFds[0], &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value))) {
        result.reports.push_back(value);
    }
    close(pipeFds[0]);
    return result;
}
