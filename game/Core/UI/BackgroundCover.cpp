/*
 * Fits a background picture to the screen and swaps it for another through a partial fade.
 * SetImage either replaces the sprite at once or fades the image down, and the end of that fade
 * puts in the new sprite, refits it with AdjustBackground and fades back up. Both fades live in
 * _fadeTween, so killing it stops whichever one is running.
 */
#include "Core/UI/BackgroundCover.h"

#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void BackgroundCover::Awake() {
  _rectTransform = GetComponent<engine::RectTransform>();
  _image = GetComponent<engine::Image>();
}

void BackgroundCover::AdjustBackground() {
  engine::Image* image = _image.Get();
  engine::RectTransform* rt = _rectTransform.Get();
  if (!image || !rt || !image->sprite()) return;
  rt->setAnchors({0, 0}, {1, 1});
  rt->setPivot({0.5f, 0.5f});
  rt->setAnchoredPosition({0, 0});
  rt->setOffsetMin({-Padding, -Padding});
  rt->setOffsetMax({Padding, Padding});
  engine::Vector2 screen = world().Service<engine::CanvasSystem>().screenSize();
  engine::Vector2 size = image->sprite().pixelSize;
  // A zero screen or picture has no aspect to fit; leave the scale alone.
  if (screen.x <= 0 || screen.y <= 0 || size.x <= 0 || size.y <= 0) return;
  float screenAspect = screen.x / screen.y;
  float spriteAspect = size.x / size.y;
  // Dividing the larger aspect by the smaller keeps the scale at 1 or more. A 1080 by 1920 screen
  // has aspect 0.5625, so a square picture gets 1 / 0.5625, about 1.78.
  float s = screenAspect > spriteAspect ? screenAspect / spriteAspect : spriteAspect / screenAspect;
  transform().setLocalScale({s, s, s});
}

void BackgroundCover::FadeAlpha(float to, float duration) {
  engine::Handle<engine::Image> image = _image;
  _fadeTween = engine::TweenManager::Of(world())
                   .To([image] { return image ? image->alpha() : 0.0f; },
                       [image](float a) {
                         if (auto* i = image.Get()) i->setAlpha(a);
                       },
                       to, duration)
                   .SetEase(FadeEase)
                   .SetLink(gameObject());
}

void BackgroundCover::SetImage(engine::Sprite img, bool isInstant) {
  // Covers a call that arrives before Awake has looked up the image.
  if (!_image) _image = GetComponent<engine::Image>();
  engine::Image* image = _image.Get();
  if (!image) return;
  if (isInstant) {
    image->setSprite(std::move(img));
    return;
  }
  _fadeTween.Kill();
  // Length of each fade, down and up: a FadeDuration of 0.35 gives about 0.114 seconds apiece.
  float half = FadeDuration * 0.325f;
  FadeAlpha(0.7f, half);
  engine::Handle<BackgroundCover> self(this);
  _fadeTween.OnComplete([self, img = std::move(img), half]() mutable {
    BackgroundCover* cover = self.Get();
    if (!cover) return;
    if (auto* i = cover->_image.Get()) i->setSprite(img);
    cover->AdjustBackground();
    cover->FadeAlpha(1.0f, half);
  });
}

}  // namespace Quorvane
