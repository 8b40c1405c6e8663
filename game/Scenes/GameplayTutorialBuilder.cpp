#include "Scenes/GameplayTutorialBuilder.h"

#include "Core/UI/SoftCutoutDriver.h"
#include "Core/UI/UiFactory.h"
#include "Gameplay/UI/DragPanel/CardHandBuilder.h"
#include "TutorialSystem/GameplayTutorialPanel.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/cutout_image.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

GameplayTutorialPanel& GameplayTutorialBuilder::Build(engine::Scene& scene) {
  engine::RectTransform& canvas = UiFactory::Canvas(scene, "TutorialCanvas", kSortingOrder);

  engine::RectTransform& dim = UiFactory::Stretch(canvas, "Dimmer");
  auto& image = dim.gameObject().AddComponent<engine::CutoutImage>();
  image.raycastTarget = false;  // presses go through to the hand's cards
  auto& driver = dim.gameObject().AddComponent<SoftCutoutDriver>();
  driver.dimmerImage = &image;
  driver.canvas = canvas.gameObject().GetComponent<engine::Canvas>();
  driver.dimmer = kDimmer;

  // The hand's parent stands on the canvas's bottom edge, like the cards, so the rest position is
  // the first card's place whatever the screen's shape.
  engine::RectTransform& layer = UiFactory::Rect(canvas, "HandLayer", {0.5f, 0}, {0, 0}, {1080, 1920});
  layer.setPivot({0.5f, 0});
  engine::Vector2 card = CardHandBuilder::CardCentre(0);
  engine::RectTransform& hand = UiFactory::Rect(layer, "Hand", {0.5f, 0}, {card.x, card.y + 20}, {130, 130});
  hand.setPivot({0.5f, 1});  // the fingertip is the point it shows
  UiFactory::Image(hand, engine::Color::White(), UiFactory::Icon(hand, "hand")).raycastTarget = false;
  hand.gameObject().SetActive(false);

  auto& panel = scene.CreateObject("GameplayTutorialPanel").AddComponent<GameplayTutorialPanel>();
  panel.Hand = &hand;
  panel.TutorialCanvas = &canvas.gameObject();
  canvas.gameObject().SetActive(false);
  return panel;
}

}  // namespace Quorvane
