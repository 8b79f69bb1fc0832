#pragma once
// A wait for the animation an animator is playing now, for routines and tasks:
//   co_await WaitForAnimation(animator, 0);
// It notes the layer's current state when made and resumes once the animator has left that state or the state
// has played to its end (normalised time 1). An animator whose object is inactive (it would never advance)
// writes "アニメーションが非アクティブ!! " and the object's name on the error log and ends the wait; so does a
// destroyed or missing animator, without the line.
#include "engine/routine/Routine.h"

namespace Engine {
class Animator;
}

Engine::WaitUntil WaitForAnimation(Engine::Animator* animator, int layerNo);
