/*
 * Builds an object with the opponent component through the resolver and gives it its brain and
 * deck before handing it out; the map comes later, through the component's Initialize.
 */
#include "Gameplay/AI/AIFactory.h"

#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/AI/AIBrainBehaviour.h"
#include "engine/core/object.h"

namespace Quorvane {

engine::Handle<AIBrainBehaviour> AIFactory::Create(std::shared_ptr<const AIBrain> brainAssetRef,
                                                   const UnitRoster& roster) const {
  if (!brainAssetRef) return {};
  engine::Object& object = _resolver.Instantiate(
      engine::Template{"AIBrain", [](engine::Object& root) { root.AddComponent<AIBrainBehaviour>(); }});
  AIBrainBehaviour* brain = object.GetComponent<AIBrainBehaviour>();
  if (brain) brain->SetBrain(std::move(brainAssetRef), roster);
  return brain;
}

}  // namespace Quorvane
