/*
 * Reads a text script line by line and plays it against the game: each line is split into words,
 * optionally delayed by `at`, looked up in a command table and passed to a handler. Handlers act
 * mostly as a player would, by scheduling touches and keys with the host and running frames, then
 * waiting for the board or the screen to calm down. They share the record of whether a finger is
 * down, the frame the level started at and the frame budget of the script. A failed step goes
 * through fail(), which sets the status and stops the script. Commands on cells need a board, so a
 * level must be started first; finish() undoes what a script left behind.
 */
#include "script/ScriptRunner.h"

#include "app/Popup.h"
#include "app/StartScene.h"
#include "app/TavronaApp.h"
#include "board/Board.h"
#include "bridge/GGBridge.h"
#include "bridge/LocalBridge.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "level/BoosterType.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "meta/LevelButton.h"
#include "meta/LevelSelectScene.h"
#include "pieces/CandySprite.h"
#include "play/BoosterBar.h"
#include "play/GamePlayScene.h"
#include "script/BoardProbe.h"
#include "script/CrashGuard.h"
#include "script/DialogCatalogue.h"
#include "script/DialogPreviewScene.h"
#include "script/ScreenProbe.h"
#include "script/StateDump.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <set>

namespace {

// Keeps the number well inside an int before it is cast; whether such a level exists is asked of
// the catalogue afterwards.
constexpr long kMaxLevelNumber = 100000;
// The largest 32-bit unsigned value, so the cast in doSeed loses nothing. This bound and
// kMaxUnixSeconds need a long of 64 bits.
constexpr long kMaxSeed = 4294967295L;
// Far beyond the window: a touch-at point is a design point, the window 720 × 1280 of them.
constexpr float kMaxCoordinate = 1000000.0f;

// Ties the word a script writes for a touch phase to the phase the host is given.
struct PhaseName {
    const char* name;
    TouchPhase phase;
};

// A drag of the map moves the finger this far at most in one stroke, this far each frame,
// and holds it still this many frames before lifting it, so the road does not glide on.
constexpr float kStrokeLength = 800.0f;
// A full stroke of 800 takes 800 / 40 = 20 moves, one a frame.
constexpr float kStrokeStep = 40.0f;
constexpr int kStrokeHold = 10;
// Where strokes start: up from low on the screen, down from high on it, in the middle,
// clear of the buttons over the map.
constexpr float kStrokeX = 360.0f;
// Low and high lie one full stroke apart: 280 + 800 = 1080 and 1080 - 800 = 280, so a stroke
// either way stays between the two. Changing kStrokeLength means checking these as well.
constexpr float kStrokeLow = 280.0f;
constexpr float kStrokeHigh = 1080.0f;
// map-level presses a button only once it lies this far inside the view, clear of the
// buttons over the map; it scrolls it to the middle.
constexpr float kClearBottom = 220.0f;
// The band 220..1060 has its middle at 640, which is kViewMiddle, so a button scrolled to the
// middle has the same room above and below.
constexpr float kClearTop = 1060.0f;
constexpr float kViewMiddle = 640.0f;
// Bounds the loop in doMapLevel, so that a button that never arrives ends in a message and not in
// an endless drag.
constexpr int kMaxStrokes = 4000;
// At 800 a stroke this is at most 1250 strokes for one `scroll`.
constexpr long kMaxScroll = 1000000;

// Far enough for any game: the last second of the year 9999.
constexpr long kMaxUnixSeconds = 253402300799L;

const PhaseName szPhaseNames[] = {
    {"began", TouchPhase::Began},
    {"moved", TouchPhase::Moved},
    {"ended", TouchPhase::Ended},
    {"cancelled", TouchPhase::Cancelled},
};

// A script's word as a message shows it: bounded, with control bytes escaped.
std::string shown(const std::string& word) {
    return printableExcerpt(word, ScriptRunner::MAX_SHOWN_WORD);
}

// Splits on whitespace, so a carriage return at the end of a line vanishes here. A blank line or
// one holding just a comment gives an empty list, which runLine takes as nothing to do.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        // A '#' ends the line even in the middle of a word: "tap 3 4#x" gives "tap", "3", "4". No
        // argument can therefore contain one.
        if (c == '#') {
            break;
        }
        // std::isspace is undefined for negative values, which a plain char may hold for bytes
        // above 127; hence the cast.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    // The last word has no whitespace after it to push it out of the loop.
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// Whether `node` is named by `path` under `root`: its own name, after the names of
// ancestors below `root` that "/" puts before it, in order ("pack2/button" is a button
// named "button" somewhere inside a node named "pack2").
bool isAtPath(const Node* node, const Node* root, const std::string& path) {
    const size_t slash = path.rfind('/');
    // The part after the last slash must equal the node's own name exactly; without a slash that
    // part is the whole path.
    if (node->getName() != path.substr(slash == std::string::npos ? 0 : slash + 1)) {
        return false;
    }
    if (slash == std::string::npos) {
        return true;
    }
    // What is left of the path is matched against each ancestor in turn, by recursion, and levels
    // in between may be skipped. For "a/b/c" the node is "c", some ancestor must be "b", and some
    // ancestor above that one "a". The root's own name never counts.
    const std::string rest = path.substr(0, slash);
    for (const Node* above = node->getParent(); above && above != root;
         above = above->getParent()) {
        if (isAtPath(above, root, rest)) {
            return true;
        }
    }
    return false;
}

// How a message names a button: by its name, or, when others share it, by the name of the
// nearest node above it that tells it from them ("pack2/button"), which `button` takes as
// well; by its name alone when nothing above tells them apart.
std::string buttonPath(const Control* control, const Node* root, const std::vector<Control*>& all) {
    // The other buttons of the same name: a longer path is needed just when there are some, and it
    // must match none of them.
    std::vector<const Control*> sharing;
    for (const Control* other : all) {
        if (other != control && other->getName() == control->getName()) {
            sharing.push_back(other);
        }
    }
    if (sharing.empty()) {
        return control->getName();
    }
    for (const Node* above = control->getParent(); above && above != root;
         above = above->getParent()) {
        // An unnamed ancestor would give "/button", which tells a reader nothing, so the search
        // goes on upwards.
        if (above->getName().empty()) {
            continue;
        }
        const std::string path = above->getName() + "/" + control->getName();
        // isAtPath accepts a name at any height, so the candidate is tried against the others in
        // full. With "button" in both "pack1" and "pack2", "pack2/button" does not match the first
        // and is returned; a common ancestor of both would match both and is passed over.
        if (std::none_of(sharing.begin(), sharing.end(),
                         [&](const Control* other) { return isAtPath(other, root, path); })) {
            return path;
        }
    }
    return control->getName();
}

} // namespace

// One row for each form of a command: its name, the number of words after the name, the usage
// text, the handler, and whether the app's loop must be running. runCommand picks the row by name
// and word count, so two forms of one name need different counts, or share a handler that tells
// them apart itself, as `grant coins` and `grant top-level` do. Handlers index their words without
// checking, relying on the count given here.
const ScriptRunner::Command ScriptRunner::szCommands[] = {
    {"level", 1, "N", &ScriptRunner::doLevel, true},
    {"seed", 1, "S", &ScriptRunner::doSeed, false},
    {"press", 2, "R C", &ScriptRunner::doPress, true},
    {"move", 2, "R C", &ScriptRunner::doMove, true},
    {"release", 2, "R C", &ScriptRunner::doRelease, true},
    {"touch-at", 3, "X Y began|moved|ended|cancelled", &ScriptRunner::doTouchAt, true},
    {"tap", 2, "R C", &ScriptRunner::doTap, true},
    {"booster", 3, "hammer|line|bomb|colour R C", &ScriptRunner::doBooster, true},
    {"rest", 0, "", &ScriptRunner::doRest, true},
    {"frames", 1, "N", &ScriptRunner::doFrames, false},
    {"key", 1, "back", &ScriptRunner::doKey, true},
    {"callback", 3, "pay PRODUCT ok|fail", &ScriptRunner::doCallbackPay, false},
    {"callback", 2, "reward CODE", &ScriptRunner::doCallbackReward, false},
    {"dump", 0, "", &ScriptRunner::doDump, false},
    {"dump-level", 1, "N", &ScriptRunner::doDumpLevel, false},
    {"launch", 0, "", &ScriptRunner::doLaunch, true},
    {"button", 1, "NAME", &ScriptRunner::doButton, true},
    {"settle", 0, "", &ScriptRunner::doSettle, true},
    {"background", 0, "", &ScriptRunner::doBackground, false},
    {"foreground", 0, "", &ScriptRunner::doForeground, false},
    {"grant", 2, "coins N | grant top-level N | grant booster NAME N", &ScriptRunner::doGrant,
     false},
    {"grant", 3, "booster hammer|line|bomb|colour N", &ScriptRunner::doGrant, false},
    {"clock", 2, "set UNIX-SECONDS | clock advance SECONDS", &ScriptRunner::doClock, false},
    {"open", 1, "NAME [ARGUMENT]", &ScriptRunner::doOpen, true},
    {"open", 2, "NAME [ARGUMENT]", &ScriptRunner::doOpen, true},
    {"answer", 2, "METHOD true|false", &ScriptRunner::doAnswer, false},
    {"map-level", 1, "N", &ScriptRunner::doMapLevel, true},
    {"scroll", 1, "DY", &ScriptRunner::doScroll, true},
};

// Both streams are held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(std::ostream& out, std::ostream& err) : mOut(out), mErr(err) {}

ScriptRunner::~ScriptRunner() {
    // doClock handed GameData the address of a member of this object, which must not stay in use
    // once the object is gone.
    if (mClockInstalled) {
        GameData::setClock(nullptr);
    }
}

// Runs until the script ends or a line fails, and returns the status of that line or STATUS_OK.
// Name, line count, status and frame origin start afresh; the other state, such as a pending seed,
// carries over from an earlier run of the same runner.
int ScriptRunner::run(std::istream& script, const std::string& name) {
    mName = name;
    mLineNumber = 0;
    mStatus = STATUS_OK;
    // The host's frame count goes on from one script to the next, so the budget is measured from
    // here.
    mScriptStart = mHost.getFrame();
    std::string line;
    for (;;) {
        const LineRead read = readLine(script, line);
        if (read == LineRead::End) {
            break;
        }
        // Counted before the length check, so that a message about an overlong line names that
        // line.
        ++mLineNumber;
        if (read == LineRead::TooLong) {
            fail(STATUS_SCRIPT_ERROR,
                 "the line is longer than " + std::to_string(MAX_LINE_LENGTH) + " characters");
            return mStatus;
        }
        // Set before the line runs, so that the location already names it whatever the line does.
        CrashGuard::setLocation(mName + ":" + std::to_string(mLineNumber));
        bool done = false;
        try {
            // The budget is looked at only after a line that succeeded; a failed line keeps its
            // own status and message. The check has to follow the line because a command may run
            // frames without knowing beforehand how many.
            done = runLine(line) && checkBudget();
        } catch (const std::exception& error) {
            // An exception from the game stops the script like any other game fault; fail()
            // returns false, which ends the loop below. What does not derive from std::exception
            // passes through.
            done = fail(STATUS_GAME_FAULT, std::string("the game threw: ") + error.what());
        }
        // Before the early return, so that the output of the failing line gets out too.
        mOut.flush();
        if (!done) {
            return mStatus;
        }
    }
    // get() reports a read error just as it does the end of the script, so readLine returns End
    // for both; bad() tells them apart.
    if (script.bad()) {
        fail(STATUS_SCRIPT_ERROR, "cannot read the script");
    }
    return mStatus;
}

// Reads one character at a time so that a line without end cannot fill the memory. The newline is
// tested before the length, so a line of exactly MAX_LINE_LENGTH characters still passes and the
// next character makes it too long.
ScriptRunner::LineRead ScriptRunner::readLine(std::istream& script, std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        const std::istream::int_type c = script.get();
        if (c == std::istream::traits_type::eof()) {
            // A last line without a newline still counts as a line; End means that nothing at all
            // was left to read.
            return any ? LineRead::Line : LineRead::End;
        }
        any = true;
        if (c == '\n') {
            return LineRead::Line;
        }
        // The rest of an overlong line is never read: the script stops here.
        if (line.size() == MAX_LINE_LENGTH) {
            return LineRead::TooLong;
        }
        line += static_cast<char>(c);
    }
}

bool ScriptRunner::checkBudget() {
    // Using the budget up exactly is allowed; one frame more fails.
    if (mHost.getFrame() - mScriptStart <= mFrameBudget) {
        return true;
    }
    return failBudget();
}

bool ScriptRunner::failBudget() {
    return fail(STATUS_SCRIPT_ERROR, "the script has run more than " +
                                         std::to_string(mFrameBudget) +
                                         " frames, all one script may run");
}

// A command may overrun the budget before anyone looks, and the numbers are unsigned: with a
// budget of 100 and 130 frames run, a bare subtraction would wrap to a huge number where this
// gives 0.
uint64_t ScriptRunner::framesLeft() const {
    const uint64_t run = mHost.getFrame() - mScriptStart;
    return run >= mFrameBudget ? 0 : mFrameBudget - run;
}

void ScriptRunner::finish() {
    // First of all, because the loop stands still in the background and the frames at the end need
    // it.
    if (TavronaApp* running = TavronaApp::getInstance(); running && running->isInBackground()) {
        running->onForeground();
    }
    if (mClockInstalled) {
        GameData::setClock(nullptr);
        mClockInstalled = false;
    }
    // The Java side's answers were this script's: the next run starts without them.
    if (mAnswered) {
        LocalBridge::getInstance().clearAnswers();
        // useIap is a static of the bridge and outlives the script, so it gets back the value
        // doAnswer saved before the first answer.
        GGBridge::useIap = mUseIapBefore;
        mAnswered = false;
    }
    Stage& stage = Stage::getInstance();
    // An empty scene takes the place of whatever the script left on screen, so that the next
    // script does not start inside it.
    if (stage.getRunningScene()) {
        stage.replaceScene(Scene::create());
    }
    // Runs CandySprite::RELEASE_DELAY's worth of frames, so that releases still waiting come due.
    // The cast drops a part of a frame, and the scene change itself waits for the start of one;
    // the 2 extra frames cover both.
    mHost.runFrames(static_cast<uint64_t>(CandySprite::RELEASE_DELAY / HeadlessHost::FRAME_TIME) +
                    2);
}

bool ScriptRunner::runLine(const std::string& line) {
    const Words words = splitWords(line);
    if (words.empty()) {
        return true;
    }
    if (words[0] == "at") {
        return runAt(words);
    }
    return runCommand(words);
}

// Runs frames up to FRAME, counted from the level's start, then the rest of the line as a command
// of its own. With a level started at host frame 500 and the host now at 530, "at 90 tap 3 4" aims
// at 590, runs 60 frames and then taps.
bool ScriptRunner::runAt(const Words& words) {
    long frame = 0;
    if (words.size() < 2) {
        return fail(STATUS_SCRIPT_ERROR, "usage: at FRAME [COMMAND]");
    }
    if (!readNumber(words, 1, 0, MAX_AT_FRAME, frame)) {
        return false;
    }
    // doLevel sets this. Commands that enter a level by pressing a button do not touch it.
    if (!mLevelStart) {
        return fail(STATUS_SCRIPT_ERROR, "at: no level has started (FRAME counts from its start)");
    }
    // Without this the inner `at` would be reported as an unknown command, since it is no row of
    // the table.
    if (words.size() > 2 && words[2] == "at") {
        return fail(STATUS_SCRIPT_ERROR, "at: one 'at' a line");
    }
    const uint64_t target = *mLevelStart + static_cast<uint64_t>(frame);
    const uint64_t now = mHost.getFrame();
    // Has to come before the subtractions below: the frames are unsigned, and a target in the past
    // would wrap to an enormous distance.
    if (target < now) {
        return fail(STATUS_SCRIPT_ERROR, "at: frame " + shown(words[1]) +
                                             " of the level has already run (the level is at "
                                             "frame " +
                                             std::to_string(now - *mLevelStart) + ")");
    }
    if (target - now > framesLeft()) {
        return fail(STATUS_SCRIPT_ERROR, "at: frame " + shown(words[1]) + " lies " +
                                             std::to_string(target - now) +
                                             " frames ahead, more than the script has left (" +
                                             std::to_string(framesLeft()) + ")");
    }
    // Before the jump, so that a state already broken is reported where it stands and not many
    // frames later.
    if (!checkInvariants()) {
        return false;
    }
    mHost.runFrames(target - now);
    // A bare `at FRAME` has no command to check the state after the jump; otherwise runCommand
    // does so before its handler.
    if (words.size() == 2) {
        return checkInvariants();
    }
    return runCommand(Words(words.begin() + 2, words.end()));
}

bool ScriptRunner::runCommand(const Words& words) {
    // A name may have several forms, told apart by their number of words.
    const Command* named = nullptr;
    // Finds the row with this name and this number of words. "grant coins 5" has two arguments and
    // takes the first `grant` row, "grant booster hammer 5" has three and takes the second.
    for (const Command& command : szCommands) {
        if (words[0] != command.name) {
            continue;
        }
        if (words.size() != command.argumentCount + 1) {
            // Remembers the first form of the name. If no form fits the word count, its usage text
            // is what the script's writer gets to see.
            named = named ? named : &command;
            continue;
        }
        if (command.needsLoop && !Stage::getInstance().isAnimating()) {
            return fail(STATUS_SCRIPT_ERROR, words[0] + ": the app is in the background, its loop "
                                                        "stopped (foreground first)");
        }
        // Checked before as well, so that a broken state is never dumped as if it were good.
        return checkInvariants() && (this->*command.handler)(words) && checkInvariants();
    }
    if (named) {
        return fail(STATUS_SCRIPT_ERROR, std::string("usage: ") + named->name +
                                             (named->argumentCount ? " " : "") + named->arguments);
    }
    return fail(STATUS_SCRIPT_ERROR, "unknown command '" + shown(words[0]) + "'");
}

// Starts the level in steps that depend on each other: art, seed, scene, then two waits, for the
// scene to take over and for the board to take touches. The board need not be at rest when this
// returns.
bool ScriptRunner::doLevel(const Words& words) {
    long number = 0;
    if (!readNumber(words, 1, 1, kMaxLevelNumber, number)) {
        return false;
    }
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "level: a touch is still down (release it first)");
    }
    // Loaded at most once a runner; doOpen loads it the same way and doLaunch sets the same flag.
    if (!mArtLoaded) {
        GamePlayScene::loadArt();
        mArtLoaded = true;
    }
    // Applied right before the scene is created, so that its draws from rand start at a known
    // point. A seed is spent on one level: a later `level` without its own `seed` goes on with the
    // sequence where it stands.
    if (mPendingSeed) {
        std::srand(*mPendingSeed);
        mPendingSeed.reset();
    }
    // As the open-level dialog's play button starts a level.
    GameState::clearLevelFlags();
    Scene* scene = GamePlayScene::createScene(static_cast<int>(number));
    if (!scene) {
        return fail(STATUS_SCRIPT_ERROR,
                    "there is no level " + std::to_string(number) + " (the catalogue has " +
                        std::to_string(LevelManager::getInstance()->getLevelCount()) + ")");
    }
    // Frame 0 for `at`. It is taken before the waits below, so their frames count: if scene change
    // and banner take 90 frames, "at 60" on the next line fails as already run.
    mLevelStart = mHost.getFrame();
    Stage& stage = Stage::getInstance();
    stage.runWithScene(scene);
    // The new scene takes over at the start of a frame.
    for (uint64_t i = 0; stage.getRunningScene() != scene; ++i) {
        if (i == MAX_REST_FRAMES) {
            return fail(STATUS_GAME_FAULT, "the level's scene never started");
        }
        mHost.runFrames(1);
    }
    // The target banner passes first, holding every touch.
    for (uint64_t i = 0;; ++i) {
        // A verdict ends the wait as well, since a level already decided may never take a touch
        // again. The test comes before the step, so a board that is ready costs no frame.
        if (ScreenProbe::doesBoardTakeTouches() ||
            BoardProbe::getVerdict() != BoardProbe::VERDICT_NONE) {
            return true;
        }
        if (i == MAX_REST_FRAMES) {
            return fail(STATUS_GAME_FAULT, "the level did not take a touch within 120 s of game "
                                           "time: " +
                                               ScreenProbe::whyBoardTakesNoTouch());
        }
        mHost.runFrames(1);
    }
}

bool ScriptRunner::doSeed(const Words& words) {
    long seed = 0;
    if (!readNumber(words, 1, 0, kMaxSeed, seed)) {
        return false;
    }
    // Only kept here; doLevel puts it to use. A second `seed` before the level replaces the first.
    mPendingSeed = static_cast<unsigned>(seed);
    return true;
}

bool ScriptRunner::doPress(const Words& words) {
    int row = 0;
    int col = 0;
    if (!readCell(words, row, col)) {
        return false;
    }
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "press: a touch is already down (release it first)");
    }
    // One frame passes and the finger stays down, with no wait for rest, so that the script can
    // act while it is held. That is the difference from `tap`.
    touchCell(TouchPhase::Began, row, col);
    mTouchDown = true;
    return true;
}

bool ScriptRunner::doMove(const Words& words) {
    int row = 0;
    int col = 0;
    if (!readCell(words, row, col)) {
        return false;
    }
    if (!mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "move: no touch is down (press first)");
    }
    touchCell(TouchPhase::Moved, row, col);
    return true;
}

bool ScriptRunner::doRelease(const Words& words) {
    int row = 0;
    int col = 0;
    if (!readCell(words, row, col)) {
        return false;
    }
    if (!mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "release: no touch is down (press first)");
    }
    touchCell(TouchPhase::Ended, row, col);
    // The touch is over, but the board may still be moving; `rest` waits for it.
    mTouchDown = false;
    return true;
}

// Touches a point of the screen and not a cell, so it needs no board. It shares the finger with
// press, move and release: a touch begun by one may be ended by another.
bool ScriptRunner::doTouchAt(const Words& words) {
    float x = 0.0f;
    float y = 0.0f;
    if (!readCoordinate(words, 1, x) || !readCoordinate(words, 2, y)) {
        return false;
    }
    const PhaseName* phase = nullptr;
    for (const PhaseName& named : szPhaseNames) {
        // Runs through the whole table without stopping; the names differ, so at most one matches,
        // and a word matching none leaves the pointer null.
        phase = words[3] == named.name ? &named : phase;
    }
    if (!phase) {
        return fail(STATUS_SCRIPT_ERROR, "touch-at: '" + shown(words[3]) +
                                             "' is not a phase (began, moved, ended, cancelled)");
    }
    const bool began = phase->phase == TouchPhase::Began;
    if (began && mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "touch-at: a touch is already down (release it first)");
    }
    if (!began && !mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "touch-at: no touch is down (press first)");
    }
    mHost.scheduleTouch(mHost.getFrame(), phase->phase, Vec2(x, y));
    mHost.runFrames(1);
    // Down after began and moved, up after ended and cancelled.
    mTouchDown = began || phase->phase == TouchPhase::Moved;
    return true;
}

bool ScriptRunner::doTap(const Words& words) {
    int row = 0;
    int col = 0;
    if (!readCell(words, row, col)) {
        return false;
    }
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "tap: a touch is already down (release it first)");
    }
    // Down and up get a frame each, since touchCell runs one. mTouchDown stays false because the
    // finger is up again before any other command can run.
    touchCell(TouchPhase::Began, row, col);
    touchCell(TouchPhase::Ended, row, col);
    return stepUntilRest();
}

// Arms the booster through its box on the bar, as a player does, then taps the cell and waits for
// rest. All checks come first, so that a bad line leaves no touch behind.
bool ScriptRunner::doBooster(const Words& words) {
    const int type = findBoosterByName(words[1]);
    if (type == BOOSTER_NONE) {
        return fail(STATUS_SCRIPT_ERROR, "booster: '" + shown(words[1]) +
                                             "' is not a booster (hammer, line, bomb, colour)");
    }
    const BoosterBar* bar = BoosterBar::_instance;
    // The bar's static pointer may be set while the bar is not on screen, so isRunning is asked
    // too.
    const BoosterNode* node = bar && bar->isRunning() ? bar->getBoosterNode(type) : nullptr;
    if (!node || !node->mCheckBox) {
        return fail(STATUS_SCRIPT_ERROR, "booster: the level shows no booster bar");
    }
    int row = 0;
    int col = 0;
    // readCell takes row and column from words 1 and 2, so the booster's name is left out:
    // "booster hammer 3 4" is read as "booster 3 4". The first word stays for the messages.
    if (!readCell({words[0], words[2], words[3]}, row, col)) {
        return false;
    }
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "booster: a touch is already down (release it first)");
    }
    // A tap on an armed booster's box would disarm it.
    if (bar->mSelectedBooster != type) {
        const Vec2 box = node->getTouchPoint();
        mHost.scheduleTouch(mHost.getFrame(), TouchPhase::Began, box);
        mHost.runFrames(1);
        mHost.scheduleTouch(mHost.getFrame(), TouchPhase::Ended, box);
        mHost.runFrames(1);
    }
    touchCell(TouchPhase::Began, row, col);
    touchCell(TouchPhase::Ended, row, col);
    return stepUntilRest();
}

bool ScriptRunner::doRest(const Words&) {
    // Without a board there may be nothing that could ever come to rest, and the script would wait
    // for the whole limit.
    if (!Board::getInstance()) {
        return fail(STATUS_SCRIPT_ERROR, "no board to wait for: start a level first");
    }
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "rest: a touch is still down (release it first)");
    }
    return stepUntilRest();
}

// Zero is accepted: it runs nothing, yet runCommand still checks the state around it.
bool ScriptRunner::doFrames(const Words& words) {
    long count = 0;
    if (!readNumber(words, 1, 0, MAX_FRAMES, count)) {
        return false;
    }
    // Refused up front, so that a count beyond the budget costs no time.
    if (static_cast<uint64_t>(count) > framesLeft()) {
        return fail(STATUS_SCRIPT_ERROR, "frames: " + shown(words[1]) +
                                             " is more than the script has left (" +
                                             std::to_string(framesLeft()) + ")");
    }
    mHost.runFrames(static_cast<uint64_t>(count));
    return true;
}

bool ScriptRunner::doKey(const Words& words) {
    if (words[1] != "back") {
        return fail(STATUS_SCRIPT_ERROR, "unknown key '" + shown(words[1]) + "' (known: back)");
    }
    // Key down and key up fall in separate frames, so the game sees a press that lasts.
    mHost.scheduleKey(mHost.getFrame(), KEY_BACK, true);
    mHost.runFrames(1);
    mHost.scheduleKey(mHost.getFrame(), KEY_BACK, false);
    mHost.runFrames(1);
    return true;
}

bool ScriptRunner::doCallbackPay(const Words& words) {
    // The table tells the `callback` forms apart by word count alone, so the word "pay" is checked
    // here.
    if (words[1] != "pay" || (words[3] != "ok" && words[3] != "fail")) {
        return fail(STATUS_SCRIPT_ERROR, "usage: callback pay PRODUCT ok|fail");
    }
    // The store calls back only for a purchase it completed; a failed one never arrives.
    if (words[3] == "ok") {
        GGBridge::onNativePayFinish(words[2]);
    }
    // Callbacks post their work to the next frame, as they do from a Java thread.
    mHost.runFrames(1);
    return true;
}

bool ScriptRunner::doCallbackReward(const Words& words) {
    long code = 0;
    if (words[1] != "reward") {
        return fail(STATUS_SCRIPT_ERROR, "usage: callback reward CODE");
    }
    // The range of a 32-bit int, so that the cast below keeps the value.
    if (!readNumber(words, 2, INT32_MIN, INT32_MAX, code)) {
        return false;
    }
    GGBridge::rewardedVideoOnRedward(static_cast<int>(code));
    mHost.runFrames(1);
    return true;
}

// Serves both rows of `open`, with and without an argument. The dialog opens over the scene on
// screen if there is one, otherwise on a plain scene made for it. Everything is checked before the
// game is touched.
bool ScriptRunner::doOpen(const Words& words) {
    const DialogOpener* opener = DialogCatalogue::find(words[1]);
    if (!opener) {
        return fail(STATUS_SCRIPT_ERROR, "open: no dialog '" + shown(words[1]) +
                                             "' (known: " + DialogCatalogue::names() + ")");
    }
    std::string argument;
    if (!opener->findArgument(words.size() > 2 ? words[2] : std::string(), argument)) {
        return fail(STATUS_SCRIPT_ERROR, opener->takesArgument()
                                             ? "open " + words[1] + ": '" + shown(words[2]) +
                                                   "' is not one of " + opener->arguments
                                             : "open " + words[1] + " takes no argument");
    }
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "open: a touch is still down (release it first)");
    }
    if (!mArtLoaded) {
        GamePlayScene::loadArt();
        mArtLoaded = true;
    }
    // From here to the end of the else branch `shown` is the scene and hides the helper of the
    // same name that formats words for messages.
    if (Scene* shown = ScreenProbe::getShownScene()) {
        opener->open(shown, argument);
    } else {
        // The plain scene opens the dialog itself when it takes over, at the next frame.
        Stage::getInstance().runWithScene(DialogPreviewScene::create(*opener, argument));
    }
    return stepUntilSettled(true, "open");
}

// The method's name is handed on as written; a name the game does not ask for is not reported.
bool ScriptRunner::doAnswer(const Words& words) {
    if (words[2] != "true" && words[2] != "false") {
        return fail(STATUS_SCRIPT_ERROR, "answer: '" + shown(words[2]) + "' is not true or false");
    }
    // Saved at the first answer only. A later one would save a value that an earlier answer had
    // already changed, and finish() would restore the wrong one.
    if (!mAnswered) {
        mUseIapBefore = GGBridge::useIap;
    }
    LocalBridge::getInstance().setAnswer(words[1], words[2] == "true");
    mAnswered = true;
    // Whether the store sells is asked once, at start-up: ask again.
    if (words[1] == "isUseIab") {
        GGBridge::init();
    }
    return true;
}

bool ScriptRunner::doDump(const Words&) {
    mOut << StateDump::dumpState(mHost.getFrame()) << '\n';
    return true;
}

bool ScriptRunner::doDumpLevel(const Words& words) {
    long number = 0;
    if (!readNumber(words, 1, 1, kMaxLevelNumber, number)) {
        return false;
    }
    const LevelManager* levels = LevelManager::getInstance();
    // Scripts count levels from 1, the catalogue from 0: level 1 is index 0. No scene is created,
    // so this works without art and without a running level.
    const std::unique_ptr<Level> level = levels->getLevel(static_cast<int>(number) - 1);
    if (!level) {
        return fail(STATUS_SCRIPT_ERROR, "there is no level " + std::to_string(number) +
                                             " (the catalogue has " +
                                             std::to_string(levels->getLevelCount()) + ")");
    }
    mOut << StateDump::dumpLevel(*level) << '\n';
    return true;
}

bool ScriptRunner::doLaunch(const Words&) {
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "launch: a touch is still down (release it first)");
    }
    // app() creates the app if nobody has yet, so `launch` can be a script's first line.
    app().onLaunched();
    // The loading screen adds every atlas, as `level` would.
    mArtLoaded = true;
    Stage& stage = Stage::getInstance();
    for (uint64_t i = 0;; ++i) {
        // The start screen takes a touch once it runs on its own, the fade over.
        if (!stage.getNextScene() && !stage.isInTransition() &&
            ScreenProbe::getSceneName() == StartScene::SCENE_NAME) {
            return true;
        }
        if (i == MAX_REST_FRAMES) {
            return fail(STATUS_GAME_FAULT, "launch: the start screen did not come within 120 s of "
                                           "game time (the screen is " +
                                               ScreenProbe::getSceneName() + ")");
        }
        mHost.runFrames(1);
    }
}

// Finds a pressable button by name or path on whatever takes touches now, presses its centre with
// a real touch, and makes sure that the touch got there. It never calls the button's handler
// itself, so whatever covers a button for a player covers it here too.
bool ScriptRunner::doButton(const Words& words) {
    const std::string& name = words[1];
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "button: a touch is still down (release it first)");
    }
    // A player waits for a dialog to land before pressing on it; a press on a moving
    // button would end off it.
    if (!stepUntilSettled(false, "button")) {
        return false;
    }
    Node* root = ScreenProbe::getTouchedRoot();
    // Null when the touches go to a scene and not to a dialog; that decides how messages name the
    // place.
    const Popup* dialog = dynamic_cast<Popup*>(root);
    const std::string scene = ScreenProbe::getSceneName();
    const std::string where =
        dialog ? "dialog " + (dialog->getLayoutName().empty() ? std::string("(unnamed)")
                                                              : dialog->getLayoutName())
               : (scene == "none" ? std::string("the screen") : "the " + scene + " scene");
    // Holds a reference, because frames run during the press and what the press sets off may take
    // the button off the screen.
    RefPtr<Control> button;
    std::set<std::string> pressable;
    const std::vector<Control*> buttons = ScreenProbe::getButtons(root, false);
    // Of two buttons of one name the finger meets the one drawn on top.
    for (Control* control : buttons) {
        // A set, so the message lists the names sorted and once each. buttonPath gives them in the
        // form `button` accepts, ready to be copied into a script.
        pressable.insert(buttonPath(control, root, buttons));
        if (isAtPath(control, root, name)) {
            // No break here: a later match replaces an earlier one.
            button = control;
        }
    }
    if (!button) {
        bool present = false;
        // A second search that takes in hidden and disabled buttons, just to tell "cannot be
        // pressed now" from "no such button" in the message.
        for (const Control* control : ScreenProbe::getButtons(root, true)) {
            present = present || isAtPath(control, root, name);
        }
        std::string names;
        for (const std::string& known : pressable) {
            names += (names.empty() ? "" : ", ") + (known.empty() ? "(unnamed)" : known);
        }
        return fail(STATUS_SCRIPT_ERROR,
                    "button: " + where +
                        (present ? " has '" + shown(name) + "' hidden or disabled"
                                 : " has no button '" + shown(name) + "'") +
                        "; its buttons: " + (names.empty() ? "none" : names));
    }
    const Size& size = button->getContentSize();
    // World space, which is what the host's touches are given in.
    const Vec2 centre = button->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
    mHost.scheduleTouch(mHost.getFrame(), TouchPhase::Began, centre);
    mHost.runFrames(1);
    // Has to be read between down and up: once the finger is lifted, the button is no longer
    // pressed whether the touch reached it or not.
    const bool reached = button->isPressed();
    mHost.scheduleTouch(mHost.getFrame(), TouchPhase::Ended, centre);
    mHost.runFrames(1);
    // Tested only after the finger is up, so that a failure leaves no touch down in the game.
    if (!reached) {
        return fail(STATUS_GAME_FAULT, "button: the touch at (" + std::to_string(centre.x) + ", " +
                                           std::to_string(centre.y) + ") did not reach '" + name +
                                           "' of " + where + ": something above it took it");
    }
    // The board counts this time, as the button may have started a level or changed one.
    return stepUntilSettled(true, "button");
}

// Gives the map if it is on screen with no dialog over it. On null the failure is already
// reported, so callers just return false.
LevelSelectScene* ScriptRunner::findMap(const std::string& what) {
    LevelSelectScene* map = LevelSelectScene::_instance;
    if (!map || !map->isRunning() || ScreenProbe::getSceneName() != LevelSelectScene::SCENE_NAME) {
        fail(STATUS_SCRIPT_ERROR, what + ": the level map is not on screen (the screen is " +
                                      ScreenProbe::getSceneName() + ")");
        return nullptr;
    }
    const std::vector<Popup*> open = ScreenProbe::getDialogs(true);
    if (!open.empty()) {
        fail(STATUS_SCRIPT_ERROR, what + ": dialog " + open.back()->getLayoutName() +
                                      " is open over the map (close it first)");
        return nullptr;
    }
    return map;
}

// Drags the map by `dy` as a finger would, upwards from the low start for a positive value,
// downwards from the high one for a negative. For 100 it makes ceil(100 / 40) = 3 moves from 280
// to 380, then holds and lifts: 1 + 3 + 10 + 1 = 15 frames before the wait. A zero still makes one
// move.
bool ScriptRunner::strokeMap(float dy) {
    const float start = dy >= 0.0f ? kStrokeLow : kStrokeHigh;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(dy) / kStrokeStep)));
    mHost.scheduleTouch(mHost.getFrame(), TouchPhase::Began, Vec2(kStrokeX, start));
    mHost.runFrames(1);
    for (int i = 1; i <= steps; ++i) {
        mHost.scheduleTouch(mHost.getFrame(), TouchPhase::Moved,
                            Vec2(kStrokeX, start + dy * static_cast<float>(i) / steps));
        mHost.runFrames(1);
    }
    mHost.runFrames(kStrokeHold);
    mHost.scheduleTouch(mHost.getFrame(), TouchPhase::Ended, Vec2(kStrokeX, start + dy));
    mHost.runFrames(1);
    // Checked after each stroke, because runCommand looks only before and after the whole command,
    // and a long drag could pass over a broken stretch of road.
    return stepUntilSettled(false, "scroll") && checkInvariants();
}

bool ScriptRunner::doScroll(const Words& words) {
    long dy = 0;
    if (!readNumber(words, 1, -kMaxScroll, kMaxScroll, dy)) {
        return false;
    }
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "scroll: a touch is still down (release it first)");
    }
    if (!stepUntilSettled(false, "scroll") || !findMap("scroll")) {
        return false;
    }
    // The view moves with the finger: a finger moving up shows the road further up.
    for (long left = dy; left != 0;) {
        // Cuts the distance into strokes that fit the screen, keeping the sign: -2000 becomes
        // -800, -800 and -400.
        const long stroke =
            std::clamp(left, -static_cast<long>(kStrokeLength), static_cast<long>(kStrokeLength));
        // The cost of a full stroke, 800 / 40 + 10 + 2 = 32 frames with the touch down and up. It
        // is asked for even when the last stroke is shorter.
        if (framesLeft() < static_cast<uint64_t>(kStrokeLength / kStrokeStep + kStrokeHold + 2)) {
            return fail(STATUS_SCRIPT_ERROR, "scroll: the script has no frames left to drag in");
        }
        if (!strokeMap(static_cast<float>(stroke))) {
            return false;
        }
        // Counts the way of the finger and not that of the road, so scrolling on at the end of the
        // road is no error.
        left -= stroke;
    }
    return stepUntilSettled(true, "scroll");
}

// Scrolls until the level's button is well inside the view, then presses it like doButton. Order
// matters: the screen must settle before the map is looked up, and a level that does not exist or
// is locked is refused before any dragging.
bool ScriptRunner::doMapLevel(const Words& words) {
    long number = 0;
    if (!readNumber(words, 1, 1, kMaxLevelNumber, number)) {
        return false;
    }
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "map-level: a touch is still down (release it first)");
    }
    if (!stepUntilSettled(false, "map-level")) {
        return false;
    }
    LevelSelectScene* map = findMap("map-level");
    if (!map) {
        return false;
    }
    const int level = static_cast<int>(number);
    const int count = LevelManager::getInstance()->getLevelCount();
    if (level > count) {
        return fail(STATUS_SCRIPT_ERROR, "map-level: there is no level " + std::to_string(level) +
                                             " (the catalogue has " + std::to_string(count) + ")");
    }
    const int top = GameData::getInstance()->getTopLevel();
    if (level > top) {
        return fail(STATUS_SCRIPT_ERROR, "map-level: level " + std::to_string(level) +
                                             " is locked (the top level is " + std::to_string(top) +
                                             ")");
    }
    Button* button = nullptr;
    Vec2 centre;
    for (int stroke = 0;; ++stroke) {
        // Where the button is on screen now, or would be when no segment shows it yet.
        float y = map->getOffsetForLevel(level) - map->getScrollY();
        const LevelButton* slot = map->findLevelButton(level);
        // Looked up anew on each pass, as the button showing a level may come and go while the
        // road scrolls.
        button = slot ? slot->getButton() : nullptr;
        // A button on screen is measured where it really is; otherwise the position worked out
        // from the offsets stands.
        if (button && button->isRunning()) {
            const Size& size = button->getContentSize();
            centre = button->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
            y = centre.y;
        }
        if (button && y >= kClearBottom && y <= kClearTop) {
            break;
        }
        if (stroke == kMaxStrokes) {
            return fail(STATUS_GAME_FAULT, "map-level: level " + std::to_string(level) +
                                               "'s button never came on screen (it is at " +
                                               std::to_string(y) + ")");
        }
        const float before = map->getScrollY();
        // Aims at the middle, one stroke at most. With the button at 2000, 640 - 2000 = -1360 is
        // cut to -800; if the road follows fully it is then at 1200, and the next stroke of -560
        // brings it to 640.
        const float dy = std::clamp(kViewMiddle - y, -kStrokeLength, kStrokeLength);
        if (!strokeMap(dy)) {
            return false;
        }
        // Less than a point of movement means that the road is stuck, so more strokes would not
        // help; this fails at once instead of after 4000 of them.
        if (std::fabs(map->getScrollY() - before) < 1.0f) {
            return fail(STATUS_GAME_FAULT, "map-level: the road does not scroll to level " +
                                               std::to_string(level) + " (its button is at " +
                                               std::to_string(y) + ")");
        }
    }
    mHost.scheduleTouch(mHost.getFrame(), TouchPhase::Began, centre);
    mHost.runFrames(1);
    // Read while the finger is down, and reported after it is up, for the same reasons as in
    // doButton.
    const bool reached = button->isPressed();
    mHost.scheduleTouch(mHost.getFrame(), TouchPhase::Ended, centre);
    mHost.runFrames(1);
    if (!reached) {
        return fail(STATUS_GAME_FAULT, "map-level: the touch at (" + std::to_string(centre.x) +
                                           ", " + std::to_string(centre.y) +
                                           ") did not reach level " + std::to_string(level) +
                                           "'s button: something above it "
                                           "took it");
    }
    return stepUntilSettled(true, "map-level");
}

bool ScriptRunner::doSettle(const Words&) {
    if (mTouchDown) {
        return fail(STATUS_SCRIPT_ERROR, "settle: a touch is still down (release it first)");
    }
    // Waits for screen and board together and needs no level, where `rest` looks at the board
    // alone and insists on one.
    return stepUntilSettled(true, "settle");
}

bool ScriptRunner::doBackground(const Words&) {
    if (app().isInBackground()) {
        return fail(STATUS_SCRIPT_ERROR, "background: the app is in the background already");
    }
    // From here on commands marked as needing the loop are refused until `foreground`; those that
    // do not, such as `dump` and `grant`, still work.
    app().onBackground();
    return true;
}

bool ScriptRunner::doForeground(const Words&) {
    if (!app().isInBackground()) {
        return fail(STATUS_SCRIPT_ERROR, "foreground: the app is not in the background");
    }
    app().onForeground();
    return true;
}

// Changes the player's data directly, with no purchase or play. Four words mean the booster form,
// three mean coins or top-level, as the two rows of the table lay down.
bool ScriptRunner::doGrant(const Words& words) {
    GameData* data = GameData::getInstance();
    const std::string& what = words[1];
    long amount = 0;
    if (words.size() == 4) {
        const int booster = findBoosterByName(words[2]);
        if (what != "booster") {
            return fail(STATUS_SCRIPT_ERROR, "usage: grant booster hammer|line|bomb|colour N");
        }
        if (booster == BOOSTER_NONE) {
            return fail(STATUS_SCRIPT_ERROR, "grant: '" + shown(words[2]) +
                                                 "' is not a booster (hammer, line, bomb, colour)");
        }
        // Negative amounts are let through here and go to addBooster as they are.
        if (!readNumber(words, 3, -INT32_MAX, INT32_MAX, amount)) {
            return false;
        }
        data->addBooster(booster, static_cast<int>(amount));
        // A bar on screen shows the new stock, as after a purchase.
        BoosterBar* bar = BoosterBar::_instance;
        // The node keeps its own copy of the stock, so it has to be told; without a bar on screen
        // the data alone is enough.
        if (BoosterNode* node = bar && bar->isRunning() ? bar->getBoosterNode(booster) : nullptr) {
            node->mStock = data->getBoosterCount(booster);
            node->updateState();
        }
        return true;
    }
    if (what == "coins") {
        if (!readNumber(words, 2, -INT32_MAX, INT32_MAX, amount)) {
            return false;
        }
        // A negative grant takes coins away, down to none.
        const int64_t gold = static_cast<int64_t>(data->getTotalGold()) + amount;
        // The sum is made in 64 bits and then clamped: 100 coins and a grant of -500 give 0, and
        // two thousand million twice gives INT32_MAX instead of overflowing.
        data->setTotalGold(static_cast<int>(std::clamp<int64_t>(gold, 0, INT32_MAX)));
        return true;
    }
    if (what == "top-level") {
        const int count = LevelManager::getInstance()->getLevelCount();
        const long last = std::min(count, GameData::MAX_TOP_LEVEL);
        // An empty catalogue would make the range 1..0; it becomes 1..1, so the limits in the
        // message stay in order.
        if (!readNumber(words, 2, 1, last < 1 ? 1 : last, amount)) {
            return false;
        }
        data->setTopLevel(static_cast<int>(amount));
        return true;
    }
    return fail(STATUS_SCRIPT_ERROR,
                "grant: '" + shown(what) + "' cannot be granted (coins, booster, top-level)");
}

// Sets or shifts the runner's own clock, which stands in for the game's from the first successful
// `clock` on.
bool ScriptRunner::doClock(const Words& words) {
    long seconds = 0;
    if (words[1] == "set") {
        if (!readNumber(words, 2, 0, kMaxUnixSeconds, seconds)) {
            return false;
        }
        mClock.set(seconds);
    } else if (words[1] == "advance") {
        if (!readNumber(words, 2, -kMaxUnixSeconds, kMaxUnixSeconds, seconds)) {
            return false;
        }
        const int64_t to = mClock.now() + seconds;
        // An advance may be negative, so both ends are checked: from 1000, "advance -2000" would
        // give -1000 and is refused, leaving the clock as it was.
        if (to < 0 || to > kMaxUnixSeconds) {
            return fail(STATUS_SCRIPT_ERROR, "clock advance: " + shown(words[2]) +
                                                 " s would take the clock outside 0.." +
                                                 std::to_string(kMaxUnixSeconds));
        }
        mClock.set(to);
    } else {
        return fail(STATUS_SCRIPT_ERROR, "usage: clock set UNIX-SECONDS | clock advance SECONDS");
    }
    // Installed after the value is set, so that the game never reads the time before the script
    // has chosen it.
    if (!mClockInstalled) {
        GameData::setClock(&mClock);
        mClockInstalled = true;
    }
    return true;
}

// Reads a whole decimal number in low..high, or reports why not. The word at `index` must exist,
// which the word counts in the table see to. `value` is written even on failure, so callers use it
// only after true.
bool ScriptRunner::readNumber(const Words& words, size_t index, long low, long high, long& value) {
    const std::string& word = words[index];
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
    // fail.
    errno = 0;
    value = std::strtol(word.c_str(), &end, 10);
    // strtol alone would also take "+3" and " 3".
    const bool looksNumeric =
        !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-');
    // The whole word must be used up: "12x" stops at the x, and a lone "-" yields no digits.
    // ERANGE catches what does not fit a long, which would otherwise come back as its limit.
    if (!looksNumeric || *end != '\0' || end == word.c_str() || errno == ERANGE) {
        return fail(STATUS_SCRIPT_ERROR,
                    shown(words[0]) + ": '" + shown(word) + "' is not a whole number");
    }
    if (value < low || value > high) {
        return fail(STATUS_SCRIPT_ERROR, shown(words[0]) + ": " + shown(word) + " is not in " +
                                             std::to_string(low) + ".." + std::to_string(high));
    }
    return true;
}

// The counterpart of readNumber for design points. As strtof does the reading, "1e3" is taken as
// 1000.
bool ScriptRunner::readCoordinate(const Words& words, size_t index, float& value) {
    const std::string& word = words[index];
    char* end = nullptr;
    errno = 0;
    value = std::strtof(word.c_str(), &end);
    // strtof alone would also take "+3", " 3", "nan" and "inf".
    const bool looksNumeric =
        !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-');
    // "-inf" and "-nan" pass the test of the first character, so isfinite has to turn them away.
    if (!looksNumeric || *end != '\0' || end == word.c_str() || errno == ERANGE ||
        !std::isfinite(value)) {
        return fail(STATUS_SCRIPT_ERROR,
                    shown(words[0]) + ": '" + shown(word) + "' is not a number");
    }
    if (std::fabs(value) > kMaxCoordinate) {
        return fail(STATUS_SCRIPT_ERROR,
                    shown(words[0]) + ": " + shown(word) + " is not in -1000000..1000000");
    }
    return true;
}

// Reads words 1 and 2 as a cell of the current board. `row` and `col` are set only on success; a
// true result also means that there is a board, which touchCell relies on.
bool ScriptRunner::readCell(const Words& words, int& row, int& col) {
    const Board* board = Board::getInstance();
    if (!board) {
        return fail(STATUS_SCRIPT_ERROR, shown(words[0]) + ": no board: start a level first");
    }
    long r = 0;
    long c = 0;
    // Any int is a cell; whether it is on the board is the next check, with its own message.
    const long low = std::numeric_limits<int>::min();
    const long high = std::numeric_limits<int>::max();
    if (!readNumber(words, 1, low, high, r) || !readNumber(words, 2, low, high, c)) {
        return false;
    }
    // The casts lose nothing, since the range given to readNumber is that of an int.
    if (!board->isInBoard(static_cast<int>(r), static_cast<int>(c))) {
        return fail(STATUS_SCRIPT_ERROR, shown(words[0]) + ": cell " + shown(words[1]) + " " +
                                             shown(words[2]) + " is outside the board (" +
                                             std::to_string(board->mRows) + " rows, " +
                                             std::to_string(board->mCols) + " columns)");
    }
    row = static_cast<int>(r);
    col = static_cast<int>(c);
    return true;
}

// Touches the middle of a cell and runs the frame that delivers it. The cell must have passed
// readCell. The position is worked out anew for each touch, through the container if the board has
// one, so it follows a board that has moved in between.
void ScriptRunner::touchCell(TouchPhase phase, int row, int col) {
    const Board* board = Board::getInstance();
    const Vec2 centre = board->mContainer
                            ? board->mContainer->convertToWorldSpace(board->getCellCenter(row, col))
                            : board->convertToWorldSpace(board->getCellCenter(row, col));
    mHost.scheduleTouch(mHost.getFrame(), phase, centre);
    mHost.runFrames(1);
}

// Steps one frame at a time until the board is at rest, the level is decided or the game is
// paused. The script's budget running out is a script error; the board outlasting the limit is a
// game fault.
bool ScriptRunner::stepUntilRest() {
    for (uint64_t i = 0;; ++i) {
        // A held level never comes to rest: the script asked for the pause.
        if (GameState::_isPaused || BoardProbe::isBoardAtRest() ||
            BoardProbe::getVerdict() != BoardProbe::VERDICT_NONE) {
            return true;
        }
        if (i == MAX_REST_FRAMES) {
            return fail(STATUS_GAME_FAULT,
                        "the board did not come to rest within 120 s of game time: " +
                            BoardProbe::whyNotAtRest());
        }
        // A lowered budget bounds the wait too (a board that never rests is what a test
        // or the fuzzer must hear of quickly).
        if (framesLeft() == 0) {
            return failBudget();
        }
        mHost.runFrames(1);
    }
}

// The same kind of wait for the whole screen, with `boardToo` saying whether the board must be
// calm as well. `what` is the command to name in the message. The limit is tested before the
// budget, so when both run out together the game is blamed.
bool ScriptRunner::stepUntilSettled(bool boardToo, const std::string& what) {
    for (uint64_t i = 0;; ++i) {
        const std::string why = ScreenProbe::whyNotSettled(boardToo);
        if (why.empty()) {
            return true;
        }
        if (i == MAX_REST_FRAMES) {
            return fail(STATUS_GAME_FAULT,
                        what + ": the screen did not settle within 120 s of game time: " + why);
        }
        if (framesLeft() == 0) {
            return failBudget();
        }
        mHost.runFrames(1);
    }
}

// Uses the app that already exists, or creates one that the runner then owns until it is
// destroyed. Relies on the constructor registering the instance, since it is fetched through
// getInstance afterwards.
TavronaApp& ScriptRunner::app() {
    if (!TavronaApp::getInstance()) {
        mOwnApp = std::make_unique<TavronaApp>();
    }
    return *TavronaApp::getInstance();
}

// Checks the board and, if the map is running, its road. The board is told whether it is at rest,
// since some rules need not hold while pieces move. The first fault found is the one reported.
bool ScriptRunner::checkInvariants() {
    std::string violation = BoardProbe::findViolation(BoardProbe::isBoardAtRest());
    const LevelSelectScene* map = LevelSelectScene::_instance;
    if (violation.empty() && map && map->isRunning()) {
        violation = map->findRoadFault();
        if (!violation.empty()) {
            violation = "the map's road: " + violation;
        }
    }
    if (violation.empty()) {
        return true;
    }
    return fail(STATUS_GAME_FAULT, "invariant violated: " + violation);
}

// Records the status and writes "name:line: message". It returns false so that a handler can end
// with `return fail(...)` and the whole chain up to run() stops. A second call would overwrite the
// status, so a failure already reported is passed on and not reported again.
bool ScriptRunner::fail(Status status, const std::string& message) {
    mStatus = status;
    mErr << mName << ':' << mLineNumber << ": " << message << '\n';
    mErr.flush();
    return false;
}
