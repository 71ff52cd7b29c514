// CommandLine: what `tavrona` and `tavrona bot` are asked to do, read from their arguments.
//
//   tavrona [--headless] [--frames N] [--screenshot FILE.png] [--assets DIR]
//           [--store FILE] [--levels FILE] [--level N] [--script FILE|-]
//           [--event-log FILE] [--record FILE [--seed S]] [--dialog NAME [ARGUMENT]]
//           [--fake-store] [--verbose] [--trace-startup] [--stats]
//   tavrona bot [--levels FILE] [--from A] [--to B] [--runs K] [--policy greedy|random]
//               [--seed S] [--jobs N] [--json] [--report FILE.html] [--assets DIR]
//               [--store FILE] [--verbose]
//
// Bad input: arguments come from a shell, a launcher or a script, so each is checked. An
// unknown argument, a missing or empty value, a number out of its range or two flags that
// cannot go together stop the program with exit status 2 and a message on the error
// stream that names the argument (at most 64 characters of it, control bytes escaped),
// then the usage; --help prints the usage on the output stream, status 0. Nothing here
// opens a file or changes the process: the program does what the options say.
#pragma once

#include "script/LevelBot.h"

#include <cstdio>
#include <string>

struct CommandLineOptions {
    bool headless = false;
    long frames = -1; // -1: not given
    std::string screenshotPath;
    std::string assetsDir;
    std::string storePath;
    std::string levelsPath;
    int level = 0;          // 0: no level to show
    std::string scriptPath; // "-": standard input
    std::string eventLogPath;
    std::string recordPath;
    bool seedGiven = false; // without --seed a recording takes its seed from the clock
    unsigned seed = 0;
    bool verbose = false; // debug lines too
    std::string dialog;   // a dialog to show on a plain scene, by its layout name
    std::string dialogArgument;
    bool fakeStore = false;    // the local Java side sells and always succeeds
    bool traceStartup = false; // each start-up step's time and memory on stderr
    bool stats = false;        // with a script: its frames' draw calls, one JSON line
    // tavrona bot
    bool bot = false;
    bool botJson = false;
    bool botToGiven = false; // without --to the bot plays to the end of the catalogue
    BotOptions botOptions;
    int botJobs = 0;            // 0: not given
    bool botWorker = false;     // started by another bot to play the runs it hands out
    std::string botReportPath;  // --report: the page for level designers, with its boards
    bool botStoreGiven = false; // --store: one process's progress, so one worker by default
};

class CommandLine {
public:
    static constexpr long MAX_FRAMES = 100000000;
    // What a plain --headless run runs without --frames.
    static constexpr long HEADLESS_FRAMES = 120;
    static constexpr long MAX_BOT_RUNS = 100000;
    static constexpr long MAX_LEVEL = 100000;

    // Reads argv (argv[0] is the program) into `options`, `tavrona bot` when argv[1] is
    // "bot". Returns the exit status to stop with (0 after --help, 2 on a bad argument),
    // or -1 to go on. Usage goes to `out` for --help; messages go to `err`.
    static int parse(int argc, char** argv, CommandLineOptions& options, std::FILE* out,
                     std::FILE* err);

    static void printUsage(std::FILE* out);
    static void printBotUsage(std::FILE* out);

private:
    static int parseGame(int argc, char** argv, CommandLineOptions& options, std::FILE* out,
                         std::FILE* err);
    static int parseBot(int argc, char** argv, CommandLineOptions& options, std::FILE* out,
                        std::FILE* err);
};
