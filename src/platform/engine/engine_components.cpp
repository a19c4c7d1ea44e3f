/*
 * Hands one type registry to a register function for each kind of component, one after another, so
 * a single call covers them all. The functions are declared here by hand and defined elsewhere;
 * nothing is stored in between, and the registry is the only thing they are given.
 */
#include "platform/engine/engine_components.h"

#include "platform/engine/type_registry.h"

namespace engine {
// These declarations must match the definitions in name, namespace and parameter, or the calls
// below fail at link time.
void registerCollider(engine::TypeRegistry& registry);
void registerAnimator(engine::TypeRegistry& registry);
void registerAudioSource(engine::TypeRegistry& registry);
void registerReverbZone(engine::TypeRegistry& registry);
void registerButton(engine::TypeRegistry& registry);
void registerCamera(engine::TypeRegistry& registry);
void registerGuiTexture(engine::TypeRegistry& registry);
void registerImage(engine::TypeRegistry& registry);
void registerLayoutGroup(engine::TypeRegistry& registry);
void registerMotionBlur(engine::TypeRegistry& registry);
void registerParticleSystem(engine::TypeRegistry& registry);
void registerRectTransform(engine::TypeRegistry& registry);
void registerScrollRect(engine::TypeRegistry& registry);
void registerText(engine::TypeRegistry& registry);
void registerUiTween(engine::TypeRegistry& registry);
void registerNavMeshSettings(engine::TypeRegistry& registry);
void registerFillTween(engine::TypeRegistry& registry);
void registerLight(engine::TypeRegistry& registry);
void registerMeshRenderer(engine::TypeRegistry& registry);
void registerSceneEnvironment(engine::TypeRegistry& registry);
void registerTerrain(engine::TypeRegistry& registry);
}  // namespace engine

namespace engine {

// A new component kind needs both a declaration above and a call here: with the declaration alone
// the program still builds, but this function never registers the kind.
void registerEngineComponents(engine::TypeRegistry& registry) {
  // Calls run in the order written; an exception from one leaves the later ones uncalled.
  registerCollider(registry);
  registerAnimator(registry);
  registerAudioSource(registry);
  registerReverbZone(registry);
  registerButton(registry);
  registerCamera(registry);
  registerGuiTexture(registry);
  registerImage(registry);
  registerLayoutGroup(registry);
  registerMotionBlur(registry);
  registerParticleSystem(registry);
  registerRectTransform(registry);
  registerScrollRect(registry);
  registerText(registry);
  registerUiTween(registry);
  registerNavMeshSettings(registry);
  registerFillTween(registry);
  registerLight(registry);
  registerMeshRenderer(registry);
  registerSceneEnvironment(registry);
  registerTerrain(registry);
}

}  // namespace engine
