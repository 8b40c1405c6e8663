#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvane {

// Both sides' resource for this match, with the player's amount on a label and the progress of the
// player's next income as a bar. Earning and spending are done by others through the two fields;
// the spenders check the cost first.
class GameResourceManager : public engine::Component {
 public:
  float PlayerResourceAmount = 0;
  float AIResourceAmount = 0;
  engine::Handle<engine::RectTransform> ProgressRect;
  engine::Handle<engine::Text> CurrentRes;

  // Progress towards the player's next income, as the bar's horizontal scale.
  void UpdateProgress(float percentage);

  // "{0:0.##}": up to two decimals without trailing zeros.
  static std::string FormatAmount(float amount);
  // Whether the label would change: amounts closer than a relative millionth read as equal.
  static bool SameAmount(float a, float b);

  void Awake() override;
  void Update() override;

 private:
  void WriteLabel();

  float _lastDisplayedAmount = 0;
};

}  // namespace Quorvane
