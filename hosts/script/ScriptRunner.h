// Script driver: runs the real game headless from a script of plain commands, for tests,
// level design and bug reports ("here is the script that shows it").
//
// What the module does:
// - ScriptRunner reads one command a line, runs it against the game on a HeadlessHost
//   (fixed 1/60 s frames, silent renderer) and writes what the script asks to see as one
//   JSON object a line.
// - StateDump writes those objects: the live state (`dump`) and a decoded level
//   (`dump-level`).
// - BoardProbe reads the board without changing it: at rest or not, the verdict, and the
//   invariants that must hold wherever a command ends.
// - CrashGuard turns a crash into exit status 3 with the script line that caused it.
//
// Decisions a reader must know:
// - Touches go through the engine's real path: a cell's centre is turned into design
//   points and queued on the input router like a finger, so the game cannot tell a
//   script from a player. Each touch command runs the one frame that delivers it.
// - Nothing depends on the wall clock, so the same script (and seed) gives the same
//   output byte for byte. The game's random numbers are the C library's; `seed` is the
//   only place that seeds them.
// - A command stops the run at the first fault: a script error (malformed line, unknown
//   command, cell outside the board, no such level) is status 2, the game going wrong (a
//   broken invariant, a board that never comes to rest, an exception) is status 3. The
//   message names the script and the line.
//
// Commands (row 0 is the top row, column 0 the left one; `#` starts a comment):
//   level N            start level N in the play scene as the open-level dialog does (the
//                      target banner passes first) and wait until the board takes a
//                      touch or the level has a verdict
//   seed S             srand(S) just before the next `level`
//   press|move|release R C   a touch at the centre of cell (R, C)
//   touch-at X Y began|moved|ended|cancelled   a touch at a design point (y up), for
//                      touches off the board (a dialog, the pause button)
//   tap R C            press, release, rest
//   booster NAME R C   arm booster NAME (hammer, line, bomb, colour) with a tap on its box
//                      on the booster bar (none when it is armed already), then press and
//                      release (R, C) and rest
//   rest               step frames until the board takes a touch or the level has a
//                      verdict (at once while play is held); more than 120 s of game
//                      time is a fault
// A press (or touch-at ... began) while the script's finger is down, any other touch while
// it is up, and a rest, tap or level while it is down are script errors: the router would
// drop the touch, and a held selection never lets the board come to rest.
//   frames N           step N frames
//   key back           press and release the back key (in a level: pause, or resume)
//   launch             starts the app as a fresh process does (the loading screen, then
//                      the start screen) and returns once the start screen takes a touch
//   button NAME        a press and release at the centre of the visible, enabled button
//                      NAME (its layout name) of the topmost open dialog, else of the
//                      scene, once fades and dialog slides have ended; then `settle`. No
//                      such button is a script error that lists the buttons there. Where
//                      buttons share a name, PARENT/NAME picks the one inside a node named
//                      PARENT ("pack2/button")
//   settle             step frames until no scene change, fade or dialog slide runs and,
//                      unless play is held, the board, if any, is at rest or has a
//                      verdict, bonus time has played out and no result dialog is on its
//                      way (ScreenProbe); more than 120 s of game time is a fault
//   background, foreground   the app leaves and comes back (TavronaApp's hooks): while
//                      it is away the loop is stopped, and commands that need it to run
//                      (touches, level, rest, settle, button) are script errors
//   grant coins N | grant booster hammer|line|bomb|colour N   adds N (negative: takes,
//                      never below 0) through GameData
//   grant top-level N  makes level N the highest unlocked one (within the catalogue)
//   clock set UNIX-SECONDS | clock advance SECONDS   the economy's clock (daily bonus,
//                      video and offer timers), which stands still once set
//   callback pay PRODUCT ok|fail   the store's answer to a purchase, through the same
//                      native entry as the Java side's (a failure never calls back)
//   callback reward CODE           a rewarded video finished, likewise
//   open NAME [ARGUMENT]  shows dialog NAME (DialogCatalogue) as the game would, over
//                      the running scene or on a plain one, and waits until it is in place
//   answer METHOD true|false   what the local Java side answers to a yes/no question
//                      ("isUseIab", "hasInterstitial", "hasRewardVideoAds", ...)
//   map-level N        on the level map: drags the road until level N's button is on
//                      screen, clear of the buttons over it, and presses it; a level that is
//                      locked or beyond the catalogue is a script error
//   scroll DY          on the level map: drags the road DY design points (y up: a positive
//                      DY moves it up the screen, bringing the levels below into view; a
//                      negative one shows the levels above), in strokes that end with the
//                      finger still, so the road does not glide on
//   dump               the live state as JSON
//   dump-level N       level N of the catalogue, decoded, as JSON
//   at FRAME [COMMAND] step frames until FRAME frames have run since the last `level`
//                      started, then run COMMAND (if any); a FRAME already run is a
//                      script error. A recording (ScriptRecorder) writes its touches so.
//
// Usage:
//   ScriptRunner runner(std::cout, std::cerr);
//   std::ifstream script("first-move.txt");
//   return runner.run(script, "first-move.txt");
#pragma once

#include "engine/platform/headless/HeadlessHost.h"
#include "script/ScriptClock.h"

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LevelSelectScene;
class TavronaApp;

// ScriptRunner: one script run over the process-wide stage and catalogue.
//
// Ownership: it owns its HeadlessHost (and so the silent render backend while it lives);
// the stage, the catalogue and the scenes it starts stay the process's. The streams must
// outlive the runner. The stage must have its design size set before the first `level`.
//
// Bad input: see the statuses above; a line is only ever read as words, a line longer than
// MAX_LINE_LENGTH or a number outside the range of its command is a script error, a
// message shows at most MAX_SHOWN_WORD characters of a bad word with its control bytes
// escaped, and no script runs more than MAX_SCRIPT_FRAMES.
class ScriptRunner {
public:
    enum Status : int {
        STATUS_OK = 0,
        STATUS_SCRIPT_ERROR = 2,
        STATUS_GAME_FAULT = 3,
    };

    // The longest a `rest` (or a level start) may take: 120 s of game time.
    static constexpr uint64_t MAX_REST_FRAMES = 120 * 60;
    // The most frames one script may run, whatever its commands: 4 hours of game time,
    // longer than any recorded session, and within a few minutes of a release build's
    // time on the busiest level (see RELIABILITY.md). A command that would go past it is
    // a script error.
    static constexpr uint64_t MAX_SCRIPT_FRAMES = 4 * 3600 * 60;
    // The most frames one `frames` command may ask for: 1 hour of game time.
    static constexpr long MAX_FRAMES = 3600 * 60;
    // The latest frame an `at` may name.
    static constexpr long MAX_AT_FRAME = static_cast<long>(MAX_SCRIPT_FRAMES);
    // The longest line read; a longer one is a script error, and its rest is never read.
    static constexpr size_t MAX_LINE_LENGTH = 4096;
    // How much of a bad word a message shows (control bytes escaped).
    static constexpr size_t MAX_SHOWN_WORD = 64;

    ScriptRunner(std::ostream& out, std::ostream& err);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs every line of `script` in order; `name` names it in messages. Returns a Status
    // and stops at the first line that fails. A later call goes on with the same game.
    int run(std::istream& script, const std::string& name);

    // Leaves the level the way the game does (the scene is replaced by an empty one) and
    // runs the game's delayed clean-up (a piece hands its reference back 2 s after it left
    // the board), so that nothing is pending when the stage is reset; brings an app left in
    // the background back and gives GameData the system clock again. Writes nothing.
    void finish();

    // Frames run so far.
    uint64_t getFrame() const { return mHost.getFrame(); }
    // The host the script's frames run on (to hear each frame, for --stats).
    HeadlessHost& getHost() { return mHost; }

    // The most frames one run() may go through (MAX_SCRIPT_FRAMES unless set lower, by a
    // tool or a test that wants a tighter bound); a larger value is taken as the maximum.
    void setFrameBudget(uint64_t frames) { mFrameBudget = std::min(frames, MAX_SCRIPT_FRAMES); }

private:
    using Words = std::vector<std::string>;
    using Handler = bool (ScriptRunner::*)(const Words&);
    struct Command {
        const char* name;
        size_t argumentCount;
        const char* arguments; // for messages: "R C", "N", ...
        Handler handler;
        bool needsLoop; // refused while the app is in the background
    };
    static const Command szCommands[];

    enum class LineRead { Line, End, TooLong };
    // One line without its '\n', at most MAX_LINE_LENGTH characters of it.
    static LineRead readLine(std::istream& script, std::string& line);

    bool runLine(const std::string& line);
    // A script error once the script has run more than its frame budget.
    bool checkBudget();
    bool failBudget();
    uint64_t framesLeft() const;
    bool runAt(const Words& words);
    bool runCommand(const Words& words);

    bool doLevel(const Words& words);
    bool doSeed(const Words& words);
    bool doPress(const Words& words);
    bool doMove(const Words& words);
    bool doRelease(const Words& words);
    bool doTouchAt(const Words& words);
    bool doTap(const Words& words);
    bool doBooster(const Words& words);
    bool doRest(const Words& words);
    bool doFrames(const Words& words);
    bool doKey(const Words& words);
    bool doCallbackPay(const Words& words);
    bool doCallbackReward(const Words& words);
    bool doOpen(const Words& words);
    bool doAnswer(const Words& words);
    bool doDump(const Words& words);
    bool doDumpLevel(const Words& words);
    bool doLaunch(const Words& words);
    bool doButton(const Words& words);
    bool doSettle(const Words& words);
    bool doBackground(const Words& words);
    bool doForeground(const Words& words);
    bool doGrant(const Words& words);
    bool doClock(const Words& words);
    bool doMapLevel(const Words& words);
    bool doScroll(const Words& words);

    // Parses words[index] as an integer from `low` to `high`; a script error otherwise.
    bool readNumber(const Words& words, size_t index, long low, long high, long& value);
    // Parses words[index] as a finite design coordinate; a script error otherwise.
    bool readCoordinate(const Words& words, size_t index, float& value);
    // Parses the cell of words 1 and 2 and checks it lies on the live board.
    bool readCell(const Words& words, int& row, int& col);
    // Queues one touch at the centre of (row, col) and runs the frame that delivers it.
    void touchCell(TouchPhase phase, int row, int col);
    // Steps frames until the board is at rest or the level has a verdict.
    bool stepUntilRest();
    // Steps frames until the screen has settled; with `boardToo` false, only until no
    // scene change, fade or dialog slide runs. `what` names the command in messages.
    bool stepUntilSettled(bool boardToo, const std::string& what);
    // The level map when it is on screen with no dialog over it; else a script error
    // naming `what`, and null.
    LevelSelectScene* findMap(const std::string& what);
    // One drag of the map through the real touch path: the finger moves `dy` points (up
    // when positive), holds still so the road does not glide on, lifts, and the screen
    // settles.
    bool strokeMap(float dy);
    // The app object: the host's, or one of the runner's own when the host made none.
    TavronaApp& app();
    bool checkInvariants();

    bool fail(Status status, const std::string& message);

    std::ostream& mOut;
    std::ostream& mErr;
    HeadlessHost mHost;
    std::optional<unsigned> mPendingSeed;
    std::optional<uint64_t> mLevelStart; // the frame the last `level` started at
    uint64_t mScriptStart = 0;           // the frame this run() started at
    uint64_t mFrameBudget = MAX_SCRIPT_FRAMES;
    bool mAnswered = false;     // `answer` changed what the Java side answers
    bool mUseIapBefore = false; // whether the store sold before the first `answer`
    bool mTouchDown = false;    // between the script's press and its release
    bool mArtLoaded = false;
    ScriptClock mClock;
    bool mClockInstalled = false;
    std::unique_ptr<TavronaApp> mOwnApp;
    std::string mName;
    long mLineNumber = 0;
    int mStatus = STATUS_OK;
};
