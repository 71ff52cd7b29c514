// BotWorkers: plays the level bot's runs in several worker processes at once and adds up
// what they played into the very table one process gives.
//
// Decisions a reader must know:
// - Processes, not threads: the game's singletons (stage, catalogue, board, spawn pools)
//   and the C library's rand exist once per process, so a process plays one run at a time.
// - A worker is this program started again as `tavrona bot --worker` with the same asset
//   tree, level file and policy (workerArguments). It reads one task a line on its standard
//   input, "run LEVEL SEED", plays that one run and answers with one JSON line on its
//   standard output: the run's sums, or the status and message of the fault that stopped
//   it. Its standard error is the parent's, so its warnings and a crash report reach the
//   terminal as they are.
// - A task is one run. A run begins with `seed S` and `level N` on a fresh scene and reads
//   nothing an earlier run left behind, so which worker plays it changes nothing: the sums,
//   added level by level, are those of one process. Only the wall-clock figures differ
//   (seconds are each worker's own, so moves/s stays a rate per core).
// - Every worker holds two tasks, so it starts the next while the parent reads its answer.
// - A fault (a run's script error or game fault, a worker that dies or answers nonsense)
//   stops handing out later runs; the runs already handed out finish, and the earliest
//   fault in (level, run) order is reported, where one process would have stopped.
//
// Ownership: run() owns the workers it starts and reaps every one before it returns.
#pragma once

#include "script/LevelBot.h"

#include <iosfwd>
#include <string>
#include <vector>

class BotWorkers {
public:
    // The most workers one bot starts, whatever --jobs asks.
    static constexpr int MAX_JOBS = 256;
    // Tasks a worker holds at once.
    static constexpr int TASKS_IN_FLIGHT = 2;

    // Plays `options` in `jobs` workers, each the program file `program` started with
    // `workerArguments` (its name first). Returns a ScriptRunner status; on a fault the
    // message goes to `err` and `stats` holds what was added up so far.
    static int run(const BotOptions& options, int jobs, const std::string& program,
                   const std::vector<std::string>& workerArguments,
                   std::vector<BotLevelStats>& stats, std::ostream& err);

    // The worker's side: plays the tasks of `in` with `policy` and answers each on `out`,
    // until `in` ends (status 0), a line is not a task (2) or a run faults (its status,
    // after its answer: what the process holds after a fault is not trusted with more).
    static int serve(std::istream& in, std::ostream& out, BotPolicy::Kind policy);

    // The answer line for one run played into `stats` (status 0) or stopped by a fault.
    static std::string answerLine(int level, uint32_t seed, int status, const BotLevelStats& stats,
                                  const std::string& message);
    // Reads an answer line into its parts; false when it is not one.
    static bool readAnswer(const std::string& line, int& level, uint32_t& seed, int& status,
                           BotLevelStats& stats, std::string& message);

    // Adds one run's (or several runs') sums to `total`.
    static void add(BotLevelStats& total, const BotLevelStats& part);

    BotWorkers() = delete;
};
