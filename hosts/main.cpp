// tavrona: the game's program. It opens the desktop window (or, with --headless, runs the
// headless host: silent renderer, fixed 1/60 s steps as fast as the CPU allows) and shows
// the first scene. With --headless --script, it runs a script of commands instead
// (hosts/script/ScriptRunner.h) and exits with the script's status. With --record, the
// window writes what the player does as such a script (hosts/script/ScriptRecorder.h),
// stepping exactly 1/60 s a frame so that the script replays the same game. `tavrona bot`
// plays levels of the catalogue many times headless and prints how they went
// (hosts/script/LevelBot.h).
//
//   tavrona [--headless] [--frames N] [--screenshot FILE.png] [--assets DIR]
//           [--store FILE] [--levels FILE] [--level N] [--script FILE|-]
//           [--event-log FILE] [--record FILE [--seed S]] [--verbose]
//   tavrona bot [--levels FILE] [--from A] [--to B] [--runs K] [--policy greedy|random]
//               [--seed S] [--jobs N] [--json] [--assets DIR] [--store FILE] [--verbose]
//
// Logs: warnings and errors always go to standard error; debug lines only in a debug
// build or with --verbose.
//
// Paths: the asset tree defaults to the one the build makes next to the program
// (build/<preset>/assets); the progress store defaults to the user's data directory, except
// for the bot, whose wins are no player's progress: unless --store names a file, its store
// is a temporary file removed at exit.
#include "app/TavronaApp.h"
#include "bridge/LocalBridge.h"
#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/headless/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "play/LevelViewScene.h"
#include "play/SoundManager.h"
#include "script/BotWorkers.h"
#include "script/CrashGuard.h"
#include "script/LevelBot.h"
#include "script/ScriptRecorder.h"
#include "script/ScriptRunner.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const kTag = "tavrona";

constexpr long kMaxFrames = 100000000;
constexpr long kHeadlessFrames = 120;

struct Options {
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
    // tavrona bot
    bool bot = false;
    bool botJson = false;
    bool botToGiven = false; // without --to the bot plays to the end of the catalogue
    BotOptions botOptions;
    int botJobs = 0;        // 0: not given
    bool botWorker = false; // started by another bot to play the runs it hands out
    bool verbose = false;
};

// A folder of the system's temporary folder, removed with everything in it when this goes.
struct TemporaryFolder {
    std::string mPath;

    bool create(const std::string& prefix) {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / (prefix + "-XXXXXX")).string();
        if (error || !::mkdtemp(pattern.data())) {
            LOG_WARNING(kTag, "cannot make a temporary folder: the store stays in memory");
            return false;
        }
        mPath = pattern;
        return true;
    }
    ~TemporaryFolder() {
        if (!mPath.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    }
};

constexpr long kMaxBotRuns = 100000;
constexpr long kMaxLevel = 100000;

void printUsage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: tavrona [--headless] [--frames N] [--screenshot FILE.png]\n"
        "               [--assets DIR] [--store FILE] [--levels FILE] [--level N]\n"
        "               [--script FILE|-] [--event-log FILE]\n"
        "               [--record FILE [--seed S]] [--verbose]\n"
        "       tavrona bot [OPTIONS]  play levels many times headless and tabulate\n"
        "                              how they went (tavrona bot --help)\n"
        "  --headless        no window: silent renderer, fixed 1/60 s steps\n"
        "  --frames N        run N frames, then exit (headless default: %ld)\n"
        "  --screenshot FILE after the last frame, save the window as a PNG and exit\n"
        "  --assets DIR      the runtime asset tree (default: the build's assets)\n"
        "  --store FILE      the progress file (default: $XDG_DATA_HOME/tavrona/store.bin,\n"
        "                    else ~/.local/share/tavrona/store.bin)\n"
        "  --levels FILE     play this level file instead of the built-in one\n"
        "  --level N         show level N's board and target bar\n"
        "  --script FILE     with --headless: run the commands of FILE ('-': standard\n"
        "                    input), one JSON line per dump; exit 2 on a script error,\n"
        "                    3 when the game goes wrong\n"
        "  --event-log FILE  write every call the game makes into the Java side to FILE\n"
        "  --record FILE     with --level, in the window: write what the player does as a\n"
        "                    script that replays it headless (1/60 s frames exactly)\n"
        "  --seed S          with --record: srand(S) before the level (default: clock)\n"
        "  --verbose         print the debug lines too (a debug build always does)\n"
        "  --help, -h        print this and exit\n",
        kHeadlessFrames);
}

void printBotUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: tavrona bot [--levels FILE] [--from A] [--to B] [--runs K]\n"
                 "                   [--policy greedy|random] [--seed S] [--jobs N] [--json]\n"
                 "                   [--assets DIR] [--store FILE] [--verbose]\n"
                 "  plays levels A..B (default: 1 to the last) K times each (default 20),\n"
                 "  run k with seed S + k (default S: 1), and prints a table of how they went\n"
                 "  (--json: one JSON object); exit 3 with the level and seed when the game\n"
                 "  goes wrong, 2 on a bad argument\n"
                 "  --policy          greedy: the group with most target pieces, then the\n"
                 "                    largest (default); random: any legal group\n"
                 "  --jobs N          play in N worker processes (default: the cores this\n"
                 "                    process may run on; 1 with --store); the table is the\n"
                 "                    same for any N\n"
                 "  --levels FILE     the level file to play (default: the built-in catalogue)\n"
                 "  --assets DIR      the runtime asset tree (default: the build's assets)\n"
                 "  --store FILE      keep the bot's progress in FILE (default: a temporary file)\n"
                 "  --verbose         print the debug lines too\n");
}

// Reads `value` as a whole number from `low` to `high`.
bool readWholeNumber(const char* value, long low, long high, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(value, &end, 10);
    return end != value && *end == '\0' && errno != ERANGE && value[0] != ' ' && value[0] != '+' &&
           out >= low && out <= high;
}

// Parses `tavrona bot ...` (argv[1] is "bot"); returns the exit status to stop with, or -1.
int parseBotArguments(int argc, char** argv, Options& options) {
    options.bot = true;
    options.botOptions.runs = 20;
    BotOptions& bot = options.botOptions;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            options.botJson = true;
            continue;
        }
        if (arg == "--verbose") {
            setLogLevel(LogLevel::Debug);
            options.verbose = true;
            continue;
        }
        if (arg == "--worker") {
            options.botWorker = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            printBotUsage(stdout);
            return 0;
        }
        const bool takesValue = arg == "--levels" || arg == "--from" || arg == "--to" ||
                                arg == "--runs" || arg == "--policy" || arg == "--seed" ||
                                arg == "--assets" || arg == "--store" || arg == "--jobs";
        if (!takesValue) {
            std::fprintf(stderr, "tavrona bot: unknown argument '%s'\n", arg.c_str());
            printBotUsage(stderr);
            return 2;
        }
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "tavrona bot: %s needs a value\n", arg.c_str());
            printBotUsage(stderr);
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
        } else if (arg == "--policy") {
            if (!BotPolicy::parseKind(value, bot.policy)) {
                std::fprintf(stderr, "tavrona bot: --policy is greedy or random, not '%s'\n",
                             value);
                return 2;
            }
        } else if (arg == "--seed") {
            if (!readWholeNumber(value, 0, 4294967295L, number)) {
                std::fprintf(stderr, "tavrona bot: --seed needs a number from 0 to 4294967295\n");
                return 2;
            }
            bot.seed = static_cast<uint32_t>(number);
        } else if (arg == "--jobs") {
            if (!readWholeNumber(value, 1, BotWorkers::MAX_JOBS, number)) {
                std::fprintf(stderr, "tavrona bot: --jobs needs a count from 1 to %d\n",
                             BotWorkers::MAX_JOBS);
                return 2;
            }
            options.botJobs = static_cast<int>(number);
        } else if (arg == "--runs") {
            if (!readWholeNumber(value, 1, kMaxBotRuns, number)) {
                std::fprintf(stderr, "tavrona bot: --runs needs a count from 1 to %ld\n",
                             kMaxBotRuns);
                return 2;
            }
            bot.runs = static_cast<int>(number);
        } else {
            if (!readWholeNumber(value, 1, kMaxLevel, number)) {
                std::fprintf(stderr, "tavrona bot: %s needs a level number from 1\n", arg.c_str());
                return 2;
            }
            (arg == "--from" ? bot.from : bot.to) = static_cast<int>(number);
            options.botToGiven = options.botToGiven || arg == "--to";
        }
    }
    if (options.botToGiven && bot.to < bot.from) {
        std::fprintf(stderr, "tavrona bot: --to %d comes before --from %d\n", bot.to, bot.from);
        return 2;
    }
    if (!options.storePath.empty() && options.botJobs > 1) {
        std::fprintf(stderr,
                     "tavrona bot: --store keeps one process's progress; with --jobs %d "
                     "each worker keeps its own: drop --store or play with --jobs 1\n",
                     options.botJobs);
        return 2;
    }
    return -1;
}

// The cores this process may run on (what taskset allows), at least 1.
int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
}

// What a worker is started with: the same tree, levels and policy as this bot.
std::vector<std::string> workerArguments(const Options& options) {
    // Named as this program is, so that ps shows what runs.
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string name =
        length > 0 ? std::string(self, static_cast<size_t>(length)) : "tavrona";
    std::vector<std::string> arguments = {name,
                                          "bot",
                                          "--worker",
                                          "--assets",
                                          options.assetsDir,
                                          "--policy",
                                          BotPolicy::getKindName(options.botOptions.policy)};
    if (!options.levelsPath.empty()) {
        arguments.insert(arguments.end(), {"--levels", options.levelsPath});
    }
    if (options.verbose) {
        arguments.push_back("--verbose");
    }
    return arguments;
}

// A worker: plays the runs its bot hands it on standard input (see BotWorkers.h).
int runBotWorker(const Options& options) {
    CrashGuard::install();
    const int status = BotWorkers::serve(std::cin, std::cout, options.botOptions.policy);
    Stage::getInstance().reset();
    return status;
}

// Plays the levels and prints the table; a crash on the way ends the process with status
// 3, the level and the seed.
int runBot(Options& options) {
    BotOptions& bot = options.botOptions;
    const int count = LevelManager::getInstance()->getLevelCount();
    if (!options.botToGiven) {
        bot.to = count;
    }
    if (count == 0 || bot.from > count || bot.to > count || bot.to < bot.from) {
        std::fprintf(stderr, "tavrona bot: levels %d to %d asked for, the catalogue has %d\n",
                     bot.from, bot.to, count);
        return 2;
    }
    // A store is one process's progress: with one, the bot plays alone unless told.
    const int jobs = options.botJobs > 0          ? options.botJobs
                     : !options.storePath.empty() ? 1
                                                  : availableCores();
    const long runs = static_cast<long>(bot.to - bot.from + 1) * bot.runs;
    std::vector<BotLevelStats> stats;
    int status = ScriptRunner::STATUS_OK;
    if (std::min<long>(jobs, runs) > 1) {
        // This very program, even if its file is replaced while the bot plays.
        status = BotWorkers::run(bot, jobs, "/proc/self/exe", workerArguments(options), stats,
                                 std::cerr);
    } else {
        CrashGuard::install();
        LevelBot levelBot(std::cerr);
        status = levelBot.run(bot, stats);
        levelBot.finish();
    }
    Stage::getInstance().reset();
    if (status != ScriptRunner::STATUS_OK) {
        return status;
    }
    if (options.botJson) {
        LevelBot::writeJson(std::cout, bot, stats);
    } else {
        LevelBot::writeTable(std::cout, bot, stats);
    }
    std::cout.flush();
    return status;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The asset tree the build puts beside the program: build/<preset>/assets, while the
// program is build/<preset>/hosts/tavrona.
std::string defaultAssetsDir() {
    const std::string exeDir = DesktopHost::getExecutableDirectory();
    if (exeDir.empty()) {
        return "assets";
    }
    const std::string beside = exeDir + "/assets";
    if (isDirectory(beside)) {
        return beside;
    }
    const size_t slash = exeDir.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exeDir.substr(0, slash)) + "/assets";
}

// Parses the command line into `options`; returns the exit status to stop with, or -1.
int parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--frames" || arg == "--screenshot" || arg == "--assets" ||
                                arg == "--store" || arg == "--levels" || arg == "--level" ||
                                arg == "--script" || arg == "--event-log" || arg == "--record" ||
                                arg == "--seed";
        if (takesValue && i + 1 >= argc) {
            std::fprintf(stderr, "tavrona: %s needs a value\n", arg.c_str());
            printUsage(stderr);
            return 2;
        }
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--verbose") {
            setLogLevel(LogLevel::Debug);
        } else if (arg == "--frames") {
            char* end = nullptr;
            const char* value = argv[++i];
            options.frames = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || options.frames < 0 || options.frames > kMaxFrames) {
                std::fprintf(stderr, "tavrona: --frames needs a count from 0 to %ld\n", kMaxFrames);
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
            if (end == value || *end != '\0' || level < 1 || level > 100000) {
                std::fprintf(stderr, "tavrona: --level needs a level number from 1\n");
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
                std::fprintf(stderr, "tavrona: --seed needs a number from 0 to 4294967295\n");
                return 2;
            }
            options.seed = static_cast<unsigned>(seed);
            options.seedGiven = true;
        } else if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tavrona: unknown argument '%s'\n", arg.c_str());
            printUsage(stderr);
            return 2;
        }
        if (takesValue && argv[i][0] == '\0') {
            std::fprintf(stderr, "tavrona: %s needs a non-empty value\n", arg.c_str());
            return 2;
        }
    }
    if (options.headless && !options.screenshotPath.empty()) {
        std::fprintf(stderr, "tavrona: --screenshot needs the window; drop --headless\n");
        return 2;
    }
    if (!options.scriptPath.empty() && !options.headless) {
        std::fprintf(stderr, "tavrona: --script runs headless; add --headless\n");
        return 2;
    }
    if (!options.scriptPath.empty() && (options.frames >= 0 || options.level > 0)) {
        std::fprintf(stderr, "tavrona: --script says itself which level and how many frames\n");
        return 2;
    }
    if (!options.recordPath.empty() && options.headless) {
        std::fprintf(stderr, "tavrona: --record records the window's player; drop --headless\n");
        return 2;
    }
    if (!options.recordPath.empty() && options.level == 0) {
        std::fprintf(stderr, "tavrona: --record needs the level to play: add --level N\n");
        return 2;
    }
    if (options.seedGiven && options.recordPath.empty()) {
        std::fprintf(stderr, "tavrona: --seed goes with --record (a script has its own seed)\n");
        return 2;
    }
    return -1;
}

// Starts the run's first scene: level N's board when --level asks for one, otherwise the
// app's own first screen. False when the level does not exist.
bool startFirstScene(const Options& options) {
    if (options.level == 0) {
        TavronaApp::getInstance()->runFirstScene();
        return true;
    }
    LevelViewScene::loadArt();
    Scene* scene = LevelViewScene::create(options.level);
    if (scene) {
        Stage::getInstance().runWithScene(scene);
    }
    return scene != nullptr;
}

// Says why there is nothing to show: the catalogue has already warned about the file.
int reportMissingLevel(const Options& options) {
    std::fprintf(stderr, "tavrona: there is no level %d (the catalogue has %d)\n", options.level,
                 LevelManager::getInstance()->getLevelCount());
    return 1;
}

// Runs the script; a crash on the way ends the process with status 3 and the line.
int runScript(const Options& options) {
    std::ifstream file;
    const bool fromInput = options.scriptPath == "-";
    if (!fromInput) {
        file.open(options.scriptPath, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "tavrona: cannot open the script %s\n",
                         options.scriptPath.c_str());
            return 2;
        }
    }
    CrashGuard::install();
    int status = ScriptRunner::STATUS_OK;
    {
        ScriptRunner runner(std::cout, std::cerr);
        status = fromInput ? runner.run(std::cin, "<stdin>") : runner.run(file, options.scriptPath);
        runner.finish();
    }
    std::cout.flush();
    Stage::getInstance().reset();
    return status;
}

int runHeadless(const Options& options) {
    Stage& stage = Stage::getInstance();
    HeadlessHost host;
    if (!startFirstScene(options)) {
        stage.reset();
        return reportMissingLevel(options);
    }

    const auto start = std::chrono::steady_clock::now();
    host.runFrames(static_cast<uint64_t>(options.frames < 0 ? kHeadlessFrames : options.frames));
    const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);

    std::printf("tavrona headless: %llu frames, %.3f s of game time in %.3f ms of wall time\n",
                static_cast<unsigned long long>(stage.getFrameCount()), stage.getTotalTime(),
                wall.count() * 1000.0);
    std::printf("last frame: %zu nodes visited, %zu draw commands, %zu draw calls\n",
                stage.getRenderer().getVisitCount(), stage.getRenderer().getCommands().size(),
                stage.getRenderer().getDrawCalls());
    std::printf("levels: %d in the catalogue; progress: top level %d, %d coins, run %d\n",
                LevelManager::getInstance()->getLevelCount(),
                GameData::getInstance()->getTopLevel(), GameData::getInstance()->getTotalGold(),
                GameData::getInstance()->getRunningTotal() + 1);
    stage.reset();
    return 0;
}

// A seed from the clock, for a recording the player did not give one.
unsigned seedFromClock() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<unsigned>(static_cast<uint64_t>(ticks) ^
                                 (static_cast<uint64_t>(ticks) >> 32));
}

int runDesktop(const Options& options) {
    const bool recording = !options.recordPath.empty();
    // A recording is refused before anything opens: the level must exist and the file
    // must take the script.
    if (recording && options.level > LevelManager::getInstance()->getLevelCount()) {
        return reportMissingLevel(options);
    }
    std::ofstream recordFile;
    if (recording) {
        recordFile.open(options.recordPath, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "tavrona: cannot write the recording %s: %s\n",
                         options.recordPath.c_str(), std::strerror(errno));
            return 1;
        }
    }
    const unsigned seed = options.seedGiven ? options.seed : seedFromClock();
    ScriptRecorder recorder(recordFile);

    DesktopHostOptions hostOptions;
    hostOptions.frames = options.frames < 0 ? 0 : static_cast<uint64_t>(options.frames);
    hostOptions.screenshotPath = options.screenshotPath;
    if (recording) {
        // The design's shape (720 x 1280), the one a headless replay lays the level out in.
        hostOptions.width = 540;
        hostOptions.height = 960;
        hostOptions.fixedStep = true;
    }
    DesktopHost host;
    host.setBackgroundCallback([] { TavronaApp::getInstance()->onBackground(); });
    std::string error;
    if (!host.open(hostOptions, error)) {
        std::fprintf(stderr, "tavrona: %s\n", error.c_str());
        return 1;
    }
    const Size frame = Stage::getInstance().getFrameSize();
    const Size& design = Stage::getInstance().getDesignSize();
    if (recording &&
        std::fabs(frame.width * design.height - frame.height * design.width) > frame.height) {
        LOG_WARNING(kTag,
                    "the window is %.0f x %.0f pixels, not the design's shape: a replay lays "
                    "the level out otherwise and may not play the same",
                    frame.width, frame.height);
    }
    Audio::getInstance().setBackend(SdlMixerBackend::open());
    // The loading screen preloads the sounds itself.
    if (options.level > 0) {
        SoundManager::preloadSounds();
    }
    host.setForegroundCallback([] { TavronaApp::getInstance()->onForeground(); });
    // The recorder seeds the game where the replay's `level` does.
    Scene* first = recording ? recorder.begin(seed, options.level) : nullptr;
    if (recording ? !first : !startFirstScene(options)) {
        Stage::getInstance().reset();
        Audio::getInstance().setBackend(nullptr);
        return reportMissingLevel(options);
    }
    if (options.level > 0) {
        SoundManager::playBgMusic(SoundManager::MUSIC_PLAY);
    }
    if (recording) {
        recorder.attach(host);
        LOG_INFO(kTag, "recording level %d with seed %u to %s", options.level, seed,
                 options.recordPath.c_str());
    }
    if (first) {
        Stage::getInstance().runWithScene(first);
    }
    const int status = host.run();
    if (recording) {
        recorder.finish(host.getFramesDrawn());
        host.setInputCallback(nullptr);
        host.setFrameCallback(nullptr);
    }
    Stage::getInstance().reset();
    // The device closes while SDL is still up.
    Audio::getInstance().setBackend(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    const bool bot = argc > 1 && std::strcmp(argv[1], "bot") == 0;
    const int status =
        bot ? parseBotArguments(argc, argv, options) : parseArguments(argc, argv, options);
    if (status >= 0) {
        return status;
    }
    if (options.assetsDir.empty()) {
        options.assetsDir = defaultAssetsDir();
    }
    // The bot's progress is no player's: without --store it goes to a folder of its own,
    // removed at exit, so the game's saves after a level have a file to write.
    TemporaryFolder botStoreFolder;
    if (options.storePath.empty() && options.bot) {
        if (botStoreFolder.create("tavrona-bot")) {
            options.storePath = botStoreFolder.mPath + "/store";
        }
    } else if (options.storePath.empty()) {
        options.storePath = KeyValueStore::defaultPath();
    }
    if (!isDirectory(options.assetsDir)) {
        LOG_WARNING(kTag, "asset tree %s not found: build the assets or pass --assets DIR",
                    options.assetsDir.c_str());
    }
    Files::getInstance().setResourceRoot(options.assetsDir);
    LOG_DEBUG(kTag, "assets %s, progress store %s, levels %s", options.assetsDir.c_str(),
              options.storePath.empty() ? "(none: no home directory)" : options.storePath.c_str(),
              options.levelsPath.empty() ? "(built in)" : options.levelsPath.c_str());

    // The store lives for the whole run; a damaged file opens empty with a warning and is
    // replaced at the next save, so a broken file never keeps the game from starting.
    KeyValueStore store;
    if (!options.storePath.empty()) {
        store.open(options.storePath);
    }
    GameData::setStore(&store);
    SoundManager::setStore(&store);
    // The log is open before the app's start-up, so it holds every call the game makes.
    if (!options.eventLogPath.empty() &&
        !LocalBridge::getInstance().openEventLog(options.eventLogPath)) {
        std::fprintf(stderr, "tavrona: cannot write the event log %s\n",
                     options.eventLogPath.c_str());
        return 1;
    }
    // A worker reads the level file its bot has read and warned about already.
    const LogLevel logLevel = getLogLevel();
    if (options.botWorker) {
        setLogLevel(LogLevel::Error);
    }
    LevelManager* levels = LevelManager::getInstance();
    const bool levelsRead = options.levelsPath.empty() || levels->loadFile(options.levelsPath);
    setLogLevel(logLevel);
    if (!levelsRead) {
        std::fprintf(stderr, "tavrona: cannot play the levels of %s (see the warning above)\n",
                     options.levelsPath.c_str());
        // For the bot the level file is one of its arguments.
        return options.bot ? 2 : 1;
    }
    // No JVM here: the local bridge answers for the Java side. The app's start-up starts
    // it before anything else reaches the progress store, which the Java side's thread may
    // read.
    TavronaApp app;
    app.configure();
    GameData::getInstance()->setLevelCount(levels->getLevelCount());

    const int result = options.botWorker             ? runBotWorker(options)
                       : options.bot                 ? runBot(options)
                       : !options.scriptPath.empty() ? runScript(options)
                       : options.headless            ? runHeadless(options)
                                                     : runDesktop(options);
    GameData::getInstance()->flush();
    GameData::setStore(nullptr);
    SoundManager::setStore(nullptr);
    return result;
}
