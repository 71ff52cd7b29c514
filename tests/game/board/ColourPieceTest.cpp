// The colour piece through the real touch path: its strike, its lightning with a line or
// a bomb (the pieces of its colour become lines or bombs and go off) and the whole-board
// blast of two colour pieces.
#include "SpecialFixture.h"
#include "engine/core/Files.h"
#include "engine/scene/ParticleEmitter.h"
#include "pieces/RubicCandySprite.h"
#include "play/EffectNode.h"
#include "play/SpawnManager.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class RubicPieceTest : public SpecialFixture {
protected:
    // Whether every piece of `pieces` on the given cells, other than those in `spared`,
    // went.
    static bool allGone(const std::map<std::pair<int, int>, CandySprite*>& pieces,
                        const CellSet& cells, const CellSet& spared) {
        for (const auto& at : cells) {
            const auto found = pieces.find(at);
            if (found != pieces.end() && !spared.count(at) && !found->second->dead) {
                return false;
            }
        }
        return true;
    }
};

// Levels 8 to 10: a red colour piece on (3, 3) of a 7 × 7 board, red pieces on (0, 0),
// (6, 6) and (5, 1) and one under ice on (1, 5); level 9 adds a line on (3, 4), level 10 a
// bomb there.
const CellSet szReds = {{0, 0}, {6, 6}, {5, 1}};
const std::pair<int, int> szIcedRed = {1, 5};

TEST_F(RubicPieceTest, TheStrikeTakesItsColourAfterTheLightningAndTheIceForItsPiece) {
    Board* board = play(8, "specials.json");
    auto pieces = snapshot();
    const int scoreBefore = mBar->mScore;
    const auto deaths = playMove(3, 3, pieces);
    CellSet expected = szReds;
    expected.insert({3, 3});
    EXPECT_EQ(cellsOf(deaths), expected);
    // T = 0.3 + 0.08 × 4 + 0.6 s: nothing of the colour goes before it.
    for (const auto& at : szReds) {
        EXPECT_GE(deaths.at(at), 70);
    }
    EXPECT_EQ(board->getCell(1, 5)->mIceLayers, 0);
    EXPECT_EQ(mBar->mScore - scoreBefore, 10 + 3 * 50 + 50);
    expectConsistent();
    drop(pieces);
    board->removeFromParentAndCleanup(true);

    // With nothing of its colour left the strike still ends, and takes only itself.
    board = play(8, "specials.json");
    board->getCandy(3, 3)->setType(COLOR_PIECE_ORANGE);
    pieces = snapshot();
    EXPECT_EQ(cellsOf(playMove(3, 3, pieces)), CellSet({{3, 3}}));
    expectConsistent();
    drop(pieces);
}

TEST_F(RubicPieceTest, WithALineOrABombItsColourTurnsIntoLinesOrBombsThatGoOff) {
    for (const int level : {9, 10}) {
        SCOPED_TRACE(level == 9 ? "line" : "bomb");
        for (const auto& tapped : {std::make_pair(3, 3), std::make_pair(3, 4)}) {
            SCOPED_TRACE(tapped.second == 3 ? "touched on the colour piece"
                                            : "touched on the other piece");
            Board* board = play(level, "specials.json");
            auto pieces = snapshot();
            const int scoreBefore = mBar->mScore;
            playMove(tapped.first, tapped.second, pieces);
            EXPECT_TRUE((pieces[{3, 3}]->dead && pieces[{3, 4}]->dead));
            // The covered red is not struck: its ice stays unless a blast reached it.
            const CellSet spared = {szIcedRed};
            for (const auto& at : szReds) {
                SCOPED_TRACE(std::to_string(at.first) + "," + std::to_string(at.second));
                EXPECT_TRUE(pieces[at]->dead);
                if (level == 10) {
                    CellSet diamond;
                    for (int dr = -2; dr <= 2; ++dr) {
                        for (int dc = -2; dc <= 2; ++dc) {
                            if (std::abs(dr) + std::abs(dc) <= 2) {
                                diamond.insert({at.first + dr, at.second + dc});
                            }
                        }
                    }
                    EXPECT_TRUE(allGone(pieces, diamond, spared));
                } else {
                    CellSet row;
                    CellSet column;
                    for (int i = 0; i < 7; ++i) {
                        row.insert({at.first, i});
                        column.insert({i, at.second});
                    }
                    EXPECT_TRUE(allGone(pieces, row, spared) || allGone(pieces, column, spared));
                }
            }
            // The combination's points and a conversion's 100 for each struck red at least.
            EXPECT_GE(mBar->mScore - scoreBefore, (level == 9 ? 300 : 350) + 3 * 100);
            expectConsistent();
            drop(pieces);
            board->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(RubicPieceTest, TwoColourPiecesBlastTheWholeBoardFromTheTouchedOneOutward) {
    // Level 11: colour pieces on (3, 3) and (3, 4), a drop item on an open cell (0, 0) and
    // a piece under ice on (6, 6).
    Board* board = play(11, "specials.json");
    auto pieces = snapshot();
    const int scoreBefore = mBar->mScore;
    const auto deaths = playMove(3, 3, pieces);
    for (const auto& entry : pieces) {
        const bool stays =
            entry.first == std::make_pair(0, 0) || entry.first == std::make_pair(6, 6);
        EXPECT_EQ(entry.second->dead, !stays) << entry.first.first << "," << entry.first.second;
    }
    EXPECT_EQ(board->getCell(6, 6)->mIceLayers, 0);
    // 2.6 s plus 0.05 s a step: the neighbour at 2.65 s, the far corner at 2.9 s.
    EXPECT_GE(deaths.at({2, 3}), 150);
    EXPECT_GE(deaths.at({6, 0}) - deaths.at({2, 3}), 12);
    EXPECT_EQ(mBar->mScore - scoreBefore, 400 + 45 * 50 + 50); // and the ice
    expectConsistent();
    drop(pieces);
}

TEST_F(RubicPieceTest, TheWholeBoardChargeSpinsItsSwirlTightensItsCoreAndIsNeverReused) {
    // The charge's layout with the three nodes the blast retunes as it builds.
    const std::string root = Files::getInstance().getResourceRoot();
    std::filesystem::create_directories(root + "/effect/particle");
    std::ofstream(root + "/effect/particle/core.json") << R"({"life": 0.5})";
    std::ofstream(root + "/effect/efx_die_rubic_rubic_bombing.csb")
        << R"({"root": {"type": "Node", "name": "root", "children": [
               {"type": "Particle", "name": "glow1", "file": "effect/particle/core.json"},
               {"type": "Particle", "name": "inner", "file": "effect/particle/core.json"},
               {"type": "Node", "name": "explose_out"}]}})";
    SpawnManager::getInstance()->clear();
    Board* board = play(11, "specials.json");
    tap(3, 3);
    // The blast appears on the board's effect layer when the combination fires.
    EffectNode* blast = nullptr;
    for (int frame = 0; frame < 60 && !blast; ++frame) {
        step();
        for (Node* child : board->mEffectLayer->getChildren()) {
            auto* effect = dynamic_cast<EffectNode*>(child);
            if (effect &&
                effect->getKind() == getExplosionEffectKind(EXPLODE_ANIM_COLOR_COLOR, 0)) {
                blast = effect;
            }
        }
    }
    ASSERT_NE(blast, nullptr);
    Node* layout = blast->getEffectRoot();
    auto* core = dynamic_cast<ParticleEmitter*>(layout->getChildByName("inner"));
    auto* swirl = dynamic_cast<ParticleEmitter*>(layout->getChildByName("glow1"));
    const Node* outward = layout->getChildByName("explose_out");
    ASSERT_TRUE(core && swirl && outward);
    struct Moment {
        int frame; // since the blast appeared
        float coreLife;
        float swirlSpin;
        bool outwardHeld;
    };
    int frame = 0;
    for (const Moment& moment : {Moment{5, 0.5f, 0.0f, true}, Moment{66, 0.25f, 0.0f, true},
                                 Moment{84, 0.25f, 500.0f, true}, Moment{144, 0.25f, 500.0f, false},
                                 Moment{156, 0.2f, 500.0f, false}}) {
        SCOPED_TRACE(moment.frame);
        step(moment.frame - frame);
        frame = moment.frame;
        EXPECT_FLOAT_EQ(core->getLife(), moment.coreLife);
        EXPECT_FLOAT_EQ(swirl->getRotationPerSecond(), moment.swirlSpin);
        EXPECT_EQ(outward->isPaused(), moment.outwardHeld);
    }
    ASSERT_TRUE(settle());
    // The next blast starts from the layout as made, not as the last one left it.
    EffectNode* next = SpawnManager::getInstance()->spawnCandyExplosionEffect(
        EXPLODE_ANIM_COLOR_COLOR, COLOR_PIECE_RED);
    ASSERT_NE(next, nullptr);
    auto* fresh = dynamic_cast<ParticleEmitter*>(next->getEffectRoot()->getChildByName("inner"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->getLife(), 0.5f);
    next->release();
}

TEST_F(RubicPieceTest, TheColourBoosterOnALineStrikesAColourOfTheLevel) {
    Board* board = play(0, "specials.json");
    ASSERT_TRUE(settle());
    auto pieces = snapshot();
    board->getCandy(3, 3)->explodeByBoosterRubic();
    ASSERT_TRUE(settle());
    EXPECT_TRUE((pieces[{3, 3}]->dead));
    expectConsistent();
    drop(pieces);
}

} // namespace
