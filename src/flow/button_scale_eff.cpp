/*
 * Steps the button's scale from the Pulse routine, while fixedUpdate watches the x scale and flips
 * the shared isAdd flag at the bounds. Enabling prepares the Animator, switches it off and starts
 * the routine. The routine ends at the first step that finds the time scale other than 1, after
 * switching that Animator on.
 */
#include "flow/button_scale_eff.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

// The Animator must be prepared and off before Pulse starts, since Pulse may switch it on at its
// very first step.
void ButtonScaleEff::onEnable() {
  setUpAnimation();
  checkBounds();
  startRoutine(Pulse());
}

void ButtonScaleEff::setUpAnimation() {
  animator = getComponent<engine::Animator>();
  if (!animator) {
    engine().logError("ButtonScaleEff: no Animator on this object to hand the pulse over to");
    return;
  }
  // Unscaled time keeps the animation moving at time scale 0, when game time stands still.
  animator->unscaledTime = true;
  if (engine().hasResource(kPreparedAnimation))
    animator->controller = engine::Resource{kPreparedAnimation};
  else
    engine().logError(std::string("ButtonScaleEff: prepared animation ") + kPreparedAnimation +
                      " not found");
  animator->setEnabled(false);
}

// Equal bounds are rejected too, and both values are replaced together: 2.0 and 1.5 become 1.0 and
// 1.4.
void ButtonScaleEff::checkBounds() {
  if (scaleStartValue < scaleEndValue) return;
  engine().logError("缩放参数错误，请重新设置");
  scaleStartValue = 1.0f;
  scaleEndValue = 1.4f;
}

engine::Routine ButtonScaleEff::Pulse() {
  while (true) {
    if (engine().timeScale() != 1.0f) {
      if (engine::Animator* a = animator.get()) a->setEnabled(true);
      co_return;
    }
    // At the default bounds one way takes about 40 steps, (1.4 - 1.0) / 0.01. The turn comes from
    // fixedUpdate, so the scale can pass a bound slightly before it reverses.
    const float step = isAdd ? kStep : -kStep;
    const engine::Vec3& s = transform().localScale();
    transform().setLocalScale({s.x + step, s.y + step, s.z + step});
    // scaleCD of game time, cut short when the speed changes: a wait of game time alone would
    // never end at time scale 0, and the hand-over must come at the next step.
    const double until = engine().time().time + scaleCD;
    engine::Engine* e = &engine();
    co_await engine::waitUntil([e, until] {
      return e->timeScale() != 1.0f || e->time().time + engine::kTimeEpsilon >= until;
    });
  }
}

// The direction turns on the x scale only.
void ButtonScaleEff::fixedUpdate() {
  const float x = transform().localScale().x;
  if (isAdd && x >= scaleEndValue) {
    isAdd = false;
    return;
  }
  if (!isAdd && x <= scaleStartValue) isAdd = true;
}

void registerButtonScaleEff(engine::TypeRegistry& registry) {
  registry.add<ButtonScaleEff>("ButtonScaleEff", [](auto& t) {
    t.field("scaleStartValue", &ButtonScaleEff::scaleStartValue, "smallest scale of the pulse");
    t.field("scaleEndValue", &ButtonScaleEff::scaleEndValue, "largest scale of the pulse");
    t.field("scaleCD", &ButtonScaleEff::scaleCD, "seconds of game time between two steps");
    t.field("animator", &ButtonScaleEff::animator,
            "animation player taken over when not at speed 1");
    t.field("isAdd", &ButtonScaleEff::isAdd, "the pulse grows");
  });
}

}  // namespace game
