// CrashGuard: turns a crash while a script runs into exit status 3 and a message that
// names the script line being run, so a bug report says where the game fell over.
//
// install() sets handlers for the fatal signals (segmentation fault, bus error, abort,
// floating-point and illegal-instruction traps). The handler writes
// "tavrona: crashed (signal N) at <where>" to standard error and ends the process with
// status 3; setLocation() says what <where> is. The text is copied into a fixed buffer
// outside the handler, because a signal handler may only write what is already there.
//
// One per process: the handlers and the location are process-wide. A location longer
// than the buffer is cut short.
#pragma once

#include <string>

class CrashGuard {
public:
    static void install();
    static void setLocation(const std::string& where);

    CrashGuard() = delete;
};
