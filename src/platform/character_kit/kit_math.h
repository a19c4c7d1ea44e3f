#pragma once
// Small interpolation helpers shared by the character kit and the components that drive it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/math.h"

namespace kit {

// Moves `current` toward `target` by at most `maxDelta`, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// a + b, held at the int range's ends instead of overflowing (damage doubling, ammo counts).
inline int saturatingAdd(int a, int b) {
  const std::int64_t sum = std::int64_t{a} + b;
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

inline float lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

inline engine::Vec3 lerp(const engine::Vec3& a, const engine::Vec3& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * t;
}

inline float dot(const engine::Quat& a, const engine::Quat& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The angle in degrees between two rotations.
inline float angleBetween(const engine::Quat& a, const engine::Quat& b) {
  float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
  return 2.0f * std::acos(d) * 57.29577951f;
}

// Spherical interpolation along the shorter arc; `t` is kept within 0..1.
inline engine::Quat slerp(const engine::Quat& from, const engine::Quat& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  engine::Quat a = from.normalized();
  engine::Quat b = to.normalized();
  float d = dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa = 1 - t, wb = t;
  if (d < 0.9995f) {  // close rotations fall back to a normalized lerp, which is exact enough
    float theta = std::acos(d);
    float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return engine::Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
      .normalized();
}

}  // namespace kit
