/*
 * Checks what LayoutLoader makes of layout files: the node tree from load, the timeline from
 * loadTimeline, and the warnings that go with them. The fixture builds a temporary tree of files,
 * and a test either loads a prepared layout from it or writes its own JSON there first. Warnings
 * gather in mWarnings and are counted by text, so tests that loop over cases clear that list
 * between cases. The loader's cache is shared static state, so the fixture empties it on both
 * sides of a test.
 */
#include "engine/ui/LayoutLoader.h"

#include "ArtFixture.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EmbedNode.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An optional source: SetUp copies this font only if the path exists, so on a machine without it
// the tree has no fonts/DejaVuSans.ttf.
const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The layout fixtures of tests/data/layout under "layout/" in a temporary asset tree,
// with the images, font, bitmap font and particle descriptor they name.
class LayoutLoaderTest : public ArtFixture {
protected:
    // The base SetUp runs first, before path, writePng and writeText are used. The cache is
    // cleared because a file read earlier would otherwise be served again under the same name,
    // even with new contents on disk.
    void SetUp() override {
        ArtFixture::SetUp();
        LayoutLoader::clearCache();
        fs::copy(std::string(TAVRONA_TEST_DATA) + "/layout", path("layout"),
                 fs::copy_options::recursive);
        const auto white = [](int, int) { return Color4B(255, 255, 255, 255); };
        writePng("ui/panel.png", 8, 8, white);
        writePng("ui/button.png", 40, 20, white);
        writePng("ui/box.png", 10, 10, white);
        writePng("ui/mark.png", 6, 6, white);
        writePng("ui/bar.png", 100, 10, white);
        // The pixel buffer holds four bytes for each pixel, 40 * 20 * 4 = 3200, all 255. The frame
        // goes into the cache under a name for which no PNG is written, so a layout can get this
        // image only as a cached frame.
        Texture* texture = Texture::create(40, 20, std::vector<uint8_t>(40 * 20 * 4, 255));
        SpriteFrameCache::getInstance().addFrame(
            "atlas/button_down.png", SpriteFrame::create(texture, "atlas/button_down.png"));
        if (fs::exists(kSystemFont)) {
            // The directory must exist before the copy, since copy_file does not create missing
            // parents.
            fs::create_directories(path("fonts"));
            fs::copy_file(kSystemFont, path("fonts/DejaVuSans.ttf"));
        }
        // The descriptor below names its page as digits.png, the image written here beside it. It
        // defines a single character, id 49, the digit 1: 4 by 8 pixels with an advance of 5.
        writePng("fonts/digits.png", 8, 8, white);
        writeText("fonts/digits.fnt",
                  "info face=\"d\" size=8\n"
                  "common lineHeight=8 base=7 scaleW=8 scaleH=8 pages=1\n"
                  "page id=0 file=\"digits.png\"\n"
                  "chars count=1\n"
                  "char id=49 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0\n");
        writeText("particles/spark.json", "{\"maxParticles\": 4}");
    }

    void TearDown() override {
        // Cached files would otherwise outlive this test and its temporary tree, and reach the
        // next test in the same process.
        LayoutLoader::clearCache();
        ArtFixture::TearDown();
    }

    // Gives null both when no node has the name and when the node is of another class, because
    // dynamic_cast passes null through. Callers that use the result directly rely on the node
    // being there.
    template <class T>
    T* find(Node* root, const std::string& name) {
        return dynamic_cast<T*>(Node::findByName(root, name));
    }

    // Counts levels, not links: a node without children is 1, a root with one child is 2. It
    // recurses once per level, so it suits trees whose depth the loader has already bounded.
    int depthOf(const Node* node) {
        int deepest = 0;
        for (const Node* child : node->getChildren()) {
            deepest = std::max(deepest, depthOf(child));
        }
        return deepest + 1;
    }
};

TEST_F(LayoutLoaderTest, EveryKindBuildsItsClassAndFindsItsName) {
    Node* root = LayoutLoader::load("layout/kinds.csb");
    struct Case {
        const char* name;
        // Receives whatever findByName returned, null included. The casts then give null too, so a
        // missing node and a node of the wrong class both fail the case.
        std::function<bool(Node*)> isKind;
    };
    // The cases \"root\" and \"inside_scroll\" ask only that the node exists. The others ask for a
    // class. The search includes the starting node and reaches into the scroll view and the
    // embedded file, where \"star\" lives.
    const Case cases[] = {
        {"root", [](Node* n) { return n != nullptr; }},
        {"bg", [](Node* n) { return dynamic_cast<Sprite*>(n) != nullptr; }},
        {"veil", [](Node* n) { return dynamic_cast<ColorLayer*>(n) != nullptr; }},
        {"btn_play", [](Node* n) { return dynamic_cast<Button*>(n) != nullptr; }},
        {"lbl", [](Node* n) { return dynamic_cast<TextLabel*>(n) != nullptr; }},
        {"chk_music", [](Node* n) { return dynamic_cast<CheckBox*>(n) != nullptr; }},
        {"lbl_count", [](Node* n) { return dynamic_cast<BitmapLabel*>(n) != nullptr; }},
        {"loadingbar", [](Node* n) { return dynamic_cast<ProgressBar*>(n) != nullptr; }},
        {"scroll", [](Node* n) { return dynamic_cast<ScrollView*>(n) != nullptr; }},
        {"inside_scroll", [](Node* n) { return n != nullptr; }},
        {"list", [](Node* n) { return dynamic_cast<ScrollList*>(n) != nullptr; }},
        {"Particle_1", [](Node* n) { return dynamic_cast<ParticleEmitter*>(n) != nullptr; }},
        {"FileNode_1", [](Node* n) { return dynamic_cast<EmbedNode*>(n) != nullptr; }},
        {"star", [](Node* n) { return dynamic_cast<Sprite*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.isKind(Node::findByName(root, c.name))) << c.name;
    }
    // A layout that uses every kind correctly must load without a word. On failure the first
    // recorded warning is printed, with a guard for an empty list.
    EXPECT_EQ(warningsWith("kinds.csb"), 0) << (mWarnings.empty() ? "" : mWarnings.front());
}

TEST_F(LayoutLoaderTest, CommonAndKindKeysReachTheNodes) {
    Node* root = LayoutLoader::load("layout/kinds.csb");
    EXPECT_EQ(root->getTag(), 1);
    EXPECT_EQ(root->getContentSize(), Size(720, 1280));

    auto* bg = find<Sprite>(root, "bg");
    EXPECT_EQ(bg->getTag(), 2);
    EXPECT_EQ(bg->getPosition(), Vec2(360, 640));
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(bg->getScaleX(), 2.0f);
    EXPECT_EQ(bg->getScaleY(), 3.0f);
    EXPECT_EQ(bg->getRotation(), 45.0f);
    EXPECT_EQ(bg->getOpacity(), 128);
    EXPECT_EQ(bg->getColor(), Color3B(10, 20, 30));
    EXPECT_FALSE(bg->isVisible());
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    EXPECT_EQ(bg->getContentSize(), Size(8, 8)); // from the PNG the frame name fell back to

    EXPECT_EQ(find<ColorLayer>(root, "veil")->getContentSize(), Size(720, 1280));
    EXPECT_EQ(find<ColorLayer>(root, "veil")->getOpacity(), 180);

    auto* button = find<Button>(root, "btn_play");
    EXPECT_EQ(button->getTag(), 12);
    // Both ui/button.png and the cached atlas frame from SetUp are 40 by 20, and the button takes
    // that size.
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
    EXPECT_EQ(find<TextLabel>(button, "lbl")->getString(), "Play");

    EXPECT_TRUE(find<CheckBox>(root, "chk_music")->isSelected());
    EXPECT_EQ(find<ProgressBar>(root, "loadingbar")->getPercent(), 30.0f);

    auto* scroll = find<ScrollView>(root, "scroll");
    EXPECT_EQ(scroll->getContentSize(), Size(200, 300));
    EXPECT_EQ(scroll->getInnerSize(), Size(200, 900));
    // Children of a scroll view hang under its container, not directly under the view, yet a
    // search by name from the root still finds the same node.
    EXPECT_EQ(scroll->getContainer()->getChildByName("inside_scroll"),
              Node::findByName(root, "inside_scroll"));
    // The offset is view height minus inner height: 300 - 900 = -600.
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -600)); // the top of the content shows
}

TEST_F(LayoutLoaderTest, AnEmbedKeepsItsFilesRootAndRunsItsTimelineUnderItsTag) {
    Node* root = LayoutLoader::load("layout/kinds.csb");
    mScene->addChild(root);
    auto* embed = find<EmbedNode>(root, "FileNode_1");
    ASSERT_NE(embed, nullptr);
    EXPECT_EQ(embed->getPosition(), Vec2(100, 200));
    ASSERT_NE(embed->getContentRoot(), nullptr);
    // The embedded file's root stays a separate node with its own name and position, (5, 6), below
    // the embed, which sits at the entry's (100, 200).
    EXPECT_EQ(embed->getContentRoot()->getName(), "sparkle_root");
    EXPECT_EQ(embed->getContentRoot()->getPosition(), Vec2(5, 6));
    EXPECT_EQ(embed->getContentSize(), Size(64, 64));

    // The timeline runs as an action on the embed under the embed's tag, so looking up tag 31 must
    // give the same object as getTimeline.
    auto* timeline = dynamic_cast<Timeline*>(embed->getActionByTag(31));
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline, embed->getTimeline());
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_TRUE(timeline->isLooping());

    // Fifteen steps turn the star by 45 degrees, 3 per step. The nested test shows the same rate,
    // with 30 degrees after 10 steps.
    step(15);
    EXPECT_FLOAT_EQ(find<Sprite>(embed, "star")->getRotation(), 45.0f);
    // The file's root track animates the embedded root, not the embed the entry placed.
    EXPECT_EQ(embed->getContentRoot()->getOpacity(), 155);
    EXPECT_EQ(embed->getOpacity(), 255);
}

TEST_F(LayoutLoaderTest, NestedEmbedsEachCarryTheirOwnTimeline) {
    Node* root = LayoutLoader::load("layout/outer.csb");
    mScene->addChild(root);
    auto* middle = find<EmbedNode>(root, "middle_embed");
    auto* inner = find<EmbedNode>(root, "inner_embed");
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(inner, nullptr);
    // Each embed is asked for its own tag, 7 and 8, so neither timeline stands in for the other.
    EXPECT_NE(middle->getActionByTag(7), nullptr);
    ASSERT_NE(inner->getActionByTag(8), nullptr);
    // autoPlay false: held at frame 0.
    EXPECT_FALSE(inner->getTimeline()->isPlaying());
    step(10);
    EXPECT_EQ(find<Sprite>(root, "star")->getRotation(), 0.0f);
    // The ten steps before this left the star at 0. After an explicit play, the same number of
    // steps brings it to 30 degrees.
    inner->getTimeline()->play(0, false);
    step(10);
    EXPECT_FLOAT_EQ(find<Sprite>(root, "star")->getRotation(), 30.0f);
}

TEST_F(LayoutLoaderTest, AnEmbedThatIncludesItselfIsRefusedOnce) {
    struct Case {
        const char* file;
        const char* refusedNode;
        // The path of files from the one loaded to the repeated one, as the warning must spell it.
        // For loop_a that is a, then b, then a again, so the refusal comes at the embed that would
        // reopen a file still being built.
        const char* chain;
    };
    const Case cases[] = {
        {"layout/self.csb", "again", "\"layout/self.csb\" -> \"layout/self.csb\""},
        {"layout/loop_a.csb", "to_a",
         "\"layout/loop_a.csb\" -> \"layout/loop_b.csb\" -> \"layout/loop_a.csb\""},
    };
    for (const Case& c : cases) {
        mWarnings.clear();
        Node* root = LayoutLoader::load(c.file);
        auto* refused = find<EmbedNode>(root, c.refusedNode);
        ASSERT_NE(refused, nullptr) << c.file;
        // A refused embed stays in the tree without content but still has a timeline, so code that
        // fetches the timeline does not meet null.
        EXPECT_EQ(refused->getContentRoot(), nullptr) << c.file;
        EXPECT_NE(refused->getTimeline(), nullptr) << c.file;
        EXPECT_EQ(warningsWith("includes itself"), 1) << c.file;
        EXPECT_EQ(warningsWith(c.chain), 1) << c.file;
        // The list is not cleared before this second load, so a count that is still 1 means the
        // load added no further warning of this kind.
        LayoutLoader::load(c.file);
        EXPECT_EQ(warningsWith("includes itself"), 1) << c.file << ": warned again";
    }
}

TEST_F(LayoutLoaderTest, BrokenFilesLoadWhatTheyCanWithAWarningNamingThePlace) {
    struct Case {
        const char* what;
        const char* content; // null: the file does not exist
        const char* warning;
        // May be null. The case then checks only the warning, the returned node and the timeline.
        std::function<void(Node*)> check;
    };
    // Even a file that cannot be read at all gives a node, one without children.
    const auto empty = [](Node* root) { EXPECT_EQ(root->getChildrenCount(), 0u); };
    // Each case pairs a fault with the warning it must raise and what must survive. An unknown or
    // missing type still keeps its child \"b\". Places in warnings count every array entry, so the
    // 5 in the children array is children[0]. In the last case the JSON escape becomes a real
    // control byte in the name, and the warning must show it as the visible text \\x01.
    const Case cases[] = {
        {"missing file", nullptr, "no such file", empty},
        {"not JSON", "{ \"root\": ", "not JSON", empty},
        {"not an object", "[1, 2]", "the document must be an object", empty},
        {"root not an object", "{\"root\": 5}", "\"root\" must be an object", empty},
        {"wrong value kinds",
         R"({"root": {"type": "Node", "children": [{"type": "Sprite", "name": "a",
             "position": "here", "opacity": 300, "scale": [1], "visible": 1}]}})",
         "root/children[0] \"a\": \"position\" must be [x, y]",
         [](Node* root) {
             // All four bad values are dropped one by one and the node keeps its defaults: origin,
             // full opacity, scale 1 and visible.
             Node* a = Node::findByName(root, "a");
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->getPosition(), Vec2(0, 0));
             EXPECT_EQ(a->getOpacity(), 255);
             EXPECT_EQ(a->getScaleX(), 1.0f);
             EXPECT_TRUE(a->isVisible());
         }},
        {"unknown type",
         R"({"root": {"type": "Node", "children": [{"type": "Sprit", "name": "a",
             "children": [{"type": "Node", "name": "b"}]}]}})",
         "unknown type \"Sprit\": built as a Node",
         [](Node* root) { EXPECT_NE(Node::findByName(root, "b"), nullptr); }},
        {"missing type", R"({"root": {"name": "r", "children": [{"type": "Node", "name": "b"}]}})",
         "root \"r\": no \"type\"",
         [](Node* root) { EXPECT_NE(Node::findByName(root, "b"), nullptr); }},
        {"child not an object",
         R"({"root": {"type": "Node", "children": [5, {"type": "Node", "name": "b"}]}})",
         "root/children[0]: a child must be an object",
         [](Node* root) { EXPECT_NE(Node::findByName(root, "b"), nullptr); }},
        {"children not an array", R"({"root": {"type": "Node", "children": {}}})",
         "\"children\" must be an array", empty},
        {"missing image",
         R"({"root": {"type": "Node", "children": [{"type": "Sprite", "name": "s",
             "frame": "ui/nope.png"}]}})",
         "root/children[0] \"s\": no image \"ui/nope.png\"",
         [](Node* root) { EXPECT_NE(Node::findByName(root, "s"), nullptr); }},
        {"key of another kind", R"({"root": {"type": "Sprite", "color": [1, 2, 3]}})",
         "keys this kind does not take, ignored: \"color\"", nullptr},
        {"embed without a file", R"({"root": {"type": "Embed", "tag": 3}})",
         "an Embed needs a \"file\"",
         [](Node* root) {
             // Even without a file to embed, the node is an EmbedNode with an action under its
             // tag, 3.
             auto* embed = dynamic_cast<EmbedNode*>(root);
             ASSERT_NE(embed, nullptr);
             EXPECT_NE(embed->getActionByTag(3), nullptr);
         }},
        {"embed of a missing file", R"({"root": {"type": "Embed", "file": "layout/none.csb"}})",
         "\"layout/none.csb\": no such file", nullptr},
        {"control bytes in a name", "{\"root\": {\"type\": \"Nope\", \"name\": \"a\\u0001b\"}}",
         "root \"a\\x01b\": unknown type", nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A fresh number for each case gives a fresh name, so the cache cannot answer with an
        // earlier case's file. The missing-file case takes broken/0.csb and writes nothing there.
        const std::string file = "broken/" + std::to_string(index++) + ".csb";
        if (c.content) {
            writeText(file, c.content);
        }
        mWarnings.clear();
        Node* root = LayoutLoader::load(file);
        ASSERT_NE(root, nullptr) << c.what;
        // At least one, not exactly one, because a single file may hold several faults.
        EXPECT_GE(warningsWith(c.warning), 1)
            << c.what << ": " << (mWarnings.empty() ? "no warning" : mWarnings.front());
        if (c.check) {
            c.check(root);
        }
        EXPECT_NE(LayoutLoader::loadTimeline(file), nullptr) << c.what;
    }
}

TEST_F(LayoutLoaderTest, RangedValuesAreTakenAtTheirBoundsAndRefusedOnePast) {
    const struct {
        const char* node;    // the node "a", holding the value
        const char* warning; // null: taken without a word
        // A refused value leaves the default and is not clamped: opacity -1 shows 255 and percent
        // -0.5 shows 100, where clamping would give 0 for both.
        float shown;         // what the node then shows
    } cases[] = {
        {R"({"type": "Sprite", "name": "a", "opacity": 0})", nullptr, 0.0f},
        {R"({"type": "Sprite", "name": "a", "opacity": 255})", nullptr, 255.0f},
        {R"({"type": "Sprite", "name": "a", "opacity": 256})",
         "\"opacity\" must be an integer in 0..255", 255.0f},
        {R"({"type": "Sprite", "name": "a", "opacity": -1})",
         "\"opacity\" must be an integer in 0..255", 255.0f},
        {R"({"type": "ProgressBar", "name": "a", "percent": 100})", nullptr, 100.0f},
        {R"({"type": "ProgressBar", "name": "a", "percent": 100.5})",
         "\"percent\" must be a number in 0..100", 100.0f},
        {R"({"type": "ProgressBar", "name": "a", "percent": -0.5})",
         "\"percent\" must be a number in 0..100", 100.0f},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const std::string file = "bounds/" + std::to_string(index++) + ".csb";
        writeText(file, std::string(R"({"root": {"type": "Node", "children": [)") + c.node + "]}}");
        mWarnings.clear();
        Node* root = LayoutLoader::load(file);
        Node* a = Node::findByName(root, "a");
        ASSERT_NE(a, nullptr);
        if (c.warning) {
            EXPECT_EQ(warningsWith(c.warning), 1);
        } else {
            // The streamed message is evaluated only when the check fails, that is when the list
            // has an entry, so front is never called on an empty list.
            EXPECT_TRUE(mWarnings.empty()) << mWarnings.front();
        }
        auto* bar = dynamic_cast<ProgressBar*>(a);
        EXPECT_EQ(bar ? bar->getPercent() : static_cast<float>(a->getOpacity()), c.shown);
    }
}

TEST_F(LayoutLoaderTest, LimitsCutDeepWideAndHugeFiles) {
    // Nodes nested 200 deep; an array nested 100000 deep (the parser must not recurse).
    std::string deep = "{\"root\": ";
    for (int i = 0; i < 200; ++i) {
        // Each turn opens an object and its children array, and the second loop closes them in
        // pairs with \"]}\". The innermost array stays empty, which keeps the text valid JSON.
        deep += "{\"type\": \"Node\", \"children\": [";
    }
    for (int i = 0; i < 200; ++i) {
        deep += "]}";
    }
    deep += "}";
    writeText("deep.csb", deep);
    Node* root = LayoutLoader::load("deep.csb");
    // The root counts as the first level, both here and in depthOf.
    EXPECT_EQ(depthOf(root), LayoutLoader::MAX_DEPTH);
    EXPECT_EQ(warningsWith("nested deeper than 64"), 1);

    writeText("array.csb", "{\"root\": {\"type\": \"Node\", \"position\": " +
                               std::string(100000, '[') + std::string(100000, ']') + "}}");
    LayoutLoader::load("array.csb");
    EXPECT_EQ(warningsWith("\"position\" must be [x, y]"), 1);

    std::string wide = "{\"root\": {\"type\": \"Node\", \"children\": [";
    // With the root, the file holds MAX_NODES + 6 nodes. The root and MAX_NODES - 1 children are
    // built, the last 6 children are skipped, and one warning covers them all.
    for (size_t i = 0; i < LayoutLoader::MAX_NODES + 5; ++i) {
        wide += i ? ",{\"type\": \"Node\"}" : "{\"type\": \"Node\"}";
    }
    wide += "]}}";
    writeText("wide.csb", wide);
    // The root is one of the nodes.
    EXPECT_EQ(LayoutLoader::load("wide.csb")->getChildrenCount(), LayoutLoader::MAX_NODES - 1);
    EXPECT_EQ(warningsWith("nodes: the rest are skipped"), 1);

    std::string faulty = "{\"root\": {\"type\": \"Node\", \"children\": [";
    // Thirty children without a type make thirty faults. Twenty are reported one by one, and a
    // last line sums up the other 10.
    for (int i = 0; i < 30; ++i) {
        faulty += i ? ",{}" : "{}";
    }
    writeText("faulty.csb", faulty + "]}}");
    mWarnings.clear();
    LayoutLoader::load("faulty.csb");
    EXPECT_EQ(warningsWith("no \"type\""), 20);
    EXPECT_EQ(warningsWith("10 more faults not shown"), 1);

    // One byte past the limit. The content is only spaces, which is not valid JSON either, so the
    // size message shows which check answers.
    writeText("huge.csb", std::string(LayoutLoader::MAX_FILE_SIZE + 1, ' '));
    LayoutLoader::load("huge.csb");
    EXPECT_EQ(warningsWith("larger than 4 MiB"), 1);
}

TEST_F(LayoutLoaderTest, LimitsHoldAcrossEmbeds) {
    // A chain of 20 files, each embedding the next.
    for (int i = 0; i < 20; ++i) {
        // File 19 names chain/20.csb, which is not written. The limit of 16 files cuts the chain
        // before that name matters.
        writeText("chain/" + std::to_string(i) + ".csb",
                  "{\"root\": {\"type\": \"Node\", \"children\": [{\"type\": \"Embed\", "
                  "\"file\": \"chain/" +
                      std::to_string(i + 1) + ".csb\"}]}}");
    }
    LayoutLoader::load("chain/0.csb");
    EXPECT_EQ(warningsWith("embeds nested deeper than 16 files"), 1);

    // 300 embeds of a 300-node file: more nodes than one load may build.
    std::string leaf = "{\"root\": {\"type\": \"Node\", \"children\": [";
    std::string fan = "{\"root\": {\"type\": \"Node\", \"children\": [";
    // Each leaf file is a root with 300 children, 301 nodes, and the fan embeds it 300 times:
    // 90300 nodes, plus the embeds and the fan's own root. The limit has to count over the whole
    // load, not file by file.
    for (int i = 0; i < 300; ++i) {
        leaf += i ? ",{\"type\": \"Node\"}" : "{\"type\": \"Node\"}";
        fan += i ? "," : "";
        fan += "{\"type\": \"Embed\", \"file\": \"leaf.csb\"}";
    }
    writeText("leaf.csb", leaf + "]}}");
    writeText("fan.csb", fan + "]}}");
    LayoutLoader::load("fan.csb");
    EXPECT_EQ(warningsWith("nodes in one load: the rest are skipped"), 1);
}

TEST_F(LayoutLoaderTest, AFileIsReadOnceAndBuiltFreshEachTime) {
    // The bad opacity is there to count reads: two loads give two separate trees but only one
    // warning, since the second load works from the cache.
    writeText("once.csb", R"({"root": {"type": "Node", "name": "first", "opacity": "x"}})");
    Node* a = LayoutLoader::load("once.csb");
    Node* b = LayoutLoader::load("once.csb");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getName(), "first");
    EXPECT_EQ(warningsWith("\"opacity\" must be an integer"), 1);

    // Changing the file on disk has no effect while it is cached. The new name appears only after
    // clearCache.
    writeText("once.csb", R"({"root": {"type": "Node", "name": "second"}})");
    EXPECT_EQ(LayoutLoader::load("once.csb")->getName(), "first");
    LayoutLoader::clearCache();
    EXPECT_EQ(LayoutLoader::load("once.csb")->getName(), "second");
}

TEST_F(LayoutLoaderTest, ATimelineIsNeverNull) {
    writeText("still.csb", R"({"root": {"type": "Node"}})");
    // Covers a layout without animation, a file that does not exist and one with a timeline. None
    // of the returned timelines is playing yet.
    for (const char* file : {"still.csb", "layout/missing.csb", "layout/timeline.csb"}) {
        Timeline* timeline = LayoutLoader::loadTimeline(file);
        ASSERT_NE(timeline, nullptr) << file;
        EXPECT_FALSE(timeline->isPlaying()) << file;
    }
    EXPECT_EQ(LayoutLoader::loadTimeline("still.csb")->getDuration(), 0);
    EXPECT_EQ(LayoutLoader::loadTimeline("layout/timeline.csb")->getDuration(), 60);
    // Each call returns its own object, so two users of the same file do not share playback state.
    EXPECT_NE(LayoutLoader::loadTimeline("layout/timeline.csb"),
              LayoutLoader::loadTimeline("layout/timeline.csb"));
}

} // namespace
