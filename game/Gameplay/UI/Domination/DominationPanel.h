#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Object;
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvane {

// HUD element: both sides' tile counts, a crown on the leader (the player keeps it on a tie) and
// two opposed bars whose horizontal scales are the sides' shares of the territory.
class DominationPanel : public engine::Component {
 public:
  engine::Handle<engine::Object> PlayerCrown;
  engine::Handle<engine::Object> EnemyCrown;
  engine::Handle<engine::Text> PlayerCountText;
  engine::Handle<engine::Text> EnemyCountText;
  engine::Handle<engine::RectTransform> PlayerProgress;
  engine::Handle<engine::RectTransform> EnemyProgress;

  // playerPercentage is the player's share of the counted tiles, 0..1; anything else (NaN when no
  // tile is counted yet) is clamped, NaN showing an even split.
  void SetData(float playerPercentage, int playerHex, int enemyHex);
  // The same from the two counts alone.
  void SetCounts(int playerHex, int enemyHex);

  float PlayerShare() const { return share_; }

  // The panel's widgets under parent (a canvas rectangle), wired into a new panel.
  static DominationPanel& Create(engine::RectTransform& parent);

 private:
  float share_ = 0.5f;
};

}  // namespace Quorvane
