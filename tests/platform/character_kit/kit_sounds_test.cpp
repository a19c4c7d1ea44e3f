// The kit's sounds as the trace records them: where each comes from (its source, or a point in
// the world) and when it plays, for the components that play them by themselves.
#include <gtest/gtest.h>

#include <string>

#include "fake_player.h"
#include "platform/character_kit/door.h"
#include "platform/character_kit/engine_sound.h"
#include "platform/character_kit/explosive.h"
#include "platform/character_kit/health_pickup.h"
#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_sounds.h"
#include "platform/character_kit/progress_sound.h"
#include "platform/character_kit/vehicle.h"
#include "platform/engine/widgets/animator.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/image.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class KitSoundsTest : public ::testing::Test {
 protected:
  // Records of one-shots of `clip`, as "object" each.
  std::vector<std::string> played(const std::string& clip) {
    std::vector<std::string> from;
    for (const auto& r : e.trace().records())
      if (r.kind == "audio.one_shot")
        if (const auto* c = std::get_if<std::string>(r.find("clip")); c && *c == clip)
          from.push_back(std::get<std::string>(*r.find("object")));
    return from;
  }
  engine::Engine e;
};

TEST_F(KitSoundsTest, ASoundComesFromTheObjectsEnabledSourceElseFromItsPlace) {
  engine::Object& o = e.createObject("Crate");
  auto& source = o.addComponent<engine::AudioSource>();
  source.setEnabled(false);
  auto& c = o.addComponent<kit::Explosive>();
  kit::playSound(c, engine::AudioClip{"a"});
  source.setEnabled(true);
  kit::playSound(c, engine::AudioClip{"b"});
  kit::playSound(c, engine::AudioClip{});
  // Both reach the output; the trace names the object either way.
  EXPECT_EQ(played("a"), std::vector<std::string>{"Crate"});
  EXPECT_EQ(played("b"), std::vector<std::string>{"Crate"});
}

TEST_F(KitSoundsTest, PickupsAndBlastsSoundOnceWhereTheyHappen) {
  engine::Object& player = e.createObject("Player");
  player.addComponent<kit_test::FakePlayer>().hitPoints = 50;
  auto& pack = e.createObject("HealthPack").addComponent<kit::HealthPickup>();
  pack.PickUpItem(&player);
  auto& barrel = e.createObject("Barrel").addComponent<kit::Explosive>();
  barrel.hitPoints = 10;
  barrel.ApplyDamage(20);
  barrel.ApplyDamage(20);  // already gone off
  EXPECT_EQ(played("pickups/health"), std::vector<std::string>{"HealthPack"});
  EXPECT_EQ(played("world/explosion"), std::vector<std::string>{"Barrel"});
}

TEST_F(KitSoundsTest, AGateSoundsWhenItStartsToOpen) {
  engine::Object& gate = e.createObject("Gate");
  auto& anim = gate.addComponent<engine::Animator>();
  anim.setEnabled(false);
  gate.addComponent<kit::Door>();
  e.step(kFrame);
  EXPECT_TRUE(played("world/gate_open").empty());
  anim.setEnabled(true);
  for (int i = 0; i < 5; ++i) e.step(kFrame);
  EXPECT_EQ(played("world/gate_open").size(), 1u);
}

TEST_F(KitSoundsTest, ACharacterCriesOutWhenHitAtMostSoOftenAndOnceWhenItDies) {
  engine::Object& o = e.createObject("Enemy");
  auto& npc = o.addComponent<kit::NPCAI>();
  npc.factionNum = 2;
  o.addComponent<kit::NPCSounds>();
  e.step(kFrame);
  npc.ApplyDamage(10);
  e.step(kFrame);
  npc.ApplyDamage(10);  // 1/60 s later: inside the pain interval
  e.step(kFrame);
  for (int i = 0; i < 40; ++i) e.step(kFrame);
  npc.ApplyDamage(10);
  e.step(kFrame);
  npc.ApplyDamage(500);
  for (int i = 0; i < 5; ++i) e.step(kFrame);
  EXPECT_EQ(played("npc/pain").size(), 2u);
  EXPECT_EQ(played("npc/die").size(), 1u);
  o.getComponent<kit::NPCSounds>()->Shot();
  o.getComponent<kit::NPCSounds>()->Alert();
  EXPECT_EQ(played("npc/fire").size(), 1u);
  EXPECT_EQ(played("npc/alert").size(), 1u);
}

TEST_F(KitSoundsTest, AFillingBarTicksEachTenthAndChimesWhenFull) {
  auto& bar = e.createObject("Bar").addComponent<engine::Image>();
  engine::Object& zone = e.createObject("HackZone");
  auto& sound = zone.addComponent<kit::ProgressSound>();
  sound.bar = &bar;
  struct Step {
    float fill;
    std::size_t ticks, dones;
  } steps[] = {{0.05f, 0, 0}, {0.1f, 1, 0},  {0.15f, 1, 0}, {0.35f, 2, 0}, {0, 2, 0},
               {0.12f, 3, 0}, {0.95f, 4, 0}, {1, 4, 1},     {1, 4, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.fill);
    bar.setFillAmount(s.fill);
    e.step(kFrame);
    EXPECT_EQ(played("world/hack_progress").size(), s.ticks);
    EXPECT_EQ(played("world/hack_done").size(), s.dones);
  }
}

// The hack gate switches its zone off in the frame the bar fills: the chime still comes.
TEST_F(KitSoundsTest, TheChimeComesWhenTheZoneGoesOffWithTheBarFull) {
  auto& bar = e.createObject("Bar").addComponent<engine::Image>();
  engine::Object& zone = e.createObject("HackZone");
  zone.addComponent<kit::ProgressSound>().bar = &bar;
  bar.setFillAmount(0.5f);
  e.step(kFrame);
  bar.setFillAmount(1);
  zone.setActive(false);
  EXPECT_EQ(played("world/hack_done").size(), 1u);
}

}  // namespace

namespace {

// The car's hum: from getting in until getting out, its pitch following the speed. (The car
// itself is not driven here: its own frame step would find no driver and let go.)
TEST_F(KitSoundsTest, TheEngineHumsWhileDrivenHigherWithSpeed) {
  engine::Object& o = e.createObject("Car");
  auto& car = o.addComponent<kit::Vehicle>();
  auto& sound = o.addComponent<kit::EngineSound>();
  e.step(kFrame);
  auto* hum = o.getComponent<engine::AudioSource>();
  ASSERT_NE(hum, nullptr);
  EXPECT_FALSE(hum->isPlaying());
  car.occupied = true;
  sound.update();
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_TRUE(hum->loop);
  EXPECT_EQ(played("world/car_start"), std::vector<std::string>{"Car"});
  EXPECT_FLOAT_EQ(hum->pitch, 0.7f);
  car.speed = -car.maxSpeed / 2;  // reversing counts as speed too
  sound.update();
  EXPECT_FLOAT_EQ(hum->pitch, 1.35f);
  car.speed = car.maxSpeed * 3;
  sound.update();
  EXPECT_FLOAT_EQ(hum->pitch, 2.0f);
  car.occupied = false;
  sound.update();
  EXPECT_FALSE(hum->isPlaying());
}

}  // namespace
