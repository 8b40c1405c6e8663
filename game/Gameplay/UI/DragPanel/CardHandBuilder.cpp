/*
 * Creates the widgets of the card hand and connects them to the components that run it. Build
 * makes the hand area, the next card preview and one object holding both the hand and the drag
 * controller, then adds the cards through MakeCard. The hand and the drag controller refer to each
 * other, and the hand also holds the cards and the preview. Units are not dealt here: the cards
 * stay without one until UnitCardsManager::Start.
 */
#include "Gameplay/UI/DragPanel/CardHandBuilder.h"

#include "Core/Utils/Constants.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/UI/DragPanel/NextUnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "Core/UI/UiFactory.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

constexpr float kPanelHeight = 440;
// A card centred at 300 and 220 high spans 190 to 410, inside the panel's 440.
constexpr float kCardY = 300;
constexpr engine::Vector2 kCardSize{180, 220};

// The frame and the UnitCard share the root object. The thumbnail, icon and mask ignore raycasts
// so that a press over them still reaches the frame beneath.
UnitCard& MakeCard(engine::RectTransform& panel, int index) {
  engine::RectTransform& rect =
      UiFactory::Rect(panel, "UnitCard" + std::to_string(index), {0.5f, 0}, CardHandBuilder::CardCentre(index), kCardSize);
  engine::Image& frame = UiFactory::Image(rect, engine::Color::FromBytes(70, 96, 140), UiFactory::Rounded(rect, 18));
  engine::RectTransform& thumbRect = UiFactory::Rect(rect, "Thumbnail", {0.5f, 0.6f}, {0, 0}, {130, 120});
  engine::Image& thumb = UiFactory::Image(thumbRect, engine::Color::White());
  thumb.raycastTarget = false;
  engine::RectTransform& iconRect = UiFactory::Rect(rect, "ResourceIcon", {0.25f, 0.12f}, {0, 0}, {40, 40});
  engine::Image& icon = UiFactory::Image(iconRect, engine::Color::FromBytes(190, 120, 230), UiFactory::Rounded(iconRect, 20));
  icon.raycastTarget = false;
  engine::RectTransform& costRect = UiFactory::Rect(rect, "Cost", {0.6f, 0.12f}, {0, 0}, {100, 44});
  engine::Text& cost = UiFactory::Label(costRect, "", 34, engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  engine::RectTransform& maskRect = UiFactory::Stretch(rect, "GrayscaleMask");
  engine::Image& mask = UiFactory::Image(maskRect, engine::Color(0.15f, 0.15f, 0.15f, 0.6f), UiFactory::Rounded(maskRect, 18));
  mask.raycastTarget = false;
  // Starts hidden, because ShowMask swaps in the grey sprites only when it finds the mask
  // inactive.
  maskRect.gameObject().SetActive(false);

  // Added before the UnitCard, whose Awake searches this object for a canvas when the field is
  // unset and takes the rectangle's current position as the card's home.
  auto& canvas = rect.gameObject().AddComponent<engine::Canvas>();
  auto& card = rect.gameObject().AddComponent<UnitCard>();
  card._canvasCmp = canvas;
  card._cardFrameImage = frame;
  card._thumbnailImage = thumb;
  card._resourceIcon = icon;
  card._costAmount = cost;
  card._grayscaleMask = maskRect.gameObject();
  card._normalResourceIcon = icon.sprite();
  // Both icon states use the same sprite, so the greyed look of the icon comes from the mask drawn
  // over the card.
  card._grayedOutResourceIcon = icon.sprite();
  card._grayedOutFrame = frame.sprite();
  return card;
}

}  // namespace

// The hand area sits on the canvas's bottom edge, so its cards' places there are the canvas's too.
engine::Vector2 CardHandBuilder::CardCentre(int index) {
  // The step is 200, a card's width of 180 plus a gap of 20. With the shift of 40 below, indices 0
  // to 3 land at x -200, 0, 200 and 400.
  float x = -240 + 180 * static_cast<float>(index) + 20 * static_cast<float>(index);
  return {x + 40, kCardY};
}

CardHandBuilder::Built CardHandBuilder::Build(engine::Scene& scene, engine::RectTransform& hud) {
  Built built;
  engine::RectTransform& panel = UiFactory::Rect(hud, "CardDragPanel", {0.5f, 0}, {0, kPanelHeight / 2}, {1080, kPanelHeight});
  engine::Image& shade = UiFactory::Image(panel, engine::Color(0.05f, 0.08f, 0.12f, 0.55f));
  // Lets pointer hits on the bare hand area pass through the shade.
  shade.raycastTarget = false;

  // Spans x -495 to -385, left of the first card, which begins at -290.
  engine::RectTransform& previewRect = UiFactory::Rect(panel, "NextUnitCard", {0.5f, 0}, {-440, kCardY - 40}, {110, 140});
  engine::Image& previewFrame = UiFactory::Image(previewRect, engine::Color::FromBytes(60, 80, 110), UiFactory::Rounded(previewRect, 12));
  engine::RectTransform& previewThumbRect = UiFactory::Rect(previewRect, "Thumbnail", {0.5f, 0.5f}, {0, 0}, {80, 80});
  engine::Image& previewThumb = UiFactory::Image(previewThumbRect, engine::Color::White());
  auto& preview = previewRect.gameObject().AddComponent<NextUnitCard>();
  preview._cardFrameImage = previewFrame;
  preview._thumbnailImage = previewThumb;

  engine::Object& handObject = scene.CreateObject("UnitCardsManager");
  auto& drag = handObject.AddComponent<UnitDragController>();
  auto& hand = handObject.AddComponent<UnitCardsManager>();
  // The drag controller takes its canvas from hud itself, so hud must be the object that carries
  // it.
  drag._gameplayCanvas = hud.gameObject().GetComponent<engine::Canvas>();
  drag._cardDragPanel = panel;
  drag._unitLayer = engine::Layers::Mask(Constants::LayerPlayerBattleUnit, Constants::LayerPlayerBaseUnit,
                                         Constants::LayerPlayerStructureUnit, Constants::LayerAIBattleUnit,
                                         Constants::LayerAIBaseUnit, Constants::LayerAIStructureUnit);
  drag._unitCardsManager = hand;
  hand._unitDragController = drag;
  hand._nextUnitCard = preview;
  // Cards are added from left to right, and Start deals to them in this order.
  for (int i = 0; i < HandSize; ++i) hand._unitCards.push_back(MakeCard(panel, i));
  built.hand = &hand;
  built.drag = &drag;
  return built;
}

}  // namespace Quorvane
