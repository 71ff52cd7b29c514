/*
 * Follows single pieces through their life: the picture for a type, the change of picture when the
 * type changes, hits that strip a layer or explode the piece, and the delayed release afterwards.
 * Pieces that stay in the scene come from the fixture's spawn(). Tests that explode a piece take
 * it from the factory and add it to mHolder themselves, so that its references can be followed.
 * Those that look at an exploded piece either hold a RefPtr to it or watch a probe child, whose
 * parent becomes null when the piece is destroyed.
 */
#include "PieceFixture.h"
#include "engine/core/RefCounted.h"
#include "engine/scene/TextLabel.h"
#include "pieces/ColorBookCandySprite.h"
#include "pieces/GoldBoxCandySprite.h"
#include "pieces/NormalBookShelfCandySprite.h"
#include "pieces/TimeBombCandySprite.h"

#include <string>
#include <vector>

namespace {

const std::string CANDY = "images/plist/img_candy/";

class CandySpriteTest : public PieceFixture {
protected:
    // The children of `piece` that are sprites showing a frame (overlays, hint faces).
    static std::vector<Sprite*> framedChildren(CandySprite* piece) {
        // Sprites without a frame and other nodes, such as layout roots, are left out, so the size
        // of the result is the number of visible overlays.
        std::vector<Sprite*> sprites;
        for (Node* child : piece->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite && sprite->getSpriteFrame()) {
                sprites.push_back(sprite);
            }
        }
        return sprites;
    }
};

TEST_F(CandySpriteTest, APlainPieceShowsItsHintFaceOverItsFrame) {
    CandySprite* piece = spawn(CANDY_BLUE);
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(piece->hintSprite->getParent(), piece);
    EXPECT_EQ(piece->hintSprite->getPosition(), Vec2(35, 35));

    // The order matters. The last two values have no face of their own, so they must leave the
    // star set by HINT_COLOR just before them.
    const struct {
        int hint;
        const char* face;
    } faces[] = {
        {HINT_NONE, "block_1_none_pattern.png"}, {HINT_BOMB, "block_1_bomb_pattern.png"},
        {HINT_LINE, "block_1_line_pattern.png"}, {HINT_COLOR, "block_1_star_pattern.png"},
        {7, "block_1_star_pattern.png"}, // only stored: the face stays
        {-1, "block_1_star_pattern.png"},
    };
    for (const auto& c : faces) {
        SCOPED_TRACE(c.hint);
        // The cast lets through numbers outside the named hints, which the piece has to store
        // without changing its face.
        piece->setHintType(static_cast<CandyHintType>(c.hint));
        EXPECT_EQ(piece->hintType, c.hint);
        EXPECT_EQ(frameOf(piece->hintSprite.get()), CANDY + c.face);
    }

    // A new colour redraws the piece and keeps one hint overlay.
    piece->setType(CANDY_ORANGE);
    // The hint stored by the loop is -1, so it is set back to a named one to give the new colour a
    // known face.
    piece->setHintType(HINT_NONE);
    EXPECT_EQ(frameOf(piece), CANDY + "block_5.png");
    ASSERT_EQ(framedChildren(piece).size(), 1u);
    EXPECT_EQ(frameOf(piece->hintSprite.get()), CANDY + "block_5_none_pattern.png");
}

TEST_F(CandySpriteTest, PiecesOtherThanPlainOnesShowNoHintFace) {
    for (CandyAndTargetID id :
         {TIME_BOMB_RED, CHAMELEON_RED, COLOR_POT_RED, NORMAL_POT, FROZEN_2}) {
        SCOPED_TRACE(id);
        CandySprite* piece = spawn(id);
        ASSERT_NE(piece, nullptr);
        // The hint sprite exists for these kinds too but is not attached, so it is never drawn.
        EXPECT_EQ(piece->hintSprite->getParent(), nullptr);
    }
}

TEST_F(CandySpriteTest, AChameleonIsThePlainFaceOfItsColourUnderItsOverlay) {
    CandySprite* piece = spawn(CHAMELEON_GREEN);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(frameOf(piece), CANDY + "block_0.png");
    std::vector<Sprite*> overlays = framedChildren(piece);
    // Exactly one framed child also shows that no hint face is attached beside the overlay.
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(frameOf(overlays[0]), CANDY + "color-0.png");
    EXPECT_EQ(overlays[0]->getPosition(), Vec2(35, 35));

    piece->setType(CHAMELEON_PURPLE);
    EXPECT_EQ(frameOf(piece), CANDY + "block_4.png");
    // Collected again, because the change of type may have replaced the overlay and left the old
    // pointer stale.
    overlays = framedChildren(piece);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(frameOf(overlays[0]), CANDY + "color-4.png");
}

TEST_F(CandySpriteTest, TheLastLayerOfIceIsSeeThrough) {
    CandySprite* thick = spawn(FROZEN_2);
    CandySprite* thin = spawn(FROZEN_1);
    ASSERT_NE(thick, nullptr);
    ASSERT_NE(thin, nullptr);
    EXPECT_EQ(thick->getOpacity(), 255);
    EXPECT_EQ(thin->getOpacity(), 150);
    // The opacity has to follow a change of type as well, not only the type a piece is created
    // with.
    thick->setType(FROZEN_1);
    EXPECT_EQ(thick->getOpacity(), 150);
}

TEST_F(CandySpriteTest, LayeredPiecesLoseOneLayerPerHitThenExplode) {
    const struct {
        CandyAndTargetID first;
        std::vector<std::string> frames; // after each hit that leaves a layer
    } cases[] = {
        {FROZEN_3, {"ice_2.png", "ice_1.png"}},
        {WIRED_2, {"prison_1.png"}},
        {NORMAL_BLOCK_3, {"box_2.png", "box_1.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        CandySprite* piece = CandyFactory::spawnCandySprite(c.first, nullptr);
        ASSERT_NE(piece, nullptr);
        mHolder->addChild(piece);
        // The last hit takes the piece out of its holder, and this reference keeps it readable for
        // the checks after that.
        RefPtr<CandySprite> keep(piece);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_TRUE(piece->explode(REASON_SPECIAL, PIECE_NONE));
            // Each hit lowers the type by one: FROZEN_3 is FROZEN_2 after the first hit and
            // FROZEN_1 after the second. The third finds no layer left and explodes it.
            EXPECT_EQ(piece->type, c.first - static_cast<int>(i) - 1);
            EXPECT_EQ(frameOf(piece), CANDY + c.frames[i]);
            // Not marked: the next hit of the same turn takes the next layer.
            EXPECT_FALSE(piece->exploding);
            EXPECT_FALSE(piece->dead);
            EXPECT_EQ(piece->getParent(), mHolder);
        }
        EXPECT_TRUE(piece->explode(REASON_SPECIAL, PIECE_NONE));
        EXPECT_TRUE(piece->exploding);
        EXPECT_TRUE(piece->dead);
        EXPECT_EQ(piece->getParent(), nullptr);
        // Once exploding, further hits are taken without effect.
        const CandyAndTargetID last = piece->type;
        EXPECT_TRUE(piece->explode(REASON_SPECIAL, PIECE_NONE));
        EXPECT_EQ(piece->type, last);
    }
}

TEST_F(CandySpriteTest, ANewAnimatedPictureReplacesTheOldOne) {
    CandySprite* letter = spawn(LETTER_2);
    ASSERT_NE(letter, nullptr);
    letter->setType(LETTER_1);
    EXPECT_EQ(letter->getChildByName("effect/map.csb"), nullptr);
    ASSERT_NE(letter->getChildByName("effect/map_0.csb"), nullptr);
    // The old layout must be removed, not just covered by the new one.
    EXPECT_EQ(letter->getChildrenCount(), 1u);
    EXPECT_EQ(letter->getPictureNode(), letter->getChildByName("effect/map_0.csb"));

    // A frame after a layout: the layout goes, the frame shows.
    CandySprite* house = spawn(FIRE_HOUSE_2);
    ASSERT_NE(house, nullptr);
    house->setType(FIRE_HOUSE_1);
    EXPECT_EQ(house->getChildrenCount(), 0u);
    EXPECT_EQ(frameOf(house), CANDY + "lamp.png");
    house->setType(FIRE_HOUSE_2);
    EXPECT_EQ(frameOf(house), CANDY + "transparent_candy_sprite.png");
    EXPECT_NE(house->getChildByName("effect/eff_candy_init_firehouse.csb"), nullptr);
}

TEST_F(CandySpriteTest, AnAnimatedPictureLoopsItsTimeline) {
    CandySprite* piece = spawn(LINE_H);
    ASSERT_NE(piece, nullptr);
    Node* picture = piece->getPictureNode();
    ASSERT_NE(picture, nullptr);
    // After 9 frames the picture is nearly opaque, and 3 frames later it is faint again. A
    // timeline that stopped at its end would not drop back like this.
    step(9);
    EXPECT_GT(picture->getOpacity(), 200);
    step(3); // past the end: round again
    EXPECT_LT(picture->getOpacity(), 100);

    // The time bomb's animation is not started by the piece.
    CandySprite* bomb = spawn(TIME_BOMB_RED);
    Node* layout = bomb->getChildByName("effect/candy_init_timeBomb_red.csb");
    ASSERT_NE(layout, nullptr);
    // The opacity stays full over these frames, so the layout is standing still.
    step(5);
    EXPECT_EQ(layout->getOpacity(), 255);
}

TEST_F(CandySpriteTest, CrownsAndPearlsPlayShowOrHideForTheirKind) {
    const struct {
        CandyAndTargetID hidden;
        CandyAndTargetID shown;
    } cases[] = {{CROWN_1, CROWN_2}, {PEARL_1, PEARL_2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden);
        CandySprite* piece = spawn(c.hidden);
        ASSERT_NE(piece, nullptr);
        Node* picture = piece->getPictureNode();
        ASSERT_NE(picture, nullptr);
        step(30);
        EXPECT_EQ(picture->getOpacity(), 0);
        piece->setType(c.shown);
        // Both kinds use the same layout file, so a change of type plays another part of it on the
        // same node. The letters above differ, since each kind has its own file.
        EXPECT_EQ(piece->getPictureNode(), picture); // built once
        step(30);
        EXPECT_EQ(picture->getOpacity(), 255);
        piece->setType(c.hidden);
        step(30);
        EXPECT_EQ(picture->getOpacity(), 0);
    }
}

TEST_F(CandySpriteTest, ATimeBombCountsItsMovesDownToZero) {
    auto* bomb = dynamic_cast<TimeBombCandySprite*>(spawn(TIME_BOMB_PURPLE));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(frameOf(bomb), CANDY + "transparent_candy_sprite.png");
    auto* label = dynamic_cast<TextLabel*>(bomb->timeLabel);
    ASSERT_NE(label, nullptr);
    // The label sits inside the layout, not directly on the piece.
    EXPECT_EQ(bomb->getChildByName("effect/candy_init_timeBomb_purple.csb"), label->getParent());

    // decTime() tells whether moves are left after the step: 2 becomes 1 and gives true, 1 becomes
    // 0 and gives false. From 0 it stays at 0, and -4 is raised to 0, not lowered to -5.
    const struct {
        int start;
        int after;
        bool left;
    } cases[] = {{3, 2, true}, {2, 1, true}, {1, 0, false}, {0, 0, false}, {-4, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        bomb->setTime(c.start);
        EXPECT_EQ(label->getString(), std::to_string(c.start));
        EXPECT_EQ(bomb->isTimeOver(), c.start <= 0);
        EXPECT_EQ(bomb->decTime(), c.left);
        EXPECT_EQ(bomb->time, c.after);
        EXPECT_EQ(label->getString(), std::to_string(c.after));
        EXPECT_EQ(bomb->isTimeOver(), c.after <= 0);
    }
}

TEST_F(CandySpriteTest, BoxesShowWhatIsLeftInThem) {
    auto* gold = dynamic_cast<GoldBoxCandySprite*>(spawn(GOLD_BOX));
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->barsLeft, 6);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(gold->barNodes[i], nullptr);
        // Node names count from 1 while the array counts from 0, so barNodes[0] is the node named
        // "1".
        EXPECT_EQ(gold->barNodes[i]->getName(), std::to_string(i + 1));
        EXPECT_TRUE(gold->barNodes[i]->isVisible());
    }
    // Writing the count alone changes no picture; updateImage() brings the bars in line with it.
    // With 2 left, bars 0 and 1 stay visible and 2 to 5 are hidden, and the layout is still the
    // only child.
    gold->barsLeft = 2;
    gold->updateImage(false);
    EXPECT_EQ(gold->getChildrenCount(), 1u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(gold->barNodes[i]->isVisible(), i < 2) << i;
    }

    auto* books = dynamic_cast<ColorBookCandySprite*>(spawn(COLOR_BOOK_BLUE));
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(books->booksLeft, 5);
    for (Node* node : books->bookNodes) {
        EXPECT_EQ(frameOf(dynamic_cast<Sprite*>(node)), CANDY + "book_1.png");
    }

    auto* shelf = dynamic_cast<NormalBookShelfCandySprite*>(spawn(BOOK_SHELF));
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->slotCount, 5);
    // One book for each of the colours red, yellow, blue, green and purple, in that order. The
    // file numbers follow the art's own order, so red is file 2 and green is file 0.
    const char* const byColour[] = {"book_2.png", "book_3.png", "book_1.png", "book_0.png",
                                    "book_4.png"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(shelf->slotTaken[k], 0);
        EXPECT_EQ(frameOf(dynamic_cast<Sprite*>(shelf->bookNodes[k])), CANDY + byColour[k]) << k;
    }
    // A taken slot hides only its own book once the picture is updated; the neighbour in slot 3
    // stays.
    shelf->slotTaken[2] = 1;
    shelf->updateImage(false);
    EXPECT_FALSE(shelf->bookNodes[2]->isVisible());
    EXPECT_TRUE(shelf->bookNodes[3]->isVisible());
}

TEST_F(CandySpriteTest, OnlyNeighbourBreakablePiecesAnswerAClearedGroupNextDoor) {
    CandySprite* pot = CandyFactory::spawnCandySprite(NORMAL_POT, nullptr);
    CandySprite* plain = spawn(CANDY_RED);
    ASSERT_NE(pot, nullptr);
    mHolder->addChild(pot);
    RefPtr<CandySprite> keep(pot);

    // A plain piece turns down a neighbour's explosion even for REASON_MATCH, and a null source is
    // accepted here.
    EXPECT_FALSE(plain->onNeighborExplosion(nullptr, REASON_MATCH));
    EXPECT_FALSE(plain->exploding);
    // The pot answers true to a special item next door but takes no damage from it. Only the
    // matched group in the next call makes it explode, so a true result alone does not mean a hit.
    EXPECT_TRUE(pot->onNeighborExplosion(plain, REASON_SPECIAL));
    EXPECT_FALSE(pot->exploding);
    EXPECT_TRUE(pot->onNeighborExplosion(plain, REASON_MATCH));
    EXPECT_TRUE(pot->exploding);
    EXPECT_TRUE(pot->dead);
}

TEST_F(CandySpriteTest, APieceThatLeavesIsFreedTwoSecondsLaterNotBefore) {
    CandySprite* piece = CandyFactory::spawnCandySprite(CANDY_GREEN, nullptr);
    ASSERT_NE(piece, nullptr);
    mHolder->addChild(piece);
    // The probe learns the piece is gone when the piece's destructor lets go of it.
    RefPtr<Node> probe(Node::create());
    piece->addChild(probe.get());
    step(); // the pool's reference goes: the holder and the factory keep the piece

    EXPECT_TRUE(piece->explode(REASON_MATCH, PIECE_NONE));
    EXPECT_TRUE(piece->dead);
    EXPECT_EQ(piece->getParent(), nullptr);
    EXPECT_EQ(mHolder->getChildrenCount(), 0u);

    step(118); // 1.97 s
    EXPECT_EQ(probe->getParent(), piece);
    // The pool and the holder have let go by now, so a single reference carries the piece through
    // its wait.
    EXPECT_EQ(piece->getReferenceCount(), 1u);
    // Makes 122 frames in all, about 2.03 s, which is just past the two-second wait.
    step(4);
    EXPECT_EQ(probe->getParent(), nullptr);
}

TEST_F(CandySpriteTest, ThePieceOutlivesTheSceneItLeft) {
    CandySprite* piece = CandyFactory::spawnCandySprite(CANDY_RED, nullptr);
    ASSERT_NE(piece, nullptr);
    mHolder->addChild(piece);
    RefPtr<Node> probe(Node::create());
    piece->addChild(probe.get());
    piece->explode(REASON_MATCH, PIECE_NONE);
    mHolder->removeFromParent();
    // The holder may be destroyed once it has left the scene, so the member must not go on
    // pointing to it.
    mHolder = nullptr;
    // The wait must not depend on the scene the piece was in. It goes on under the new scene and
    // ends after the same 60 + 62 = 122 frames.
    Stage::getInstance().replaceScene(Scene::create());
    step(60);
    EXPECT_EQ(probe->getParent(), piece);
    step(62);
    EXPECT_EQ(probe->getParent(), nullptr);
}

TEST_F(CandySpriteTest, AStageResetFreesAPieceStillWaitingForItsRelease) {
    CandySprite* piece = CandyFactory::spawnCandySprite(CANDY_BLUE, nullptr);
    ASSERT_NE(piece, nullptr);
    mHolder->addChild(piece);
    RefPtr<Node> probe(Node::create());
    piece->addChild(probe.get());
    step();
    piece->explode(REASON_MATCH, PIECE_NONE);
    step(30); // half a second into its 2 s wait
    // Confirms that the piece is still waiting. Without this, the check after the reset would also
    // pass for a piece freed too early.
    ASSERT_EQ(probe->getParent(), piece);
    // The host quits: the wait is dropped, and the piece must go with it, not leak.
    mHolder = nullptr;
    Stage::getInstance().reset();
    EXPECT_EQ(probe->getParent(), nullptr);
}

} // namespace
