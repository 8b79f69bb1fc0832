/*
 * Zeroes the frame times and count and restores scale 1, leaving the fixed step and the in-frame
 * flag alone.
 */
#include "engine/base/Time.h"

namespace Engine {

void Time::Reset() {
    deltaTime_ = 0;
    unscaledDeltaTime_ = 0;
    time_ = 0;
    unscaledTime_ = 0;
    frameCount_ = 0;
    timeScale_ = 1;
}

} // namespace Engine
