// Fuzz entry point for the program's command line: the input is the arguments after the
// program's name, one a line. Promises, besides no crash or sanitizer report:
// - the parse ends in going on, --help (usage on the output stream, nothing on the error
//   stream) or status 2 (one message line naming the fault, bounded, then the usage);
// - options it goes on with are ones the program can run: every number in its range and
//   no two flags that cannot go together.
#include "CommandLine.h"
#include "FuzzSupport.h"
#include "script/BotPolicy.h"
#include "script/BotWorkers.h"
#include "script/DialogCatalogue.h"

#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxArguments = 64;
// "tavrona bot: --policy is greedy or random, not '" and 64 characters of the argument;
// a line that lists the dialogs (an unknown --dialog) may be longer by that list.
constexpr size_t kMaxMessageLine = 160;

// A stream into memory, read back once closed.
class CapturedStream {
public:
    CapturedStream() : mFile(open_memstream(&mBuffer, &mSize)) { check(mFile != nullptr); }
    ~CapturedStream() { std::free(mBuffer); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* file() { return mFile; }
    std::string close() {
        std::fclose(mFile);
        return std::string(mBuffer, mSize);
    }

private:
    char* mBuffer = nullptr;
    size_t mSize = 0;
    std::FILE* mFile;
};

void checkRunnable(const CommandLineOptions& options) {
    if (options.bot) {
        const BotOptions& bot = options.botOptions;
        check(bot.runs >= 1 && bot.runs <= CommandLine::MAX_BOT_RUNS);
        check(bot.from >= 1 && bot.from <= CommandLine::MAX_LEVEL);
        check(!options.botToGiven || (bot.to >= bot.from && bot.to <= CommandLine::MAX_LEVEL));
        check(options.botJobs >= 0 && options.botJobs <= BotWorkers::MAX_JOBS);
        check(options.storePath.empty() || options.botJobs <= 1);
        return;
    }
    check(options.frames >= -1 && options.frames <= CommandLine::MAX_FRAMES);
    check(options.level >= 0 && options.level <= CommandLine::MAX_LEVEL);
    check(!options.headless || options.screenshotPath.empty());
    if (!options.scriptPath.empty()) {
        check(options.headless && options.frames < 0 && options.level == 0);
    }
    if (!options.recordPath.empty()) {
        check(!options.headless && options.level > 0);
    }
    check(!options.seedGiven || !options.recordPath.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"tavrona"};
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (arguments.size() < kMaxArguments && std::getline(lines, line)) {
        arguments.push_back(line);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    CapturedStream out;
    CapturedStream err;
    CommandLineOptions options;
    const int status = CommandLine::parse(static_cast<int>(arguments.size()), argv.data(), options,
                                          out.file(), err.file());
    const std::string printed = out.close();
    const std::string message = err.close();
    check(status == -1 || status == 0 || status == 2);
    if (status == -1) {
        check(printed.empty() && message.empty());
        checkRunnable(options);
    } else if (status == 0) {
        check(printed.find("usage: tavrona") == 0 && message.empty());
    } else {
        check(printed.empty());
        const size_t end = message.find('\n');
        check(message.find("tavrona") == 0 && end != std::string::npos &&
              end <= kMaxMessageLine + DialogCatalogue::names().size());
    }
    return 0;
}
