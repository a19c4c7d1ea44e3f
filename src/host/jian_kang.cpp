#include "host/jian_kang.h"

void JianKang::start() {
  invoke("DownHealth", kNoticeSeconds);
}

void JianKang::DownHealth() {
  engine().loadScene("start");
}

namespace {
const engine::Registration<JianKang> reg("JianKang", [](auto& t) {
  t.op("DownHealth", &JianKang::DownHealth);
});
}
