/*
 * Passes the host's reward message on to the bridge's event, and polls the reset key each frame.
 * The object is marked to survive scene loads, so a message can still find it after the scene
 * changes.
 */
#include "host/reward_node.h"

#include "host/constant.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"

namespace game {

void RewardNode::start() {
  engine().dontDestroyOnLoad(&object());
}

void RewardNode::update() {
  // The flag is tested first, so with it off the key is not even read.
  if (allowDeveloperReset && engine().input().getKeyDown(engine::Key::Delete))
    engine().prefs().deleteAll();
}

void RewardNode::RewardSuccess(const std::string& /*ignored*/) {
  engine().log("RewardSuccess");
  if (Constant* c = Constant::instance(engine()).get())
    c->rewardEvent.invoke();
  else
    engine().logError("RewardNode: no Constant bridge is registered");
}

void registerRewardNode(engine::TypeRegistry& registry) {
  registry.add<RewardNode>("RewardNode", [](auto& t) {
    t.field("allowDeveloperReset", &RewardNode::allowDeveloperReset,
            "the Delete key erases every stored preference (developer builds only)");
    t.op("RewardSuccess", &RewardNode::RewardSuccess);
  });
}

}  // namespace game
