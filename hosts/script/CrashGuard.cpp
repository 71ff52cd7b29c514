/*
 * Keeps the current script position in a static buffer and, on a fatal signal, prints it with the
 * signal number and ends the process. setLocation() does the copying beforehand, so the handler is
 * left with plain write() calls and arithmetic on its own stack.
 */
#include "script/CrashGuard.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

char _location[512] = "start-up";

// Gives up on the first failed write, since a dying process has nowhere else to report it.
void writeText(const char* text) {
    const size_t length = std::strlen(text);
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(STDERR_FILENO, text + written, length - written);
        if (n <= 0) {
            return;
        }
        written += static_cast<size_t>(n);
    }
}

void onFatalSignal(int signal) {
    char number[16];
    int length = 0;
    // Digits by hand: snprintf is not safe in a signal handler.
    char reversed[16];
    int value = signal;
    // Digits come out lowest first: 10 gives '0', '1', and the loop below turns them round. The
    // limit of 15 leaves room for the terminator.
    do {
        reversed[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && length < 15);
    for (int i = 0; i < length; ++i) {
        number[i] = reversed[length - 1 - i];
    }
    number[length] = '\0';
    writeText("tavrona: crashed (signal ");
    writeText(number);
    writeText(") at ");
    writeText(_location);
    writeText("\n");
    ::_exit(3);
}

} // namespace

void CrashGuard::install() {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
        ::sigaction(signal, &action, nullptr);
    }
}

void CrashGuard::setLocation(const std::string& where) {
    // One byte is kept for the terminator, so at most 511 bytes of the text survive.
    const size_t length = std::min(where.size(), sizeof(_location) - 1);
    std::memcpy(_location, where.data(), length);
    _location[length] = '\0';
}
