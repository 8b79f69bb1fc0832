#pragma once
// Clips what is below its object to the object's rectangle: parts outside are not drawn and cannot be hit
// (the viewport of a scroll view). The object's own graphics are not clipped by it.
#include "engine/core/Component.h"

namespace Engine {

class Mask final : public Component {};

} // namespace Engine
