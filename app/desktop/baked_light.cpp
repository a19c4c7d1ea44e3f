/*
 * Gathers the lasting geometry and lights of a scene, fingerprints them, and stores, loads,
 * shrinks and samples the grid of light baked from them. The fingerprint ties a file to its scene:
 * saving writes the one held in the grid, and loading refuses a file whose fingerprint differs
 * from the caller's. Saving, loading, shrinking and sampling share one layout, with x running
 * fastest, then y, then z, and with two bytes per cell for sun and sky plus six more when there
 * are lamps. A change to that layout or to the lamp coding has to be made in all of them together.
 */
#include "baked_light.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/terrain.h"
#include "platform/engine/visual/light.h"
#include "platform/engine/visual/mesh_renderer.h"
#include "platform/engine/visual/scene_environment.h"

namespace desktop {
namespace {

// Bumped whenever the baker computes its cells differently: every shipped file goes stale.
constexpr std::uint64_t kBakerVersion = 4;
// Eight separate characters with no closing zero, so sizeof gives exactly the bytes written and
// compared.
constexpr char kMagic[8] = {'L', 'I', 'G', 'H', 'T', 'G', 'R', '1'};
// Past these a file is not one of ours, whatever it says (the baker makes at most a few million).
constexpr int kMostCellsAlong = 4096;
// Needed beside the limit per axis: 4096 cells along all three would be 2^36 cells, while this
// stops at 2^24, or 128 MiB unpacked with lamps.
constexpr std::size_t kMostCells = std::size_t{1} << 24;

// A running hash that depends on the order of what is fed in. Changing the mixing, or the order of
// the calls in lightFingerprint(), makes files already baked stale.
class Fingerprint {
 public:
  void word(std::uint64_t w) {
    h_ = (h_ ^ w) * 1099511628211ull;
    // A multiplication carries changes only towards the higher bits; this folds them back into the
    // lower ones.
    h_ ^= h_ >> 29;
  }
  // Rounded to thousandths, so 1.2341 and 1.2344 both give 1234 and tiny float noise does not make
  // a bake stale.
  void mm(float v) { word(static_cast<std::uint64_t>(std::llround(v * 1000.0f))); }
  void vec(glm::vec3 v) {
    mm(v.x);
    mm(v.y);
    mm(v.z);
  }
  void text(std::string_view s) {
    // The length goes first so that neighbouring texts cannot run together: "ab" then "c" differs
    // from "a" then "bc".
    word(s.size());
    // Through unsigned char, because plain char is signed on some platforms and bytes above 127
    // would then hash differently.
    for (const char c : s) word(static_cast<unsigned char>(c));
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

// Copies the value's bytes in the machine's own byte order. Fields are put one at a time, so no
// struct padding reaches the file.
template <typename T>
void put(std::string& out, T v) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  out.append(b, sizeof(T));
}

// Reads what put() wrote and moves `in` past it. When too few bytes are left it returns false and
// changes neither argument.
template <typename T>
bool take(std::string_view& in, T& v) {
  if (in.size() < sizeof(T)) return false;
  std::memcpy(&v, in.data(), sizeof(T));
  in.remove_prefix(sizeof(T));
  return true;
}

// Colliders that get a plain shape in the bake: triggers and character bodies are passed over,
// whatever undressed() says of them.
bool undressedStandIn(const engine::Collider& c) {
  return !c.isTrigger && !dynamic_cast<const engine::CharacterBody*>(&c) && undressed(c);
}

}  // namespace

// Walks the active roots and takes enabled components. Meshes, colliders and lamps must also stand
// for good, since a bake cannot follow what moves or goes away.
LightScene gatherLightScene(const engine::Engine& e, MaterialLibrary& materials) {
  LightScene s;
  bool standIns = true;
  if (auto* env = e.findComponent<engine::SceneEnvironment>(); env && env->enabled())
    standIns = env->standIns;
  bool sawSun = false, sawAmbient = false;
  for (engine::Object* root : e.roots()) {
    if (!root->activeInHierarchy()) continue;
    for (engine::Light* l : root->getComponentsInChildren<engine::Light>()) {
      if (!l->enabled()) continue;
      // The sun and the ambient light are taken wherever they hang; the test for standing for good
      // applies to lamps alone.
      const bool lamp = l->kind != "sun" && l->kind != "ambient";
      if (!lamp || standsForGood(l->object())) addLight(*l, s.lights, sawSun, sawAmbient);
    }
    for (engine::MeshRenderer* r : root->getComponentsInChildren<engine::MeshRenderer>())
      if (r->enabled() && standsForGood(r->object())) s.items.push_back(visualItem(*r, materials));
    for (engine::Collider* c : root->getComponentsInChildren<engine::Collider>()) {
      if (!c->enabled() || !standsForGood(c->object())) continue;
      if (const auto* terrain = dynamic_cast<const engine::Terrain*>(c)) {
        s.terrains.push_back(terrainItem(*terrain, materials));
      } else if (standIns && undressedStandIn(*c)) {
        DrawItem item;
        item.transform = colliderMatrix(*c, item.shape);
        item.standIn = true;
        s.items.push_back(std::move(item));
      }
    }
  }
  // A scene that sets an ambient light but no sun is lit without one. With neither, the sun keeps
  // the value it had.
  if (sawAmbient && !sawSun) s.lights.sun = glm::vec3(0);
  return s;
}

std::uint64_t lightFingerprint(const LightScene& scene) {
  Fingerprint f;
  f.word(kBakerVersion);
  for (const DrawItem& item : scene.items) {
    f.word(static_cast<std::uint64_t>(item.shape));
    f.text(item.model);
    // The four columns carry rotation, scale and position, so turning an item counts as much as
    // moving it.
    for (int c = 0; c < 4; ++c) f.vec(glm::vec3(item.transform[c]));
    // What decides whether it casts a shadow, and how much.
    f.word(item.material.color.a < 0.999f);
    // Glowing and unlit materials share one bit, so changing the colour of a glow does not make
    // the file stale.
    f.word(item.material.unlit || item.material.emission != glm::vec3(0));
    f.text(item.material.texture);
  }
  for (const TerrainItem& t : scene.terrains) {
    const engine::Heightfield& field = *t.field;
    f.word(static_cast<std::uint64_t>(field.columns));
    f.word(static_cast<std::uint64_t>(field.rows));
    f.mm(field.width);
    f.mm(field.depth);
    for (const float h : field.heights) f.mm(h);
    for (int c = 0; c < 4; ++c) f.vec(glm::vec3(t.transform[c]));
  }
  f.vec(scene.lights.toSun);
  // Only whether there is a sun: the grid stores the share of it that arrives, so its colour can
  // change without a new bake. Lamp colours are hashed in full below because their light itself is
  // stored.
  f.word(scene.lights.sun != glm::vec3(0));
  for (const LightSource& l : scene.lights.lights) {
    f.vec(l.position);
    f.vec(l.direction);
    f.vec(l.color);
    f.mm(l.range);
    f.mm(l.cosHalfAngle);
  }
  return f.value();
}

LightSample BakedLight::sample(glm::vec3 p) const {
  LightSample out;
  // An empty grid answers with the defaults: full sun and sky, no lamps.
  if (cells() == 0) return out;
  // Cell centres sit at origin + (i + 0.5) * cell; beyond the outer ones, open sky.
  const glm::vec3 g = (p - origin) / cell - 0.5f;
  // Wholly past the outer cells (or not a place at all): open sky, before any cell is named.
  if (!(g.x > -1 && g.y > -1 && g.z > -1 && g.x < static_cast<float>(size.x) &&
        g.y < static_cast<float>(size.y) && g.z < static_cast<float>(size.z)))
    return out;
  // With origin 0 and cells of 2 m, x = 4 gives g = 1.5, so lo is 1 and t is 0.5: cells 1 and 2
  // count half each.
  const glm::vec3 lo = glm::floor(g);
  const glm::vec3 t = g - lo;
  const bool withLamps = !lamps.empty();
  float sun = 0, sky = 0;
  glm::vec3 lamp{0}, way{0};
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of `corner` choose the lower or upper neighbour along x, y and z. The eight
    // weights add up to 1.
    const glm::ivec3 c = glm::ivec3(lo) + glm::ivec3(corner & 1, (corner >> 1) & 1, corner >> 2);
    const float w = ((corner & 1) ? t.x : 1 - t.x) * ((corner & 2) ? t.y : 1 - t.y) *
                    ((corner & 4) ? t.z : 1 - t.z);
    // A neighbour outside the grid counts as open sky and adds no lamp light, so the light fades
    // to the open over the outer half cell and half a cell beyond, without a hard edge.
    if (glm::any(glm::lessThan(c, glm::ivec3(0))) || glm::any(glm::greaterThanEqual(c, size))) {
      sun += w;
      sky += w;
      continue;
    }
    const std::size_t i = static_cast<std::size_t>(c.x) +
                          static_cast<std::size_t>(size.x) *
                              (static_cast<std::size_t>(c.y) +
                               static_cast<std::size_t>(size.y) * static_cast<std::size_t>(c.z));
    sun += w * static_cast<float>(sunSky[2 * i]) / 255.0f;
    sky += w * static_cast<float>(sunSky[2 * i + 1]) / 255.0f;
    if (withLamps)
      for (int k = 0; k < 3; ++k) {
        const std::size_t at = 3 * i + static_cast<std::size_t>(k);
        const float v = static_cast<float>(lamps[at]) / 255.0f;
        // Squaring undoes the stored root before blending: byte 128 is about 0.502, which gives
        // about 1.01.
        lamp[k] += w * v * v * kLampLightScale;
        // Byte 0 becomes -1 and 255 becomes 1. Ways that oppose each other cancel, so the blended
        // way may be shorter than 1.
        way[k] += w * (static_cast<float>(lampWays[at]) / 127.5f - 1);
      }
  }
  out.sun = sun;
  out.sky = sky;
  out.lamps = lamp;
  out.lampWay = way;
  return out;
}

BakedLight fitBakedLight(const BakedLight& light, int maxCells) {
  const int longest = std::max({light.size.x, light.size.y, light.size.z});
  if (maxCells < 1 || longest <= maxCells) return light;
  // Rounded up so that the longest axis fits: 600 cells with room for 256 gives k = 3 and 200
  // cells.
  const int k = (longest + maxCells - 1) / maxCells;
  BakedLight out;
  // The shrunken grid still belongs to the same scene, so it keeps the fingerprint. The origin
  // stays as well, being an outer corner and not a cell centre.
  out.fingerprint = light.fingerprint;
  out.origin = light.origin;
  out.cell = light.cell * static_cast<float>(k);
  // Rounded up along each axis, so 10 cells with k = 3 become 4, the last covering a single cell.
  // It must be set before cells() is used to size the arrays.
  out.size = (light.size + (k - 1)) / k;
  const bool withLamps = !light.lamps.empty();
  out.sunSky.resize(out.cells() * 2);
  if (withLamps) out.lamps.resize(out.cells() * 3);
  const bool withWays = withLamps && light.lampWays.size() == light.lamps.size();
  if (withWays) out.lampWays.resize(out.cells() * 3);
  const auto index = [](glm::ivec3 c, glm::ivec3 size) {
    return static_cast<std::size_t>(c.x) +
           static_cast<std::size_t>(size.x) *
               (static_cast<std::size_t>(c.y) +
                static_cast<std::size_t>(size.y) * static_cast<std::size_t>(c.z));
  };
  for (int z = 0; z < out.size.z; ++z)
    for (int y = 0; y < out.size.y; ++y)
      for (int x = 0; x < out.size.x; ++x) {
        const glm::ivec3 from = glm::ivec3(x, y, z) * k;
        const glm::ivec3 to = glm::min(from + k, light.size);  // the last block may be short
        float sun = 0, sky = 0;
        glm::vec3 lamp{0}, way{0};
        // Counted rather than taken as k * k * k, since blocks at the far ends may hold fewer
        // cells.
        int n = 0;
        for (int cz = from.z; cz < to.z; ++cz)
          for (int cy = from.y; cy < to.y; ++cy)
            for (int cx = from.x; cx < to.x; ++cx) {
              const std::size_t i = index({cx, cy, cz}, light.size);
              sun += light.sunSky[2 * i];
              sky += light.sunSky[2 * i + 1];
              // Lamps are kept as roots: their light is averaged, not the roots.
              if (withLamps)
                for (int c = 0; c < 3; ++c) {
                  const float v = light.lamps[3 * i + static_cast<std::size_t>(c)];
                  // Bytes 0 and 200 average to a root of about 141, where a mean of the roots
                  // would give 100 and darken the lamps.
                  lamp[c] += v * v;
                  // Ways are a linear code of -1..1: the mean of the bytes is the mean way.
                  if (withWays) way[c] += light.lampWays[3 * i + static_cast<std::size_t>(c)];
                }
              ++n;
            }
        const std::size_t o = index({x, y, z}, out.size);
        const auto byte = [](float v) {
          return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        };
        out.sunSky[2 * o] = byte(sun / static_cast<float>(n));
        out.sunSky[2 * o + 1] = byte(sky / static_cast<float>(n));
        if (withLamps)
          for (int c = 0; c < 3; ++c) {
            out.lamps[3 * o + static_cast<std::size_t>(c)] =
                byte(std::sqrt(lamp[c] / static_cast<float>(n)));
            if (withWays)
              out.lampWays[3 * o + static_cast<std::size_t>(c)] =
                  byte(way[c] / static_cast<float>(n));
          }
      }
  return out;
}

// Writes a plain header, then the three arrays packed together by zlib. The header stays unpacked
// so that loadBakedLight() can judge a file before unpacking it.
std::string saveBakedLight(const BakedLight& light) {
  std::string raw(light.sunSky.begin(), light.sunSky.end());
  raw.append(light.lamps.begin(), light.lamps.end());
  raw.append(light.lampWays.begin(), light.lampWays.end());
  // The most the packed data may need; compress2() replaces it with the size really used, and the
  // string is then cut to that.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);
  std::string out(kMagic, sizeof kMagic);
  put(out, light.fingerprint);
  for (int k = 0; k < 3; ++k) put(out, light.origin[k]);
  put(out, light.cell);
  for (int k = 0; k < 3; ++k) put(out, static_cast<std::uint32_t>(light.size[k]));
  // One flag covers both lamp arrays, so lamps and lampWays have to be filled or empty together.
  put(out, static_cast<std::uint32_t>(light.lamps.empty() ? 0 : 1));
  put(out, static_cast<std::uint32_t>(packed.size()));
  return out + packed;
}

// Checks the header from the cheapest test on and unpacks last. `error` is written only on
// failure, and no half-read light is returned.
std::optional<BakedLight> loadBakedLight(std::string_view in, std::uint64_t fingerprint,
                                         std::string& error) {
  if (in.size() < sizeof kMagic || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a baked light file";
    return std::nullopt;
  }
  in.remove_prefix(sizeof kMagic);
  BakedLight light;
  std::uint32_t size[3] = {}, flags = 0, packedSize = 0;
  // Once a read fails, the && skips the reads after it, so a short header is reported once, below.
  bool whole = take(in, light.fingerprint);
  for (int k = 0; k < 3; ++k) whole = whole && take(in, light.origin[k]);
  whole = whole && take(in, light.cell);
  for (std::uint32_t& n : size) whole = whole && take(in, n);
  whole = whole && take(in, flags) && take(in, packedSize);
  // The packed bytes must fill the rest exactly, which catches files with a tail as well as cut
  // ones.
  if (!whole || in.size() != packedSize) {
    error = "cut short or with bytes to spare";
    return std::nullopt;
  }
  if (light.fingerprint != fingerprint) {
    error = "baked from other geometry or lights (stale)";
    return std::nullopt;
  }
  const bool finite = std::isfinite(light.origin.x) && std::isfinite(light.origin.y) &&
                      std::isfinite(light.origin.z) && std::isfinite(light.cell);
  // Tested while still unsigned, so a huge count cannot turn negative in the cast to int below.
  const bool sized = std::all_of(std::begin(size), std::end(size), [](std::uint32_t n) {
    return n >= 1 && n <= static_cast<std::uint32_t>(kMostCellsAlong);
  });
  const bool placed = glm::all(glm::lessThan(glm::abs(light.origin), glm::vec3(1e6f)));
  if (!finite || !placed || !(light.cell > 0.01f && light.cell < 1000) || !sized || flags > 1) {
    error = "with a grid that cannot be (cell size, cell counts or flags)";
    return std::nullopt;
  }
  light.size = {static_cast<int>(size[0]), static_cast<int>(size[1]), static_cast<int>(size[2])};
  const std::size_t cells = light.cells();
  if (cells > kMostCells) {
    error = "with more cells than a level has";
    return std::nullopt;
  }
  // Two bytes per cell for sun and sky, plus three for lamp colour and three for its way.
  const std::size_t rawSize = cells * (flags ? 8 : 2);
  // zlib packs at best about a thousand to one: a file claiming more would have the reader set
  // aside memory for cells it cannot hold.
  if (rawSize > (in.size() + 64) * 1100) {
    error = "damaged (fewer packed bytes than its cells need)";
    return std::nullopt;
  }
  std::string raw(rawSize, '\0');
  uLongf unpacked = static_cast<uLongf>(rawSize);
  // Unpacking may succeed and still yield too few bytes, so the length is compared as well.
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &unpacked,
                 reinterpret_cast<const Bytef*>(in.data()),
                 static_cast<uLong>(in.size())) != Z_OK ||
      unpacked != rawSize) {
    error = "damaged (its cells do not unpack)";
    return std::nullopt;
  }
  light.sunSky.assign(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(2 * cells));
  if (flags) {
    // Turns bytes per cell into a position: the lamps start after 2 * cells bytes and their ways
    // after 5 * cells.
    const auto at = [&](std::size_t n) {
      return raw.begin() + static_cast<std::ptrdiff_t>(n * cells);
    };
    light.lamps.assign(at(2), at(5));
    light.lampWays.assign(at(5), raw.end());
  }
  return light;
}

// The ending is appended to the name, so a scene name containing a dot keeps it.
std::filesystem::path bakedLightFile(const std::filesystem::path& content, std::string_view scene) {
  return content / "scenes" / (std::string(scene) + ".light");
}

}  // namespace desktop
