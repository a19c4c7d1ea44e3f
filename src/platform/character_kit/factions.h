#pragma once
// Sides in a fight. Faction 1 is the player's: its characters fight every other faction, and
// every other faction fights them and the player. Characters of two other factions leave each
// other alone.
namespace kit {

inline constexpr int kPlayerFaction = 1;

inline bool hostile(int a, int b) {
  return (a == kPlayerFaction) != (b == kPlayerFaction);
}

}  // namespace kit
