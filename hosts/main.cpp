// tavrona: the game's program. It opens the desktop window (or, with --headless, runs the
// headless host: silent renderer, fixed 1/60 s steps as fast as the CPU allows) and shows
// the first scene. With --headless --script, it runs a script of commands instead
// (hosts/script/ScriptRunner.h) and exits with the script's status. With --record, the
// window writes what the player does as such a script (hosts/script/ScriptRecorder.h),
// stepping exactly 1/60 s a frame so that the script replays the same game. `tavrona bot`
// plays levels of the catalogue many times headless and prints how they went
// (hosts/script/LevelBot.h). The arguments are read by hosts/CommandLine.h. The window is
// a module the program loads only for a window (hosts/window/WindowRun.h), so that nothing
// headless loads SDL, GL or the sound libraries.
//
// Logs: warnings and errors always go to standard error; debug lines only in a debug
// build or with --verbose.
//
// Paths: the asset tree defaults to the one the build makes next to the program
// (build/<preset>/assets); the progress store defaults to the user's data directory, except
// for the bot, whose wins are no player's progress: unless --store names a file, its store
// is a temporary file removed at exit.
#include "CommandLine.h"
#include "app/TavronaApp.h"
#include "bridge/LocalBridge.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/core/StartupTrace.h"
#include "engine/platform/headless/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "play/GamePlayScene.h"
#include "play/SoundManager.h"
#include "script/BotReport.h"
#include "script/BotWorkers.h"
#include "script/CrashGuard.h"
#include "script/DialogCatalogue.h"
#include "script/DialogPreviewScene.h"
#include "script/DrawStats.h"
#include "script/LevelBot.h"
#include "script/LevelMechanics.h"
#include "script/ScriptRunner.h"
#include "window/WindowModule.h"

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

using Options = CommandLineOptions;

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

// Whether the report can be written at `path`: its folder must exist and take files.
bool canWriteReport(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code code;
    if (fs::is_directory(file, code)) {
        error = "it is a folder";
        return false;
    }
    if (!fs::is_directory(folder, code)) {
        error = "no folder " + folder.string();
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// The report page and its board pictures; 0, or 1 after one line saying why the page could
// not be written. Pictures that could not be drawn leave the page without them, and one
// warning says why.
int writeReport(const Options& options, const std::vector<BotLevelStats>& stats,
                const std::vector<std::vector<std::string>>& introduced) {
    const std::string& path = options.botReportPath;
    BotReportInput input;
    input.options = options.botOptions;
    input.levelsName = options.levelsPath.empty() ? "the built-in catalogue" : options.levelsPath;
    input.stats = stats;
    input.introduced = introduced;

    const std::string folder = BotReport::boardsFolder(path);
    const std::string folderName = BotReport::boardsFolderName(path);
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    BoardsRequest request;
    request.seed = options.botOptions.seed;
    std::vector<std::string> names;
    for (const BotLevelStats& s : stats) {
        char name[32];
        std::snprintf(name, sizeof name, "level-%04d.png", s.level);
        names.push_back(name);
        request.levels.push_back(s.level);
        request.paths.push_back(folder + "/" + name);
    }
    BoardsResult result;
    if (code) {
        result.error = "cannot make the folder " + folder + ": " + code.message();
        result.errors.assign(names.size(), result.error);
    } else {
        WindowModule::drawBoards(request, result);
    }
    std::string firstFault = result.error;
    for (size_t i = 0; i < names.size(); ++i) {
        const bool drawn = i < result.errors.size() && result.errors[i].empty();
        input.boards.push_back(drawn ? folderName + "/" + names[i] : "");
        if (!drawn && firstFault.empty()) {
            firstFault = "level " + std::to_string(stats[i].level) + ": " +
                         (i < result.errors.size() ? result.errors[i] : "not drawn");
        }
    }
    if (!firstFault.empty()) {
        input.note = "Some boards have no picture (" + firstFault + ").";
        LOG_WARNING(kTag, "report %s: %s", path.c_str(), input.note.c_str());
    }
    std::string error;
    if (!BotReport::write(path, input, error)) {
        std::fprintf(stderr, "tavrona bot: cannot write the report %s: %s\n", path.c_str(),
                     error.c_str());
        return 1;
    }
    return 0;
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
    std::string reportError;
    if (!options.botReportPath.empty() && !canWriteReport(options.botReportPath, reportError)) {
        std::fprintf(stderr, "tavrona bot: cannot write the report %s: %s\n",
                     options.botReportPath.c_str(), reportError.c_str());
        return 2;
    }
    // A store is one process's progress: with one, the bot plays alone unless told. (By
    // now storePath is set either way: without --store it is the bot's temporary file.)
    const int jobs = options.botJobs > 0     ? options.botJobs
                     : options.botStoreGiven ? 1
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
    const std::vector<std::vector<std::string>> introduced =
        LevelMechanics::introduced(*LevelManager::getInstance(), bot.from, bot.to);
    if (options.botJson) {
        LevelBot::writeJson(std::cout, bot, stats, introduced);
    } else {
        LevelBot::writeTable(std::cout, bot, stats);
    }
    std::cout.flush();
    if (!options.botReportPath.empty()) {
        return writeReport(options, stats, introduced);
    }
    return status;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The asset tree the build puts beside the program: build/<preset>/assets, while the
// program is build/<preset>/hosts/tavrona.
std::string defaultAssetsDir() {
    const std::string exeDir = Files::getExecutableDirectory();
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

// Starts the run's first scene: level N's board when --level asks for one, a dialog on a
// plain scene for --dialog, otherwise the app's own first screen. False when the level
// does not exist.
bool startFirstScene(const Options& options) {
    if (!options.dialog.empty()) {
        GamePlayScene::loadArt();
        Stage::getInstance().runWithScene(DialogPreviewScene::create(
            *DialogCatalogue::find(options.dialog), options.dialogArgument));
        return true;
    }
    if (options.level == 0) {
        TavronaApp::getInstance()->runFirstScene();
        return true;
    }
    GamePlayScene::loadArt();
    GameState::clearLevelFlags();
    Scene* scene = GamePlayScene::createScene(options.level);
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
        DrawStats stats;
        if (options.stats) {
            const Renderer& renderer = Stage::getInstance().getRenderer();
            runner.getHost().setFrameCallback([&stats, &renderer] {
                stats.addFrame(renderer.getDrawCalls(), renderer.getCommands().size());
            });
        }
        status = fromInput ? runner.run(std::cin, "<stdin>") : runner.run(file, options.scriptPath);
        runner.getHost().setFrameCallback(nullptr);
        if (options.stats) {
            stats.writeJson(std::cout);
        }
        runner.finish();
    }
    std::cout.flush();
    Stage::getInstance().reset();
    return status;
}

int runHeadless(const Options& options) {
    Stage& stage = Stage::getInstance();
    HeadlessHost host;
    const double traced = StartupTrace::now();
    if (!startFirstScene(options)) {
        stage.reset();
        return reportMissingLevel(options);
    }
    StartupTrace::step("first scene built", traced);

    const auto start = std::chrono::steady_clock::now();
    const uint64_t frames =
        static_cast<uint64_t>(options.frames < 0 ? CommandLine::HEADLESS_FRAMES : options.frames);
    if (frames > 0) {
        const double frameTraced = StartupTrace::now();
        host.runFrames(1);
        StartupTrace::step("first frame", frameTraced);
    }
    host.runFrames(frames > 0 ? frames - 1 : 0);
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

// The window: libtavrona_window.so, loaded only now (see hosts/window/WindowRun.h).
int runDesktop(const Options& options) {
    WindowRequest request;
    request.frames = options.frames;
    request.screenshotPath = options.screenshotPath;
    request.level = options.level;
    request.recordPath = options.recordPath;
    request.seedGiven = options.seedGiven;
    request.seed = options.seed;
    request.startFirstScene = [&options] { return startFirstScene(options); };
    request.reportMissingLevel = [&options] { return reportMissingLevel(options); };
    return WindowModule::run(request);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    const int status = CommandLine::parse(argc, argv, options, stdout, stderr);
    if (status >= 0) {
        return status;
    }
    if (options.verbose) {
        setLogLevel(LogLevel::Debug);
    }
    if (options.traceStartup) {
        StartupTrace::enable(stderr);
    }
    double traced = StartupTrace::now();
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
    // The start-up's write (two fsyncs) goes on while the level and the window are made;
    // the store waits for it before the program ends.
    GameData::setStartWrittenInBackground(true);
    SoundManager::setStore(&store);
    LocalBridge::getInstance().setFakeStore(options.fakeStore);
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
    StartupTrace::step("options, progress store and event log", traced);
    traced = StartupTrace::now();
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
    StartupTrace::step("level catalogue", traced);
    traced = StartupTrace::now();
    TavronaApp app;
    app.configure();
    GameData::getInstance()->setLevelCount(levels->getLevelCount());
    StartupTrace::step("app configured: bridge, sound settings", traced);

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
