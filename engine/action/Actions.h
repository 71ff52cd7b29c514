// Actions: everything a node can do over time, in one include.
//
// What the module does: a node runs actions (Node::runAction); the ActionManager steps
// them once a frame, in frame step 3. Interval actions change a property over a duration
// (MoveBy, MoveTo, JumpBy, ScaleBy, ScaleTo, RotateBy, RotateTo, FadeTo, FadeIn, FadeOut,
// DelayTime), instants act at once (Place, Show, Hide, CallFunc, RemoveSelf), composites
// arrange other actions (Sequence, Spawn, Repeat, RepeatForever) and eases bend an interval
// action's progress along a curve (EaseIn, EaseSineIn, EaseSineOut, EaseElasticOut,
// EaseBounceIn, EaseBounceOut, EaseBackOut, all on ActionEase).
//
// Decisions a reader must know:
// - Time is carried, never dropped. Each interval action keeps its elapsed time in double
//   precision; composites do not step their parts but place them in time with
//   FiniteTimeAction::updateAtTime(seconds), handing on exact seconds. A sequence or a
//   repeat that crosses from one part (or round) into the next in a step finishes the
//   first (update(1), stop()), starts the next (startWithTarget) and gives it the leftover
//   in the same step. Ends within Action::TIME_EPSILON (10 µs) of the time count as reached,
//   so 24 steps of 1/60 s end a 0.24 s + 0.16 s sequence, and never 23 or 25.
// - Instants in a composite run on the step their time is reached, exactly once: parts
//   and rounds only move forward, even when an overshooting ease hands a composite an
//   earlier time. The last part of a sequence, the last round of a repeat and the longest
//   parts of a spawn stay current until their composite stops, so an ease that swings past
//   the end (back out, elastic) swings them too.
// - A part starts when its time comes, not when the composite is run: a MoveTo second in
//   a sequence moves from where the first part left the node.
// - Moves stack: MoveBy and JumpBy add only the change since the position they last set,
//   so two of them on one node both apply. MoveTo, ScaleTo, RotateTo and FadeTo blend to an
//   absolute value and land on it exactly.
// - The game's own curves are ActionInterval subclasses overriding startWithTarget and
//   update(t); they run in composites and under eases like the built-in ones.
// - reverse() gives the action that undoes this one, played forwards: MoveBy, JumpBy,
//   ScaleBy, RotateBy, FadeIn/FadeOut, Show/Hide, DelayTime, the composites (null when a
//   part has none) and the eases (the curve mirrored in time). It is null where the way back
//   depends on the state the action found: MoveTo, ScaleTo, RotateTo, FadeTo, Place,
//   CallFunc, RemoveSelf.
// - clone() copies what an action does, deeply (a clone shares no part with the
//   original), but neither its progress nor its tag.
// - create() returns an autoreleased action, or null for bad input (a null inner action,
//   an empty list, a nonsensical parameter); running null is ignored, so a bad action
//   never crashes the game. A negative duration counts as 0.
// - One action instance runs in one place at a time; to run the same thing on two nodes,
//   clone it.
#pragma once

#include "engine/action/Action.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionManager.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseBackOut.h"
#include "engine/action/EaseBounceIn.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/EaseElasticOut.h"
#include "engine/action/EaseIn.h"
#include "engine/action/EaseSineIn.h"
#include "engine/action/EaseSineOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/Hide.h"
#include "engine/action/JumpBy.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Place.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/RotateTo.h"
#include "engine/action/ScaleBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Show.h"
#include "engine/action/Spawn.h"
