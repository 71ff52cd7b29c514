// The bot's worker processes: a worker's answers are the runs one process plays, and the
// parent adds them up and stops at the earliest fault whatever its workers do.
#include "script/BotWorkers.h"

#include "ScriptFixture.h"
#include "script/LevelBot.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Tests the worker side and the parent side of the bot separately. For the worker side, task lines
// go to serve through a string stream, and the answers are read back with readAnswer and summed
// with add, to be set against a LevelBot playing the same seeds. For the parent side, run starts
// shell scripts that print canned answers, so faults, deaths and wrong answers can be staged
// without playing a level. The shared helpers turn sums into comparable text and fix the task set
// as two levels of three seeds.
class BotWorkersTest : public ScriptFixture {
protected:
    // Every figure of a level's sums but the wall time.
    static std::string figures(const BotLevelStats& s) {
        // The spaces keep neighbouring figures apart: without them 1 and 12 would read the same as
        // 11 and 2.
        std::ostringstream text;
        text << s.level << ' ' << s.runs << ' ' << s.wins << ' ' << s.outOfMoves << ' ' << s.lost
             << ' ' << s.noMove << ' ' << s.movesLeftWhenWon << ' ' << s.score << ' ' << s.stars
             << ' ' << s.moves << ' ' << s.frames;
        return text.str();
    }

    // Plays levels 1..2, three runs each from seed 1, in two workers that are `script` run
    // by the shell; the error stream into `err`.
    static int playWithFakeWorkers(const std::string& script, std::vector<BotLevelStats>& stats,
                                   std::string& err) {
        BotOptions options;
        options.from = 1;
        options.to = 2;
        options.runs = 3;
        std::ostringstream errors;
        // The list is the worker's whole argument vector: "sh" is its argv[0], and the shell runs
        // the text after -c. The error text is copied out whatever the status, so callers can
        // print it when a run fails.
        const int status =
            BotWorkers::run(options, 2, "/bin/sh", {"sh", "-c", script}, stats, errors);
        err = errors.str();
        return status;
    }
};

// What a fake worker answers for a task read into $level and $seed.
const char* const kWins =
    "echo \"{\\\"level\\\":$level,\\\"seed\\\":$seed,\\\"status\\\":0,\\\"runs\\\":1,"
    "\\\"wins\\\":1,\\\"outOfMoves\\\":0,\\\"lost\\\":0,\\\"noMove\\\":0,"
    "\\\"movesLeftWhenWon\\\":$seed,\\\"scoreWhenWon\\\":90,\\\"score\\\":100,\\\"stars\\\":1,"
    "\\\"moves\\\":$level,"
    "\\\"frames\\\":60,\\\"seconds\\\":0.5}\"";

TEST_F(BotWorkersTest, AWorkersAnswerIsTheRunOneProcessPlays) {
    // The fixture's level 1, seeds 5 and 6, in a worker and in a bot of this process.
    std::istringstream tasks("run 1 5\nrun 1 6\n");
    std::ostringstream answers;
    ASSERT_EQ(BotWorkers::serve(tasks, answers, BotPolicy::POLICY_RANDOM), 0);

    freshStage();
    BotOptions options;
    // Two runs from seed 5 are seeds 5 and 6, the same runs as the two task lines above.
    options.runs = 2;
    options.seed = 5;
    options.policy = BotPolicy::POLICY_RANDOM;
    std::vector<BotLevelStats> alone;
    std::ostringstream errors;
    {
        LevelBot bot(errors);
        ASSERT_EQ(bot.run(options, alone), 0) << errors.str();
        bot.finish();
    }

    BotLevelStats added;
    // figures prints the level too, so the sum needs it for the texts to match.
    added.level = 1;
    std::istringstream lines(answers.str());
    std::string line;
    for (uint32_t seed = 5; seed <= 6; ++seed) {
        ASSERT_TRUE(std::getline(lines, line));
        int level = 0;
        uint32_t answered = 0;
        // Starts at -1 so that a status readAnswer left unset could not pass for success.
        int status = -1;
        BotLevelStats run;
        std::string message;
        ASSERT_TRUE(BotWorkers::readAnswer(line, level, answered, status, run, message)) << line;
        EXPECT_EQ(level, 1);
        EXPECT_EQ(answered, seed);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(run.runs, 1);
        BotWorkers::add(added, run);
    }
    // One answer a task: a third line would mean serve wrote something besides the two answers.
    EXPECT_FALSE(std::getline(lines, line)) << line;
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(figures(added), figures(alone[0]));
}

TEST_F(BotWorkersTest, AWorkerRefusesALineThatIsNoTask) {
    // In turn: a missing seed, a level that is no number, a field too many, an unknown verb, a
    // negative level, and a seed of 2^32, one more than uint32_t holds.
    for (const char* bad : {"run 1\n", "run one 2\n", "run 1 2 3\n", "play 1 2\n", "run -1 2\n",
                            "run 1 4294967296\n"}) {
        SCOPED_TRACE(bad);
        std::istringstream tasks(bad);
        std::ostringstream answers;
        EXPECT_EQ(BotWorkers::serve(tasks, answers, BotPolicy::POLICY_GREEDY), 2);
        EXPECT_EQ(answers.str(), "");
    }
}

TEST_F(BotWorkersTest, AnswersAreAddedUpLevelByLevel) {
    // The shell's read splits "run 2 3" into verb=run, level=2 and seed=3, which kWins then puts
    // into its answer. The loop ends when the parent closes the worker's input.
    const std::string worker = std::string("while read verb level seed; do ") + kWins + "; done";
    std::vector<BotLevelStats> stats;
    std::string err;
    ASSERT_EQ(playWithFakeWorkers(worker, stats, err), 0) << err;
    ASSERT_EQ(stats.size(), 2u);
    for (const BotLevelStats& s : stats) {
        SCOPED_TRACE(s.level);
        EXPECT_EQ(s.runs, 3);
        EXPECT_EQ(s.wins, 3);
        // Each fake answer gives its seed as the moves left, so the sum shows which seeds were
        // played: 1, 1 and 3 would also be three runs but add up to 5.
        EXPECT_EQ(s.movesLeftWhenWon, 1 + 2 + 3); // seeds 1..3
        EXPECT_EQ(s.scoreWhenWon, 3 * 90);
        // The moves are the level number, so level 2 must reach 6; an answer added to the wrong
        // level would change both sums.
        EXPECT_EQ(s.moves, 3 * s.level);
        EXPECT_EQ(s.frames, 180);
        EXPECT_DOUBLE_EQ(s.seconds, 1.5);
    }
}

TEST_F(BotWorkersTest, TheEarliestFaultIsReported) {
    // A fault's answer carries a status and a message in place of the sums.
    const std::string fault = "echo \"{\\\"level\\\":$level,\\\"seed\\\":$seed,\\\"status\\\":3,"
                              "\\\"message\\\":\\\"level $level seed $seed: broken\\\"}\"";
    const struct {
        const char* what;
        std::string worker;
        int status;
        const char* message;
    } cases[] = {
        // Runs of both levels fault at seed 2; level 1's comes first in the table's order.
        {"a run's fault",
         "while read verb level seed; do if [ $seed = 2 ]; then " + fault + "; exit 3; fi; " +
             kWins + "; done",
         3, "level 1 seed 2: broken\n"},
        {"a worker that dies", "read task; exit 7", 3,
         "the worker playing level 1 seed 1 ended with exit status 7"},
        {"a worker killed", "read task; kill -9 $$", 3, "was killed by signal 9"},
        {"nonsense", "while read task; do echo 'not json'; done", 3,
         "answered something else: 'not json'"},
        {"an answer for another run",
         "while read verb level seed; do seed=$((seed + 1)); " + std::string(kWins) + "; done", 3,
         "the worker playing level 1 seed 1 answered something else"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BotLevelStats> stats;
        std::string err;
        // The status is the parent's own: a worker that exits with 7 still gives 3, and the 7
        // appears only in the message.
        EXPECT_EQ(playWithFakeWorkers(c.worker, stats, err), c.status);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(BotWorkersTest, AProgramThatCannotStartIsAFault) {
    BotOptions options;
    options.runs = 2;
    std::vector<BotLevelStats> stats;
    std::ostringstream errors;
    // The message is expected to name the path given, not the argv[0] beside it, and the status is
    // the same 3 as for a worker that dies.
    EXPECT_EQ(BotWorkers::run(options, 2, "/nonexistent/tavrona", {"tavrona"}, stats, errors), 3);
    EXPECT_NE(errors.str().find("cannot start a worker (/nonexistent/tavrona)"), std::string::npos)
        << errors.str();
}

} // namespace
