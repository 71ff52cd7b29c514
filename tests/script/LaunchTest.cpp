// `launch` and the screens after it, as a script plays them: the loading screen, the start
// screen, and the play button's two ways on.
#include "ScriptFixture.h"

#include <string>

namespace {

class LaunchTest : public ScriptFixture {};

// The value of `name` in one dump line, as written.
std::string field(const std::string& dump, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = dump.find(key);
    if (at == std::string::npos) {
        return "(absent)";
    }
    const size_t start = at + key.size();
    const size_t end = dump.find_first_of(",}", dump[start] == '[' ? dump.find(']', start) : start);
    return dump.substr(start, end - start);
}

std::string line(const std::string& out, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = out.find('\n', start) + 1;
    }
    return out.substr(start, out.find('\n', start) - start);
}

TEST_F(LaunchTest, ANewPlayerGoesFromTheStartScreenStraightIntoLevelOne) {
    const Result result = run("launch\ndump\nbutton btnPlay\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const std::string start = line(result.out, 0);
    EXPECT_EQ(field(start, "scene"), "\"start\"");
    EXPECT_EQ(field(start, "level"), "(absent)");
    // Three and a half seconds: the bar's course and the fade.
    EXPECT_GT(std::stoi(field(start, "frame")), 120);
    const std::string level = line(result.out, 1);
    EXPECT_EQ(field(level, "scene"), "\"play\"");
    EXPECT_EQ(field(level, "level"), "1");
    EXPECT_EQ(field(level, "music"), "true");
    EXPECT_EQ(field(level, "atRest"), "true");
}

TEST_F(LaunchTest, AReturningPlayerGoesToTheMapAndPicksALevelThere) {
    const Result result = run("grant top-level 3\nlaunch\nbutton btnPlay\ndump\n"
                              "map-level 2\ndump\nbutton btn_play\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const std::string map = line(result.out, 0);
    EXPECT_EQ(field(map, "scene"), "\"map\"");
    EXPECT_EQ(field(map, "music"), "true");
    EXPECT_EQ(field(map, "mapTop"), "3");
    // The level's button opens its dialog; its play button the level.
    EXPECT_EQ(field(line(result.out, 1), "dialogs"), "[\"OpenLevelDlg\"]");
    EXPECT_EQ(field(line(result.out, 2), "level"), "2");

    // Only the unlocked levels are offered.
    freshStage();
    const Result locked = run("grant top-level 3\nlaunch\nbutton btnPlay\nmap-level 4\n");
    EXPECT_EQ(locked.status, ScriptRunner::STATUS_SCRIPT_ERROR);
    EXPECT_NE(locked.err.find("map-level: level 4 is locked (the top level is 3)"),
              std::string::npos)
        << locked.err;
}

} // namespace
