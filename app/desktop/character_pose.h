#pragma once
// A low-poly humanoid of boxes, posed by what the character is doing. Poses are made in the
// character's own space: feet on y = 0, facing +z, `height` tall. No GL here.
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

enum class CharacterState { Idle, Walk, Run, Shoot, Hit, Die };

const char* stateName(CharacterState s);

struct HumanoidColors {
  glm::vec4 skin{0.85f, 0.68f, 0.55f, 1};
  glm::vec4 shirt{0.30f, 0.36f, 0.24f, 1};
  glm::vec4 trousers{0.22f, 0.25f, 0.18f, 1};
  glm::vec4 boots{0.12f, 0.11f, 0.10f, 1};
  glm::vec4 helmet{0.26f, 0.30f, 0.20f, 1};
  bool wearsHelmet = true;
  bool carriesRifle = true;
};

struct BodyPart {
  glm::mat4 transform;  // the unit box to the part, in the character's space
  glm::vec4 color;
};

// `t` is seconds since the state began (walk and run cycles loop, shoot recoils once a fire
// interval, hit flinches, die falls over and stays down).
std::vector<BodyPart> posedHumanoid(CharacterState state, float t, float height,
                                    const HumanoidColors& colors);

// What a character is doing, from what can be seen of it: dead, lately hurt, firing, moving
// (faster than `runSpeed` is a run).
struct StateInputs {
  bool dead = false;
  float sinceHurt = 1e9f;  // seconds since hit points last fell
  float sinceShot = 1e9f;  // seconds since it last attacked
  float speed = 0;         // metres per second over the ground
  float runSpeed = 4;
};
CharacterState stateFrom(const StateInputs& in);

}  // namespace desktop
