/*
 * Turns a playhead, counted in frames, into property values on a target's node tree, and calls
 * back when the playhead passes events or the end of its range. play and pauseAt choose range and
 * position and may come before a target exists; startWithTarget matches tracks to nodes, and from
 * then on step moves the playhead, fires events and hands over to applyFrame. Callbacks run in the
 * middle of a step, so play, pauseAt, pause, resume and stop bump mGeneration, and the step gives
 * up when that number has moved.
 */
#include "engine/ui/Timeline.h"

#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EmbedNode.h"
#include "engine/ui/ImageFinder.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

const char* const kTag = "Timeline";

// Frames this close to the end of a range count as reaching it, as for actions.
constexpr double kFrameEpsilon = Action::TIME_EPSILON * Timeline::FRAMES_PER_SECOND;

// Remembers which (file, tag) faults were reported, so pooled effects made from one file
// report a fault once. Bounded, so that a stream of different broken files (a fuzzer)
// cannot grow it without end; past the bound faults are reported every time.
constexpr size_t kMaxRemembered = 1024;
std::set<std::pair<std::string, int>> _reported;

bool firstReport(const std::string& file, int tag) {
    if (_reported.size() >= kMaxRemembered) {
        return true;
    }
    return _reported.emplace(file, tag).second;
}

// Eased values can overshoot their keys, so the value is clamped before the cast; 127.5 rounds to
// 128. The negated test also sends NaN to 0, which a plain value <= 0 would let through.
uint8_t toByte(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 255.0f) {
        return 255;
    }
    return static_cast<uint8_t>(std::lround(value));
}

const std::shared_ptr<const TimelineData>& emptyData() {
    static const std::shared_ptr<const TimelineData> _empty = std::make_shared<TimelineData>();
    return _empty;
}

} // namespace

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    return createAutoreleased<Timeline>(std::move(data));
}

bool Timeline::init(std::shared_ptr<const TimelineData> data) {
    // Keeps mData non-null from here on, which the other methods rely on when they read it without
    // a check.
    mData = data ? std::move(data) : emptyData();
    mSpeed = mData->speed;
    mStart = 0;
    mEnd = mData->duration;
    return true;
}

void Timeline::play(int fromFrame, bool loop) {
    play(fromFrame, mData->duration, loop);
}

void Timeline::play(int fromFrame, int toFrame, bool loop) {
    // The end is raised to the start after both are clamped: with a duration of 60, play(50, 20)
    // gives the range 50..50, which reports its end on the next step and then holds.
    const int start = clampFrame(fromFrame, "play from");
    const int end = std::max(start, clampFrame(toFrame, "play to"));
    setRange(start, end, loop);
    mPlayhead = start;
    mPlaying = true;
    mEventsIncludeHead = true;
    if (mTarget) {
        applyFrame();
    }
}

bool Timeline::playAnimation(const std::string& name, bool loop) {
    const TimelineAnimation* animation = mData->findAnimation(name);
    if (!animation) {
        LOG_WARNING(kTag, "layout \"%s\": no animation \"%s\"", mData->file.c_str(), name.c_str());
        return false;
    }
    play(animation->start, animation->end, loop);
    return true;
}

bool Timeline::hasAnimation(const std::string& name) const {
    return mData->findAnimation(name) != nullptr;
}

// A frame outside the current range widens it to the whole timeline, so a later resume has
// somewhere to go: with range 10..20 and duration 60, pauseAt(40) leaves 0..60, and resume runs on
// from 40. The loop flag is kept.
void Timeline::pauseAt(int frame) {
    const int clamped = clampFrame(frame, "pause at");
    if (clamped < mStart || clamped > mEnd) {
        setRange(0, mData->duration, mLoop);
    }
    ++mGeneration;
    mPlayhead = clamped;
    mPlaying = false;
    mEventsIncludeHead = true;
    if (mTarget) {
        applyFrame();
    }
}

void Timeline::pause() {
    ++mGeneration;
    mPlaying = false;
}

void Timeline::resume() {
    ++mGeneration;
    // A finished pass stays finished, but a loop of some length may go on from its end, where the
    // next step wraps it.
    const bool atEnd = mPlayhead >= mEnd - kFrameEpsilon;
    mPlaying = !atEnd || (mLoop && mEnd > mStart);
}

int Timeline::getCurrentFrame() const {
    return static_cast<int>(std::floor(mPlayhead + kFrameEpsilon));
}

void Timeline::setSpeed(float speed) {
    // Written as a negation so that NaN is refused too. A zero or negative speed would hold the
    // playhead or run it backwards, while step looks for the end only ahead.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        LOG_WARNING(kTag, "layout \"%s\": speed %g refused, keeping %g", mData->file.c_str(),
                    static_cast<double>(speed), static_cast<double>(mSpeed));
        return;
    }
    mSpeed = speed;
}

void Timeline::setLastFrameCallback(std::function<void()> callback) {
    mLastFrameCallback = std::move(callback);
}

void Timeline::setFrameEventCallback(
    std::function<void(const std::string& name, int frame)> callback) {
    mEventCallback = std::move(callback);
}

void Timeline::forgetReports() {
    _reported.clear();
}

Timeline* Timeline::clone() const {
    Timeline* copy = create(mData);
    copy->mSpeed = mSpeed;
    return copy;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Needs mTarget, so the base class call comes first; applyFrame in turn needs the nodes found
    // here.
    resolveTracks();
    applyFrame();
}

void Timeline::stop() {
    // Tells a step whose callback stopped the timeline to return rather than go on.
    ++mGeneration;
    mTrackNodes.clear();
    mRetained.clear();
    mShownKey.clear();
    Action::stop();
}

void Timeline::showFrame(bool unseen) {
    if (unseen) {
        mFrameOwed = true;
        return;
    }
    applyFrame();
}

void Timeline::step(float dt) {
    if (!mTarget) {
        return;
    }
    const bool unseen = mDecorative && !Stage::getInstance().isDrawingEnabled();
    // Comes before the mPlaying test, so a timeline that was paused or finished while unseen still
    // catches its nodes up.
    if (mFrameOwed && !unseen) {
        showFrame(false);
    }
    if (!mPlaying) {
        return;
    }
    const unsigned generation = mGeneration;
    const auto changed = [this, generation] { return mGeneration != generation || !mTarget; };
    const double advance = std::max(0.0, static_cast<double>(dt)) * FRAMES_PER_SECOND * mSpeed;
    const double next = mPlayhead + advance;
    const bool includeHead = mEventsIncludeHead;
    // Cleared before any callback runs: a callback that calls play sets it again, and clearing it
    // later would lose an event on the new start frame.
    mEventsIncludeHead = false;

    if (next < mEnd - kFrameEpsilon) {
        if (!fireEvents(mPlayhead, next, includeHead)) {
            return;
        }
        mPlayhead = next;
        showFrame(unseen);
        return;
    }

    // The end of the range is reached in this step: one pass is over.
    if (!fireEvents(mPlayhead, mEnd, includeHead)) {
        return;
    }
    const bool wraps = mLoop && mEnd > mStart;
    if (wraps) {
        // Whole passes a very long step would skip are dropped: the callback runs once.
        const double length = static_cast<double>(mEnd - mStart);
        // With a range of 0..60, next 63 wraps to 3 and next 190 to 130 mod 60 = 10. next can lie
        // an epsilon below mEnd, and the max stops that from putting the playhead before mStart.
        mPlayhead = mStart + std::fmod(std::max(0.0, next - mEnd), length);
    } else {
        mPlayhead = mEnd;
        mPlaying = false;
    }
    showFrame(unseen);
    if (mLastFrameCallback) {
        // A copy, because the callback may set another one, which would destroy the function
        // object while it runs.
        const std::function<void()> callback = mLastFrameCallback;
        callback();
        if (changed()) {
            return;
        }
    }
    if (wraps) {
        // The new pass has already moved past its start, so its events from mStart up to the
        // playhead run now: after a wrap to 3 in the range 0..60, those on frames 0 to 3.
        fireEvents(mStart, mPlayhead, true);
    }
}

void Timeline::setRange(int start, int end, bool loop) {
    ++mGeneration;
    mStart = start;
    mEnd = end;
    mLoop = loop;
}

void Timeline::resolveTracks() {
    mTrackNodes.assign(mData->tracks.size(), nullptr);
    mRetained.assign(mData->tracks.size(), RefPtr<Node>());
    // No key has this index, so the first applyFrame looks up the image of each resolved Frame
    // track.
    mShownKey.assign(mData->tracks.size(), static_cast<size_t>(-1));
    if (!mTarget || mData->tracks.empty()) {
        return;
    }

    // The first node of each tag below the target, depth first in drawing order of the
    // file, without entering embedded layouts: they belong to their own timelines.
    std::unordered_map<int, Node*> byTag;
    // A stack filled in reverse, so the first child is popped first and its whole subtree comes
    // before the next sibling.
    std::vector<Node*> pending(mTarget->getChildren().rbegin(), mTarget->getChildren().rend());
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        // emplace keeps the entry already there, so of nodes sharing a tag the first one visited
        // wins. An embed is entered itself; only its children are left out.
        byTag.emplace(node->getTag(), node);
        if (dynamic_cast<EmbedNode*>(node)) {
            continue;
        }
        const std::vector<Node*>& children = node->getChildren();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }

    // On an embed the file's root is the embedded root inside it, which keeps its own
    // place under the embed.
    Node* root = mTarget;
    if (auto* embed = dynamic_cast<EmbedNode*>(mTarget); embed && embed->getContentRoot()) {
        root = embed->getContentRoot();
    }
    for (size_t i = 0; i < mData->tracks.size(); ++i) {
        const TimelineTrack& track = mData->tracks[i];
        Node* node = nullptr;
        if (mData->isRootTrack(track)) {
            node = root;
        } else if (auto it = byTag.find(track.tag); it != byTag.end()) {
            node = it->second;
        }
        if (!node) {
            if (firstReport(mData->file, track.tag)) {
                LOG_WARNING(kTag, "layout \"%s\": no node with tag %d to animate",
                            mData->file.c_str(), track.tag);
            }
            continue;
        }
        // applyFrame casts this node to Sprite unchecked and relies on this test.
        if (track.property == TimelineProperty::Frame && !dynamic_cast<Sprite*>(node)) {
            if (firstReport(mData->file, track.tag)) {
                LOG_WARNING(kTag,
                            "layout \"%s\": node with tag %d is not a sprite; its frame "
                            "track does nothing",
                            mData->file.c_str(), track.tag);
            }
            continue;
        }
        mTrackNodes[i] = node;
        if (node != mTarget) {
            mRetained[i] = node;
        }
    }
}

void Timeline::applyFrame() {
    mFrameOwed = false;
    for (size_t i = 0; i < mTrackNodes.size(); ++i) {
        Node* node = mTrackNodes[i];
        if (!node) {
            continue;
        }
        const TimelineTrack& track = mData->tracks[i];
        float v[3];
        track.sample(mPlayhead, v);
        switch (track.property) {
        case TimelineProperty::Position:
            node->setPosition(v[0], v[1]);
            break;
        case TimelineProperty::Scale:
            node->setScale(v[0], v[1]);
            break;
        case TimelineProperty::Rotation:
            node->setRotation(v[0]);
            break;
        case TimelineProperty::Opacity:
            node->setOpacity(toByte(v[0]));
            break;
        case TimelineProperty::Colour:
            node->setColor(Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2])));
            break;
        case TimelineProperty::Visible:
            node->setVisible(v[0] >= 0.5f);
            break;
        case TimelineProperty::Frame: {
            const size_t key = track.keyAt(mPlayhead);
            if (key != mShownKey[i]) {
                // Stored before the lookup, so a missing image is looked up once per key change
                // and not at every step.
                mShownKey[i] = key;
                if (SpriteFrame* frame = ImageFinder::findOrWarn(track.keys[key].image, kTag)) {
                    static_cast<Sprite*>(node)->setSpriteFrame(frame);
                }
            }
            break;
        }
        }
    }
}

// Steps share their borders: going from 3 to 4 and then from 4 to 5, an event on 4 runs as the end
// of the first stretch and is skipped as the start of the second. The binary search needs the
// events sorted by frame.
bool Timeline::fireEvents(double from, double to, bool includeFrom) {
    if (!mEventCallback || mData->events.empty()) {
        return true;
    }
    const unsigned generation = mGeneration;
    const std::vector<TimelineEvent>& events = mData->events;
    auto it = std::lower_bound(
        events.begin(), events.end(), from - kFrameEpsilon,
        [](const TimelineEvent& event, double f) { return static_cast<double>(event.frame) < f; });
    for (; it != events.end() && it->frame <= to + kFrameEpsilon; ++it) {
        const bool atFrom = std::fabs(it->frame - from) <= kFrameEpsilon;
        if (atFrom && !includeFrom) {
            continue;
        }
        const std::function<void(const std::string&, int)> callback = mEventCallback;
        callback(it->name, it->frame);
        if (mGeneration != generation || !mTarget) {
            return false;
        }
    }
    return true;
}

int Timeline::clampFrame(int frame, const char* what) const {
    const int clamped = std::min(std::max(frame, 0), mData->duration);
    if (clamped != frame) {
        LOG_WARNING(kTag, "layout \"%s\": %s frame %d is outside 0..%d; using %d",
                    mData->file.c_str(), what, frame, mData->duration, clamped);
    }
    return clamped;
}
