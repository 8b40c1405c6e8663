#pragma once
#include <string>

#include <memory>

#include "engine/async/task.h"
#include "engine/audio/audio_clip.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/subscription.h"

namespace engine {
class CanvasGroup;
class Object;
class RectTransform;
class Text;
template <class T>
class Broker;
}  // namespace engine

namespace Quorvane {

class BattleSceneBuilder;
class OpponentPanel;
struct GameStartEvent;
struct MapBakeCompleteEvent;

// Covers the battle while the map loads: shows both badges, asks for the map and, once its graphs
// are ready and the opponent has been shown for a moment, closes and starts the match.
class FindOpponentOverlay : public engine::Component, public engine::Injectable {
 public:
  static constexpr const char* kFoundTitle = "Opponent Found!";
  static constexpr const char* kCannotStartTitle = "The match could not start";
  // How long the failure stays on screen before the menus come back.
  static constexpr float kCannotStartTime = 2.5f;

  static inline std::string SelectedName;
  static inline int SelectedLevelText = 0;
  static inline engine::Sprite SelectedSprite;
  static constexpr float kBattleMusicVolume = 0.3f;
  static constexpr float kFeeFadeSeconds = 0.5f;

  std::shared_ptr<engine::AudioClip> OpponentFoundFx;
  engine::Handle<OpponentPanel> AIPanel, PlayerPanel;
  engine::Handle<engine::Object> SearchPanel;
  // Circles _centerPoint while the search runs.
  engine::Handle<engine::RectTransform> SearchingImage;
  engine::Handle<engine::CanvasGroup> EntryFeeCV;
  engine::Handle<engine::Text> EntryFeeText;
  engine::Handle<engine::Text> _titleText;
  // Radians per second.
  float _rotationSpeed = 3;
  float _minWaitTime = 1;
  float _showAITime = 1.5f;
  float _circleRadius = 100;
  engine::Handle<engine::RectTransform> _centerPoint;
  engine::Vector2 _orbitOffset{50, 0};
  engine::Sprite _playerSprite;

  void Construct(const engine::Resolver& resolver) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnMapBakeComplete(const MapBakeCompleteEvent&);
  bool HasStartedGame() const { return _started; }
  bool CouldNotStart() const { return _cannotStart; }

 private:
  engine::Task<> WaitAndCloseOverlayAsync();
  engine::Task<> WatchMapLoadAsync();
  // Shows the failure, gives the fee back and returns to the menus; no match is started or scored.
  void CannotStart(const std::string& problem);
  engine::Task<> ReturnToMenuAsync();

  engine::Handle<BattleSceneBuilder> _battleSceneBuilder;
  engine::Broker<GameStartEvent>* _gameStartPublisher = nullptr;
  engine::DisposableBag _subscription;
  float _angle = 0;
  bool _revealing = false;
  bool _started = false;
  bool _cannotStart = false;
};

}  // namespace Quorvane
