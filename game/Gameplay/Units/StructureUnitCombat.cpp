// A placed building's targets, turning, shots, damage, health bar and destruction, and its stop at
// the end of the match.
#include <cmath>

#include "Core/AudioManager.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/Units/Animations/StructureUnitAnimationController.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "Gameplay/Units/Projectiles/AreaDamage.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitParts.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/tween/ease.h"
#include "engine/tween/motion.h"

namespace Quorvane {

// Both target fields change together, so an empty handle clears them both. The state is left
// alone: AttackStateMachine picks the new target up on its next step. shouldWorkImmediately has no
// effect on a building.
void StructureUnit::SetTargetUnit(UnitHandle targetUnit, bool /*shouldWorkImmediately*/) {
  _targetUnit = targetUnit;
  IMapUnit* unit = targetUnit.Get();
  _targetTransform = unit ? &unit->gameObject() : nullptr;
}

engine::Task<> StructureUnit::SetAvailableForTargetAssignmentAsync() {
  co_await engine::Delay(kTargetCoolOff, _gameStopCts.Token());
  _shouldSkipInTargetFindingManager = false;
}

void StructureUnit::FaceTarget() {
  IMapUnit* target = _targetUnit.Get();
  if (!target) return;
  // Height is dropped so the building turns about the vertical only. Within 0.1 units horizontally
  // (0.01 squared) there is no usable direction and the rotation stays. The Slerp closes a share
  // of the remaining angle: a 0.02 s frame gives 10 * 0.02 = 0.2, a fifth of it.
  engine::Vector3 d = target->transform().position() - transform().position();
  if (d.x * d.x + d.z * d.z > 0.01f) {
    engine::Quaternion look = engine::Quaternion::LookRotation({d.x, 0, d.z});
    transform().setRotation(
        engine::Quaternion::Slerp(transform().rotation(), look, 10 * world().time().deltaTime()));
  }
  // Only the building turns; its ground plate keeps lying as it was laid.
  if (transform().childCount() > 0) transform().GetChild(0).setRotation(_initialGroundPaddingRot);
}

engine::SphereCollider* StructureUnit::TriggerSphere() { return OwnPart(_sphereCollider); }

void StructureUnit::SetIdleAnimation() {
  if (auto* anim = OwnPart(_animationController)) anim->Idle();
}

// Idle waits for a target in range and Attack times the shots; a Dead building falls to the
// default and does nothing. Range is tested only on the way from Idle to Attack. After that the
// target is held until its handle goes empty, Attack() finds it dead or OnUnitDestroy drops it.
void StructureUnit::AttackStateMachine(float deltaTime) {
  const auto& props = _structureUnitProps;
  switch (_currentState) {
    case State::Idle: {
      _currentAttackTime = 0;
      _isFirstAttackInAttackingLoop = true;
      IMapUnit* target = _targetUnit.Get();
      if (target && props.CanShoot &&
          engine::Vector3::Distance(target->transform().position(), transform().position()) <= props.Range)
        _currentState = State::Attack;
      break;
    }
    case State::Attack: {
      // The clock runs on during the cooldown, ahead of the check below. With an AttackCooldown of
      // 2, the clock and EndCooldown's delay therefore pass the same two seconds, and shots come
      // about 2 s apart instead of 4.
      _currentAttackTime += deltaTime;
      if (!_targetUnit) {
        _currentAttackTime = 0;
        SetIdleAnimation();
        _currentState = State::Idle;
        break;
      }
      if (_isInCooldown) break;
      if (auto* anim = OwnPart(_animationController)) anim->Attack();
      bool due;
      // The first shot waits only for the animation to reach its firing moment, later ones for the
      // full cooldown. With AttackStartTimeFromAnimation 0.4 and steps of 0.25 s, the clock reads
      // 0.25, then 0.5, and the second step fires.
      if (_isFirstAttackInAttackingLoop) {
        due = _currentAttackTime >= props.AttackStartTimeFromAnimation + _lastAttackTime;
        if (due) _isFirstAttackInAttackingLoop = false;
      } else {
        due = _currentAttackTime >= props.AttackCooldown + _lastAttackTime;
      }
      if (!due) break;
      // Reset before Attack(), so the next wait is counted from this try whether or not a
      // projectile came out of it.
      _lastAttackTime = 0;
      _currentAttackTime = 0;
      Attack();
      break;
    }
    default:
      break;
  }
}

void StructureUnit::DropTarget() {
  _targetUnit.Reset();
  _targetTransform.Reset();
}

void StructureUnit::Attack() {
  IMapUnit* target = _targetUnit.Get();
  if (target && target->CurrentState() != State::Dead) {
    engine::Vector3 t = target->transform().position();
    // Without a projectile point the shot leaves from the building's own position.
    engine::Object* muzzle = OwnPart(_projectilePoint);
    engine::Vector3 m = muzzle ? muzzle->transform().position() : transform().position();
    engine::Vector3 flat{t.x - m.x, 0, t.z - m.z};
    StructureShot shot;
    shot.ProjectileKey = _structureUnitProps.ProjectileAssetReference;
    shot.Muzzle = m;
    // The shot is aimed level. A target straight above or below the muzzle leaves a zero vector
    // with no direction to look along, hence the identity rotation.
    shot.Rotation = flat.SqrMagnitude() > 0 ? engine::Quaternion::LookRotation(flat) : engine::Quaternion::Identity();
    shot.Target = _targetUnit;
    shot.CanAreaDamage = _structureUnitProps.CanAreaDamage;
    shot.Damage = _structureUnitProps.DamageAt(_currentLevel);
    shot.AreaDamage = _structureUnitProps.AreaDamage;
    shot.AreaRadius = _structureUnitProps.AreaRadius;
    // A shot the pool cannot serve starts no cooldown: the next try comes a cooldown later.
    if (!_links.Shoot(*this, shot, _isPlayer, OwnPart(_areaDamage))) return;
  } else {
    DropTarget();
    _currentState = State::Idle;
    SetIdleAnimation();
  }
  // Reached after a served shot and also after a dead target was dropped, so a new target found in
  // the meantime waits out this cooldown as well.
  EndCooldown().TiedTo(_gameStopCts.Token()).Forget();
}

engine::Task<> StructureUnit::EndCooldown() {
  _isInCooldown = true;
  co_await engine::Delay(_structureUnitProps.AttackCooldown, _gameStopCts.Token());
  _isInCooldown = false;
}

void StructureUnit::OnUnitDestroy(const Events::UnitDestroyEvent& e) {
  // A target from a former life, or one already gone, counts as destroyed too.
  IMapUnit* unit = e.Unit.Get();
  bool lost = !unit || e.Unit.LifeOf() == _targetUnit.LifeOf() || (_targetUnit.Raw() && !_targetUnit);
  if (!lost) return;
  DropTarget();
  // The target is dropped even when this building is dead, but the state must stay Dead: going
  // back to Idle would replace the death animation and let DestroyStructure run again.
  if (_currentState == State::Dead) return;
  _currentState = State::Idle;
  SetIdleAnimation();
}

void StructureUnit::OnGameWon(const GameWonEvent&) {
  _isGameEnded = true;
  // Dead survives the end of the match, because DestroyStructure relies on it to run once for a
  // building that is already sinking.
  if (_currentState != State::Dead) _currentState = State::Idle;
  if (auto* anim = OwnPart(_animationController)) anim->ResetAnim();
}

void StructureUnit::OnGameLost(const GameLostEvent&) {
  _isGameEnded = true;
  if (_currentState != State::Dead) _currentState = State::Idle;
  if (auto* anim = OwnPart(_animationController)) anim->ResetAnim();
}

void StructureUnit::SetHealthBarShown(bool on) {
  if (auto* bar = HealthBar.Get()) bar->gameObject().SetActive(on);
}

void StructureUnit::GetHit(UnitHandle /*attacker*/, float damage) {
  // A new source per hit: the hide pending from the previous hit is cancelled with the old one.
  _healthBarCts = std::make_unique<engine::CancellationSource>();
  CurrentHealth -= damage;
  Quorvane::HealthBar* bar = HealthBar.Get();
  if (CurrentHealth <= 0) {
    // Cleared before DestroyStructure publishes the destroy event, so a listener asking for
    // Points() finds no attack spots here.
    _points.clear();
    DestroyStructure();
    SetHealthBarShown(true);
    if (bar) bar->Die(_currentLevel, _isPlayer, false, engine::Vector3::Zero());
  } else {
    SetHealthBarShown(true);
    if (bar)
      bar->UpdateFill(CurrentHealth / _structureUnitProps.HealthAt(_currentLevel), _currentLevel, _isPlayer, true,
                      _healthBarOffset, false, engine::Vector3::Zero());
  }
  DisableHealthBar(_healthBarCts->Token()).Forget();
}

engine::Task<> StructureUnit::DisableHealthBar(engine::CancellationToken token) {
  co_await engine::Delay(kHealthBarHideDelay, token);
  SetHealthBarShown(false);
}

void StructureUnit::DestroyStructure() {
  // Further lethal hits end here. Without this a second one would publish the event again, start a
  // second sink and return the building to its pool twice.
  if (_currentState == State::Dead) return;
  // The sink owns the position from here; a drop still running would fight it.
  _dropCts.Cancel();
  if (AudioManager* audio = AudioManager::Instance) audio->PlayOneShot(DestroySound, kSoundVolume);
  if (auto* sphere = OwnPart(_sphereCollider)) sphere->setEnabled(false);
  HexNodeBehaviour* node = _placedHexNode.Get();
  // Entries whose unit is already gone are swept out along with this building.
  if (node) std::erase_if(node->UnitsOnHex, [this](const UnitHandle& u) { return u.Raw() == this || !u; });
  // Set before the event goes out, so listeners see a Dead unit that has already left its tile's
  // list, and this building's own OnUnitDestroy keeps the state.
  _currentState = State::Dead;
  if (auto* anim = OwnPart(_animationController)) anim->Die();
  if (_unitDestroyEventPublisher) _unitDestroyEventPublisher->Publish(Events::UnitDestroyEvent{UnitHandle(this)});
  if (node) node->RemoveStructureFromGraph(_isPlayer);
  if (FxPool* fx = _fxPool.Get())
    fx->Spawn(kDestroyFx, transform().position() - engine::Vector3(0, 1, 0), engine::Quaternion::Identity());

  // Sink, then back to the pool; the shake plays meanwhile around where the building stands.
  engine::Transform& t = transform();
  engine::Vector3 local = t.localPosition();
  // The motion outlives this call, so it holds a handle, not a bare pointer, and checks it before
  // the return to the pool.
  engine::Handle<StructureUnit> self(this);
  // The sink drives only y, from 1 down to -2 for instance, while the shakes drive x and z, so the
  // three motions never write the same axis.
  engine::Motion::Create(local.y, local.y - kSinkDepth, kSinkSeconds)
      .WithEase(engine::Ease::Linear)
      .WithWorld(world())
      .WithOnComplete([self] {
        if (StructureUnit* s = self.Get()) s->ReturnToPool();
      })
      .BindToLocalPositionY(t);
  engine::Motion::Shake::Create(local.x, 0.1f, 0.23f).WithFrequency(-5).WithWorld(world()).BindToLocalPositionX(t);
  engine::Motion::Shake::Create(local.z, 0.1f, 0.23f).WithFrequency(-5).WithWorld(world()).BindToLocalPositionZ(t);
}

void StructureUnit::ReturnToPool() {
  // The key joins side and id: id "7" gives "Player7" or "AI7". It depends on _isPlayer still
  // holding the side the building was taken for.
  const std::string key = std::string(_isPlayer ? "Player" : "AI") + _id;
  if (StructureUnitLinks::ReturnStructureUnit(key, *this)) return;
  // Without its pool the building still leaves the map.
  engine::Log::Warning("[StructureUnit] {0} found no pool {1} to return to", name(), key);
  gameObject().SetActive(false);
}

}  // namespace Quorvane
