/*
 * Casts a ray down from each direct child of the decorations' parent and adds the child to the
 * list of the tile it hits. It also keeps its own list of them and switches off the shadows of
 * their renderers, hidden ones included. Without a parent it only clears that list.
 */
#include "Gameplay/Hexagon/Graph/EnvironmentObjects.h"

#include "Core/Utils/Constants.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

void EnvironmentObjects::Start() {
  EnvObjects.clear();
  engine::Object* parent = EnvParent.Get();
  if (!parent) return;
  engine::Physics& physics = world().Service<engine::Physics>();
  physics.SyncTransforms();
  for (engine::Transform* child : parent->transform().children()) {
    engine::Object& deco = child->gameObject();
    engine::RaycastHit hit;
    // Starting one unit up lets a decoration whose pivot is level with the tile's top still meet
    // the tile from above.
    engine::Vector3 from = child->position() + engine::Vector3::Up();
    if (physics.Raycast(from, engine::Vector3::Down(), hit, 100, HexLayer) &&
        hit.collider->gameObject().CompareTag(Constants::TagHexPlatform))
      if (auto* tile = hit.collider->gameObject().GetComponent<HexNodeBehaviour>()) tile->EnvObjects.emplace_back(&deco);
    // A decoration that stands over no tile is still listed and still loses its shadows.
    EnvObjects.emplace_back(&deco);
    for (engine::MeshRenderer* r : deco.GetComponentsInChildren<engine::MeshRenderer>(true)) {
      r->shadowCastingMode = engine::ShadowCasting::Off;
      r->receiveShadows = false;
    }
  }
}

}  // namespace Quorvane
