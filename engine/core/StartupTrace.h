// StartupTrace: the time and memory of each step of a start, printed as it happens, so a
// maintainer sees at once which step a slow start spends its time in (`--trace-startup`).
//
// Decisions a reader must know:
// - Off unless a host enables it; a disabled trace costs one atomic load per step.
// - Times are milliseconds since the process started. Before main runs, the process has
//   only loaded its libraries and run static constructors, on one thread, so the CPU time
//   it used by then stands for that part (the first line says so); the clock starts there.
// - Each line also gives the resident memory and its peak so far, read from /proc (zero
//   where /proc is not there).
// - Any thread may record a step (the background image decoder does); lines are written
//   whole, in the order the steps end.
//
// Usage:
//   StartupTrace::enable(stderr);
//   double start = StartupTrace::now();
//   ...open the window...
//   StartupTrace::step("window and GL context", start);
#pragma once

#include <cstdio>
#include <string>

class StartupTrace {
public:
    // Starts printing to `out` (which must outlive the trace); prints the libraries line.
    static void enable(std::FILE* out);
    static void disable();
    static bool isEnabled();

    // Seconds since the process started (see above); meaningful only while enabled.
    static double now();
    // Prints one line for a step that ends now. `startedAt` (a value of now()) gives the
    // step's own duration; a negative value prints none. `what` is printed as given.
    static void step(const std::string& what, double startedAt = -1.0);
};
