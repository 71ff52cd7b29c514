// The tavrona program itself with --script: the wiring of the command line, standard
// input and exit statuses, which only a separate process shows.
#include "ScriptFixture.h"

#include <string>

namespace {

class ProgramTest : public ScriptFixture {};

TEST_F(ProgramTest, RunsAScriptFromStandardInput) {
    const Result result = runProgram("level 1\ndump\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(
        result.out.rfind("{\"scene\":\"level\",\"dialogs\":[],\"music\":false,\"level\":1,", 0), 0u)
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result result = runProgram(c.script, c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

} // namespace
