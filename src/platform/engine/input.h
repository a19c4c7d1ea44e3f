#pragma once
// Keyboard keys and their per-frame state. Front-ends and the runner press and release keys
// between frames; components read them.
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

enum class Key {
  Escape,
  Delete,
  Space,
  Return,
  Tab,
  W,
  A,
  S,
  D,
  E,
  F,
  Q,
  R,
  Z,
  X,
  C,
  M,
  P,
  B,
  LeftShift,
  LeftControl,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Count
};
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key k);

class Input {
 public:
  bool getKeyDown(Key k) const { return down_[idx(k)]; }
  bool getKey(Key k) const { return held_[idx(k)]; }
  bool getKeyUp(Key k) const { return up_[idx(k)]; }
  // Front-ends and the runner press and release keys between frames.
  void press(Key k);
  void release(Key k);
  void endFrame();  // edges last one frame

 private:
  static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
  bool down_[static_cast<int>(Key::Count)] = {};
  bool held_[static_cast<int>(Key::Count)] = {};
  bool up_[static_cast<int>(Key::Count)] = {};
};

}  // namespace engine
