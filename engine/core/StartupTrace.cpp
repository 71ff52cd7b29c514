/*
 * Prints timed lines with memory figures while a flag is on. enable records the clock's origin and
 * the CPU time used so far, and now() adds the two, so its values continue from that CPU time.
 * step turns them into a line, holding _mutex from the check of _out to the flush.
 */
#include "engine/core/StartupTrace.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::atomic<bool> _enabled{false};
std::mutex _mutex;
std::FILE* _out = nullptr;
std::chrono::steady_clock::time_point _origin;
double _beforeOrigin = 0.0; // CPU seconds the process had used when the trace started

// User plus system time, summed over the threads of the process.
double cpuSeconds() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return 0.0;
    }
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// "VmRSS" or "VmHWM" from /proc/self/status, in MiB; 0 when unreadable.
double statusMiB(const char* key) {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) {
        return 0.0;
    }
    char line[256];
    double mib = 0.0;
    const size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof(line), file)) {
        // The colon check keeps a key from matching a longer field name that starts with it.
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            // The file gives kB, so 51200 becomes 50 MiB.
            mib = std::strtod(line + keyLength + 1, nullptr) / 1024.0;
            break;
        }
    }
    std::fclose(file);
    return mib;
}

} // namespace

void StartupTrace::enable(std::FILE* out) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _out = out;
        _origin = std::chrono::steady_clock::now();
        _beforeOrigin = cpuSeconds();
    }
    // Must come before step(), which returns at once while the flag is off.
    _enabled = true;
    step("libraries loaded and started (CPU time before the trace began)", 0.0);
}

void StartupTrace::disable() {
    _enabled = false;
}

bool StartupTrace::isEnabled() {
    return _enabled.load(std::memory_order_relaxed);
}

double StartupTrace::now() {
    if (!isEnabled()) {
        return 0.0;
    }
    return _beforeOrigin +
           std::chrono::duration<double>(std::chrono::steady_clock::now() - _origin).count();
}

void StartupTrace::step(const std::string& what, double startedAt) {
    if (!isEnabled()) {
        return;
    }
    // Taken before the reads of /proc and the wait for the lock, so neither counts toward the
    // step's duration.
    const double at = now();
    const double rss = statusMiB("VmRSS");
    const double peak = statusMiB("VmHWM");
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_out) {
        return;
    }
    if (startedAt >= 0.0) {
        std::fprintf(_out, "startup %8.1f ms  %-58s %7.1f ms  rss %6.1f MiB  peak %6.1f MiB\n",
                     at * 1000.0, what.c_str(), (at - startedAt) * 1000.0, rss, peak);
    } else {
        std::fprintf(_out, "startup %8.1f ms  %-58s %10s  rss %6.1f MiB  peak %6.1f MiB\n",
                     at * 1000.0, what.c_str(), "", rss, peak);
    }
    // Flushed per line, so that a start that hangs or crashes still shows its last finished step.
    std::fflush(_out);
}
