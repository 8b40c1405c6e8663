#pragma once
#include <vector>

namespace engine {

class World;

// Phone haptics on a desktop: a plugged-in game controller rumbles, otherwise nothing happens. Every
// request is recorded so tests can see what the game asked for.
class Haptics {
 public:
  enum class Effect { SelectionTap, MediumImpact };

  explicit Haptics(World& world);
  ~Haptics();

  void SelectionTap() { Play(Effect::SelectionTap); }
  void MediumImpact() { Play(Effect::MediumImpact); }
  const std::vector<Effect>& played() const { return played_; }
  // Tests keep the controller out of it.
  void setRumbleEnabled(bool on) { rumble_ = on; }

 private:
  void Play(Effect effect);
  std::vector<Effect> played_;
  bool rumble_ = true;
  bool initialised_ = false;
};

}  // namespace engine
