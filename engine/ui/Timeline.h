// Timeline: plays a layout file's animation on a node tree, as an action.
//
// A layout's timeline is a set of tracks, each moving one property (position, scale,
// rotation, opacity, visibility, sprite frame, colour) of one node, named by tag, through
// keys at frames (60 a second, times the speed). The game loads a fresh Timeline for a
// file (LayoutLoader::loadTimeline), says what to play and runs it on the node it should
// animate, usually the root the same file built:
//
//   Timeline* timeline = LayoutLoader::loadTimeline("dialog/OpenLevelDlg.csb");
//   timeline->play(0, true);
//   root->runAction(timeline);
//
// Decisions a reader must know:
// - A timeline never ends by itself: after a pass that does not loop it holds the last
//   frame and stays on its node, so the game can find it again (getActionByTag) and play
//   it again. It leaves when stopped or when its node is cleaned up.
// - Playing and running are separate: play/playAnimation/pauseAt set what plays and may
//   come before or after runAction. Once running, the current frame is applied at once
//   and then on every step. A step advances dt × 60 × speed frames; time is kept in
//   double precision, so 60 steps of 1/60 s end a 60-frame pass exactly.
// - Tags are resolved when the timeline starts on a node: depth first through the node's
//   subtree, not inside embedded layouts (their own timelines animate them). A track
//   without a tag, or with the file root's tag, animates the node the timeline runs on
//   (on an EmbedNode: the embedded root inside it).
// - The last-frame callback runs each time the playhead reaches the end of the range
//   being played: once per pass when looping (at most once per step), once for a pass
//   that does not loop. A range of no length cannot loop: it reports its end once and
//   holds. Frame events run as the playhead passes their frames.
// - Callbacks may play, pause or stop this timeline, or remove its node: the step stops
//   at once when they do.
// - Decorative timelines (setDecorative) animate what the game only shows and never reads:
//   an explosion's sparks, a piece's shimmer. While the stage draws nothing (the level
//   bot) such a timeline keeps its clock exactly (playhead, events, the last-frame
//   callback, loops) but leaves its nodes as they are; the first step once drawing is
//   back sets them to the frame of then. A timeline stopped meanwhile leaves them at the
//   last frame it set.
//
// Ownership: the timeline shares its file's data (read-only) with every other timeline of
// that file. While running it retains the nodes its tracks animate (so a node removed from
// the tree meanwhile is never a dangling pointer) and drops them when it stops. Its target
// is retained by the ActionManager, as for every action. One timeline runs on one node at
// a time; clone() for another.
//
// Bad input: playing a frame outside 0..duration clamps it (one warning); an unknown
// animation name changes nothing (one warning naming the file and the name); a tag no
// node has makes its track do nothing (one warning per file and tag).
#pragma once

#include "engine/action/Action.h"
#include "engine/core/RefCounted.h"
#include "engine/ui/TimelineData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Timeline : public Action {
public:
    static constexpr float FRAMES_PER_SECOND = 60.0f;

    // A timeline over `data`; null data gives an empty timeline (duration 0, no tracks).
    static Timeline* create(std::shared_ptr<const TimelineData> data);
    bool init(std::shared_ptr<const TimelineData> data);

    // --- What plays ---------------------------------------------------------------------
    // Plays from `fromFrame` to the end; a loop starts again at `fromFrame`.
    void play(int fromFrame, bool loop);
    // Plays the frames `fromFrame`..`toFrame` (both clamped to the timeline, `toFrame` at
    // least `fromFrame`).
    void play(int fromFrame, int toFrame, bool loop);
    // Plays a named animation; false (one warning, nothing changes) for an unknown name.
    bool playAnimation(const std::string& name, bool loop);
    bool hasAnimation(const std::string& name) const;
    // Shows `frame` and stops there (clamped to the timeline).
    void pauseAt(int frame);
    // Goes on from where pauseAt or pause left off; nothing at the end of a finished pass.
    void pause();
    void resume();

    bool isPlaying() const { return mPlaying; }
    bool isLooping() const { return mLoop; }
    int getCurrentFrame() const;
    int getStartFrame() const { return mStart; }
    int getEndFrame() const { return mEnd; }
    int getDuration() const { return mData->duration; }
    const std::string& getFile() const { return mData->file; }

    // Greater than 0; anything else is refused with one warning.
    void setSpeed(float speed);
    float getSpeed() const { return mSpeed; }

    // See the decisions above; off by default.
    void setDecorative(bool decorative) { mDecorative = decorative; }
    bool isDecorative() const { return mDecorative; }

    void setLastFrameCallback(std::function<void()> callback);
    void setFrameEventCallback(std::function<void(const std::string& name, int frame)> callback);

    // Forgets which (file, tag) faults were reported, so they are reported again
    // (LayoutLoader::clearCache calls it).
    static void forgetReports();

    // --- Action -------------------------------------------------------------------------
    // A timeline over the same data with the same speed, not playing, at frame 0.
    Timeline* clone() const override;
    Timeline* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    // Public for the create pattern; timelines die by release().
    Timeline() = default;

protected:
    ~Timeline() override = default;

private:
    void setRange(int start, int end, bool loop);
    void resolveTracks();
    void applyFrame();
    // applyFrame, or for a decorative timeline nobody watches, a note that it is owed.
    void showFrame(bool unseen);
    // Runs the events with frames in [from, to] (from excluded unless `includeFrom`).
    // False when a callback changed what plays.
    bool fireEvents(double from, double to, bool includeFrom);
    int clampFrame(int frame, const char* what) const;

    std::shared_ptr<const TimelineData> mData;
    float mSpeed = 1.0f;
    int mStart = 0;
    int mEnd = 0;
    bool mLoop = false;
    bool mPlaying = false;
    double mPlayhead = 0.0;
    // Events at the playhead itself are still due (just after play or a wrap).
    bool mEventsIncludeHead = true;
    // Bumped by everything that changes what plays, so a step notices a callback did.
    unsigned mGeneration = 0;
    bool mDecorative = false;
    bool mFrameOwed = false; // a decorative step left the nodes behind the playhead

    // One per track while running: the node it animates (null for an unresolved track,
    // or the target itself for a root track, which is not retained here).
    std::vector<Node*> mTrackNodes;
    std::vector<RefPtr<Node>> mRetained;
    // The key a Frame track showed last, so the image changes only when the key does.
    std::vector<size_t> mShownKey;

    std::function<void()> mLastFrameCallback;
    std::function<void(const std::string&, int)> mEventCallback;
};
