#pragma once
// The names and numbers the game shares with its data, its progress store, the host and the
// ad service: written once here, used by name everywhere in code. The scene data that names
// them (a cleared panel's unlock key, a button's panel state or placement) is checked against
// these lists by ContentNames.* in the test suite.
#include <array>
#include <optional>
#include <string_view>

namespace game::names {

// ---- unlock keys ----
// Level N (2..10) is unlocked when the store holds N under its key; the keys are also the
// level scenes' names.
inline constexpr int kFirstKeyedLevel = 2;
inline constexpr int kLastKeyedLevel = 10;
inline constexpr std::array<std::string_view, 9> kUnlockKeys{
    "level2", "level3", "level4", "level5", "level6", "level7", "level8", "level9", "level10"};
// The highest level reached, as the level-select screen counts it.
inline constexpr std::string_view kLevelsUnlockedKey = "LevelsUnlocked";

// The key of level `level` (2..10).
constexpr std::string_view unlockKey(int level) {
  return kUnlockKeys.at(static_cast<std::size_t>(level - kFirstKeyedLevel));
}
// The level a key unlocks, or nothing for a name that is not an unlock key.
constexpr std::optional<int> levelOfUnlockKey(std::string_view key) {
  for (std::size_t i = 0; i < kUnlockKeys.size(); ++i)
    if (kUnlockKeys[i] == key) return static_cast<int>(i) + kFirstKeyedLevel;
  return std::nullopt;
}

// ---- panel states ----
// The screen situation reported to the host through the reward controller.
enum PanelState : int {
  kPanelMainMenu = 1,     // the "start" scene has started
  kPanelSettings = 2,     // the settings panel opens
  kPanelLevelSelect = 3,  // the "levelselect" scene has started
  kPanelLevelChosen = 4,  // a level is entered from the level list
  kPanelPlaying = 5,      // play begins in a level, or resumes after a pause
  kPanelPaused = 6,
  kPanelLevelOver = 7,  // the level-cleared or level-failed panel has just been shown
};
inline constexpr std::array<int, 7> kPanelStates{
    kPanelMainMenu, kPanelSettings, kPanelLevelSelect, kPanelLevelChosen,
    kPanelPlaying,  kPanelPaused,   kPanelLevelOver};

// ---- advert placements ----
// Indices the ad service maps to adverts; what each shows is the service's business.
enum AdPlacement : int {
  kAdMainMenu = 0,     // interstitial as the main menu wakes
  kAdMenuButton1 = 1,  // the menus' CallAds buttons
  kAdMenuButton2 = 2,
  kAdMenuButton3 = 3,
  kAdLevelWon = 4,      // the player's level end and the car's finish line
  kAdLevelOutcome = 5,  // the level outcome sequence's advert step
  kAdUnlockButton = 6,  // UnlockLevels buttons of the level select and the level panels
  kAdExitDialog = 7,
  kAdMainMenuBanner = 8,
};
inline constexpr std::array<int, 9> kAdPlacements{
    kAdMainMenu,     kAdMenuButton1,  kAdMenuButton2, kAdMenuButton3,   kAdLevelWon,
    kAdLevelOutcome, kAdUnlockButton, kAdExitDialog,  kAdMainMenuBanner};

// ---- difficulty ----
// The player's choice, kept under its key: it scales every level's own settings for normal.
inline constexpr std::string_view kDifficultyKey = "difficulty";
enum Difficulty : int { kEasy = 0, kNormal = 1, kHard = 2 };

}  // namespace game::names
