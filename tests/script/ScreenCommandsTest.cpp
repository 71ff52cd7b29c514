/*
 * Runs short scripts of screen and app commands (button, settle, background, foreground, grant,
 * clock) against a live stage and checks the status, the error text and the game's own state. The
 * tests put dialogs and buttons on the running scene in code; a click's callback writes to one
 * list, which shows who was hit and in what order. Scene, clock and background state carry over
 * from one run() to the next within a test, so a test first loads a level, adds its nodes, then
 * runs the commands under test. Where a case needs a clean start, freshStage() comes before the
 * level is loaded again.
 */
#include "ScriptFixture.h"
#include "app/Popup.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "level/BoosterType.h"
#include "play/SoundManager.h"

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Dialogs and buttons made in code on the running scene, and a record of every click.
class ScreenCommandsTest : public ScriptFixture {
protected:
    // The dialogs are let go before the base class takes the fixture down. Left to the destructor,
    // these references would outlast TearDown() and release popups after it.
    void TearDown() override {
        mDialogs.clear();
        ScriptFixture::TearDown();
    }

    // A button of 160 × 80 points centred on (x, y) that records "<owner>/<name>" clicks.
    Button* makeButton(const std::string& owner, const std::string& name, float x, float y) {
        Button* button = Button::create();
        button->setContentSize(Size(160.0f, 80.0f));
        button->setPosition(x, y);
        button->setName(name);
        // Owner and name are captured by value: the parameters are references, and the callback
        // runs long after this call has returned.
        button->setClickCallback(
            [this, owner, name](Control*) { mClicks.push_back(owner + "/" + name); });
        return button;
    }

    // Shows a dialog named `name` on the running scene with `buttons` side by side; a
    // click on "btn_close" closes it.
    Popup* showDialog(const std::string& name, const Names& buttons,
                      FiniteTimeAction* slide = nullptr) {
        Popup* dialog = Popup::create(true, Color4B(0, 0, 0, 160));
        dialog->setLayoutName(name);
        // Centres go 120, 320, 520: at 160 points wide the buttons cover 40..200, 240..400 and
        // 440..600, so neighbours never overlap and a press at one centre cannot hit the next.
        float x = 120.0f;
        for (const std::string& button : buttons) {
            Button* made = makeButton(name, button, x, 400.0f);
            // This replaces the callback from makeButton(), so it has to record the click itself,
            // in the same "<owner>/<name>" form, before it closes the dialog. The lambda holds a
            // plain pointer; the reference in mDialogs keeps the dialog alive.
            if (button == "btn_close") {
                made->setClickCallback([this, name, dialog](Control*) {
                    mClicks.push_back(name + "/btn_close");
                    dialog->close(nullptr);
                });
            }
            dialog->addChild(made);
            x += 200.0f;
        }
        dialog->show(Stage::getInstance().getRunningScene(), Popup::DIALOG_Z_ORDER, slide, false);
        // The reference outlives the closing, so a test can still ask a dialog that has left the
        // scene for its parent.
        mDialogs.emplace_back(dialog);
        return dialog;
    }

    // A layer of the running scene holding `button`.
    void addToScene(Button* button) {
        // Each call adds a layer of its own, so a button added later is drawn above, and takes the
        // touch before, one added earlier at the same place. The covered-button test relies on
        // this.
        Layer* layer = Layer::create();
        layer->addChild(button);
        Stage::getInstance().getRunningScene()->addChild(layer);
    }

    // Cuts the raw JSON text of the first field called `name` out of a dump; strings keep their
    // quotes, so "(absent)" cannot be mistaken for a value. The scan counts brackets without
    // looking at quotes, so it suits values whose strings hold no brackets, and no commas outside
    // a list.
    static std::string field(const std::string& dump, const std::string& name) {
        const std::string key = "\"" + name + "\":";
        const size_t at = dump.find(key);
        if (at == std::string::npos) {
            return "(absent)";
        }
        const size_t start = at + key.size();
        size_t end = start;
        int depth = 0;
        for (; end < dump.size(); ++end) {
            const char c = dump[end];
            // The depth changes before it is tested, so a closing bracket that brings it back to 0
            // still belongs to the value. In `["A","B"],"x":1}` the comma after "A" is at depth 1
            // and skipped, the one after `]` is at depth 0 and ends the value. For the last field,
            // `1}`, the brace takes the depth to -1 and ends it.
            depth += (c == '[' || c == '{') ? 1 : (c == ']' || c == '}') ? -1 : 0;
            if (depth < 0 || (depth == 0 && c == ',')) {
                break;
            }
        }
        return dump.substr(start, end - start);
    }

    // Clicks in the order they came, added up over all the runs of one test.
    Names mClicks;
    // In the order shown, closed dialogs included: index 1 is the second dialog even after it has
    // gone.
    std::vector<RefPtr<Popup>> mDialogs;
};

// Three buttons share the name btn_close, one in each dialog and one in the scene, so the click
// list tells which of them a press found.
TEST_F(ScreenCommandsTest, ButtonPressesInTheTopmostDialogThenInTheScene) {
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    addToScene(makeButton("scene", "btn_close", 360.0f, 900.0f));
    showDialog("FirstDlg", {"btn_close", "btn_ok"});
    showDialog("SecondDlg", {"btn_ok", "btn_close"});

    // The press waits for both slides; the second dialog is on top, and its close
    // callback closes it: the settle after the press waits for it to leave.
    Result result = run("dump\nbutton btn_close\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    // A dump is one line, so the first newline parts the state before the press from the state
    // after it.
    const std::string before = result.out.substr(0, result.out.find('\n'));
    const std::string after = result.out.substr(before.size() + 1);
    EXPECT_EQ(field(before, "dialogs"), "[\"FirstDlg\",\"SecondDlg\"]");
    EXPECT_EQ(field(after, "dialogs"), "[\"FirstDlg\"]");
    EXPECT_EQ(mClicks, Names{"SecondDlg/btn_close"});
    EXPECT_EQ(mDialogs[1]->getParent(), nullptr);

    // The same command works its way down: with the second dialog gone, btn_close closes the
    // first, and the next btn_close, with no dialog left, reaches the scene's button.
    result = run("button btn_ok\nbutton btn_close\nbutton btn_close\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(mClicks, (Names{"SecondDlg/btn_close", "FirstDlg/btn_ok", "FirstDlg/btn_close",
                              "scene/"
                              "btn_close"}));
    EXPECT_EQ(field(result.out, "dialogs"), "[]");
    EXPECT_EQ(field(result.out, "scene"), "\"play\"");
}

// The top dialog gets its buttons as btn_ok, btn_close, btn_off, yet the message lists btn_close,
// btn_ok: sorted by name, with the disabled and the hidden one left out. Buttons of the dialog
// below and of the scene are not offered either.
TEST_F(ScreenCommandsTest, AButtonThatIsNotThereNamesTheButtonsThatAre) {
    const struct {
        const char* what;
        const char* script;
        const char* message;
    } cases[] = {
        {"unknown in a dialog", "button btn_nope",
         "test:1: button: dialog TopDlg has no button 'btn_nope'; its buttons: btn_close, btn_ok"},
        {"a scene button under an open dialog", "button btn_scene",
         "dialog TopDlg has no button 'btn_scene'; its buttons: btn_close, btn_ok"},
        {"disabled", "button btn_off", "dialog TopDlg has 'btn_off' hidden or disabled"},
        {"hidden with its parent", "button btn_hidden",
         "dialog TopDlg has 'btn_hidden' hidden or disabled"},
        {"no name", "button", "test:1: usage: button NAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage();
        ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
        addToScene(makeButton("scene", "btn_scene", 360.0f, 900.0f));
        showDialog("BottomDlg", {"btn_below"});
        Popup* top = showDialog("TopDlg", {"btn_ok", "btn_close", "btn_off"});
        Control* off = dynamic_cast<Control*>(top->getChildByName("btn_off"));
        ASSERT_NE(off, nullptr);
        off->setEnabled(false);
        // The button itself stays visible and enabled and just its parent is hidden, so the
        // command must look at the ancestors too.
        Node* box = Node::create();
        box->setVisible(false);
        box->addChild(makeButton("TopDlg", "btn_hidden", 360.0f, 700.0f));
        top->addChild(box);

        const Result result = run(c.script);
        // A script error, not a game fault: the command is turned down before any touch is sent,
        // hence no clicks.
        EXPECT_EQ(result.status, ScriptRunner::STATUS_SCRIPT_ERROR);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(mClicks.empty());
    }

    // With no dialog open the search goes to the scene, and the names listed are those of the play
    // scene's own buttons.
    freshStage();
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    const Result bare = run("button btn_play");
    EXPECT_EQ(bare.status, ScriptRunner::STATUS_SCRIPT_ERROR);
    EXPECT_NE(bare.err.find("the play scene has no button 'btn_play'; its buttons: btn_pause, "
                            "chkBox"),
              std::string::npos)
        << bare.err;
}

// The buttons cover x 280..440 and 300..460, so the lower one's centre at 360 lies under the upper
// one. The lower button exists and is enabled, so the script is valid and the press is made; that
// it lands elsewhere counts as a game fault.
TEST_F(ScreenCommandsTest, AButtonCoveredByAnotherIsAFault) {
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    addToScene(makeButton("scene", "btn_under", 360.0f, 900.0f));
    addToScene(makeButton("scene", "btn_over", 380.0f, 900.0f));
    const Result result = run("button btn_under\n");
    EXPECT_EQ(result.status, ScriptRunner::STATUS_GAME_FAULT);
    EXPECT_NE(result.err.find("did not reach 'btn_under' of the play scene"), std::string::npos)
        << result.err;
    // The finger landed on the button drawn above, as a player's would.
    EXPECT_EQ(mClicks, Names{"scene/btn_over"});
}

TEST_F(ScreenCommandsTest, SettleWaitsForFadesAndSlidesAndGivesUpAfter120Seconds) {
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    Popup* dialog = showDialog("PauseDlg", {"btn_close"});
    Stage& stage = Stage::getInstance();
    Result result = run("settle\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_FALSE(dialog->isSliding());
    EXPECT_NEAR(dialog->getPositionY(), 0.0f, 1e-3f);

    Scene* next = Scene::create();
    next->setName("start");
    stage.replaceScene(FadeTransition::create(1.0f, next));
    // Read before the settle, so that the difference counts the frames it ran: a fade of one
    // second takes at least 60.
    const uint64_t frame = mRunner->getFrame();
    result = run("settle\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(stage.getRunningScene(), next);
    EXPECT_GE(mRunner->getFrame() - frame, 60u);
    EXPECT_EQ(field(result.out, "scene"), "\"start\"");
    // No board on screen: the board's fields are left out.
    EXPECT_EQ(field(result.out, "level"), "(absent)");

    // A slide of 500 s cannot end within the 120 s limit, so the settle has to give up and name
    // what it was waiting for.
    showDialog("SlowDlg", {}, MoveBy::create(500.0f, Vec2(0.0f, -1280.0f)));
    result = run("settle\n");
    EXPECT_EQ(result.status, ScriptRunner::STATUS_GAME_FAULT);
    EXPECT_NE(result.err.find("test:1: settle: the screen did not settle within 120 s of game "
                              "time: dialog SlowDlg slides in"),
              std::string::npos)
        << result.err;
}

TEST_F(ScreenCommandsTest, TheBackgroundStopsTheLoopAndTheMusicComesBackOnlyWhenSwitchedOn) {
    Files::getInstance().addSearchPath("music");
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    SoundManager::playBgMusic(SoundManager::MUSIC_PLAY);
    Stage& stage = Stage::getInstance();

    Result result = run("dump\nbackground\ndump\nframes 30\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(field(result.out.substr(0, result.out.find('\n')), "music"), "true");
    EXPECT_EQ(field(result.out.substr(result.out.find('\n') + 1), "music"), "false");
    // Taken while the app is still in the background. The next `frames 30` is accepted but must
    // leave this count as it is, which also shows that the background lasts from one run to the
    // next.
    const uint64_t stopped = stage.getFrameCount();
    EXPECT_EQ(run("frames 30\n").status, ScriptRunner::STATUS_OK);
    EXPECT_EQ(stage.getFrameCount(), stopped);

    // These commands need a running loop or a change of state, and are refused; `dump` and
    // `frames` went through above. A refusal does not bring the app back, so `foreground` still
    // works afterwards.
    const struct {
        const char* script;
        const char* message;
    } refused[] = {
        {"tap 0 0", "test:1: tap: the app is in the background, its loop stopped"},
        {"settle", "test:1: settle: the app is in the background"},
        {"button btn_ok", "test:1: button: the app is in the background"},
        {"background", "test:1: background: the app is in the background already"},
    };
    for (const auto& c : refused) {
        result = run(c.script);
        EXPECT_EQ(result.status, ScriptRunner::STATUS_SCRIPT_ERROR);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }

    result = run("foreground\ndump\nframes 1\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(field(result.out, "music"), "true");
    // Exactly one more: `foreground` and `dump` draw no frame of their own, just `frames 1` does.
    EXPECT_EQ(stage.getFrameCount(), stopped + 1);
    result = run("foreground\n");
    EXPECT_NE(result.err.find("foreground: the app is not in the background"), std::string::npos);

    // Switched off, the music stays silent when the app comes back.
    SoundManager::toggleBgMusicOn();
    result = run("background\nforeground\ndump\n");
    // Switched back before the assertion, which returns from the test on failure and would
    // otherwise leave the music setting off.
    SoundManager::toggleBgMusicOn();
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(field(result.out, "music"), "false");
    Audio::getInstance().stopMusic();
}

// Coins and boosters are added to what is there and stop at 0; top-level is set to the number
// given. The coins start at 200, so 50 makes 250, and -1000 then gives 0, not -750.
TEST_F(ScreenCommandsTest, GrantWritesTheProgressStore) {
    const Result result = run("grant coins 50\ngrant booster colour 2\ngrant booster line -10\n"
                              "grant top-level 3\ndump\ngrant coins -1000\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const std::string first = result.out.substr(0, result.out.find('\n'));
    EXPECT_EQ(field(first, "coins"), "250");
    EXPECT_EQ(field(first, "topLevel"), "3");
    EXPECT_EQ(field(result.out.substr(first.size() + 1), "coins"), "0");

    // Written, not only cached: a new start-up on the same file reads it back.
    GameData::setStore(mStore.get());
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getTotalGold(), 0);
    EXPECT_EQ(data->getTopLevel(), 3);
    EXPECT_EQ(data->getBoosterCount(BOOSTER_COLOR), GameData::DEFAULT_BOOSTER_STOCK + 2);
    EXPECT_EQ(data->getBoosterCount(BOOSTER_LINE), 0);
    EXPECT_EQ(data->getBoosterCount(BOOSTER_HAMMER), GameData::DEFAULT_BOOSTER_STOCK);

    // The bounds are tried one step outside: level 5 of 4, level 0, and 2147483648, one more than
    // an int holds. `grant coin 5 6` gets the booster usage because that is the form with three
    // arguments.
    const struct {
        const char* script;
        const char* message;
    } refused[] = {
        {"grant top-level 5", "test:1: grant: 5 is not in 1..4"},
        {"grant top-level 0", "test:1: grant: 0 is not in 1..4"},
        {"grant booster rocket 1", "'rocket' is not a booster (hammer, line, bomb, colour)"},
        {"grant gems 5", "test:1: grant: 'gems' cannot be granted (coins, booster, top-level)"},
        {"grant coins", "test:1: usage: grant coins N | grant top-level N | grant booster"},
        {"grant coins 2147483648", "grant: 2147483648 is not in -2147483647..2147483647"},
        {"grant coin 5 6", "usage: grant booster hammer|line|bomb|colour N"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.script);
        const Result error = run(c.script);
        EXPECT_EQ(error.status, ScriptRunner::STATUS_SCRIPT_ERROR);
        EXPECT_NE(error.err.find(c.message), std::string::npos) << error.err;
    }
}

// The 600 frames must not move the clock: the wait for the next bonus is still counted from
// exactly 1700000000. In UTC that would be 6400 s; the expected values come from Clock because the
// day's limits depend on the local time zone.
TEST_F(ScreenCommandsTest, TheClockStandsWhereTheScriptPutsIt) {
    // 2023-11-14 22:13:20 UTC; a new player may collect the daily bonus at once, once a day.
    Result result = run("clock set 1700000000\nframes 600\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->collectDailyBonus(), 1);
    EXPECT_EQ(data->getLastDailyRewardTime(), Clock::startOfLocalDay(1700000000));
    EXPECT_FALSE(data->canCollectDailyBonus());
    EXPECT_EQ(data->getDailyBonusWait(), Clock::startOfNextLocalDay(1700000000) - 1700000000);

    result = run("clock advance 86400\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_TRUE(data->canCollectDailyBonus());
    EXPECT_EQ(data->collectDailyBonus(), 2);

    // The clock now stands at 1700086400, so going back 1700086401 s would end at -1, one second
    // below the range.
    const struct {
        const char* script;
        const char* message;
    } refused[] = {
        {"clock set -1", "test:1: clock: -1 is not in 0..253402300799"},
        {"clock advance -1700086401",
         "test:1: clock advance: -1700086401 s would take the clock outside"},
        {"clock stop 5", "test:1: usage: clock set UNIX-SECONDS | clock advance SECONDS"},
        {"clock set", "test:1: usage: clock set UNIX-SECONDS | clock advance SECONDS"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.script);
        const Result error = run(c.script);
        EXPECT_EQ(error.status, ScriptRunner::STATUS_SCRIPT_ERROR);
        EXPECT_NE(error.err.find(c.message), std::string::npos) << error.err;
    }

    // The end of the script gives the game the system clock back.
    mRunner->finish();
    // The last bonus was collected on a day in November 2023 by the script's clock. By the system
    // clock that day is long past, so a bonus is due again.
    EXPECT_TRUE(data->canCollectDailyBonus());
}

} // namespace
