/*
 * start() schedules DownHealth by name, and DownHealth loads the next scene; no channel is
 * consulted and no language is stored.
 */
#include "host/jian_kang.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void JianKang::start() {
  invoke("DownHealth", kNoticeSeconds);
}

void JianKang::DownHealth() {
  engine().loadScene("start");
}

void registerJianKang(engine::TypeRegistry& registry) {
  registry.add<JianKang>("JianKang", [](auto& t) { t.op("DownHealth", &JianKang::DownHealth); });
}

}  // namespace game
