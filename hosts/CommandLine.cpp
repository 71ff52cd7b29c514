/*
 * Turns the program's arguments into CommandLineOptions, for the game or for its bot subcommand,
 * and prints the usage texts. parse picks parseBot or parseGame by the first argument; each walks
 * argv once, filling the options as it goes, and then checks how they combine. The result is -1
 * when the program should go on, 0 after a help text on out, and 2 after a bad argument with a
 * message on err. After a 2 the options may be partly filled.
 */
#include "CommandLine.h"

#include "engine/core/Log.h"
#include "script/BotPolicy.h"
#include "script/BotWorkers.h"
#include "script/DialogCatalogue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An argument as a message shows it: bounded, with control bytes escaped.
std::string shown(const std::string& argument) {
    return printableExcerpt(argument);
}

// Reads `value` as a whole number from `low` to `high`.
bool readWholeNumber(const char* value, long low, long high, long& out) {
    // strtol alone would skip leading spaces, take a plus sign and ignore trailing text, so those
    // are tested here: "12x" stops at the x and is refused, and an empty string leaves end at
    // value. errno has to be cleared first, because strtol sets it on overflow but does not reset
    // it. out is written even when the result is false.
    char* end = nullptr;
    errno = 0;
    out = std::strtol(value, &end, 10);
    return end != value && *end == '\0' && errno != ERANGE && value[0] != ' ' && value[0] != '+' &&
           out >= low && out <= high;
}

// Words separated by ", " laid out in lines that start at the help's description column and
// stay within a terminal's 80 columns, however many names the list grows to.
std::string helpColumn(const std::string& words) {
    const std::string indent(20, ' ');
    std::string out = indent;
    // The offset in out where the current line begins, so out.size() - lineStart is that line's
    // width so far, indent included.
    std::string::size_type lineStart = 0;
    std::string::size_type begin = 0;
    while (begin < words.size()) {
        std::string::size_type end = words.find(", ", begin);
        // The comma stays with the word before it, so a line never starts with one and the width
        // test counts it.
        const std::string word =
            words.substr(begin, end == std::string::npos ? std::string::npos : end - begin) +
            (end == std::string::npos ? "" : ",");
        // A line at width 70 takes a word of 9 characters (70 + 1 + 9 = 80) and breaks before one
        // of 10, comma included. The first test keeps a word too long for any line from leaving an
        // empty line before it.
        if (out.size() - lineStart > indent.size() &&
            out.size() - lineStart + 1 + word.size() > 80) {
            out += "\n";
            lineStart = out.size();
            out += indent;
        } else if (out.size() - lineStart > indent.size()) {
            out += ' ';
        }
        out += word;
        begin = end == std::string::npos ? words.size() : end + 2;
    }
    return out + "\n";
}

} // namespace

int CommandLine::parse(int argc, char** argv, CommandLineOptions& options, std::FILE* out,
                       std::FILE* err) {
    // Only the first argument selects the bot: in "--verbose bot" the word reaches parseGame,
    // which refuses it as unknown.
    const bool bot = argc > 1 && std::strcmp(argv[1], "bot") == 0;
    return bot ? parseBot(argc, argv, options, out, err) : parseGame(argc, argv, options, out, err);
}

void CommandLine::printUsage(std::FILE* out) {
    // The two conversions in this text take their values in order from the last line: the %ld
    // needs HEADLESS_FRAMES to be a long, and the %s stands alone because helpColumn brings its
    // own indent and final newline.
    std::fprintf(
        out,
        "usage: tavrona [--headless] [--frames N] [--screenshot FILE.png]\n"
        "               [--assets DIR] [--store FILE] [--levels FILE] [--level N]\n"
        "               [--script FILE|-] [--event-log FILE]\n"
        "               [--record FILE [--seed S]] [--dialog NAME [ARGUMENT]]\n"
        "               [--fake-store] [--verbose] [--trace-startup] [--stats]\n"
        "       tavrona bot [OPTIONS]  play levels many times headless and tabulate\n"
        "                              how they went (tavrona bot --help)\n"
        "  --headless        no window: silent renderer, fixed 1/60 s steps\n"
        "  --frames N        run N frames, then exit (headless default: %ld)\n"
        "  --screenshot FILE after the last frame, save the window as a PNG and exit\n"
        "  --assets DIR      the runtime asset tree (default: the build's assets)\n"
        "  --store FILE      the progress file (default: store.bin in\n"
        "                    $XDG_DATA_HOME/tavrona, else in ~/.local/share/tavrona)\n"
        "  --levels FILE     play this level file instead of the built-in one\n"
        "  --level N         play level N, from its target banner on\n"
        "  --script FILE     with --headless: run the commands of FILE ('-': standard\n"
        "                    input), one JSON line per dump; exit 2 on a script error,\n"
        "                    3 when the game goes wrong\n"
        "  --event-log FILE  write every call the game makes into the Java side to FILE\n"
        "  --record FILE     with --level, in the window: write what the player does as a\n"
        "                    script that replays it headless (1/60 s frames exactly)\n"
        "  --seed S          with --record: srand(S) before the level (default: clock)\n"
        "  --dialog NAME     show dialog NAME on a plain scene, with an argument where it\n"
        "                    takes one (BoosterBuyDlg bomb); NAME is one of:\n"
        "%s"
        "  --fake-store      the local Java side sells, shows adverts and always succeeds\n"
        "  --verbose         print the debug lines too (a debug build always does)\n"
        "  --trace-startup   print the time and memory of each start-up step (stderr)\n"
        "  --stats           with --script: after its output, one JSON line of the draw\n"
        "                    calls and commands over every frame it ran\n"
        "  --help, -h        print this and exit\n",
        HEADLESS_FRAMES, helpColumn(DialogCatalogue::names()).c_str());
}

void CommandLine::printBotUsage(std::FILE* out) {
    // This is a format string with no arguments after it, so a percent sign in it would have to be
    // doubled. The default of 20 runs is repeated here by hand from parseBot and has to change
    // with it.
    std::fprintf(out,
                 "usage: tavrona bot [--levels FILE] [--from A] [--to B] [--runs K]\n"
                 "                   [--policy greedy|random] [--seed S] [--jobs N] [--json]\n"
                 "                   [--report FILE.html] [--assets DIR] [--store FILE]\n"
                 "                   [--verbose]\n"
                 "  plays levels A..B (default: 1 to the last) K times each (default 20),\n"
                 "  run k with seed S + k (default S: 1), and prints a table of how they went\n"
                 "  (--json: one JSON object); exit 3 with the level and seed when the game\n"
                 "  goes wrong, 2 on a bad argument\n"
                 "  --policy          greedy: the move that takes most for the targets,\n"
                 "                    then the largest (default); random: any legal group\n"
                 "  --jobs N          play in N worker processes (default: the cores this\n"
                 "                    process may run on; 1 with --store); the table is the\n"
                 "                    same for any N\n"
                 "  --report FILE     also write FILE.html: the win-rate curve with the levels\n"
                 "                    where each mechanic first appears, and for each level its\n"
                 "                    figures and a picture of its board (in FILE-boards/)\n"
                 "  --levels FILE     the level file to play (default: the built-in catalogue)\n"
                 "  --assets DIR      the runtime asset tree (default: the build's assets)\n"
                 "  --store FILE      keep the bot's progress in FILE (default: a temporary file)\n"
                 "  --verbose         print the debug lines too\n");
}

// `tavrona bot ...`: argv[1] is "bot".
int CommandLine::parseBot(int argc, char** argv, CommandLineOptions& options, std::FILE* out,
                          std::FILE* err) {
    options.bot = true;
    // Set before the loop so that --runs can replace it.
    options.botOptions.runs = 20;
    BotOptions& bot = options.botOptions;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            options.botJson = true;
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (arg == "--worker") {
            options.botWorker = true;
            continue;
        }
        // Ends the parsing at once with 0: arguments after it are not looked at, while a bad one
        // before it has already returned 2.
        if (arg == "--help" || arg == "-h") {
            printBotUsage(out);
            return 0;
        }
        // An option with a value needs both an entry here and a branch below. With the entry alone
        // it would fall into the last branch and be read as a level number for --to.
        const bool takesValue = arg == "--levels" || arg == "--from" || arg == "--to" ||
                                arg == "--runs" || arg == "--policy" || arg == "--seed" ||
                                arg == "--assets" || arg == "--store" || arg == "--jobs" ||
                                arg == "--report";
        if (!takesValue) {
            std::fprintf(err, "tavrona bot: unknown argument '%s'\n", shown(arg).c_str());
            printBotUsage(err);
            return 2;
        }
        // Refuses an empty value as well as a missing one, so the branches below can count on at
        // least one character.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(err, "tavrona bot: %s needs a value\n", arg.c_str());
            printBotUsage(err);
            return 2;
        }
        const char* value = argv[++i];
        long number = 0;
        if (arg == "--levels") {
            options.levelsPath = value;
        } else if (arg == "--assets") {
            options.assetsDir = value;
        } else if (arg == "--store") {
            options.storePath = value;
            options.botStoreGiven = true;
        } else if (arg == "--report") {
            options.botReportPath = value;
        } else if (arg == "--policy") {
            if (!BotPolicy::parseKind(value, bot.policy)) {
                std::fprintf(err, "tavrona bot: --policy is greedy or random, not '%s'\n",
                             shown(value).c_str());
                return 2;
            }
        } else if (arg == "--seed") {
            // The upper bound is the largest 32-bit unsigned number, so the cast below loses
            // nothing.
            if (!readWholeNumber(value, 0, 4294967295L, number)) {
                std::fprintf(err, "tavrona bot: --seed needs a number from 0 to 4294967295\n");
                return 2;
            }
            bot.seed = static_cast<uint32_t>(number);
        } else if (arg == "--jobs") {
            if (!readWholeNumber(value, 1, BotWorkers::MAX_JOBS, number)) {
                std::fprintf(err, "tavrona bot: --jobs needs a count from 1 to %d\n",
                             BotWorkers::MAX_JOBS);
                return 2;
            }
            options.botJobs = static_cast<int>(number);
        } else if (arg == "--runs") {
            if (!readWholeNumber(value, 1, MAX_BOT_RUNS, number)) {
                std::fprintf(err, "tavrona bot: --runs needs a count from 1 to %ld\n",
                             MAX_BOT_RUNS);
                return 2;
            }
            bot.runs = static_cast<int>(number);
        } else {
            // Only --from and --to get here, because takesValue let nothing else through.
            if (!readWholeNumber(value, 1, MAX_LEVEL, number)) {
                std::fprintf(err, "tavrona bot: %s needs a level number from 1\n", arg.c_str());
                return 2;
            }
            (arg == "--from" ? bot.from : bot.to) = static_cast<int>(number);
            options.botToGiven = options.botToGiven || arg == "--to";
        }
    }
    // Made after the loop, so "--to 5 --from 9" is refused in either order. Without --to there is
    // no comparison, and bot.to keeps the value it came with.
    if (options.botToGiven && bot.to < bot.from) {
        std::fprintf(err, "tavrona bot: --to %d comes before --from %d\n", bot.to, bot.from);
        return 2;
    }
    // Looks at the job count left after the whole line: "--store F --jobs 4" is refused and
    // "--store F --jobs 1" passes, in either order.
    if (!options.storePath.empty() && options.botJobs > 1) {
        std::fprintf(err,
                     "tavrona bot: --store keeps one process's progress; with --jobs %d "
                     "each worker keeps its own: drop --store or play with --jobs 1\n",
                     options.botJobs);
        return 2;
    }
    return -1;
}

int CommandLine::parseGame(int argc, char** argv, CommandLineOptions& options, std::FILE* out,
                           std::FILE* err) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Used twice: before the branches to make sure that argv[++i] is a real argument, and
        // after them to refuse an empty value. An option that reads a value has to be in this
        // list, or as the last argument it would read the null that ends argv.
        const bool takesValue = arg == "--frames" || arg == "--screenshot" || arg == "--assets" ||
                                arg == "--store" || arg == "--levels" || arg == "--level" ||
                                arg == "--script" || arg == "--event-log" || arg == "--record" ||
                                arg == "--seed" || arg == "--dialog";
        if (takesValue && i + 1 >= argc) {
            std::fprintf(err, "tavrona: %s needs a value\n", arg.c_str());
            printUsage(err);
            return 2;
        }
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--trace-startup") {
            options.traceStartup = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--frames") {
            char* end = nullptr;
            const char* value = argv[++i];
            options.frames = std::strtol(value, &end, 10);
            // 0 is a real count here and a negative one is refused, since the checks after the
            // loop read frames >= 0 as a sign that --frames was given.
            if (end == value || *end != '\0' || options.frames < 0 || options.frames > MAX_FRAMES) {
                std::fprintf(err, "tavrona: --frames needs a count from 0 to %ld\n", MAX_FRAMES);
                return 2;
            }
        } else if (arg == "--screenshot") {
            options.screenshotPath = argv[++i];
        } else if (arg == "--assets") {
            options.assetsDir = argv[++i];
        } else if (arg == "--store") {
            options.storePath = argv[++i];
        } else if (arg == "--levels") {
            options.levelsPath = argv[++i];
        } else if (arg == "--level") {
            char* end = nullptr;
            const char* value = argv[++i];
            const long level = std::strtol(value, &end, 10);
            // Refusing 0 keeps it free to mean that no level was given, as the checks after the
            // loop take it.
            if (end == value || *end != '\0' || level < 1 || level > MAX_LEVEL) {
                std::fprintf(err, "tavrona: --level needs a level number from 1\n");
                return 2;
            }
            options.level = static_cast<int>(level);
        } else if (arg == "--script") {
            options.scriptPath = argv[++i];
        } else if (arg == "--event-log") {
            options.eventLogPath = argv[++i];
        } else if (arg == "--record") {
            options.recordPath = argv[++i];
        } else if (arg == "--seed") {
            long seed = 0;
            if (!readWholeNumber(argv[++i], 0, 4294967295L, seed)) {
                std::fprintf(err, "tavrona: --seed needs a number from 0 to 4294967295\n");
                return 2;
            }
            options.seed = static_cast<unsigned>(seed);
            // A flag of its own, because 0 is a valid seed and the number alone could not show
            // that one was given.
            options.seedGiven = true;
        } else if (arg == "--dialog") {
            options.dialog = argv[++i];
            // The name is settled first, since the opener decides whether the next word belongs to
            // the dialog.
            const DialogOpener* opener = DialogCatalogue::find(options.dialog);
            if (!opener) {
                std::fprintf(err, "tavrona: no dialog '%s' (known: %s)\n",
                             shown(options.dialog).c_str(), DialogCatalogue::names().c_str());
                return 2;
            }
            // The argument is the next word, when the dialog takes one and one follows.
            const bool given = opener->takesArgument() && i + 1 < argc && argv[i + 1][0] != '-';
            // "--dialog BoosterBuyDlg bomb" consumes bomb. In "--dialog BoosterBuyDlg --verbose"
            // the dash marks the next option, so word stays empty and --verbose is read on the
            // next turn of the loop.
            const std::string word = given ? argv[++i] : "";
            // Also called with the empty word, so findArgument decides whether a dialog can do
            // without an argument.
            if (!opener->findArgument(word, options.dialogArgument)) {
                std::fprintf(err, "tavrona: --dialog %s: '%s' is not one of %s\n",
                             options.dialog.c_str(), shown(word).c_str(), opener->arguments);
                return 2;
            }
        } else if (arg == "--fake-store") {
            options.fakeStore = true;
        } else if (arg == "--help" || arg == "-h") {
            printUsage(out);
            return 0;
        } else {
            std::fprintf(err, "tavrona: unknown argument '%s'\n", shown(arg).c_str());
            printUsage(err);
            return 2;
        }
        // By now i stands on the last word its branch took, so this tests the value and not the
        // option. Number options have already refused an empty value themselves, as strtol finds
        // no digits in it.
        if (takesValue && argv[i][0] == '\0') {
            std::fprintf(err, "tavrona: %s needs a non-empty value\n", arg.c_str());
            return 2;
        }
    }
    // The combinations are checked once everything is read, so the options may come in any order.
    // The first check that fails gives the message, and the rest are not reached.
    if (options.headless && !options.screenshotPath.empty()) {
        std::fprintf(err, "tavrona: --screenshot needs the window; drop --headless\n");
        return 2;
    }
    if (!options.scriptPath.empty() && !options.headless) {
        std::fprintf(err, "tavrona: --script runs headless; add --headless\n");
        return 2;
    }
    // Together with the check above, this makes --stats need --headless too, since a script is
    // refused without it.
    if (options.stats && options.scriptPath.empty()) {
        std::fprintf(err, "tavrona: --stats counts a script's frames; add --script FILE\n");
        return 2;
    }
    if (!options.scriptPath.empty() && (options.frames >= 0 || options.level > 0)) {
        std::fprintf(err, "tavrona: --script says itself which level and how many frames\n");
        return 2;
    }
    // This also keeps --record and --script apart without a check of their own: a script has got
    // this far only with --headless, which is refused here.
    if (!options.recordPath.empty() && options.headless) {
        std::fprintf(err, "tavrona: --record records the window's player; drop --headless\n");
        return 2;
    }
    if (!options.recordPath.empty() && options.level == 0) {
        std::fprintf(err, "tavrona: --record needs the level to play: add --level N\n");
        return 2;
    }
    if (options.seedGiven && options.recordPath.empty()) {
        std::fprintf(err, "tavrona: --seed goes with --record (a script has its own seed)\n");
        return 2;
    }
    // --headless and --frames are not tested here, so a dialog can be combined with them.
    if (!options.dialog.empty() &&
        (options.level > 0 || !options.scriptPath.empty() || !options.recordPath.empty())) {
        std::fprintf(err, "tavrona: --dialog shows a dialog on a scene of its own; drop "
                          "--level, --script and --record (a script opens dialogs with "
                          "'open')\n");
        return 2;
    }
    // Not an exit code: it tells the caller that the options are complete and the program should
    // go on.
    return -1;
}
