/*
 * Checks how a dialog's placeholder node is turned into a layout text for the Java side, and how
 * that text is shown and hidden. Building the panel does the main work: it looks for the named
 * children, writes window rectangles, and removes the nodes the Java side will draw. Showing and
 * hiding then send calls that are read back from an event log. The fixture's Java side decides
 * whether the big-banner form is used.
 */
#include "bridge/NativeAdsNode.h"

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "bridge/GGBridge.h"
#include "bridge/LocalBridge.h"
#include "engine/core/ReleasePool.h"
#include "engine/core/Stage.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextLabel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A Java side that serves the native slot as a big banner, or not, and logs like the
// local one.
class BannerJavaSide : public LocalBridge {
public:
    bool bigBanner = false;
    // The base call is made for its log entry and its answer is dropped. Methods other than
    // isAdsBigBanner get false.
    bool callBool(const std::string& classPath, const std::string& method) override {
        LocalBridge::callBool(classPath, method);
        return method == "isAdsBigBanner" && bigBanner;
    }
};

class NativeAdsNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Stage::getInstance().setFrameSize(Size(1080, 1920)); // 1.5 pixels a point
        mSide.openEventLog(mDirectory.file("events.log"));
        GGBridge::setJavaSide(&mSide, "com/example/app");
    }
    // The bridge must let go of mSide before that member is destroyed. Stage is shared with other
    // tests, so its frame size goes back to 720 × 1280, and draining the pool releases nodes this
    // test left there.
    void TearDown() override {
        GGBridge::setJavaSide(nullptr, "");
        Stage::getInstance().setFrameSize(Size(720, 1280));
        ReleasePool::getInstance().drain();
    }

    // The placeholder of a win dialog: a 400 × 300 panel centred at (360, 640), its
    // children placed by their centres, each 100 × 50 unless said otherwise.
    Node* makeSlot(const std::vector<std::string>& names) {
        Node* slot = Node::create();
        slot->setName("nativeNode");
        slot->setPosition(360, 640);
        for (const std::string& name : names) {
            Node* child = nullptr;
            if (name.rfind("lbl", 0) == 0) {
                TextLabel* label = TextLabel::create("", "", 20.0f);
                // Four different bytes, so a swapped channel would show up in the descriptor.
                label->setTextColor(Color4B(0x10, 0x20, 0x30, 0xFF));
                child = label;
            } else {
                child = Node::create();
            }
            child->setName(name);
            child->setContentSize(Size(100, 50));
            // With the anchor in the middle, a position is a centre. The children other than bg
            // share (40, 20), so their rectangles come out equal.
            child->setAnchorPoint(Vec2(0.5f, 0.5f));
            child->setPosition(name == "bg" ? 0.0f : 40.0f, name == "bg" ? 0.0f : 20.0f);
            slot->addChild(child);
        }
        return slot;
    }

    std::vector<std::string> events() const {
        std::ifstream file(mDirectory.file("events.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    static std::vector<std::string> entries(const std::string& layout) {
        std::vector<std::string> out;
        std::stringstream stream(layout);
        // getline gives no extra empty piece after a final separator, so seven entries each ended
        // by '|' come back as seven.
        for (std::string entry; std::getline(stream, entry, '|');) {
            out.push_back(entry);
        }
        return out;
    }

    const std::vector<std::string> mAllChildren = {
        "bg", "btnAction", "imgmain", "imgicon", "lblTitle", "lblDesc", "lblAction", "imgAdchoice"};
    TemporaryDirectory mDirectory{"nativeads"};
    BannerJavaSide mSide;
};

TEST_F(NativeAdsNodeTest, DescriptorListsTheSevenSlotsInWindowPixels) {
    Node* slot = makeSlot(mAllChildren);
    NativeAdsNode panel(slot);

    // bg: centre (360, 640), 100 × 50 → top-left (310, 665) in points, y down from the top
    // 1280 - 665 = 615; × 1.5 → (465, 922.5), 150 × 75. The others sit 40 right, 20 up.
    // Label colour 0xFF102030 as an int, size 20 × 1.5.
    const std::vector<std::string> expected = {
        "256,465,922,150,75,0,0,",        "0,525,892,150,75,0,0,",
        "16,525,892,150,75,0,0,",         "4,525,892,150,75,0,0,",
        "8,525,892,150,75,-15720400,30,", "1,525,892,150,75,-15720400,30,",
        "2,525,892,150,75,-15720400,30,",
    };
    // Halves are dropped: bg's y of 922.5 is written as 922. For the others the centre (400, 660)
    // gives the corner (350, 685), so y is (1280 - 685) × 1.5 = 892.5, written as 892. The colour
    // 0xFF102030 does not fit a signed 32-bit int and wraps by 2^32 to -15720400; entries that are
    // not labels carry 0,0.
    EXPECT_EQ(entries(panel.getLayout()), expected);
    EXPECT_EQ(panel.getLayout().back(), '|');

    // The Java side draws the content; only the background and the button stay.
    std::vector<std::string> left;
    for (Node* child : slot->getChildren()) {
        left.push_back(child->getName());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"bg", "btnAction"}));

    panel.showNative();
    panel.hideNative();
    const std::vector<std::string> calls = events();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], "AdsController.isAdsBigBanner()");
    EXPECT_EQ(calls[2], "AdsController.showNativeAds(\"" + panel.getLayout() + "\")");
    EXPECT_EQ(calls[4], "AdsController.hideNativeAds()");
}

TEST_F(NativeAdsNodeTest, ABigBannerTakesTheWholeSlot) {
    mSide.bigBanner = true;
    Node* slot = makeSlot(mAllChildren);
    NativeAdsNode panel(slot);
    EXPECT_TRUE(slot->getChildren().empty());
    // The children are gone, yet seven entries remain: the layout is taken before the removal and
    // kept, since it could not be measured any more.
    ASSERT_EQ(entries(panel.getLayout()).size(), 7u);

    panel.showNative();
    panel.hideNative();
    const std::vector<std::string> calls = events();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2], "AdsController.showBigBanner(\"" + panel.getLayout() + "\")");
    EXPECT_EQ(calls[4], "AdsController.hideBigBanner()");
}

TEST_F(NativeAdsNodeTest, AnIncompletePlaceholderShowsNothing) {
    for (const std::string& missing : mAllChildren) {
        std::vector<std::string> names;
        for (const std::string& name : mAllChildren) {
            if (name != missing) {
                names.push_back(name);
            }
        }
        Node* slot = makeSlot(names); // labels without a font warn once of their own
        mSide.openEventLog(mDirectory.file("events.log"));
        LogCapture log;
        NativeAdsNode panel(slot);
        EXPECT_TRUE(panel.getLayout().empty()) << missing;
        EXPECT_EQ(slot->getChildren().size(), names.size()) << missing << ": nothing removed";
        panel.showNative();
        // Not even isAdsBigBanner() is asked: the check for missing children comes first when the
        // panel is built, and showNative() stops before the bridge when there is no layout.
        EXPECT_TRUE(events().empty()) << missing << ": the Java side was asked";
        ASSERT_EQ(log.warnings().size(), 1u) << missing;
        EXPECT_NE(log.warnings()[0].find("\"" + missing + "\""), std::string::npos);
    }
    NativeAdsNode none(nullptr);
    EXPECT_TRUE(none.getLayout().empty());
}

TEST_F(NativeAdsNodeTest, TheWinDialogAlwaysUsesThePlainLayout) {
    // The two calls differ in both arguments and still give 2, so neither the switched flag nor
    // the higher first value changes the result.
    EXPECT_EQ(NativeAdsNode::useNativeType(1, true), 2);
    EXPECT_EQ(NativeAdsNode::useNativeType(500, false), 2);
}

} // namespace
