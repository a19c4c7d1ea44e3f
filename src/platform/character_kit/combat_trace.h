#pragma once
// The trace records of fights, named once here so components and scenarios agree on them.
//   npc.state    {npc, from, to}                    a character's behaviour changed state
//   npc.shot     {npc, target, hit, damage, melee}  it attacked; `hit` names what the shot hit
//                                                   ("" for a miss), `damage` what it dealt
//   npc.damaged  {npc, amount, hitPoints}           a character took damage
//   npc.death    {npc, byPlayer}                    a character died
//   blast.hit    {object, damage}                   an explosion hurt a damageable thing
//   npc.role     {npc, role}                        its squad engaged and gave it a role
//   npc.cover    {npc, x, z, low}                   it set off for a spot of cover
#include <string_view>

namespace kit::combat_trace {

inline constexpr std::string_view kState = "npc.state";
inline constexpr std::string_view kShot = "npc.shot";
inline constexpr std::string_view kDamaged = "npc.damaged";
inline constexpr std::string_view kDeath = "npc.death";
inline constexpr std::string_view kBlast = "blast.hit";
inline constexpr std::string_view kRole = "npc.role";
inline constexpr std::string_view kCover = "npc.cover";

}  // namespace kit::combat_trace
