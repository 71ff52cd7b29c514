/*
 * Evaluates the read-only timeline data: which key holds at a frame, what value a track has there,
 * and which animation or node a lookup means. sample finds the earlier key with keyAt and blends
 * towards the next one through applyEase; both need sorted keys, and sample at least one.
 */
#include "engine/ui/TimelineData.h"

#include "engine/action/EaseBackOut.h"
#include "engine/action/EaseBounceIn.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/EaseElasticOut.h"
#include "engine/action/EaseIn.h"
#include "engine/action/EaseSineIn.h"
#include "engine/action/EaseSineOut.h"

#include <algorithm>

size_t TimelineTrack::keyAt(double frame) const {
    // The first key after `frame`, minus one: keys are sorted and unique by frame.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), frame, [](double f, const TimelineKey& key) {
            return f < static_cast<double>(key.frame);
        });
    // With keys on 0, 10 and 20, frame 10 finds the key on 20 and gives index 1; a frame before
    // the first key gives 0.
    return after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin()) - 1;
}

void TimelineTrack::sample(double frame, float out[3]) const {
    const size_t index = keyAt(frame);
    const TimelineKey& from = keys[index];
    const bool held = property == TimelineProperty::Visible || property == TimelineProperty::Frame;
    // Before the first key and after the last, the nearest key's value holds.
    if (held || index + 1 >= keys.size() || frame <= from.frame) {
        std::copy(from.value, from.value + 3, out);
        return;
    }
    const TimelineKey& to = keys[index + 1];
    const double span = static_cast<double>(to.frame - from.frame);
    // Keys on 10 and 20 with values 0 and 100 give t 0.5 at frame 15 and, on a linear curve, the
    // value 50. The curve is that of the key being approached, and it may pass 1, so the value can
    // overshoot.
    const float t = static_cast<float>((frame - from.frame) / span);
    const float eased = TimelineData::applyEase(to.ease, to.easeParameter, t);
    for (int i = 0; i < 3; ++i) {
        out[i] = from.value[i] + (to.value[i] - from.value[i]) * eased;
    }
}

const TimelineAnimation* TimelineData::findAnimation(const std::string& name) const {
    for (const TimelineAnimation& animation : animations) {
        if (animation.name == name) {
            return &animation;
        }
    }
    return nullptr;
}

bool TimelineData::isRootTrack(const TimelineTrack& track) const {
    return !track.hasTag || (rootHasTag && track.tag == rootTag);
}

float TimelineData::applyEase(TimelineEase ease, float parameter, float t) {
    // The ends are pinned, as the action layer's eases pin them, so a stretch always lands
    // exactly on its key.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
    case TimelineEase::Linear:
        return t;
    case TimelineEase::In:
        return EaseIn::curve(t, parameter);
    case TimelineEase::SineIn:
        return EaseSineIn::curve(t);
    case TimelineEase::SineOut:
        return EaseSineOut::curve(t);
    case TimelineEase::ElasticOut:
        return EaseElasticOut::curve(t, parameter);
    case TimelineEase::BounceIn:
        return EaseBounceIn::curve(t);
    case TimelineEase::BounceOut:
        return EaseBounceOut::curve(t);
    case TimelineEase::BackOut:
        return EaseBackOut::curve(t);
    }
    return t;
}
