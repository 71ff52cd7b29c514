// TimelineData: what a layout file's timeline says, read once and shared by every
// Timeline made from that file.
//
// The data is immutable once the reader has built it: Timelines hold it through a
// shared_ptr to const, so the hundreds of effect nodes made from one file share one copy
// and none can change what another plays.
//
// The reader guarantees what sampling relies on: every track has at least one key, keys
// are sorted by frame with no two on one frame, every number is finite, frames lie in
// 0..MAX_FRAME, and animations and events lie within the duration. Sampling therefore
// never divides by zero or reads outside a track.
#pragma once

#include <string>
#include <vector>

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Colour, Visible, Frame };

// The curve of the stretch that arrives at a key; the names a layout file uses are listed
// in docs/layout-format.md.
enum class TimelineEase { Linear, In, SineIn, SineOut, ElasticOut, BounceIn, BounceOut, BackOut };

struct TimelineKey {
    int frame = 0;
    // position (x, y), scale (x, y), rotation, opacity, colour (r, g, b) or visible (0/1).
    float value[3] = {0.0f, 0.0f, 0.0f};
    // The image of a Frame key.
    std::string image;
    TimelineEase ease = TimelineEase::Linear;
    // The rate of In, the period of ElasticOut.
    float easeParameter = 0.0f;
};

struct TimelineTrack {
    // Without a tag the track animates the node the timeline runs on.
    bool hasTag = false;
    int tag = -1;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;

    // The index of the last key at or before `frame` (0 before the first key).
    size_t keyAt(double frame) const;
    // The value at `frame`, into out[0..2]: eased between keys for the continuous
    // properties, held from the earlier key for Visible and Frame.
    void sample(double frame, float out[3]) const;
};

struct TimelineAnimation {
    std::string name;
    int start = 0;
    int end = 0;
};

struct TimelineEvent {
    int frame = 0;
    std::string name;
};

struct TimelineData {
    static constexpr int MAX_FRAME = 1000000;

    // The layout file it came from, for warnings.
    std::string file;
    int duration = 0;
    float speed = 1.0f;
    // The file root's tag: a track with this tag animates the node the timeline runs on.
    bool rootHasTag = false;
    int rootTag = -1;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineAnimation> animations;
    std::vector<TimelineEvent> events; // sorted by frame

    const TimelineAnimation* findAnimation(const std::string& name) const;
    // Whether `track` animates the node the timeline runs on rather than one below it.
    bool isRootTrack(const TimelineTrack& track) const;

    // progress t (0..1) through the curve `ease`.
    static float applyEase(TimelineEase ease, float parameter, float t);
};
