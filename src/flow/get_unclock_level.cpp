/*
 * Mirrors per-level unlock values from the preferences store and turns them into lock images,
 * enabled buttons and new unlocks. A level counts as open when its stored value equals its own
 * number, and CheckLevels is where that test is made. The operations that unlock something write
 * the store first and then call CheckLevels, so the fields and locks follow from what was saved.
 * Tables of member pointers let loops reach the separately named fields by level number.
 */
#include "flow/get_unclock_level.h"

#include <array>

#include "host/constant.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"

namespace game {

engine::EngineLocal<engine::Ref<GetUnclockLevel>> GetUnclockLevel::Instance;

namespace {

using U = GetUnclockLevel;
// For levels 2 to 10 this is 10 - 2 + 1 = 9. A table with too few entries would still compile and
// end in null member pointers, so all three must grow along with the range.
constexpr std::size_t kKeyedLevels = U::kLastKeyedLevel - U::kFirstKeyedLevel + 1;

// Per level 2..10, in level order: the button, the store key and the value last read.
constexpr std::array<engine::Ref<engine::Button> U::*, kKeyedLevels> kButtons{
    &U::Button_Level_2, &U::Button_Level_3, &U::Button_Level_4,
    &U::Button_Level_5, &U::Button_Level_6, &U::Button_Level_7,
    &U::Button_Level_8, &U::Button_Level_9, &U::Button_Level_10};
constexpr std::array<std::string U::*, kKeyedLevels> kKeys{
    &U::level_name2, &U::level_name3, &U::level_name4, &U::level_name5, &U::level_name6,
    &U::level_name7, &U::level_name8, &U::level_name9, &U::level_name10};
constexpr std::array<int U::*, kKeyedLevels> kValues{&U::level2, &U::level3, &U::level4,
                                                     &U::level5, &U::level6, &U::level7,
                                                     &U::level8, &U::level9, &U::level10};

// Level 2 maps to 0 and level 10 to 8. The range is not checked, so callers must stay within the
// keyed levels.
std::size_t slot(int level) {
  return static_cast<std::size_t>(level - U::kFirstKeyedLevel);
}

}  // namespace
void registerGetUnclockLevel(engine::TypeRegistry& registry) {
  registry.add<GetUnclockLevel>("GetUnclockLevel", [](auto& t) {
    for (int k = U::kFirstKeyedLevel; k <= U::kLastKeyedLevel; ++k)
      t.field("Button_Level_" + std::to_string(k), kButtons[slot(k)]);
    t.field("LevelLocks", &U::LevelLocks, "lock images; element k - 1 covers level k");
    for (int k = U::kFirstKeyedLevel; k <= U::kLastKeyedLevel; ++k)
      t.field("level_name" + std::to_string(k), kKeys[slot(k)], "store key of this level");
    for (int k = U::kFirstKeyedLevel; k <= U::kLastKeyedLevel; ++k)
      t.field("level" + std::to_string(k), kValues[slot(k)], "unlock value last read");
    t.field("LevelsUnlocked", &U::LevelsUnlocked);
    t.op("CheckLevels", &U::CheckLevels);
    t.op("RewardComplete", &U::RewardComplete);
    t.op("UnlockedAllLevels", &U::UnlockedAllLevels);
    t.op("UnlockNextByVideo", &U::UnlockNextByVideo);
  });
}
namespace {}  // namespace

engine::Ref<engine::Button>& GetUnclockLevel::buttonOf(int level) {
  return this->*kButtons[slot(level)];
}
std::string& GetUnclockLevel::keyOf(int level) {
  return this->*kKeys[slot(level)];
}
int& GetUnclockLevel::valueOf(int level) {
  return this->*kValues[slot(level)];
}

void GetUnclockLevel::awake() {
  // Set in awake, before start runs, and overwritten by each screen that loads, so the reference
  // follows the latest one.
  Instance(engine()) = this;
}

void GetUnclockLevel::start() {
  if (!LevelLocks.empty() && LevelLocks[0]) LevelLocks[0]->setActive(false);  // level 1 is open
  CheckLevels();
}

// A missing key keeps the value read last time, so the copies only ever follow the store.
void GetUnclockLevel::CheckLevels() {
  engine::Prefs& prefs = engine().prefs();
  for (int k = kFirstKeyedLevel; k <= kLastKeyedLevel; ++k)
    valueOf(k) = prefs.getInt(keyOf(k), valueOf(k));
  // Going upward leaves the highest open level in the store: values 2, 3, 0, 5 write 2, then 3,
  // then 5. With no match the stored number is left alone.
  for (int k = kFirstKeyedLevel; k <= kLastLockedLevel; ++k) {
    if (valueOf(k) != k) continue;
    hideLock(k);
    prefs.setInt(kLevelsUnlockedKey, k);
  }
}

void GetUnclockLevel::hideLock(int level) {
  // Level 2 uses element 1. A short list or an empty element is skipped, so a scene may leave
  // locks out.
  std::size_t index = static_cast<std::size_t>(level - 1);
  if (index < LevelLocks.size() && LevelLocks[index]) LevelLocks[index]->setActive(false);
}

// The value has to be the level's own number to open its lock: 3 under the key of level 3 hides
// that lock, 1 does not.
void GetUnclockLevel::UnlockLevels(const std::string& key, int value) {
  engine().prefs().setInt(key, value);
  CheckLevels();
}

void GetUnclockLevel::RewardComplete() {
  engine::Prefs& prefs = engine().prefs();
  int a = prefs.getInt(kLevelsUnlockedKey, 1);
  // The field keeps the number from before the grant. With 3 stored, it becomes 3, button 4 is
  // enabled, and 4 goes under both the key of level 4 and the shared key. From 7 upward nothing is
  // granted or logged.
  LevelsUnlocked = a;
  if (a > kLastRewardedLevel - 1) return;
  if (a >= 1) {
    int next = a + 1;
    if (engine::Button* button = buttonOf(next).get()) button->interactable = true;
    prefs.setInt(keyOf(next), next);
    prefs.setInt(kLevelsUnlockedKey, next);
  }
  CheckLevels();
  analytics::logEvent(engine(), "ShowReward", "RewardGive", "RewardComplete");
}

// The grant may come after the player has left the screen: the unlock is still kept, written
// as RewardComplete writes it.
void GetUnclockLevel::UnlockNextByVideo() {
  Constant* c = Constant::instance(engine()).get();
  if (!c) {
    engine().logError("GetUnclockLevel: no Constant bridge is registered");
    return;
  }
  // The callback captures the engine, not this component, and looks the screen up when the grant
  // arrives. Without a screen there are no key fields to read, so the key name is built from the
  // level number.
  c->openVideo([e = &engine()] {
    if (GetUnclockLevel* screen = Instance(*e).get()) return screen->RewardComplete();
    engine::Prefs& prefs = e->prefs();
    const int a = prefs.getInt(kLevelsUnlockedKey, 1);
    if (a < 1 || a > kLastRewardedLevel - 1) return;
    prefs.setInt("level" + std::to_string(a + 1), a + 1);
    prefs.setInt(kLevelsUnlockedKey, a + 1);
  });
}

void GetUnclockLevel::UnlockedAllLevels() {
  for (int k = kFirstKeyedLevel; k <= kLastRewardedLevel; ++k) engine().prefs().setInt(keyOf(k), k);
  CheckLevels();
}

}  // namespace game
