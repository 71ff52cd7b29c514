// The tavrona program itself with --script: the wiring of the command line, standard
// input and exit statuses, which only a separate process shows.
#include "ScriptFixture.h"

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

class ProgramTest : public ScriptFixture {};

TEST_F(ProgramTest, RunsAScriptFromStandardInput) {
    const Result result = runProgram("level 1\ndump\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("{\"scene\":\"play\",\"dialogs\":[],\"music\":true,\"level\":1,", 0),
              0u)
        << result.out;
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
}

TEST_F(ProgramTest, UnseededRunsRepeatByteForByte) {
    // Without `seed` the C library's own start sequence fills the board, the same in
    // every process.
    const std::string script = "level 1\ntap 0 0\ndump\nlevel 2\ndump\n";
    const Result first = runProgram(script);
    const Result second = runProgram(script);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
}

TEST_F(ProgramTest, ExitsWith2OnAScriptOrCommandLineError) {
    const struct {
        const char* script;
        const char* arguments;
        const char* message;
    } cases[] = {
        {"level 1\nfly\n", "--script -", "<stdin>:2: unknown command 'fly'"},
        {"", "--script /nonexistent/script.txt", "cannot open the script /nonexistent/script.txt"},
        {"", "--script - --level 1", "--script says itself which level"},
        {"", "--dialog Shop", "no dialog 'Shop' (known: CoinShop, BoosterBuyDlg, DailyBonusDlg"},
        {"", "--dialog BoosterBuyDlg sword", "--dialog BoosterBuyDlg: 'sword' is not one of"},
        {"", "--dialog CoinShop --script -", "--dialog shows a dialog on a scene of its own"},
        {"", "--stats", "--stats counts a script's frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result result = runProgram(c.script, c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// The help is what a new developer reads first: it names the bot command, and every flag
// it names is one the program takes (a renamed or dropped flag would show as unknown).
TEST_F(ProgramTest, HelpNamesTheBotAndOnlyFlagsTheProgramTakes) {
    const Result help = runShell("'" + programPath() + "' --help");
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("tavrona bot"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--verbose"), std::string::npos) << help.out;
    // "  --flag VALUE  what it does": the flags of the table, with a value when they take one.
    const std::regex row("\\n  (--[a-z-]+)( [A-Z][A-Za-z.|-]*)?");
    std::set<std::string> seen;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), row), end; it != end; ++it) {
        const std::string flag = (*it)[1];
        seen.insert(flag);
        if (flag == "--help") {
            continue;
        }
        // Headless and with nothing to run, so that a flag the parser takes ends quietly
        // or with its own complaint, never "unknown argument".
        const std::string value = (*it)[2].matched ? " '" + mTemp.file("value") + "'" : "";
        const Result result =
            runShell("'" + programPath() + "' --headless --frames 0 --assets '" + assetsDir() +
                     "' --store '" + mTemp.file("store") + "' " + flag + value);
        EXPECT_EQ(result.err.find("unknown argument"), std::string::npos)
            << flag << ": " << result.err;
    }
    // The table was read at all.
    EXPECT_TRUE(seen.count("--headless") && seen.count("--script")) << help.out;
}

// Both helps fit a terminal of 80 columns: a list that grows (the dialogs' names) wraps in
// the description column instead of running off the edge.
TEST_F(ProgramTest, HelpLinesFitEightyColumns) {
    for (const char* arguments : {" --help", " bot --help"}) {
        SCOPED_TRACE(arguments);
        const Result help = runShell("'" + programPath() + "'" + arguments);
        ASSERT_EQ(help.status, 0) << help.err;
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
    // The names are all there after the wrap.
    const Result help = runShell("'" + programPath() + "' --help");
    for (const char* name : {"CoinShop,", "BoosterBuyDlg,", "SettingDlg"}) {
        EXPECT_NE(help.out.find(name), std::string::npos) << name << "\n" << help.out;
    }
}

// A release build keeps debug lines to itself unless asked; --verbose shows them.
TEST_F(ProgramTest, VerboseShowsTheDebugLines) {
    const Result result = runProgram("", "--frames 0 --verbose");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("debug [tavrona] assets "), std::string::npos) << result.err;
}

// --dialog shows the dialog on its plain scene, its argument taken when one follows.
TEST_F(ProgramTest, ShowsADialogOnItsOwnScene) {
    for (const char* arguments : {"--dialog BoosterBuyDlg bomb --frames 60", "--dialog RateDlg"}) {
        SCOPED_TRACE(arguments);
        const Result result = runProgram("", arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("tavrona headless: "), std::string::npos) << result.out;
        EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;
    }
}

TEST_F(ProgramTest, StatsCountEveryFrameTheScriptRanAfterItsOutput) {
    const Result result = runProgram("seed 1\nlevel 1\nframes 9\ndump\n", "--script - --stats");
    ASSERT_EQ(result.status, 0) << result.err;
    const size_t lastLine = result.out.rfind('\n', result.out.size() - 2);
    ASSERT_NE(lastLine, std::string::npos) << result.out;
    const std::string dump = result.out.substr(0, lastLine);
    const std::string stats = result.out.substr(lastLine + 1);
    const std::string frame = "\"frame\":";
    const size_t at = dump.find(frame);
    ASSERT_NE(at, std::string::npos) << dump;
    const long frames = std::stol(dump.substr(at + frame.size()));

    long values[5] = {};
    ASSERT_EQ(std::sscanf(stats.c_str(),
                          "{\"stats\": {\"frames\": %ld, \"drawCallsMedian\": %ld, "
                          "\"drawCallsP99\": %ld, \"drawCallsMax\": %ld, "
                          "\"drawCommandsMedian\": %ld}}",
                          &values[0], &values[1], &values[2], &values[3], &values[4]),
              5)
        << stats;
    EXPECT_EQ(values[0], frames) << "every frame up to the dump, none of the clean-up after it";
    EXPECT_GT(values[1], 0);
    EXPECT_LE(values[1], values[2]);
    EXPECT_LE(values[2], values[3]);
    EXPECT_GE(values[4], values[1]) << "a draw call draws at least one command";
}

} // namespace
