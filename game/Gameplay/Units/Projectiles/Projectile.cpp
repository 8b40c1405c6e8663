/*
 * Carries a shot from its launch to its hit and then hands it back to its pool. After SetTarget,
 * either SetHitDetails or SetHitWallDetails must be called, as together they replace what the last
 * flight left behind. Update chooses where to aim, Move advances the shot and OnReached deals the
 * damage. What the blast needs from the shooter's component is copied at launch, so it can still
 * go off once the shooter is gone.
 */
#include "Gameplay/Units/Projectiles/Projectile.h"

#include "Core/AudioManager.h"
#include "Core/Utils/Constants.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Units/Projectiles/ArcProjectile.h"
#include "Gameplay/Units/Projectiles/AreaDamage.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "engine/core/world.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

namespace {

// Stays silent when the clip is null or no AudioManager exists.
void PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
  if (clip && AudioManager::Instance) AudioManager::Instance->PlayOneShot(clip, Projectile::kSoundVolume);
}

}  // namespace

Projectile::Projectile(Quorvane::ProjectileProps props)
    : Id(props.Id), DoesHaveFxOnReached(props.DoesHaveFxOnReached), FxKey(props.FxKey),
      _projectileProps(std::move(props)) {}

engine::Template Projectile::MakeTemplate(const Quorvane::ProjectileProps& props) {
  // Made outside the lambda, so this runs once per template and not once per shot.
  auto look = engine::MakeMaterial("Projectile", props.IsArc ? engine::Color(0.45f, 0.4f, 0.35f, 1) : engine::Color(1, 0.85f, 0.3f, 1));
  auto shadowLook = engine::MakeMaterial("ProjectileShadow", engine::Color(0, 0, 0, 0.3f), true);
  return {props.Id, [props, look, shadowLook](engine::Object& root) {
            root.setTag(Constants::TagProjectile);
            // The shadow is the first child: the flight finds it there.
            engine::Object& shadow = root.scene().CreateObject("BlobShadow", &root.transform());
            shadow.transform().setLocalScale({0.35f, 0.02f, 0.35f});
            shadow.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder, shadowLook).depthBias = 0.05f;
            engine::Object& model = root.scene().CreateObject("Model", &root.transform());
            model.transform().setLocalScale(engine::Vector3::One() * (props.IsArc ? 0.45f : 0.3f));
            model.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Sphere, look);
            // Both arms become a Projectile&, so the sounds below are set the same way for either
            // kind.
            Projectile& projectile = props.IsArc ? root.AddComponent<ArcProjectile>(props) : root.AddComponent<Projectile>(props);
            auto& audio = root.world().Service<engine::AudioSystem>();
            projectile.HitSound = audio.Clip("hit");
            projectile.AreaDamage = audio.Clip("blast");
          }};
}

void Projectile::Awake() {
  // A shot without children simply has no shadow, and PutShadowUnder then does nothing.
  if (transform().childCount() > 0) _blobShadow = &transform().GetChild(0).gameObject();
}

void Projectile::SetPool(ProjectilePool* pool) { _pool = pool; }

void Projectile::SetTarget(UnitHandle owner, engine::Object& target, bool canAreaDamage,
                           Quorvane::AreaDamage* areaDamageCmp, bool isPlayerTeam) {
  _owner = owner;
  _target = &target;
  _canAreaDamage = canAreaDamage;
  _areaDamageCmp = areaDamageCmp;
  // OnReached goes by this flag and the mask copied below, not by the component, which may vanish
  // with its shooter during the flight.
  _hasAreaDamageCmp = areaDamageCmp != nullptr;
  if (areaDamageCmp) _areaDamageMask = areaDamageCmp->_damageLayerMask;
  _isPlayerTeam = isPlayerTeam;
  // Kept as the aim for a target that dies or disappears on the way.
  _targetPos = target.transform().position();
}

void Projectile::SetHitDetails(UnitHandle targetUnit, float damage, float areaDamage, float areaRadius) {
  _targetUnit = targetUnit;
  // A reused shot may have flown at a wall last time; a flag left set would send this hit to the
  // wall branch.
  _isHittingWall = false;
  _hexNode = nullptr;
  _damage = damage;
  _areaRadius = areaRadius;
  _areaDamage = areaDamage;
}

void Projectile::SetHitWallDetails(HexNodeBehaviour& hexNode, int wallIndex, float damage, float areaDamage,
                                   float areaRadius) {
  _hexNode = &hexNode;
  // The counterpart of SetHitDetails: the unit of an earlier flight is dropped so that only the
  // wall is hit.
  _targetUnit = nullptr;
  _isHittingWall = true;
  _wallIndex = wallIndex;
  _damage = damage;
  _areaRadius = areaRadius;
  _areaDamage = areaDamage;
}

void Projectile::Update() {
  engine::Object* target = _target.Get();
  bool gone = !target || !target->activeInHierarchy();
  // Death is known only for targets with an IMapUnit; others count as gone once destroyed or
  // inactive.
  if (!gone)
    if (IMapUnit* unit = target->GetComponent<IMapUnit>()) gone = unit->CurrentState() == State::Dead;
  // A target that died or vanished is replaced by where it stood at launch, without an effect.
  if (gone)
    Move(_targetPos, false);
  else
    Move(target->transform().position(), true);
}

void Projectile::Move(engine::Vector3 position, bool canSpawnFxOnReach) {
  const engine::Vector3 aim = position + engine::Vector3{0, kAimLift, 0};
  const engine::Vector3 from = transform().position();
  const engine::Vector3 toAim = aim - from;
  const float remaining = toAim.Magnitude();
  const float step = _projectileProps.Speed * world().time().deltaTime();
  // The first case stops the shot from overshooting and avoids dividing by zero when it is already
  // at the aim. With 4 remaining, a step of 1 covers a quarter of toAim, and a step of 5 lands on
  // the aim.
  const engine::Vector3 next = step >= remaining ? aim : from + toAim * (step / remaining);
  transform().setPosition(next);
  PutShadowUnder(next);
  // Has to stay the last call, because OnReached may release or destroy this shot.
  if ((aim - next).Magnitude() < kReachDistance) OnReached(canSpawnFxOnReach);
}

void Projectile::PutShadowUnder(engine::Vector3 position) {
  // Set in world space at a fixed height, so the shadow does not rise with the shot.
  if (engine::Object* shadow = _blobShadow.Get()) shadow->transform().setPosition({position.x, kShadowHeight, position.z});
}

void Projectile::OnReached(bool canSpawnFxOnReach) {
  const engine::Vector3 here = transform().position();
  if (canSpawnFxOnReach && DoesHaveFxOnReached)
    if (Quorvane::FxPool* fx = FxPool.Get()) fx->Spawn(FxKey, here, engine::Quaternion::Identity());
  // The blast comes on top of the direct hit: with area damage 5 and damage 20, an enemy target
  // inside the radius is hit for 5 and then for 20. It may also remove the target, which is why
  // the handles are read only afterwards.
  if (_canAreaDamage && _hasAreaDamageCmp) {
    // Within this class the plain name AreaDamage is the blast sound, so the component type needs
    // its namespace.
    Quorvane::AreaDamage::Explode(world(), _areaDamageMask, _owner, here, _areaDamage, _areaRadius, _isPlayerTeam);
    PlaySound(AreaDamage);
  }
  if (_isHittingWall) {
    // The tile may have gone with its map while the shot flew.
    if (HexNodeBehaviour* tile = _hexNode.Get()) {
      tile->HitWall(_wallIndex, _damage);
      PlaySound(HitSound);
    }
  } else if (IMapUnit* unit = _targetUnit.Get()) {
    unit->GetHit(_owner, _damage);
    PlaySound(HitSound);
  }
  // The shot is given up here, so nothing may use it afterwards. One without a living pool is
  // destroyed instead.
  if (ProjectilePool* pool = _pool.Get())
    pool->Release(this);
  else
    world().Destroy(gameObject());
}

}  // namespace Quorvane
