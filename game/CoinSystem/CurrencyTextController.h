#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Text;
}

namespace Quorvane {

struct GameData;

// A menu counter of one currency, with the count-up that reward particles drive: each arriving
// particle adds a share, and the last one lands on the exact total.
class CurrencyTextController : public engine::Component {
 public:
  engine::Handle<engine::Text> _text;
  // Particles that arrive during one count-up; 0 counts as 1.
  int _attractionCount = 1;

  void Awake() override { SetText(); }
  // Shows the amount in the save.
  void SetText();
  // Prepares a count-up for an amount already added to the save.
  void UpdateStartingAmount(int addAmount);
  // The same, then shows the amount before the reward.
  void SetTextToStartingAmount(int addAmount);
  // One particle arrived.
  void ShowIncrease();

  int startingAmount() const { return _startingAmount; }

 protected:
  virtual int Amount(const GameData& data) const = 0;

 private:
  int Saved() const;
  void Show(int value);

  std::string _stringBuilder;
  int _startingAmount = 0;
  int _increaseAmount = 0;
  int _attractionCounter = 0;
};

}  // namespace Quorvane
