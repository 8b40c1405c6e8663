#pragma once
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {

class RectTransform;

// Tweens of a UI rectangle. The rectangle is the target (KillTweensOf(&rect)) and the tween ends
// quietly with its object.
namespace RectTweens {
Tween AnchorPos(RectTransform& rect, Vector2 end, float duration);
}  // namespace RectTweens

}  // namespace engine
