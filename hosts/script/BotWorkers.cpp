/*
 * Spreads a numbered list of runs over child processes through pipes and folds their JSON answers
 * into one row per level. run() tops up each worker's tasks, sleeps in poll() until a worker
 * answers or closes its output, cuts the bytes into lines and pairs each line with the oldest task
 * that worker holds. serve() is the loop at the other end of the pipes, and answerLine() and
 * readAnswer() must agree on the field names. One shared Fault decides both when handing out stops
 * and what run() returns.
 */
#include "script/BotWorkers.h"

#include "engine/core/Log.h"
#include "script/ScriptRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

extern char** environ;

namespace {

// The longest answer line a worker may send; a longer one is nonsense.
constexpr size_t kMaxAnswer = 64 * 1024;

// The parent's view of one process. A pid of -1 means there is no process to wait for: it was not
// started, or it has already been reaped. writable turns false once a write fails, while output
// stays open until its end of file is read.
struct Worker {
    pid_t pid = -1;
    int input = -1;  // the worker's standard input, written here
    int output = -1; // its standard output, read here
    bool writable = true;
    std::string received;     // bytes read that are not yet a whole line
    std::deque<size_t> tasks; // handed out, not yet answered, in the order sent
};

// Tasks are numbered in (level, run) order, so the smallest number is the earliest fault. The
// starting value is larger than any real task, so the first note is taken.
struct Fault {
    size_t task = std::numeric_limits<size_t>::max();
    int status = ScriptRunner::STATUS_OK;
    std::string message;

    // Keeps the earliest fault: one process would have stopped there.
    void note(size_t at, int code, const std::string& text) {
        // Strictly less, so the first message for a task stays. With a fault at task 9, a later
        // note for task 4 replaces it, and another for task 4 changes nothing.
        if (at < task) {
            task = at;
            status = code;
            message = text;
        }
    }
};

// Ignores SIGPIPE while it lives, so writing to a worker that died is an error, not the end.
class BrokenPipesIgnored {
public:
    BrokenPipesIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &mPrevious);
    }
    ~BrokenPipesIgnored() { ::sigaction(SIGPIPE, &mPrevious, nullptr); }
    // A copy would put the previous handler back when it died, while the original still counted on
    // SIGPIPE being ignored.
    BrokenPipesIgnored(const BrokenPipesIgnored&) = delete;
    BrokenPipesIgnored& operator=(const BrokenPipesIgnored&) = delete;

private:
    struct sigaction mPrevious {};
};

// Resetting to -1 makes a second call harmless. run() closes every input at its end, including
// those lose() has closed already, and by then the old number could belong to another descriptor.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Starts one process with a pipe to its standard input and one from its standard output. On
// failure every pipe end opened here is closed again, worker.pid is -1 and `error` holds the
// system's reason.
bool spawnWorker(const std::string& program, const std::vector<std::string>& arguments,
                 Worker& worker, std::string& error) {
    int toWorker[2];
    int fromWorker[2];
    if (::pipe2(toWorker, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (::pipe2(fromWorker, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        ::close(toWorker[0]);
        ::close(toWorker[1]);
        return false;
    }
    // The two ends a worker keeps lose close-on-exec as they become its 0 and 1; every
    // other pipe stays the parent's, so a worker's end of file is its own pipe's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toWorker[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromWorker[1], STDOUT_FILENO);
    // posix_spawn wants an array of char pointers ended by null. They point into `arguments`,
    // which outlives the call, and the strings are not changed through them.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int result =
        ::posix_spawn(&worker.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toWorker[0]);
    ::close(fromWorker[1]);
    // posix_spawn returns the error number itself, so `result` is read here and not errno. The
    // parent has closed the child's two ends by now: had it kept the writing end of fromWorker, a
    // dead worker's output would never reach end of file.
    if (result != 0) {
        error = std::strerror(result);
        ::close(toWorker[1]);
        ::close(fromWorker[0]);
        worker.pid = -1;
        return false;
    }
    worker.input = toWorker[1];
    worker.output = fromWorker[0];
    return true;
}

// Writes the whole text, going on after a short write or an interrupting signal. False means that
// the reader is gone or the write failed, possibly with part of the text already sent.
bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// How a reaped worker ended, for a message.
std::string endOf(pid_t pid) {
    int status = 0;
    pid_t done = -1;
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done < 0) {
        return "ended";
    }
    if (WIFSIGNALED(status)) {
        return "was killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "ended with exit status " + std::to_string(WEXITSTATUS(status));
}

// Accepts a plain decimal number from low to high, both included. Signs are refused up front
// because strtol would take "+7", and the end check refuses "12x". The length limit leaves room
// for the ten digits of the largest seed.
bool readWhole(const std::string& word, long low, long high, long& value) {
    if (word.empty() || word.size() > 12 || word[0] == '-' || word[0] == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtol(word.c_str(), &end, 10);
    return *end == '\0' && errno == 0 && value >= low && value <= high;
}

} // namespace

// Leaves total.level as it is, since the caller has set it for the row.
void BotWorkers::add(BotLevelStats& total, const BotLevelStats& part) {
    total.runs += part.runs;
    total.wins += part.wins;
    total.outOfMoves += part.outOfMoves;
    total.lost += part.lost;
    total.noMove += part.noMove;
    total.movesLeftWhenWon += part.movesLeftWhenWon;
    total.scoreWhenWon += part.scoreWhenWon;
    total.score += part.score;
    total.stars += part.stars;
    total.moves += part.moves;
    total.frames += part.frames;
    total.seconds += part.seconds;
}

// A fault's line carries the message and no figures, a good run's line the figures and no message.
// readAnswer() relies on that split. The writer escapes line breaks inside the message, so an
// answer stays on one line.
std::string BotWorkers::answerLine(int level, uint32_t seed, int status, const BotLevelStats& s,
                                   const std::string& message) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    json.StartObject();
    json.Key("level");
    json.Int(level);
    json.Key("seed");
    json.Uint(seed);
    json.Key("status");
    json.Int(status);
    if (status != ScriptRunner::STATUS_OK) {
        json.Key("message");
        json.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
    } else {
        const std::pair<const char*, long> counts[] = {
            {"runs", s.runs},
            {"wins", s.wins},
            {"outOfMoves", s.outOfMoves},
            {"lost", s.lost},
            {"noMove", s.noMove},
            {"movesLeftWhenWon", s.movesLeftWhenWon},
            {"scoreWhenWon", s.scoreWhenWon},
            {"score", s.score},
            {"stars", s.stars},
            {"moves", s.moves},
            {"frames", s.frames},
        };
        for (const auto& [key, value] : counts) {
            json.Key(key);
            json.Int64(value);
        }
        json.Key("seconds");
        json.Double(s.seconds);
    }
    json.EndObject();
    return buffer.GetString();
}

// Every field is checked for presence and type, and the figures for not being negative. On false
// the outputs may be partly filled, so the caller must drop them.
bool BotWorkers::readAnswer(const std::string& line, int& level, uint32_t& seed, int& status,
                            BotLevelStats& s, std::string& message) {
    rapidjson::Document document;
    document.Parse(line.c_str(), line.size());
    if (document.HasParseError() || !document.IsObject()) {
        return false;
    }
    const auto member = [&document](const char* key) -> const rapidjson::Value* {
        auto it = document.FindMember(key);
        return it == document.MemberEnd() ? nullptr : &it->value;
    };
    const rapidjson::Value* levelValue = member("level");
    const rapidjson::Value* seedValue = member("seed");
    const rapidjson::Value* statusValue = member("status");
    if (!levelValue || !levelValue->IsInt() || !seedValue || !seedValue->IsUint() || !statusValue ||
        !statusValue->IsInt()) {
        return false;
    }
    level = levelValue->GetInt();
    seed = seedValue->GetUint();
    status = statusValue->GetInt();
    if (status != ScriptRunner::STATUS_OK) {
        const rapidjson::Value* text = member("message");
        if (!text || !text->IsString()) {
            return false;
        }
        message.assign(text->GetString(), text->GetStringLength());
        return true;
    }
    s = BotLevelStats{};
    s.level = level;
    // Two tables because the fields have two widths: those held as long are read as 64-bit values,
    // while those held as int must fit an int or the line is refused.
    const std::pair<const char*, long*> wide[] = {
        {"movesLeftWhenWon", &s.movesLeftWhenWon},
        {"scoreWhenWon", &s.scoreWhenWon},
        {"score", &s.score},
        {"stars", &s.stars},
        {"moves", &s.moves},
        {"frames", &s.frames},
    };
    const std::pair<const char*, int*> narrow[] = {
        {"runs", &s.runs}, {"wins", &s.wins},     {"outOfMoves", &s.outOfMoves},
        {"lost", &s.lost}, {"noMove", &s.noMove},
    };
    for (const auto& [key, out] : wide) {
        const rapidjson::Value* value = member(key);
        if (!value || !value->IsInt64() || value->GetInt64() < 0) {
            return false;
        }
        *out = static_cast<long>(value->GetInt64());
    }
    for (const auto& [key, out] : narrow) {
        const rapidjson::Value* value = member(key);
        if (!value || !value->IsInt() || value->GetInt() < 0) {
            return false;
        }
        *out = value->GetInt();
    }
    const rapidjson::Value* seconds = member("seconds");
    if (!seconds || !seconds->IsNumber() || seconds->GetDouble() < 0.0) {
        return false;
    }
    s.seconds = seconds->GetDouble();
    return true;
}

// One bot plays all the tasks of this process, and finish() is reached whichever way the loop
// ends.
int BotWorkers::serve(std::istream& in, std::ostream& out, BotPolicy::Kind policy) {
    std::ostringstream errors;
    LevelBot bot(errors);
    std::string line;
    int result = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb;
        std::string levelWord;
        std::string seedWord;
        std::string extra;
        long level = 0;
        long seed = 0;
        words >> verb >> levelWord >> seedWord;
        // The last test refuses trailing words: "run 3 7" is a task, "run 3 7 x" is not. Levels
        // start at 1, and seeds span the whole unsigned 32-bit range, 0 included.
        if (verb != "run" || !readWhole(levelWord, 1, std::numeric_limits<int>::max(), level) ||
            !readWhole(seedWord, 0, 4294967295L, seed) || (words >> extra)) {
            std::fprintf(stderr, "tavrona bot --worker: not a task: '%s'\n",
                         printableExcerpt(line).c_str());
            result = ScriptRunner::STATUS_SCRIPT_ERROR;
            break;
        }
        // A range of one level and a single run, so the seed given is the one played and stats
        // holds at most one row of interest.
        BotOptions options;
        options.from = static_cast<int>(level);
        options.to = static_cast<int>(level);
        options.runs = 1;
        options.seed = static_cast<uint32_t>(seed);
        options.policy = policy;
        std::vector<BotLevelStats> stats;
        const int status = bot.run(options, stats);
        const BotLevelStats played = stats.empty() ? BotLevelStats{} : stats.front();
        out << answerLine(options.from, options.seed, status, played, errors.str()) << '\n';
        // The parent sleeps until this line arrives. Left in the buffer, it would keep both sides
        // waiting for each other.
        out.flush();
        // Empties the collected text, so that the next answer's message does not repeat what this
        // run wrote.
        errors.str("");
        if (status != ScriptRunner::STATUS_OK) {
            result = status;
            break;
        }
    }
    bot.finish();
    return result;
}

int BotWorkers::run(const BotOptions& options, int jobs, const std::string& program,
                    const std::vector<std::string>& workerArguments,
                    std::vector<BotLevelStats>& stats, std::ostream& err) {
    const size_t levels = static_cast<size_t>(std::max(0, options.to - options.from + 1));
    const size_t runs = static_cast<size_t>(std::max(0, options.runs));
    const size_t taskCount = levels * runs;
    stats.assign(levels, BotLevelStats{});
    for (size_t i = 0; i < levels; ++i) {
        stats[i].level = options.from + static_cast<int>(i);
    }
    // A task number holds level and run together. With from 5, seed 1 and 10 runs, task 23 is
    // level 5 + 23 / 10 = 7 and seed 1 + 23 % 10 = 4. The seed sum wraps round at 32 bits.
    const auto levelOf = [&](size_t task) { return options.from + static_cast<int>(task / runs); };
    const auto seedOf = [&](size_t task) {
        return options.seed + static_cast<uint32_t>(task % runs);
    };
    const auto where = [&](size_t task) {
        return "level " + std::to_string(levelOf(task)) + " seed " + std::to_string(seedOf(task));
    };

    BrokenPipesIgnored brokenPipesIgnored;
    Fault fault;
    std::vector<Worker> workers(
        static_cast<size_t>(std::clamp<long>(jobs, 1, std::min<long>(MAX_JOBS, taskCount))));
    // A failed start is noted at task 0, which makes finished() true at once: no task is sent, and
    // the workers already started are closed and reaped at the end.
    for (Worker& worker : workers) {
        std::string error;
        if (!spawnWorker(program, workerArguments, worker, error)) {
            fault.note(0, ScriptRunner::STATUS_GAME_FAULT,
                       "tavrona bot: cannot start a worker (" + program + "): " + error + "\n");
            break;
        }
    }
    // Tasks go out in rising order, so once `next` has passed the faulty task every earlier one is
    // already with a worker, and its answer can still bring the fault forward.
    const auto finished = [&fault](size_t next, size_t count) {
        return next >= count || next >= fault.task;
    };

    size_t next = 0;
    // Called when a worker's output ends or it has been killed. The blame falls on its oldest
    // unanswered task, the one it was playing; any later task it held is dropped, as the fault
    // ends the run before it anyway.
    const auto lose = [&](Worker& worker) {
        closeFd(worker.input);
        closeFd(worker.output);
        const std::string end = endOf(worker.pid);
        worker.pid = -1;
        if (!worker.tasks.empty()) {
            fault.note(worker.tasks.front(), ScriptRunner::STATUS_GAME_FAULT,
                       "tavrona bot: the worker playing " + where(worker.tasks.front()) + " " +
                           end + "\n");
            worker.tasks.clear();
        }
    };
    // Handles one whole line. A worker answers in the order it was sent tasks, so the line belongs
    // to the front of its queue.
    const auto take = [&](Worker& worker, const std::string& line) {
        if (worker.tasks.empty()) {
            // There is no task to blame, so the fault goes to the next one to be handed out, which
            // stops further tasks and lets any earlier fault win.
            fault.note(next, ScriptRunner::STATUS_GAME_FAULT,
                       "tavrona bot: a worker answered a task it was not given\n");
            return;
        }
        const size_t task = worker.tasks.front();
        worker.tasks.pop_front();
        int level = 0;
        uint32_t seed = 0;
        int status = 0;
        BotLevelStats played;
        std::string message;
        // The echoed level and seed must match the task, or one run's figures could be added to
        // another's row.
        if (!readAnswer(line, level, seed, status, played, message) || level != levelOf(task) ||
            seed != seedOf(task)) {
            fault.note(task, ScriptRunner::STATUS_GAME_FAULT,
                       "tavrona bot: the worker playing " + where(task) +
                           " answered something else: '" + printableExcerpt(line) + "'\n");
        } else if (status != ScriptRunner::STATUS_OK) {
            fault.note(task, status, message);
        } else {
            // task / runs is the row index, the same quotient levelOf() adds to options.from.
            add(stats[task / runs], played);
        }
    };

    std::vector<pollfd> polled;
    // These pointers stay good because `workers` keeps its size after it is built.
    std::vector<Worker*> polledWorkers;
    for (;;) {
        // Tops up each living worker. The task lines are short and few, so they fit in the pipe
        // and the write does not wait for a busy worker.
        for (Worker& worker : workers) {
            while (worker.pid >= 0 && worker.writable &&
                   worker.tasks.size() < static_cast<size_t>(TASKS_IN_FLIGHT) &&
                   !finished(next, taskCount)) {
                const std::string task = "run " + std::to_string(levelOf(next)) + " " +
                                         std::to_string(seedOf(next)) + "\n";
                if (!writeAll(worker.input, task)) {
                    // It has died; its end of file says so below.
                    worker.writable = false;
                    break;
                }
                worker.tasks.push_back(next++);
            }
        }
        polled.clear();
        polledWorkers.clear();
        for (Worker& worker : workers) {
            // An idle, writable worker is left out, as it has nothing to say and poll() would wait
            // on it forever. One whose input broke is kept even with no tasks, so that its end of
            // file is read and it is reaped.
            if (worker.pid >= 0 && (!worker.tasks.empty() || !worker.writable)) {
                polled.push_back({worker.output, POLLIN, 0});
                polledWorkers.push_back(&worker);
            }
        }
        // Nothing is awaited: either the work is finished or the workers are gone. One that died
        // holding no task left no fault behind, so tasks still to be played are reported here.
        if (polled.empty()) {
            const bool anyAlive = std::any_of(workers.begin(), workers.end(),
                                              [](const Worker& w) { return w.pid >= 0; });
            if (!anyAlive && !finished(next, taskCount)) {
                fault.note(next, ScriptRunner::STATUS_GAME_FAULT,
                           "tavrona bot: no worker is left to play " + where(next) + "\n");
            }
            break;
        }
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            fault.note(next, ScriptRunner::STATUS_GAME_FAULT,
                       std::string("tavrona bot: waiting for the workers failed: ") +
                           std::strerror(errno) + "\n");
            break;
        }
        for (size_t i = 0; i < polled.size(); ++i) {
            // Any event counts, not just POLLIN: a hang-up is reported without being asked for,
            // and the read below then returns the last bytes or the end of file.
            if (polled[i].revents == 0) {
                continue;
            }
            Worker& worker = *polledWorkers[i];
            char buffer[4096];
            const ssize_t n = ::read(worker.output, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // An unfinished line still in `received` is not taken as an answer; its task is
            // reported with the worker's end.
            if (n <= 0) {
                lose(worker);
                continue;
            }
            worker.received.append(buffer, static_cast<size_t>(n));
            // One read may bring several answers or part of one. From "A\nB\nC", A and B are taken
            // and C stays until the rest of its line comes.
            size_t start = 0;
            for (size_t end = worker.received.find('\n'); end != std::string::npos;
                 end = worker.received.find('\n', start)) {
                take(worker, worker.received.substr(start, end - start));
                start = end + 1;
            }
            worker.received.erase(0, start);
            // Measured after the whole lines are removed, so it bounds what an endless line can
            // make the parent hold.
            if (worker.received.size() > kMaxAnswer) {
                fault.note(worker.tasks.empty() ? next : worker.tasks.front(),
                           ScriptRunner::STATUS_GAME_FAULT,
                           "tavrona bot: a worker sent an answer longer than " +
                               std::to_string(kMaxAnswer) + " bytes\n");
                ::kill(worker.pid, SIGKILL);
                // The fault is noted above, so lose() has only to close the pipes and reap. The
                // kill comes first because lose() waits for the process to end.
                worker.tasks.clear();
                lose(worker);
            }
        }
    }

    // An end of file on its standard input tells each worker to finish.
    for (Worker& worker : workers) {
        closeFd(worker.input);
    }
    for (Worker& worker : workers) {
        if (worker.pid >= 0) {
            closeFd(worker.output);
            endOf(worker.pid);
            worker.pid = -1;
        }
    }
    // `stats` keeps what was added before the stop, which may include runs later than the faulty
    // one.
    if (fault.status != ScriptRunner::STATUS_OK) {
        err << fault.message;
        if (!fault.message.empty() && fault.message.back() != '\n') {
            err << '\n';
        }
        return fault.status;
    }
    return ScriptRunner::STATUS_OK;
}
