/*
 * Draws a frame of the game through OpenGL: the world seen by the camera, then what is held in
 * hand, then the interface on top. For each frame `draw` has the builder turn the engine's state
 * into `view_`, and the passes that follow read from it in a fixed order that depth testing and
 * blending depend on. Shader variants are put together from text when first wanted and kept, as
 * are model and terrain meshes. Light baked for a level is read when its scene starts and takes
 * the place of the live lamps it holds. `present` then shows the finished frame.
 */
#include "renderer.h"

#include "model_file.h"
#include "platform/engine/files.h"
#include "platform/engine/widgets/camera.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace desktop {
namespace {

using engine::Color;

// The whole window is cleared to this at the start of a frame. It stays visible behind the
// interface where there is no camera; with one, the world and the sky cover it.
constexpr Color kMenuBackground{0.07f, 0.08f, 0.11f, 1};
// Measured from the near side of an item's bounding sphere, not from its centre: an item of radius
// 4 keeps its relief until its centre is 19 m away.
constexpr float kReliefDistance = 15;  // metres
// The texture units the baked light is bound to for the whole frame: past the terrain's three.
constexpr GLint kBakeSunSkyUnit = 4, kBakeLampUnit = 5;
// Stands in where a picture or skin could not be had, mixed with the item's own colour. A white
// button without its skin gets 0.17 + (1 - 0.17) × 0.3 = 0.419 in red.
constexpr Color kButtonBase{0.17f, 0.20f, 0.27f, 1};
// The button skin's pictures (scripts/make_textures.py): square, with corners of this many
// pixels kept at their own size.
constexpr int kSkinSize = 48;
// Given to the painter's nine-slice for every button skin, so a skin of another size still needs
// corners of this width.
constexpr float kSkinBorder = 16;

// The mesh shader comes in variants (see MeshVariant), since a software rasterizer runs both
// sides of every branch: untextured surfaces sample nothing, lamps cost only where they reach.
// The sun and ambient light are worked out per vertex (exact so on flat faces), and so are
// lamps on small things; lamps on large faces and fog are worked out per pixel.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
#if SKINNED
layout(location = 3) in float aPart;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uJoints[JOINTS];
uniform vec4 uParts[PARTS];
out vec4 vPart;
#elif INSTANCED
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
flat out vec4 vColor;
#else
uniform mat4 uModel;
#endif
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uSize;
uniform float uTiling;
uniform vec3 uPieceScale;
uniform vec3 uPieceOffset;
#if LAMPS > 0
uniform vec4 uLightPos[LAMPS];  // position, range
uniform vec4 uLightDir[LAMPS];  // spot direction, cosine of half the cone (-2: a point light)
uniform vec3 uLightColor[LAMPS];
#endif
#if LIGHT_BY_VERTEX
out vec3 vLight;
#endif
#if BAKED
BAKE_UNIFORMS
out vec3 vBake;
#if BAKED_LAMPS && LIT && !RELIEF && !SKINNED
out vec3 vBakeNormal;  // the baked lamps light a face as it is turned
#endif
#if LIT && !RELIEF && !SKINNED
// For the bake to scale per pixel: the sky's share by the face's tilt, the gain of bakedShade,
// the sun's cosine.
out vec3 vFacing;
#endif
#endif
#if PIXEL_LAMPS > 0
out vec3 vWorld;
out vec3 vNormal;
#endif
#if FOG
out vec3 vFromEye;
#endif
#if TEXTURED && CURVED
out vec3 vTile;
out vec3 vLocalNormal;
#elif TEXTURED
out vec2 vUv;
#endif
#if RELIEF
out vec3 vTangent;
out vec3 vBitangent;
out vec3 vFaceNormal;
out vec3 vHalfway;
#endif
LAMP_FUNCTION
void main() {
#if SKINNED
  // Each vertex follows up to four joints, by its weights.
  mat4 skin = uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
              uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w;
  vec4 w = uModel * (skin * vec4(aPos, 1.0));
  vec3 n = normalize(uNormalMat * (mat3(skin) * aNormal));
  vPart = uParts[int(aPart + 0.5)];
#elif INSTANCED
  vec4 w = aModel * vec4(aPos, 1.0);
  vec3 n = normalize(transpose(inverse(mat3(aModel))) * aNormal);
  vColor = aColor;
#else
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
#endif
#if BAKED
  vBake = bakeAt(w.xyz, n);
#endif
#if BAKED_LAMPS && LIT && !RELIEF && !SKINNED
  vBakeNormal = n;
#endif
#if LIGHT_BY_VERTEX
  vLight = vec3(0.0);
#endif
#if LIT && RELIEF
  // The sun and sky are lit per pixel, off the relief.
#elif LIT && BAKED && SKINNED
  // People are small: the bake is read per vertex.
  vec4 cell = bakedCell(vBake);
  vec2 shade = bakedShade(cell, 2.0 - n.y);
  vLight = uAmbient * (0.75 + 0.25 * n.y) * shade.y + uSun * max(dot(n, uToSun), 0.0) * shade.x +
           bakedLamps(cell, vBake, n);
#elif LIT && BAKED
  vFacing = vec3(0.75 + 0.25 * n.y, 2.0 - n.y, max(dot(n, uToSun), 0.0));
#elif LIT
  vLight = uAmbient * (0.75 + 0.25 * n.y) + uSun * max(dot(n, uToSun), 0.0);
#endif
#if LIT
#if VERTEX_LAMPS > 0
  for (int i = 0; i < VERTEX_LAMPS; ++i) vLight += lamp(i, w.xyz, n);
#endif
#endif
#if PIXEL_LAMPS > 0
  vWorld = w.xyz;
  vNormal = n;
#endif
#if FOG
  vFromEye = w.xyz - uEye;
#endif
#if TEXTURED
  // Tiled in the whole item's frame, so the pieces of a box meet without a seam.
  vec3 p = (aPos * uPieceScale + uPieceOffset) * uSize * uTiling;
#if CURVED
  vTile = p;
  vLocalNormal = aNormal;
#else
  vec3 a = abs(aNormal);
  bool sideX = a.x >= a.y && a.x >= a.z, sideY = !sideX && a.y >= a.z;
  vUv = sideX ? p.zy : (sideY ? p.xz : p.xy);
#if RELIEF
  // The directions the picture's u and v run in on this face, in the world.
  mat3 toWorld = mat3(uModel);
  vTangent = toWorld * (sideX ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0));
  vBitangent = toWorld * (sideY ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0));
  vFaceNormal = n;
  // Halfway between the sun and the eye, worked out here: across a face it barely turns.
  vHalfway = normalize(uToSun + normalize(uEye - w.xyz));
#endif
#endif
#endif
  gl_Position = uViewProj * w;
#if SKINNED
  // A part the look leaves out (a helmet, the rifle) is put beyond the far plane.
  if (vPart.a < 0.5) gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
#endif
}
)";

// Textures repeat `uTiling` times a metre, projected along the surface's main axis in the
// shape's own frame scaled by the shape's size, so crates and walls of any size tile alike. On
// flat faces the projection is chosen per vertex; curved shapes choose it per pixel.
const char* kMeshFragment = R"(
uniform vec4 uColor;
uniform vec3 uEmission;
#if SKINNED
in vec4 vPart;
#elif INSTANCED
flat in vec4 vColor;
#endif
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
#if LAMPS > 0
uniform vec4 uLightPos[LAMPS];
uniform vec4 uLightDir[LAMPS];
uniform vec3 uLightColor[LAMPS];
#endif
#if LIGHT_BY_VERTEX
in vec3 vLight;
#endif
#if BAKED
BAKE_UNIFORMS
in vec3 vBake;
#if BAKED_LAMPS && LIT && !RELIEF && !SKINNED
in vec3 vBakeNormal;
#endif
#if LIT && !RELIEF && !SKINNED
in vec3 vFacing;
uniform vec3 uSun;
uniform vec3 uAmbient;
#endif
#endif
#if PIXEL_LAMPS > 0
in vec3 vWorld;
in vec3 vNormal;
#endif
#if FOG
in vec3 vFromEye;
#endif
#if TEXTURED && CURVED
in vec3 vTile;
in vec3 vLocalNormal;
#elif TEXTURED
in vec2 vUv;
#endif
#if RELIEF
uniform sampler2D uRelief;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
in vec3 vTangent;
in vec3 vBitangent;
in vec3 vFaceNormal;
in vec3 vHalfway;
#endif
out vec4 fragColor;
LAMP_FUNCTION
// Light is added up in linear terms, then brought back to the screen: a soft shoulder (extended
// Reinhard, white at 2) keeps bright light from clipping, and the square root is the display's
// curve undone as the colours were squared on the way in.
vec3 toDisplay(vec3 c) {
  c *= 1.25;
  return sqrt(c * (1.0 + c * 0.25) / (1.0 + c));
}
void main() {
#if SKINNED
  vec4 base = vec4(vPart.rgb, 1.0);
#elif INSTANCED
  vec4 base = vColor;
#else
  vec4 base = uColor;
#endif
#if TEXTURED && CURVED
  vec3 a = abs(vLocalNormal);
  vec2 uv = a.x >= a.y && a.x >= a.z ? vTile.zy : (a.y >= a.z ? vTile.xz : vTile.xy);
  base *= texture(uTex, uv);
#elif TEXTURED
  base *= texture(uTex, vUv);
#endif
#if LIT
#if LIGHT_BY_VERTEX
  vec3 light = vLight;
#else
  vec3 light = vec3(0.0);
#endif
#if BAKED && !SKINNED && RELIEF
  vec4 cell = bakedCell(vBake);
  vec2 shade = bakedShade(cell, 2.0 - normalize(vFaceNormal).y);
  light += bakedLamps(cell, vBake, normalize(vFaceNormal));
#elif BAKED && !SKINNED
  vec4 cell = bakedCell(vBake);
  vec2 shade = bakedShade(cell, vFacing.y);
  light += uAmbient * (vFacing.x * shade.y) + uSun * (vFacing.z * shade.x);
#if BAKED_LAMPS
  light += bakedLamps(cell, vBake, normalize(vBakeNormal));
#endif
#endif
#if RELIEF
  // The surface's own normal from its relief; rougher surfaces shine less and wider.
  vec4 relief = texture(uRelief, vUv);
  vec3 t = relief.xyz * 2.0 - 1.0;
  // Each axis normalized first: they come from the object's transform, scale and all (a floor
  // 400 m long), and an unscaled blend of them tips every pixel's normal into noise.
  vec3 n = normalize(normalize(vTangent) * t.x + normalize(vBitangent) * t.y +
                     normalize(vFaceNormal) * t.z);
  float facing = max(dot(n, uToSun), 0.0);
#if BAKED
  light += uAmbient * (0.75 + 0.25 * n.y) * shade.y + uSun * facing * shade.x;
#else
  light += uAmbient * (0.75 + 0.25 * n.y) + uSun * facing;
#endif
  float gloss = 1.0 - relief.a;
  // A highlight of the eighth power (three squarings: no pow to pay for), as bright as the
  // surface is smooth.
  float h = max(dot(n, vHalfway), 0.0);
  h *= h;
  h *= h;
  h *= h;
  vec3 shine = uSun * (gloss * gloss * 0.6 * h) * step(0.0, facing);
#if BAKED
  shine *= shade.x;
#endif
#elif PIXEL_LAMPS > 0
  vec3 n = normalize(vNormal);
#endif
#if PIXEL_LAMPS > 0
  for (int i = VERTEX_LAMPS; i < LAMPS; ++i) light += lamp(i, vWorld, n);
#endif
  vec3 colour = base.rgb * base.rgb * light + uEmission * uEmission;
#if RELIEF
  colour += shine;
#endif
  colour = toDisplay(colour);
#else
  vec3 colour = base.rgb + uEmission;
#endif
#if FOG
  colour = mix(colour, uFogColor, clamp((length(vFromEye) - uFog.x) * uFog.y, 0.0, 1.0));
#endif
  fragColor = vec4(colour, base.a);
}
)";

// The level's baked light (baked_light.h), read a little off the surface so that a face reads
// the cells on its own side: red the sun's share, green the sky's; its lamps apart, their square
// roots kept. The sky was measured over the hemisphere above, of which a wall sees half and a
// ceiling none: what the face itself hides is given back.
const char* kBakeFunctions = R"(
#if BAKED
vec3 bakeAt(vec3 world, vec3 n) { return (world + n * uBakeLift - uBakeOrigin) * uBakeScale; }
// x: the sun's share, y: the sky's, for a face that sees `gain` times the sky measured above it
// (1 facing up, 2 a wall, 3 a ceiling). Light comes indoors by doors and off walls too, which the
// bake does not follow: where no sky is seen, a third of it stays.
vec4 bakedCell(vec3 at) { return textureLod(uBakeSunSky, at, 0.0); }
vec2 bakedShade(vec4 cell, float gain) { return vec2(cell.r, clamp(cell.g * gain, 0.35, 1.0)); }
// The lamps' light on a face turned to `n`: as from one lamp where one shines, and more evenly
// where they shine from several sides (the way they come from is shorter there).
// Two reads for all of it: the way's x and z ride in the first texture's blue and alpha, its y in
// the lamps' alpha.
vec3 bakedLamps(vec4 cell, vec3 at, vec3 n) {
#if BAKED_LAMPS
  vec4 l = textureLod(uBakeLampTex, at, 0.0);
  vec3 way = vec3(cell.b, l.a, cell.a) * 2.0 - 1.0;
  float facing = max(dot(n, way), 0.0) + (1.0 - length(way)) * 0.5;
  return l.rgb * l.rgb * (uBakeLamps * facing);
#else
  return vec3(0.0);
#endif
}
#endif
)";

// Pasted in ahead of kBakeFunctions, which reads these names. A variant without BAKED_LAMPS never
// declares the lamps' texture; its location is then -1, and GL ignores a value set there.
const char* kBakeUniforms = R"(
uniform vec3 uBakeOrigin;
uniform vec3 uBakeScale;  // 1 / the grid's size in metres
uniform float uBakeLift;  // metres off the surface it is read at
uniform float uBakeLamps;  // the lamps' scale
uniform sampler3D uBakeSunSky;
#if BAKED_LAMPS
uniform sampler3D uBakeLampTex;
#endif
)";

// One lamp's light at a point: fading to nothing at its range, and for a spot, at its cone's
// edge. A point light's cone of -2 lets every direction through, so no branch is needed.
const char* kLampFunction = R"(
#if LAMPS > 0
vec3 lamp(int i, vec3 at, vec3 n) {
  vec3 d = uLightPos[i].xyz - at;
  float dist = length(d);
  vec3 l = d / max(dist, 1e-4);
  float fall = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
  fall *= fall;
  fall *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.25), dot(-l, uLightDir[i].xyz));
  return uLightColor[i] * fall * max(dot(n, l), 0.0);
}
#endif
)";

// Builds one shader's full text: the version, a block of defines, then the body with its two marks
// filled in. The vertex and the fragment shader of a program must be built from the same
// arguments, since the defines decide which `out` and `in` variables exist and the two sets have
// to match.
std::string variantSource(const char* body, int variant, bool instanced, bool skinned) {
  // GLSL wants the version line before anything else. The array sizes are written from the C++
  // constants, so the shader's arrays and the counts drawFigures uploads cannot drift apart.
  std::string s = std::string("#version 330 core\n#define INSTANCED ") +
                  (instanced ? "1\n" : "0\n") + "#define SKINNED " + (skinned ? "1\n" : "0\n") +
                  "#define JOINTS " + std::to_string(kMostJoints) + "\n#define PARTS " +
                  std::to_string(kFigureParts) + "\n";
  // Each name is defined as 0 or 1 rather than left out, because the bodies test them with a plain
  // #if and GLSL takes an undefined name there as an error. Lit with Fog gives LIT 1 and FOG 1,
  // and 0 for TEXTURED, CURVED and RELIEF.
  for (const auto& [bit, name] :
       {std::pair{MeshVariant::Textured, "TEXTURED"}, std::pair{MeshVariant::Curved, "CURVED"},
        std::pair{MeshVariant::Lit, "LIT"}, std::pair{MeshVariant::Fog, "FOG"},
        std::pair{MeshVariant::Relief, "RELIEF"}})
    s += std::string("#define ") + name + ((variant & bit) ? " 1\n" : " 0\n");
  // The lamps share one array, the per-vertex ones in front. With 2 per vertex and 3 per pixel,
  // LAMPS is 5: the vertex shader loops over 0 and 1, the fragment shader over 2, 3 and 4.
  // drawItems fills the array in that order.
  const int vertex = vertexLampsOf(variant), pixel = pixelLampsOf(variant);
  s += "#define VERTEX_LAMPS " + std::to_string(vertex) + "\n#define PIXEL_LAMPS " +
       std::to_string(pixel) + "\n#define LAMPS " + std::to_string(vertex + pixel) + "\n";
  const bool baked = (variant & MeshVariant::Baked) != 0;
  // The lamps' bit counts only together with Baked: their way is partly stored in the sun and sky
  // texture, which is declared for baked variants alone.
  s += std::string("#define BAKED ") + (baked ? "1\n" : "0\n") + "#define BAKED_LAMPS " +
       (baked && (variant & MeshVariant::BakedLamps) ? "1\n" : "0\n");
  // Whether light worked out per vertex is handed on: not where all of it is worked out per
  // pixel (the relief, the bake's faces) and no lamp is lit per vertex.
  s += "#define LIGHT_BY_VERTEX (LIT && (VERTEX_LAMPS > 0 || SKINNED || (!RELIEF && !BAKED)))\n";
  std::string text = body;
  // Fills in the first place the mark is found, and the mark has to be there: replacing at npos
  // throws std::out_of_range. Both mesh bodies hold each mark once.
  const auto put = [&text](const std::string& mark, const std::string& with) {
    text.replace(text.find(mark), mark.size(), with);
  };
  put("BAKE_UNIFORMS", kBakeUniforms);
  // These functions land below the uniforms in both bodies, as GLSL needs a name declared before
  // it is used: `lamp` reads the light arrays, `bakeAt` the grid's origin and scale.
  put("LAMP_FUNCTION", std::string(kLampFunction) + kBakeFunctions);
  return s + text;
}

// The terrain shader with the baked light or without: the lamps' function is not used by it.
std::string terrainSource(const char* body, bool baked, bool bakedLamps) {
  // LAMPS is 0, so no live lamp reaches the terrain through this shader; lamps light it only
  // through the bake. As for the meshes, both stages must be built with the same two flags.
  std::string text = std::string("#version 330 core\n#define BAKED ") + (baked ? "1\n" : "0\n") +
                     "#define BAKED_LAMPS " + (baked && bakedLamps ? "1\n" : "0\n") +
                     "#define LAMPS 0\n" + body;
  // Unlike the meshes' version, this one lets a mark be absent: the terrain's fragment shader has
  // neither, since it takes the baked shade ready-made from the vertices.
  const auto put = [&text](const std::string& mark, const std::string& with) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), with);
  };
  put("BAKE_UNIFORMS", kBakeUniforms);
  put("LAMP_FUNCTION", kBakeFunctions);
  return text;
}

// Terrain: three materials blended by the shares each vertex carries, their pictures tiled in
// world metres seen from above, lit by the sun and the sky and fogged like the meshes.
const char* kTerrainVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aWeights;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vWeights;
#if BAKED
BAKE_UNIFORMS
out vec2 vShade;
out vec3 vLamps;
#endif
LAMP_FUNCTION
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(uModel) * aNormal;
  vWeights = aWeights;
#if BAKED
  // Read per vertex: the field's samples are about as far apart as the bake's cells.
  vec3 n = normalize(vNormal);
  vec3 at = bakeAt(w.xyz, n);
  vec4 cell = bakedCell(at);
  vShade = bakedShade(cell, 2.0 - n.y);
  vLamps = bakedLamps(cell, at, n);
#endif
  gl_Position = uViewProj * w;
}
)";

// Colours and light are multiplied as given here, with no squaring before and no toDisplay after,
// which is why drawTerrains uploads the sun and ambient light without passing them through
// `linear`. A layer whose uTextured is 0 keeps its plain colour and never samples its unit. A
// uFog.y of 0 turns fog off.
const char* kTerrainFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vWeights;
uniform vec4 uColor[3];
uniform float uTiling[3];
uniform int uTextured[3];
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start); 0 for none
#if BAKED
in vec2 vShade;
in vec3 vLamps;
#endif
out vec4 fragColor;
vec3 layer(int i, sampler2D tex) {
  vec3 c = uColor[i].rgb;
  if (uTextured[i] != 0) c *= texture(tex, vWorld.xz * uTiling[i]).rgb;
  return c;
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 base = layer(0, uTex0) * vWeights.x + layer(1, uTex1) * vWeights.y +
              layer(2, uTex2) * vWeights.z;
#if BAKED
  vec3 light = uAmbient * (0.75 + 0.25 * n.y) * vShade.y +
               uSun * max(dot(n, uToSun), 0.0) * vShade.x + vLamps;
#else
  vec3 light = uAmbient * (0.75 + 0.25 * n.y) + uSun * max(dot(n, uToSun), 0.0);
#endif
  vec3 colour = base * light;
  if (uFog.y > 0.0)
    colour = mix(colour, uFogColor, clamp((length(vWorld - uEye) - uFog.x) * uFog.y, 0.0, 1.0));
  fragColor = vec4(colour, 1.0);
}
)";

// The view ray of each corner is worked out per vertex; the pixels only normalize it.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// The sun's disc fades in between cosines 0.9985 and 0.9995, about 3.1 to 1.8 degrees from its
// centre, with a wide glow from the fourth power. The added 0.12 keeps the cloud projection from
// dividing by zero at the horizon; clouds reach full strength from dir.y = 0.2 up. Below the
// horizon the ground colour is complete at dir.y = -1/6.
const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform sampler2D uClouds;
uniform vec2 uDrift;       // how far the clouds have moved
uniform vec3 uCloudLight;  // their colour where thick
uniform float uNight;      // 1: no sun, a moon instead
uniform float uCover;      // 0 where there is no cloud picture
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(dir.y))
                        : mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
  float s = max(dot(dir, uToSun), 0.0);
  c += uSun * (smoothstep(0.9985, 0.9995, s) * 2.0 + s * s * s * s * 0.12);
  // The moon, with a faint halo, where a night has no sun.
  c += uNight * vec3(0.75, 0.8, 0.9) * (smoothstep(0.9992, 0.9996, s) + pow(s, 64.0) * 0.08);
  // Clouds on a far ceiling, thinning toward the horizon, drifting.
  vec2 p = dir.xz / (max(dir.y, 0.0) + 0.12) * 0.18 + uDrift;
  // A fixed, small mip level: nothing to work out per pixel, and it stays in the cache.
  float cover = textureLod(uClouds, p, 2.0).r * clamp(dir.y * 5.0, 0.0, 1.0);
  c = mix(c, uCloudLight, cover * uCover);
  fragColor = vec4(c, 1.0);
}
)";

// There is no model matrix: drawSprites has already placed the corners in the space that uViewProj
// expects, so sprites of any shape and turn can share one buffer.
const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The picture is multiplied by the sprite's colour, so a white texel leaves that colour as it is.
// drawSprites relies on this when it binds whiteTexture for a picture it could not get.
const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Line ends arrive in world space with their colour, seven floats a vertex, laid out as drawLines
// packs them.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A straight blend, with t = 0 giving `a` and t = 1 giving `b`. Alpha is blended too, so callers
// that want the item's own transparency put it back with withAlpha.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Color lighter(Color c, float d) {
  return {c.r + d, c.g + d, c.b + d, c.a};
}
Color withAlpha(Color c, float a) {
  return {c.r, c.g, c.b, a};
}

// Call with the vertex array and its vertex buffer both bound: GL records the buffer bound at this
// moment in the array object, and later draws need only bind the array. Attributes added for
// instances start at location 3, past these three.
void meshAttributes() {
  gl::floatAttributes(sizeof(MeshVertex), {{3, offsetof(MeshVertex, position)},
                                           {3, offsetof(MeshVertex, normal)},
                                           {2, offsetof(MeshVertex, uv)}});
}

// Plain lit boxes (crates, walls, the weapon in hand): one instanced draw at the end of the pass.
bool instanceable(const Drawn& d, int variant) {
  const DrawItem& item = *d.item;
  // With Fog and Baked set aside, exactly Lit has to remain, so a texture, relief, any live lamp
  // or the baked lamps rules a box out. An instance carries only its matrix and colour, and the
  // batch is drawn with one emission (none) and one winding; hence the tests for emission and
  // mirroring.
  return (variant & ~(MeshVariant::Fog | MeshVariant::Baked)) == MeshVariant::Lit &&
         item.model.empty() && item.shape == Shape::Box && item.material.emission == glm::vec3(0) &&
         glm::determinant(glm::mat3(d.transform)) > 0;  // mirrored ones turn their faces
}

// Colours are written as they look on screen; light adds up in linear terms. Squaring is close
// enough to the display's curve and costs a software rasterizer next to nothing.
glm::vec3 linear(glm::vec3 c) {
  return c * c;
}

// Gives -1 for a name the linked program does not use, and GL ignores uniforms set at -1. That is
// what lets one set of uploads serve variants that lack some of them.
GLint loc(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

}  // namespace

// Must run before the window is created, since SDL picks the window's pixel format from these
// attributes at that point. Version 3.3 core matches the `#version 330 core` the shaders open
// with.
void Renderer::requestContext(bool debug) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  if (debug) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
}

// The window must have been made for OpenGL. On return the fixed shapes, the common shader
// variants and the vertex layouts are ready; models, terrain and other variants follow as they are
// first drawn. Throws std::runtime_error when the context or PNG support cannot be had.
Renderer::Renderer(SDL_Window* window, const RendererOptions& options)
    : window_(window),
      content_(options.content),
      materials_(options.content),
      builder_(options.content) {
  context_ = SDL_GL_CreateContext(window);
  if (!context_) throw std::runtime_error(std::string("no OpenGL 3.3 context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(window, context_);
  // Late swaps tear rather than stall when vsync cannot keep up.
  if (options.vsync)
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else
    SDL_GL_SetSwapInterval(0);
  if (IMG_Init(IMG_INIT_PNG) == 0)
    throw std::runtime_error(std::string("SDL_image: ") + IMG_GetError());
  errors_.install(options.glDebug);
  // The destructor does not run for an object whose constructor throws, so what was made so far is
  // undone by hand. The helpers go first, while the context that their GL objects belong to still
  // exists.
  try {
    textures_ = std::make_unique<TextureCache>(options.content);
    painter_ = std::make_unique<UiPainter>();
    text_ = std::make_unique<TextRenderer>(*painter_);
    // The plain lit surface and the textured one are wanted by nearly every scene.
    meshProgram(MeshVariant::Lit | MeshVariant::Fog);
    meshProgram(MeshVariant::Lit | MeshVariant::Fog | MeshVariant::Textured);
    skyProgram_ = gl::program("sky", kSkyVertex, kSkyFragment);
    lineProgram_ = gl::program("line", kLineVertex, kLineFragment);
    spriteProgram_ = gl::program("sprite", kSpriteVertex, kSpriteFragment);
  } catch (...) {
    text_.reset();
    painter_.reset();
    textures_.reset();
    SDL_GL_DeleteContext(context_);
    throw;
  }
  for (int s = 0; s < static_cast<int>(Shape::Count); ++s)
    meshes_[static_cast<std::size_t>(s)] = upload(makeShape(static_cast<Shape>(s)));
  // The box once more, with a model matrix (attributes 3 to 6) and a colour (7) per instance.
  glGenVertexArrays(1, &instanceVao_);
  glGenBuffers(1, &instanceVbo_);
  glBindVertexArray(instanceVao_);
  // The instanced layout borrows the box's own vertex and index buffers instead of copying them.
  // Those buffers must therefore live as long as instanceVao_ is drawn with.
  const GpuMesh& box = meshes_[static_cast<std::size_t>(Shape::Box)];
  glBindBuffer(GL_ARRAY_BUFFER, box.vbo);
  meshAttributes();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, box.ibo);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // A mat4 attribute takes four locations, one per column. For c = 0 to 3 this sets locations 3 to
  // 6; c = 4 is location 7 at byte 64, the colour. Instance must therefore hold the matrix first
  // and the colour right after it. A divisor of 1 moves on once per instance, not per vertex.
  for (GLuint c = 0; c < 5; ++c) {
    glEnableVertexAttribArray(3 + c);
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(c * sizeof(glm::vec4)));
    glVertexAttribDivisor(3 + c, 1);
  }
  glBindVertexArray(0);
  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  glBindVertexArray(spriteVao_);
  // The layout is recorded once against a buffer that has no contents yet; drawSprites only
  // refills the buffer and binds the array.
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  gl::floatAttributes(sizeof(SpriteVertex), {{3, offsetof(SpriteVertex, position)},
                                             {2, offsetof(SpriteVertex, uv)},
                                             {4, offsetof(SpriteVertex, color)}});
  glBindVertexArray(0);
  // Stays without attributes: the sky's vertex shader makes its corners from gl_VertexID. The core
  // profile still refuses to draw with no vertex array bound.
  glGenVertexArrays(1, &skyVao_);
  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  // A stride of 28 bytes, with the colour starting at byte 12. drawLines must push its floats in
  // this same order.
  gl::floatAttributes(7 * sizeof(float), {{3, 0}, {4, 3 * sizeof(float)}});  // position, colour
  glBindVertexArray(0);
  errors_.check("set-up");
}

// GL objects can only be deleted while their context lives, so the helpers that hold some are
// dropped first and the context goes last.
Renderer::~Renderer() {
  text_.reset();
  painter_.reset();
  textures_.reset();
  // Names of 0 are ignored by GL, so the empty meshes kept for models that failed to load can pass
  // through here as well.
  const auto release = [](GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  };
  for (GpuMesh& m : meshes_) release(m);
  for (auto& [path, m] : models_) release(m);
  for (auto& [path, m] : skinnedMeshes_) release(m);
  for (TerrainGpu& t : terrainMeshes_) release(t.mesh);
  for (GLuint p : terrainPrograms_)
    if (p) glDeleteProgram(p);
  releaseBakedLight();
  glDeleteVertexArrays(1, &instanceVao_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &spriteVao_);
  glDeleteBuffers(1, &spriteVbo_);
  glDeleteProgram(spriteProgram_);
  if (white_) glDeleteTextures(1, &white_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteBuffers(1, &lineVbo_);
  // The framebuffer, its colour texture and its depth buffer are created together in
  // prepareTarget, so one test covers the three. They do not exist if every frame was drawn at the
  // window's own size.
  if (fbo_) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &fboColor_);
    glDeleteRenderbuffers(1, &fboDepth_);
  }
  for (MeshProgram& p : meshPrograms_)
    if (p.id) glDeleteProgram(p.id);
  for (MeshProgram& p : instancedPrograms_)
    if (p.id) glDeleteProgram(p.id);
  for (MeshProgram& p : skinnedPrograms_)
    if (p.id) glDeleteProgram(p.id);
  glDeleteProgram(skyProgram_);
  glDeleteProgram(lineProgram_);
  IMG_Quit();
  SDL_GL_DeleteContext(context_);
}

// An item without a model is its shape. One with a model gets that mesh, or the box when the model
// could not be loaded, which a vertex array of 0 tells.
const Renderer::GpuMesh& Renderer::meshOf(const DrawItem& item) {
  const GpuMesh& box = meshes_[static_cast<std::size_t>(Shape::Box)];
  if (item.model.empty()) return meshes_[static_cast<std::size_t>(item.shape)];
  const GpuMesh& m = model(item.model);
  return m.vao ? m : box;
}

// Loads on the first request and remembers failures too: an empty mesh is stored under the path,
// so a bad file is read and reported once rather than on every frame.
const Renderer::GpuMesh& Renderer::model(const std::string& path) {
  auto it = models_.find(path);
  if (it == models_.end()) {
    std::string error;
    const std::optional<MeshData> mesh = loadModel(textures_->fileFor(path), content_, error);
    if (!mesh) std::fprintf(stderr, "model %s drawn as its box: %s\n", path.c_str(), error.c_str());
    GpuMesh g = mesh ? upload(*mesh) : GpuMesh{};
    // Worked out now, because the vertices are not kept after the upload; drawItems hands it to
    // meshVariant when it chooses how the surface is shaded.
    g.flatFaces = mesh && facesFlat(*mesh);
    it = models_.emplace(path, g).first;
  }
  return it->second;
}

// The index buffer is bound while the vertex array is, because the array remembers that binding;
// unbinding the array first would lose it. `count` is in indices, as glDrawElements wants it: two
// triangles make 6.
Renderer::GpuMesh Renderer::upload(const MeshData& m) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
               m.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  meshAttributes();
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.indices.size());
  return g;
}

// In pixels, which on a high-density display can be more than the window's size in SDL's own
// units. The viewports, the interface and screenshots use this size.
void Renderer::outputSize(int& w, int& h) const {
  SDL_GL_GetDrawableSize(window_, &w, &h);
}

// Binds what the world is drawn to. When the scaled size equals the window's, that is the window
// itself, and no copy is needed afterwards; otherwise it is an offscreen target of sw × sh that
// `draw` then stretches over the window.
void Renderer::prepareTarget(int w, int h, int sw, int sh) {
  if (sw == w && sh == h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  // Storage is made anew only when the size changes. The three GL names stay the same and get new
  // storage, and the target is kept while the scale is back at 1, ready for the next change.
  if (!fbo_ || fboW_ != sw || fboH_ != sh) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenTextures(1, &fboColor_);
      glGenRenderbuffers(1, &fboDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, fboColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sw, sh);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
    fboW_ = sw;
    fboH_ = sh;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Builds the view, draws the world into a target of the scaled size, brings it to the window, and
// draws the interface last at full resolution. Nothing is shown until `present`, so a screenshot
// can be taken in between.
void Renderer::draw(const engine::Engine& engine, const UiFrame& ui, const Pointer& pointer) {
  int w = 0, h = 0;
  outputSize(w, h);
  // A 1920 × 1080 window at 0.5 draws its world at 960 × 540; above 1 it draws more pixels than
  // the window has and averages them down. The limits hold whatever the settings contain.
  const float scale = std::clamp(settings_.renderScale, 0.25f, 2.0f);
  // At least one pixel each way: a window one pixel high at scale 0.25 would round to 0, which is
  // no size to draw a view at.
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  // A model is read (and a bad one reported) as its scene starts, not in the middle of play.
  if (engine.activeSceneName() != modelsScene_) {
    // The scene's name is the key, so starting a scene of the same name again keeps its models and
    // baked light. The name is stored before loading, so a failure is not tried again each frame.
    modelsScene_ = engine.activeSceneName();
    for (const std::string& path : sceneModels(engine)) model(path);
    readBakedLight(engine);
  }
  // Built for the scaled size, not the window's. The passes below take their items, matrices and
  // lights from this one snapshot, and the lamps in it are thinned out next, before any pass reads
  // them.
  view_ = builder_.build(engine, sw, sh, materials_, {settings_.debugColliders});
  // The lamps the bake holds light the world through it, shadows and all.
  if (!bakedLamps_.empty())
    std::erase_if(view_.lights.lights, [this](const LightSource& l) {
      // The values must be exactly equal, which holds for a lamp that stands as it did when the
      // scene started. One that has since moved or changed its colour no longer matches and stays
      // in the list as a live lamp.
      return std::any_of(bakedLamps_.begin(), bakedLamps_.end(), [&l](const LightSource& b) {
        return b.position == l.position && b.color == l.color && b.range == l.range &&
               b.direction == l.direction && b.cosHalfAngle == l.cosHalfAngle;
      });
    });
  // Bound once for the frame: the passes below use units 0 to 2 only, so these two stay in place.
  // Unit 0 is made active again because later binds count on it.
  if (bakedSunSky_) {
    glActiveTexture(GL_TEXTURE0 + kBakeSunSkyUnit);
    glBindTexture(GL_TEXTURE_3D, bakedSunSky_);
    glActiveTexture(GL_TEXTURE0 + kBakeLampUnit);
    glBindTexture(GL_TEXTURE_3D, bakedLampTex_);
    glActiveTexture(GL_TEXTURE0);
  }
  // Started from zero so that outlinesDrawn speaks of this frame alone.
  painter_->outlines = 0;

  // Clearing obeys the scissor box and the depth mask, and the last frame may have left either one
  // set. Both are put right first, or parts of the window would keep old pixels.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(kMenuBackground.r, kMenuBackground.g, kMenuBackground.b, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view_.hasCamera) {
    prepareTarget(w, h, sw, sh);
    glViewport(0, 0, sw, sh);
    // Only depth is cleared in the world's target. Its colour needs no clearing, since the sky
    // fills each pixel that the opaque world leaves open.
    glClear(GL_DEPTH_BUFFER_BIT);
    const glm::mat4 vp = view_.projection * view_.view;
    // The opaque world first, nearest first, then the sky behind it: software rasterizers skip
    // the shading of every hidden pixel.
    drawItems(view_.items, view_.view, view_.projection, true, Pass::Opaque);
    drawFigures(view_.figures, view_.view, view_.projection, true);
    drawTerrains(vp);
    drawSky(vp);
    // Drawn after the sky so that they blend over it. They write no depth, so a sky drawn later
    // would pass the depth test and paint over them.
    drawItems(view_.items, view_.view, view_.projection, true, Pass::SeeThrough);
    drawSprites(view_.sprites, view_.view, view_.projection, view_.eye);
    drawLines(view_, vp);
    // The weapon: its own depth range, lit by the same sun turned into the camera's frame.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Held things are placed in the camera's frame with z pointing ahead, while GL looks down -z:
    // a point at (0, 0, 1) has to become (0, 0, -1) to be in front. With depth just cleared, a
    // wall closer than the weapon cannot cut into it.
    const glm::mat4 cameraSpace = glm::scale(glm::mat4(1), {1, 1, -1});
    drawItems(view_.viewModel, cameraSpace, view_.viewModelProjection, false, Pass::Both);
    drawFigures(view_.viewFigures, cameraSpace, view_.viewModelProjection, false);
    drawSprites(view_.viewSprites, cameraSpace, view_.viewModelProjection, glm::vec3(0));
    // Only colour is copied, stretched with linear filtering. The window is bound again for both
    // reading and drawing afterwards, since the interface goes straight to it.
    if (sw != w || sh != h) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);
    // Brightness gets a painter batch of its own, finished before the interface is drawn, so it
    // acts on the world and not on the interface.
    painter_->begin(w, h);
    painter_->brightness(settings_.brightness);
    painter_->end();
  }
  // Outside the camera's branch, so a scene with no camera, such as a menu, still shows its
  // interface.
  drawUi(ui, pointer, w, h);
  errors_.check("frame");
}

// Leaves the names at 0 and the light empty, the state the rest of the class reads as "no bake".
// Doing it twice does no harm, as both the scene change and the destructor call it.
void Renderer::releaseBakedLight() {
  for (GLuint* t : {&bakedSunSky_, &bakedLampTex_})
    if (*t) {
      glDeleteTextures(1, t);
      *t = 0;
    }
  baked_.reset();
  bakedLamps_.clear();
}

namespace {

// Four bytes a cell: `firstCount` from `first`, the rest from `second` (`secondStep` bytes a
// cell, from byte `secondAt`), or 128 (no way at all) where it is empty.
GLuint gridTexture(const BakedLight& b, const std::vector<std::uint8_t>& first,
                   std::size_t firstCount, const std::vector<std::uint8_t>& second,
                   std::size_t secondStep, std::size_t secondAt, const float (&border)[4]) {
  const std::size_t n = b.cells();
  // A byte of 128 decodes as 128 / 255 × 2 - 1 = 0.004, near enough to no direction at all, which
  // is what the shader should find where there are no lamps.
  std::vector<std::uint8_t> rgba(4 * n, 128);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < firstCount; ++k) rgba[4 * i + k] = first[firstCount * i + k];
    if (second.empty()) continue;
    // With 2 channels from the sun and sky, cell i takes blue and alpha from bytes 2i and 2i + 1
    // of the second list. With 3 from the lamps, a step of 3 and a start of 1, its alpha is byte
    // 3i + 1: the way's y.
    for (std::size_t k = firstCount; k < 4; ++k)
      rgba[4 * i + k] = second[secondStep * i + secondAt + (k - firstCount)];
  }
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_3D, t);
  // Each row is a multiple of four bytes, so GL's default unpack alignment fits a grid of any
  // width.
  glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, b.size.x, b.size.y, b.size.z, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba.data());
  // Linear filtering blends neighbouring cells, so the light does not show the grid's steps.
  // Neither filter asks for mip levels, of which there are none; the shaders read level 0.
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Past the grid: open sky and no lamps.
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glTexParameteri(GL_TEXTURE_3D, wrap, GL_CLAMP_TO_BORDER);
  glTexParameterfv(GL_TEXTURE_3D, GL_TEXTURE_BORDER_COLOR, border);
  glBindTexture(GL_TEXTURE_3D, 0);
  return t;
}

}  // namespace

// Runs when the active scene changes. Every early return leaves the renderer without a bake, and
// the scene is then lit by its live lamps, sun and sky alone.
void Renderer::readBakedLight(const engine::Engine& engine) {
  // Comes before the checks, so that a scene without a bake does not keep the light of the one
  // before.
  releaseBakedLight();
  if (!engine::Camera::main(engine)) return;  // a menu: nothing lit
  const LightScene scene = gatherLightScene(engine, materials_);
  if (scene.items.empty() && scene.terrains.empty()) return;
  const std::filesystem::path file = bakedLightFile(content_, engine.activeSceneName());
  // The two ways to fail share one message: a file that is not there is called "missing", and any
  // other read error brings its own text. If the read succeeds, the loader gets the same string to
  // explain why it refused the contents.
  const engine::FileRead in = engine::readWholeFile(file, std::uintmax_t{1} << 28);
  std::string error = in.status == engine::ReadStatus::Missing ? "missing" : in.error;
  if (in) baked_ = desktop::loadBakedLight(in.bytes, lightFingerprint(scene), error);
  if (!baked_) {
    std::fprintf(stderr, "light: %s is %s; the scene is lit without it (./scripts/bake_light.sh)\n",
                 file.string().c_str(), error.c_str());
    return;
  }
  // A long level's grid can pass the driver's 3D texture size (2048 on some): coarser, not black.
  GLint most = 0;
  // The limit applies to each side of the grid on its own, so one long side is enough. The test
  // for more than 0 leaves the grid alone if the query gave nothing.
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &most);
  if (most > 0 && glm::any(glm::greaterThan(baked_->size, glm::ivec3(most)))) {
    baked_ = fitBakedLight(*baked_, most);
    std::fprintf(stderr, "light: %s is larger than the driver's %d cells; drawn %g m a cell\n",
                 file.string().c_str(), most, static_cast<double>(baked_->cell));
  }
  // Kept in the form they had at the start of the scene. `draw` compares live lamps with these,
  // and the passes use them to tell which surfaces the baked lamps can reach.
  bakedLamps_ = scene.lights.lights;
  // Sun, sky and the lamps' way across (its x and z, the first and third bytes); the lamps'
  // light and their way up (y).
  static constexpr float kOpen[4] = {1, 1, 0.5f, 0.5f}, kDark[4] = {0, 0, 0, 0.5f};
  const BakedLight& b = *baked_;
  // The lamps' way is stored as x, y, z for each cell, but the first texture has room for two of
  // them. Cell 5 takes bytes 15 and 17 of the ways to places 10 and 11 here; byte 16, its y, goes
  // into the lamps' texture.
  std::vector<std::uint8_t> across;
  if (!b.lamps.empty()) {
    across.resize(2 * b.cells());
    for (std::size_t i = 0; i < b.cells(); ++i) {
      across[2 * i] = b.lampWays[3 * i];
      across[2 * i + 1] = b.lampWays[3 * i + 2];
    }
  }
  bakedSunSky_ = gridTexture(b, b.sunSky, 2, across, 2, 0, kOpen);
  // Without baked lamps the name stays 0, and that picks the shader variants that never read this
  // texture.
  if (!b.lamps.empty()) bakedLampTex_ = gridTexture(b, b.lamps, 3, b.lampWays, 3, 1, kDark);
}

// Fills only the bake's part of the uniforms. With no bake loaded they keep their defaults.
void Renderer::bakeUniforms(PassUniforms& u) const {
  if (!baked_) return;
  const BakedLight& b = *baked_;
  u.bakeOrigin = b.origin;
  // Turns metres from the grid's corner into texture coordinates from 0 to 1. A grid of 64 × 16 ×
  // 64 cells of 0.5 m measures 32 × 8 × 32 m, so a point 8 m along x reads at 0.25.
  u.bakeScale = 1.0f / (glm::vec3(b.size) * b.cell);
  // A little over half a cell. A wall lying on the border between two cells is read 0.6 of a cell
  // out, past the centre of the cell in front, so the dark cell behind it adds nothing.
  u.bakeLift = b.cell * 0.6f;
  u.bakeLamps = kLampLightScale;
}

// True as soon as the box around the sphere overlaps the grid; it need not lie inside. With a grid
// from 0 to 32 along x and a radius of 2, a centre at 33 still counts and one at 35 does not.
bool Renderer::bakeCovers(const Bounds& b) const {
  if (!baked_) return false;
  const glm::vec3 lo = baked_->origin, hi = lo + glm::vec3(baked_->size) * baked_->cell;
  return glm::all(glm::greaterThan(b.centre + b.radius, lo)) &&
         glm::all(glm::lessThan(b.centre - b.radius, hi));
}

// drawFigures asks this to choose a shader with or without the baked lamps, so that people out of
// their reach are spared the second texture read.
bool Renderer::bakedLampReaches(const Bounds& b) const {
  if (!bakedLampTex_) return false;
  return std::any_of(bakedLamps_.begin(), bakedLamps_.end(),
                     [&b](const LightSource& l) { return reaches(l, b); });
}

// Held things are drawn in camera space and cannot look themselves up in the grid, so one sample
// at the eye shades them whole. Call it once sun and ambient are set, since it scales them. The
// position comes from view_.eye, because u.eye is zero in this pass.
void Renderer::shadeAtEye(PassUniforms& u) const {
  if (!baked_) return;
  const LightSample s = baked_->sample(view_.eye);
  // A sky share of 0.1 doubles to 0.2 and is raised to the floor of 0.35; 0.3 gives 0.6; from 0.5
  // up the ambient light is whole. The lamps are added afterwards, so they still light a weapon
  // where no sky is seen.
  u.sun *= s.sun;
  // What is held at the chest sees the sky as a wall does.
  // The lamps' light reaches it from one side: about half of what a face turned to them takes.
  u.ambient = u.ambient * std::clamp(s.sky * 2.0f, 0.35f, 1.0f) + s.lamps * 0.5f;
}

void Renderer::drawSky(const glm::mat4& viewProjection) {
  glEnable(GL_DEPTH_TEST);
  // The sky lies exactly on the far plane, at the depth the buffer was cleared to. GL_LESS would
  // reject it everywhere, so equality has to pass. The usual test and depth writing are put back
  // at the end.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(skyProgram_);
  const Environment& env = view_.environment;
  // The inverse takes each corner back from the screen to the near and far planes. The shader
  // subtracts the two points, so the eye's position cancels out and only the direction is left.
  glUniformMatrix4fv(loc(skyProgram_, "uInvViewProj"), 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(viewProjection)));
  glUniform3fv(loc(skyProgram_, "uTop"), 1, glm::value_ptr(env.skyTop));
  glUniform3fv(loc(skyProgram_, "uHorizon"), 1, glm::value_ptr(env.skyHorizon));
  glUniform3fv(loc(skyProgram_, "uGround"), 1, glm::value_ptr(env.ground));
  glUniform3fv(loc(skyProgram_, "uToSun"), 1, glm::value_ptr(view_.lights.toSun));
  glUniform3fv(loc(skyProgram_, "uSun"), 1, glm::value_ptr(view_.lights.sun));
  // A scene counts as night when its sun is exactly black. The sun's disc then adds nothing, and
  // the moon is drawn in the same direction, toSun.
  const bool night = view_.lights.sun == glm::vec3(0);
  glUniform1f(loc(skyProgram_, "uNight"), night ? 1.0f : 0.0f);
  // Clouds lit by the sun by day, grey-blue in the dark, a shade of the sky either way.
  const glm::vec3 cloud = night ? env.skyTop * 1.25f + glm::vec3(0.015f)
                                : glm::mix(env.skyHorizon, glm::vec3(1), 0.6f) *
                                      glm::min(view_.lights.sun + 0.3f, 1.1f);
  glUniform3fv(loc(skyProgram_, "uCloudLight"), 1, glm::value_ptr(cloud));
  // At 0.004 per unit of time the clouds move by one whole picture along u after 250 units, and
  // more slowly along v.
  glUniform2f(loc(skyProgram_, "uDrift"), view_.time * 0.004f, view_.time * 0.0015f);
  glUniform1i(loc(skyProgram_, "uClouds"), 0);
  const GlTexture& clouds = textures_->get("textures/clouds", true);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, clouds.id);
  // Without the picture its name is 0, and a cover of 0 gives whatever the sampler returns no
  // weight.
  glUniform1f(loc(skyProgram_, "uCover"), clouds.id ? 0.9f : 0.0f);
  glBindVertexArray(skyVao_);
  // One triangle with corners (-1, -1), (3, -1) and (-1, 3) covers the whole screen, with no
  // diagonal seam between two halves.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void Renderer::drawTerrains(const glm::mat4& viewProjection) {
  const auto release = [](GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  };
  // Frees the meshes of terrain no longer in the view. It stands before the early return, so that
  // going to a scene with no terrain frees them too. The field's identity is the key, so a mesh is
  // rebuilt when its field is replaced by another.
  std::erase_if(terrainMeshes_, [&](TerrainGpu& t) {
    const bool seen = std::any_of(view_.terrains.begin(), view_.terrains.end(),
                                  [&](const TerrainItem& i) { return i.field == t.field; });
    if (!seen) release(t.mesh);
    return !seen;
  });
  if (view_.terrains.empty()) return;
  const bool baked = bakedSunSky_ != 0, lamps = bakedLampTex_ != 0;
  // Three programs: 0 without the bake, 1 with sun and sky, 2 with its lamps as well. The
  // reference lets the block below fill in the slot the first time it is needed.
  GLuint& program = terrainPrograms_[baked ? (lamps ? 2 : 1) : 0];
  if (!program) {
    const std::string vertex = terrainSource(kTerrainVertex, baked, lamps);
    const std::string fragment = terrainSource(kTerrainFragment, baked, lamps);
    program = gl::program("terrain", vertex.c_str(), fragment.c_str());
    // A sampler's unit is part of the program's own state, so it is set once after linking and not
    // on every frame.
    glUseProgram(program);
    glUniform1i(loc(program, "uBakeSunSky"), kBakeSunSkyUnit);
    glUniform1i(loc(program, "uBakeLampTex"), kBakeLampUnit);
  }
  const GLuint p = program;
  glUseProgram(p);
  if (baked) {
    PassUniforms b;
    bakeUniforms(b);
    glUniform3fv(loc(p, "uBakeOrigin"), 1, glm::value_ptr(b.bakeOrigin));
    glUniform3fv(loc(p, "uBakeScale"), 1, glm::value_ptr(b.bakeScale));
    glUniform1f(loc(p, "uBakeLift"), b.bakeLift);
    glUniform1f(loc(p, "uBakeLamps"), b.bakeLamps);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // seen from above, and from below only by mistake
  const Environment& env = view_.environment;
  glUniformMatrix4fv(loc(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(loc(p, "uToSun"), 1, glm::value_ptr(view_.lights.toSun));
  glUniform3fv(loc(p, "uSun"), 1, glm::value_ptr(view_.lights.sun));
  glUniform3fv(loc(p, "uAmbient"), 1, glm::value_ptr(view_.lights.ambient));
  glUniform3fv(loc(p, "uEye"), 1, glm::value_ptr(view_.eye));
  glUniform3fv(loc(p, "uFogColor"), 1, glm::value_ptr(env.fog));
  // With fog from 50 to 250 m the second number is 0.005, and a point 150 m away is half fogged.
  // An end at or before the start would divide by zero or turn the fog round, so it means no fog.
  const glm::vec2 fog = env.fogEnd > env.fogStart
                            ? glm::vec2(env.fogStart, 1.0f / (env.fogEnd - env.fogStart))
                            : glm::vec2(0);
  glUniform2fv(loc(p, "uFog"), 1, glm::value_ptr(fog));
  for (const TerrainItem& item : view_.terrains) {
    auto it = std::find_if(terrainMeshes_.begin(), terrainMeshes_.end(),
                           [&](const TerrainGpu& t) { return t.field == item.field; });
    if (it == terrainMeshes_.end()) {
      // Terrain has vertices of its own, with three blend weights at location 2 where the other
      // meshes keep a texture position, so it cannot go through `upload`.
      const TerrainMesh mesh = makeTerrainMesh(item);
      GpuMesh g;
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(TerrainVertex)),
                   mesh.vertices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
      gl::floatAttributes(sizeof(TerrainVertex), {{3, offsetof(TerrainVertex, position)},
                                                  {3, offsetof(TerrainVertex, normal)},
                                                  {3, offsetof(TerrainVertex, weights)}});
      glBindVertexArray(0);
      g.count = static_cast<GLsizei>(mesh.indices.size());
      const float spacing = std::min(item.field->spacingX(), item.field->spacingZ());
      it = terrainMeshes_.insert(terrainMeshes_.end(), {item.field, g, mesh.chunks, spacing});
    }
    // Only the chunks in view, the far ones coarser.
    const Frustum frustum(viewProjection * item.transform);
    // The frustum was built with the terrain's transform included, so its planes lie in the
    // terrain's own space. The eye is brought into that space too, and the chunks' boxes can be
    // tested just as they are stored.
    const glm::vec3 eye = glm::vec3(glm::inverse(item.transform) * glm::vec4(view_.eye, 1));
    terrainCounts_.clear();
    terrainOffsets_.clear();
    for (const TerrainChunk& chunk : it->chunks) {
      // The sphere around the chunk's box, half its diagonal in radius: a chunk of 32 × 4 × 32 has
      // a diagonal of about 45.4 and a radius of about 22.7.
      const Bounds b{(chunk.low + chunk.high) * 0.5f, glm::length(chunk.high - chunk.low) * 0.5f};
      if (!frustum.sees(b)) continue;
      // Distance to the near side of the sphere, and 0 when the eye is inside it, so the chunk
      // underfoot counts as near however large it is.
      const float distance = std::max(glm::length(eye - b.centre) - b.radius, 0.0f);
      const TerrainChunk::Range& r =
          chunk.lods[static_cast<std::size_t>(terrainLod(distance, it->spacing))];
      // The skirt's indices follow directly after the surface's, so one count covers both in a
      // single range.
      terrainCounts_.push_back(static_cast<GLsizei>(r.surface + r.skirt));
      // With an index buffer bound, GL reads this pointer as an offset in bytes: a range starting
      // at index 600 begins at 2400.
      terrainOffsets_.push_back(
          reinterpret_cast<const void*>(std::uintptr_t{r.first} * sizeof(std::uint32_t)));
    }
    if (terrainCounts_.empty()) continue;
    glUniformMatrix4fv(loc(p, "uModel"), 1, GL_FALSE, glm::value_ptr(item.transform));
    std::array<glm::vec4, 3> colours{};
    std::array<float, 3> tiling{};
    std::array<GLint, 3> textured{};
    // Layer i uses texture unit i. Where a material has no usable picture the unit is emptied and
    // its flag is 0, which makes the shader keep the plain colour.
    for (std::size_t i = 0; i < 3; ++i) {
      const Material& m = item.materials[i];
      colours[i] = m.color;
      tiling[i] = m.tiling;
      const GlTexture* tex = m.texture.empty() ? nullptr : &textures_->get(m.texture, true);
      textured[i] = tex && tex->id ? 1 : 0;
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
      glBindTexture(GL_TEXTURE_2D, textured[i] ? tex->id : 0);
      const std::string sampler = "uTex" + std::to_string(i);
      glUniform1i(loc(p, sampler.c_str()), static_cast<GLint>(i));
    }
    glActiveTexture(GL_TEXTURE0);
    // Naming element 0 addresses the array from its start, and the count of 3 fills all of it in
    // one call.
    glUniform4fv(loc(p, "uColor[0]"), 3, glm::value_ptr(colours[0]));
    glUniform1fv(loc(p, "uTiling[0]"), 3, tiling.data());
    glUniform1iv(loc(p, "uTextured[0]"), 3, textured.data());
    glBindVertexArray(it->mesh.vao);
    // All visible chunks of this terrain go out in one call. The two lists must stay the same
    // length, since entry k of one belongs to entry k of the other.
    glMultiDrawElements(GL_TRIANGLES, terrainCounts_.data(), GL_UNSIGNED_INT,
                        terrainOffsets_.data(), static_cast<GLsizei>(terrainCounts_.size()));
  }
  glBindVertexArray(0);
}

// The variant's bits are the index into the table, so each combination has its own slot. Instanced
// and skinned programs have tables of their own and go to buildProgram directly.
Renderer::MeshProgram& Renderer::meshProgram(int variant) {
  MeshProgram& p = meshPrograms_[static_cast<std::size_t>(variant)];
  return buildProgram(p, variant, false);
}

// Compiles into the slot on first use and returns at once afterwards, so calling it for every draw
// is cheap. The slot must belong to this variant and kind, since a filled slot is returned without
// looking at the other arguments.
Renderer::MeshProgram& Renderer::buildProgram(MeshProgram& p, int variant, bool instanced,
                                              bool skinned) {
  if (p.id) return p;
  const std::string vertex = variantSource(kMeshVertex, variant, instanced, skinned);
  const std::string fragment = variantSource(kMeshFragment, variant, instanced, skinned);
  p.id = gl::program(("mesh " + std::to_string(variant)).c_str(), vertex.c_str(), fragment.c_str());
  const GLuint id = p.id;
  // Looked up once, as asking GL by name for every draw would be slow. Those the variant does not
  // use are -1 and are ignored when set.
  p.model = loc(id, "uModel");
  p.normalMat = loc(id, "uNormalMat");
  p.viewProj = loc(id, "uViewProj");
  p.color = loc(id, "uColor");
  p.emission = loc(id, "uEmission");
  p.tiling = loc(id, "uTiling");
  p.size = loc(id, "uSize");
  p.pieceScale = loc(id, "uPieceScale");
  p.pieceOffset = loc(id, "uPieceOffset");
  p.toSun = loc(id, "uToSun");
  p.sun = loc(id, "uSun");
  p.ambient = loc(id, "uAmbient");
  p.eye = loc(id, "uEye");
  p.fogColor = loc(id, "uFogColor");
  p.fog = loc(id, "uFog");
  p.lightPos = loc(id, "uLightPos[0]");
  p.lightDir = loc(id, "uLightDir[0]");
  p.lightColor = loc(id, "uLightColor[0]");
  p.tex = loc(id, "uTex");
  p.joints = loc(id, "uJoints[0]");
  p.relief = loc(id, "uRelief");
  p.parts = loc(id, "uParts[0]");
  p.bakeOrigin = loc(id, "uBakeOrigin");
  p.bakeScale = loc(id, "uBakeScale");
  p.bakeLift = loc(id, "uBakeLift");
  p.bakeLamps = loc(id, "uBakeLamps");
  glUseProgram(id);
  // Units are fixed for all mesh programs: 0 the picture, 1 the relief, 4 and 5 the bake. The
  // program has to be in use for these calls.
  glUniform1i(p.tex, 0);
  glUniform1i(p.relief, 1);
  glUniform1i(loc(id, "uBakeSunSky"), kBakeSunSkyUnit);
  glUniform1i(loc(id, "uBakeLampTex"), kBakeLampUnit);
  return p;
}

// Makes the program current and sends what is the same for the whole pass: matrices, sun, fog and
// bake. A caller has to raise passCount_ before its first draw, or a program used in the pass
// before would keep that pass's camera and light.
void Renderer::usePass(MeshProgram& p, const PassUniforms& u) {
  glUseProgram(p.id);
  // Uniform values stay with a program while others are in use, so coming back to it within the
  // same pass needs nothing sent again.
  if (p.pass == passCount_) return;
  p.pass = passCount_;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(u.viewProj));
  glUniform3fv(p.toSun, 1, glm::value_ptr(u.toSun));
  glUniform3fv(p.sun, 1, glm::value_ptr(u.sun));
  glUniform3fv(p.ambient, 1, glm::value_ptr(u.ambient));
  glUniform3fv(p.eye, 1, glm::value_ptr(u.eye));
  glUniform3fv(p.fogColor, 1, glm::value_ptr(u.fogColor));
  glUniform2fv(p.fog, 1, glm::value_ptr(u.fog));
  // One location answers for the four: where the grid's origin is not used, the variant does not
  // read the bake.
  if (p.bakeOrigin >= 0) {
    glUniform3fv(p.bakeOrigin, 1, glm::value_ptr(u.bakeOrigin));
    glUniform3fv(p.bakeScale, 1, glm::value_ptr(u.bakeScale));
    glUniform1f(p.bakeLift, u.bakeLift);
    glUniform1f(p.bakeLamps, u.bakeLamps);
  }
}

// Draws one list of items. `world` chooses between the scene, with its fog, lamps and bake, and
// held things in camera space, which have none of these. Plain boxes are gathered along the way
// and drawn together after the other opaque items.
void Renderer::drawItems(const std::vector<DrawItem>& items, const glm::mat4& view,
                         const glm::mat4& projection, bool world, Pass which) {
  if (items.empty()) return;
  ++passCount_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  const SceneLights& lights = view_.lights;
  const Environment& env = view_.environment;
  PassUniforms u;
  u.viewProj = projection * view;
  // The weapon is in camera space: light directions are turned into it; fog and lamps stay out.
  u.toSun = world ? lights.toSun
                  : glm::normalize(glm::vec3(glm::scale(glm::mat4(1), {1, 1, -1}) * view_.view *
                                             glm::vec4(lights.toSun, 0)));
  u.sun = linear(lights.sun);
  // Held things get a lift so they do not sink into the dark: an ambient of 0.3 becomes 0.3 × 1.3
  // + 0.05 = 0.44, and squared about 0.19. The lift comes before the squaring, as it is meant for
  // colours as they look on screen.
  u.ambient = linear(world ? lights.ambient : lights.ambient * 1.3f + glm::vec3(0.05f));
  u.eye = world ? view_.eye : glm::vec3(0);
  u.fogColor = env.fog;
  const bool fog = world && env.fogEnd > env.fogStart;
  if (fog) u.fog = {env.fogStart, 1.0f / (env.fogEnd - env.fogStart)};
  const bool baked = world && bakedSunSky_;
  if (baked) bakeUniforms(u);
  // After the sun and ambient light above, because it multiplies them.
  if (!world) shadeAtEye(u);
  // An empty list that outlives the call, so that `lamps` can refer to it in the camera's pass.
  static const std::vector<LightSource> kNoLamps;
  const std::vector<LightSource>& lamps = world ? lights.lights : kNoLamps;
  // Only what is in view, nearest first, so what is hidden is not shaded. The baked lamps go in
  // after the others: a large face they reach is cut into pieces as for any lamp, so only the
  // pieces they reach read them from the bake.
  const bool bakedLamps = baked && bakedLampTex_ && lamps.size() < 32;
  // The draw list marks lamps as bits of a 32-bit mask, so both kinds together stop at 32. The
  // live ones keep the low bits, and this is what lets the two be told apart again below.
  if (bakedLamps) {
    lampsAndBaked_.assign(lamps.begin(), lamps.end());
    for (const LightSource& l : bakedLamps_)
      if (lampsAndBaked_.size() < 32) lampsAndBaked_.push_back(l);
  }
  std::vector<Drawn> order =
      drawList(items, u.viewProj, u.eye, bakedLamps ? lampsAndBaked_ : lamps);
  if (bakedLamps) {
    // With 3 live lamps `lit` is binary 111. An item marked 10010 has bit 4 from a baked lamp, so
    // bakedLamps becomes true and 00010 is left: one live lamp to send to the shader. Fewer than
    // 32 live lamps keeps the shift within the type.
    const std::uint32_t lit = (1u << lamps.size()) - 1;
    for (Drawn& d : order) {
      d.bakedLamps = ((d.vertexLamps | d.pixelLamps) & ~lit) != 0;
      d.vertexLamps &= lit;
      d.pixelLamps &= lit;
    }
  }
  // Opaque first; see-through after, without writing depth, so they do not hide each other.
  // The shapes wind clockwise seen from outside once in GL's frame, which flips z.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // Pass 0 is opaque and pass 1 see-through. Pass::Both runs the two in turn; the world asks for
  // them separately so that figures, terrain and sky can go in between.
  for (int pass = 0; pass < 2; ++pass) {
    if ((pass == 0 && which == Pass::SeeThrough) || (pass == 1 && which == Pass::Opaque)) continue;
    if (pass == 1) {
      std::reverse(order.begin(), order.end());  // see-through far to near, both faces shown
      glEnable(GL_BLEND);
      // Alpha has its own factors: an opaque target stays at 1 when something see-through is drawn
      // over it, instead of dropping below.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
    } else {
      glDisable(GL_BLEND);
    }
    // These remember what GL is set to, so that calls which change nothing are left out. They
    // start afresh in each pass, because drawInstances ends the first one with another program and
    // vertex array.
    GLuint bound = ~0u;
    int program = -1;
    bool mirrored = false, culling = pass == 0;
    if (culling) glEnable(GL_CULL_FACE);
    for (const Drawn& d : order) {
      const DrawItem& item = *d.item;
      // Each pass walks the whole list and picks its own, by the material's alpha alone. The
      // margin under 1 keeps rounding from sending a solid item to the see-through pass.
      const bool seeThrough = item.material.color.a < 0.999f;
      if (seeThrough != (pass == 1)) continue;
      const GlTexture* tex =
          item.material.texture.empty() ? nullptr : &textures_->get(item.material.texture, true);
      const bool textured = tex && tex->id;
      // Relief shows only up close; far off it would cost as much and show nothing.
      const GlTexture* relief =
          textured && d.distance - boundsOf(d.transform).radius < kReliefDistance
              ? textures_->relief(item.material.texture)
              : nullptr;
      const GpuMesh& g = meshOf(item);
      int variant = meshVariant(d, textured, fog, relief != nullptr, g.flatFaces);
      // Unlit surfaces show their colour as it is, so the bake would only cost them a texture
      // read.
      if (baked && (variant & MeshVariant::Lit)) {
        // Plain boxes go in one draw, baked alike; anything else wholly past the grid is lit
        // as unbaked, and reads the baked lamps only where one reaches it.
        if (d.bakedLamps)
          variant |= MeshVariant::Baked | MeshVariant::BakedLamps;
        else if (instanceable(d, variant | MeshVariant::Baked) || bakeCovers(boundsOf(d.transform)))
          variant |= MeshVariant::Baked;
      }
      // Set aside for drawInstances at the end of this pass. The see-through pass never comes
      // here, as blending needs its items drawn one by one from far to near.
      if (pass == 0 && instanceable(d, variant)) {
        instances_.push_back({d.transform, item.material.color});
        continue;
      }
      MeshProgram& p = meshProgram(variant);
      if (variant != program) {
        usePass(p, u);
        program = variant;
      }
      const glm::mat4& m = d.transform;
      glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(m));
      // The inverse transpose keeps normals square to their faces under uneven scaling. On a box
      // stretched in one direction, the plain matrix would tilt the normals of any slanted face.
      const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
      glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
      glUniform4fv(p.color, 1, glm::value_ptr(item.material.color));
      glUniform3fv(p.emission, 1, glm::value_ptr(item.material.emission));
      if (textured) {
        // The relief goes in first and the picture second, so that unit 0 is the active one again
        // when the item is done.
        if (variant & MeshVariant::Relief) {
          glActiveTexture(GL_TEXTURE1);
          glBindTexture(GL_TEXTURE_2D, relief->id);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex->id);
        glUniform1f(p.tiling, item.material.tiling);
        // The whole item's size along its own axes, for tiling in metres.
        const glm::mat4& whole = item.transform;
        // The length of each column is the scale along that axis. It comes from item.transform,
        // not d.transform, which may be one piece of a large item: a wall one unit across, scaled
        // to 40 m with a tiling of 0.5, repeats 20 times however it is cut.
        glUniform3f(p.size, glm::length(glm::vec3(whole[0])), glm::length(glm::vec3(whole[1])),
                    glm::length(glm::vec3(whole[2])));
        glUniform3fv(p.pieceScale, 1, glm::value_ptr(d.pieceScale));
        glUniform3fv(p.pieceOffset, 1, glm::value_ptr(d.pieceOffset));
      }
      if (const int vertexLamps = vertexLampsOf(variant), pixelLamps = pixelLampsOf(variant);
          vertexLamps + pixelLamps > 0) {
        // Those lit per vertex first, then those lit per pixel, as the shader reads them.
        std::array<glm::vec4, SceneLights::kMaxLights> pos{}, dir{};
        std::array<glm::vec3, SceneLights::kMaxLights> colour{};
        std::size_t n = 0;
        // Bits are packed into consecutive slots. Lamps 1 and 4 per vertex and lamp 2 per pixel
        // fill slots 0, 1 and 2 in that order, matching the shader's two loops. The cap on n keeps
        // the arrays from overflowing.
        for (const std::uint32_t mask : {d.vertexLamps, d.pixelLamps})
          for (std::size_t i = 0; i < lamps.size() && n < pos.size(); ++i) {
            if (!(mask & (1u << i))) continue;
            const LightSource& l = lamps[i];
            pos[n] = {l.position, l.range};
            // The cosine rides in w. For a point light it is -2, which the shader's cone test lets
            // through in every direction.
            dir[n] = {l.direction, l.cosHalfAngle};
            colour[n++] = linear(l.color);
          }
        const auto count = static_cast<GLsizei>(n);
        glUniform4fv(p.lightPos, count, glm::value_ptr(pos[0]));
        glUniform4fv(p.lightDir, count, glm::value_ptr(dir[0]));
        glUniform3fv(p.lightColor, count, glm::value_ptr(colour[0]));
      }
      // The see-through pass shows both faces, so winding and culling matter only here.
      if (pass == 0) {
        // A mirroring transform turns the winding round; a plane is seen from both sides.
        const bool flip = glm::determinant(glm::mat3(m)) < 0;
        if (flip != mirrored) {
          glFrontFace(flip ? GL_CCW : GL_CW);
          mirrored = flip;
        }
        // A model is culled whatever its shape field says, since that field is not what is drawn.
        // If the model failed to load, the box drawn in its place is closed and can be culled as
        // well.
        const bool cull = item.model.empty() ? item.shape != Shape::Plane : true;
        if (cull != culling) {
          if (cull)
            glEnable(GL_CULL_FACE);
          else
            glDisable(GL_CULL_FACE);
          culling = cull;
        }
      }
      if (g.vao != bound) {
        glBindVertexArray(g.vao);
        bound = g.vao;
      }
      glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }
    // A mirrored item may have been the last one drawn; the instances and the next pass expect the
    // usual winding.
    glFrontFace(GL_CW);
    if (pass == 0) drawInstances(u, fog, baked);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws the boxes that drawItems set aside, in one call, with the same pass uniforms. `fog` and
// `baked` must be the values those boxes were sorted with.
void Renderer::drawInstances(const PassUniforms& u, bool fog, bool baked) {
  if (instances_.empty()) return;
  // Four programs, fog counting 1 and the bake 2, so both together use slot 3.
  MeshProgram& p = buildProgram(
      instancedPrograms_[(fog ? 1 : 0) + (baked ? 2 : 0)],
      MeshVariant::Lit | (fog ? MeshVariant::Fog : 0) | (baked ? MeshVariant::Baked : 0), true);
  usePass(p, u);
  glUniform3f(p.emission, 0, 0, 0);
  // The last item of the loop may have been a plane, which turns culling off.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glBindVertexArray(instanceVao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // The whole buffer is given anew each time, so the driver can hand out fresh memory instead of
  // waiting until the last frame has finished with the old.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, meshes_[static_cast<std::size_t>(Shape::Box)].count,
                          GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances_.size()));
  glBindVertexArray(0);
  // Emptied at once, or the next list of items, the weapon's, would draw these boxes again. The
  // vector keeps its memory for the next frame.
  instances_.clear();
}

// Gives null for a model that cannot be used. As in `model`, the failure is stored, so the reason
// is printed once and not on every frame.
const Renderer::GpuMesh* Renderer::skinnedMesh(const std::string& path) {
  auto it = skinnedMeshes_.find(path);
  if (it == skinnedMeshes_.end()) {
    GpuMesh g;
    if (const SkinnedModel* m = builder_.models().get(path)) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(m->vertices.size() * sizeof(SkinVertex)),
                   m->vertices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(m->indices.size() * sizeof(std::uint32_t)),
                   m->indices.data(), GL_STATIC_DRAW);
      gl::floatAttributes(sizeof(SkinVertex),
                          {{3, offsetof(SkinVertex, position)}, {3, offsetof(SkinVertex, normal)}});
      // Location 2 is left out, so these three are set by hand instead of in the list above. Joint
      // numbers and the part are sent as floats, and the shader turns them back into whole numbers
      // to index its arrays.
      for (const auto& [location, size, offset] :
           {std::tuple{3u, 1, offsetof(SkinVertex, part)},
            std::tuple{4u, 4, offsetof(SkinVertex, joints)},
            std::tuple{5u, 4, offsetof(SkinVertex, weights)}}) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
                              reinterpret_cast<void*>(offset));
      }
      glBindVertexArray(0);
      g.count = static_cast<GLsizei>(m->indices.size());
    } else {
      // The list covers other models too, so only the entries that name this path are printed.
      for (const std::string& problem : builder_.models().problems())
        if (problem.find(path) != std::string::npos)
          std::fprintf(stderr, "people not drawn: %s\n", problem.c_str());
    }
    it = skinnedMeshes_.emplace(path, g).first;
  }
  return it->second.vao ? &it->second : nullptr;
}

// Draws people and the arms in hand, each with its own joint matrices and therefore one draw
// apiece. Light, fog and bake are prepared as in drawItems, but the lamps and the bake are worked
// out per vertex.
void Renderer::drawFigures(const std::vector<FigureItem>& figures, const glm::mat4& view,
                           const glm::mat4& projection, bool world) {
  if (figures.empty()) return;
  const SceneView& v = view_;
  ++passCount_;
  PassUniforms u;
  u.viewProj = projection * view;
  // The weapon in hand is in camera space: the sun is turned into it, lamps and fog stay out.
  u.toSun = world ? v.lights.toSun
                  : glm::normalize(glm::vec3(glm::scale(glm::mat4(1), {1, 1, -1}) * v.view *
                                             glm::vec4(v.lights.toSun, 0)));
  u.sun = linear(v.lights.sun);
  u.ambient = linear(world ? v.lights.ambient : v.lights.ambient * 1.3f + glm::vec3(0.05f));
  u.eye = world ? v.eye : glm::vec3(0);
  u.fogColor = v.environment.fog;
  const bool fog = world && v.environment.fogEnd > v.environment.fogStart;
  if (fog) u.fog = {v.environment.fogStart, 1.0f / (v.environment.fogEnd - v.environment.fogStart)};
  const bool baked = world && bakedSunSky_;
  if (baked) bakeUniforms(u);
  if (!world) shadeAtEye(u);
  const Frustum frustum(u.viewProj);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  for (const FigureItem& f : figures) {
    // A sphere centred 0.9 m above the figure's origin, so a figure placed at its feet is enclosed
    // around the middle. It serves both the visibility test and the lamps' reach.
    const Bounds b{glm::vec3(f.transform * glm::vec4(0, 0, 0, 1)) + glm::vec3(0, 0.9f, 0),
                   f.radius};
    // Checked before the mesh is asked for, so nothing is uploaded for people out of view. What is
    // in hand skips the test.
    if (world && !frustum.sees(b)) continue;
    const GpuMesh* g = skinnedMesh(f.model);
    // The upload below takes the address of the first joint, so there has to be one.
    if (!g || f.joints.empty()) continue;
    // People are small: every lamp that reaches one lights it per vertex.
    std::array<glm::vec4, SceneLights::kMaxLights> pos{}, dir{};
    std::array<glm::vec3, SceneLights::kMaxLights> colour{};
    std::size_t n = 0;
    for (const LightSource& l : v.lights.lights)
      if (world && n < pos.size() && reaches(l, b)) {
        pos[n] = {l.position, l.range};
        dir[n] = {l.direction, l.cosHalfAngle};
        colour[n++] = linear(l.color);
      }
    const bool lamps = baked && bakedLampReaches(b);
    // The number of lamps is packed into the variant in steps of LampUnit; variantSource reads it
    // back as VERTEX_LAMPS. None is per pixel.
    const int variant = MeshVariant::Lit | (fog ? MeshVariant::Fog : 0) |
                        (baked ? MeshVariant::Baked : 0) | (lamps ? MeshVariant::BakedLamps : 0) |
                        static_cast<int>(n) * MeshVariant::LampUnit;
    // Six kinds: fog counts 1, the bake 2, the bake with lamps 4. Fog and bake without lamps is
    // kind 3. Each kind has kMaxLights + 1 slots, since the lamp count runs from 0 up to and
    // including the most.
    const std::size_t kind = (fog ? 1 : 0) + 2 * (baked ? (lamps ? 2 : 1) : 0);
    MeshProgram& p = buildProgram(skinnedPrograms_[kind * (SceneLights::kMaxLights + 1) + n],
                                  variant, false, true);
    usePass(p, u);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(f.transform));
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(f.transform)));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    // Capped at the size of the shader's array. A model with more joints has the rest left out of
    // the upload.
    glUniformMatrix4fv(p.joints, static_cast<GLsizei>(std::min(f.joints.size(), kMostJoints)),
                       GL_FALSE, glm::value_ptr(f.joints[0]));
    glUniform4fv(p.parts, static_cast<GLsizei>(kFigureParts), glm::value_ptr(f.parts[0]));
    glUniform3f(p.emission, 0, 0, 0);
    if (n > 0) {
      const auto count = static_cast<GLsizei>(n);
      glUniform4fv(p.lightPos, count, glm::value_ptr(pos[0]));
      glUniform4fv(p.lightDir, count, glm::value_ptr(dir[0]));
      glUniform3fv(p.lightColor, count, glm::value_ptr(colour[0]));
    }
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
}

// Turns each sprite into two triangles on the CPU, far to near, and draws them from one buffer. It
// comes after everything opaque, whose depth hides the sprites behind it.
void Renderer::drawSprites(const std::vector<Sprite>& sprites, const glm::mat4& view,
                           const glm::mat4& projection, glm::vec3 eye) {
  if (sprites.empty()) return;
  // Far to near, so each covers what is behind it.
  spriteOrder_.clear();
  // Indices are sorted, not the sprites, which belong to the caller. The vertices are then built
  // in this order, so position k in the list owns vertices 6k to 6k + 5.
  for (std::size_t i = 0; i < sprites.size(); ++i) spriteOrder_.push_back(i);
  std::sort(spriteOrder_.begin(), spriteOrder_.end(), [&](std::size_t a, std::size_t b) {
    return glm::length(sprites[a].position - eye) > glm::length(sprites[b].position - eye);
  });
  // The camera's right and up in the world: the corners of every picture lie along them.
  const glm::mat4 inverseView = glm::inverse(view);
  // The first two columns of the inverse view are the camera's right and up directions in the
  // space the sprites are placed in.
  const glm::vec3 right = glm::vec3(inverseView[0]), up = glm::vec3(inverseView[1]);
  spriteVertices_.clear();
  for (std::size_t i : spriteOrder_) {
    const Sprite& s = sprites[i];
    glm::vec3 a, b, centre = s.position;
    if (s.flat && s.along != glm::vec3(0)) {
      // Lying on the ground, as long as `along` and `size` wide: a car's shadow.
      a = glm::normalize(glm::vec3(-s.along.z, 0, s.along.x)) * (s.size * 0.5f);
      // With `along` (4, 0, 0) and size 2, `a` is (0, 0, 1) and `b` is (2, 0, 0): a patch 4 long
      // and 2 wide, centred on the position.
      b = s.along * 0.5f;
    } else if (s.flat) {
      a = glm::vec3(s.size * 0.5f, 0, 0);
      b = glm::vec3(0, 0, s.size * 0.5f);
    } else if (s.along != glm::vec3(0)) {
      // A streak: its length along `along`, its width across it, turned to face the eye.
      const glm::vec3 across = glm::cross(s.along, eye - s.position);
      // Zero when the eye looks straight along the streak, where no direction across it exists.
      // The camera's right then stands in and saves a division by zero.
      const float l = glm::length(across);
      a = (l > 1e-6f ? across / l : right) * (s.size * 0.5f);
      b = s.along * 0.5f;
      // A streak starts at its position and runs along `along`, so its centre lies half a length
      // further on; a flat sprite is centred where it is.
      centre += b;
    } else {
      // Turned by `spin` in the camera's plane. `a` and `b` stay at right angles and half a size
      // long, so the picture keeps its shape.
      const float c = std::cos(s.spin) * s.size * 0.5f, n = std::sin(s.spin) * s.size * 0.5f;
      a = right * c + up * n;
      b = up * c - right * n;
    }
    const glm::vec3 corner[4] = {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
    // v is 1 at the lower corners and 0 at the upper ones, as pictures are stored with their top
    // row first.
    const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    glm::vec4 colour = s.color;
    // A shadow on the ground fades where the level's own shade already lies.
    if (s.flat && baked_) colour.a *= baked_->sample(s.position + glm::vec3(0, 0.3f, 0)).sun;
    // Corners 0 and 2 are shared by both triangles and written twice. The draw calls below count
    // on exactly six vertices a sprite.
    for (int k : {0, 1, 2, 0, 2, 3}) spriteVertices_.push_back({corner[k], uv[k], colour});
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Sprites are tested against the world's depth but leave none of their own, so the transparent
  // edge of one cannot cut a hole in the next.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glUseProgram(spriteProgram_);
  glUniformMatrix4fv(loc(spriteProgram_, "uViewProj"), 1, GL_FALSE,
                     glm::value_ptr(projection * view));
  glUniform1i(loc(spriteProgram_, "uTex"), 0);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(spriteVertices_.size() * sizeof(SpriteVertex)),
               spriteVertices_.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  // One draw for each run of sprites with the same picture and blending.
  std::size_t first = 0;
  // Only neighbours are joined, because the order from far to near must not change. Pictures A, A,
  // B, A make three draws, not two.
  while (first < spriteOrder_.size()) {
    const Sprite& s = sprites[spriteOrder_[first]];
    std::size_t last = first + 1;
    while (last < spriteOrder_.size() && sprites[spriteOrder_[last]].picture == s.picture &&
           sprites[spriteOrder_[last]].additive == s.additive)
      ++last;
    const GlTexture& tex = textures_->get(std::string(s.picture), false);
    glBindTexture(GL_TEXTURE_2D, tex.id ? tex.id : whiteTexture());
    // Additive sprites brighten what is behind them and leave the target's alpha alone.
    if (s.additive)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6),
                 static_cast<GLsizei>((last - first) * 6));
    first = last;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Made on first need. One white texel lets a sprite without its picture show as a plain patch of
// its colour. The filters must not ask for mip levels, or the texture would be incomplete with
// only its one level.
GLuint Renderer::whiteTexture() {
  if (!white_) {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

void Renderer::drawLines(const SceneView& v, const glm::mat4& viewProjection) {
  if (v.lines.empty()) return;
  std::vector<float> data;
  // Two ends of seven floats each make 14 for a line.
  data.reserve(v.lines.size() * 14);
  for (const DebugLine& l : v.lines)
    for (const glm::vec3& p : {l.a, l.b})
      data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
  // Not turned on again here: the passes that follow and need depth enable it themselves.
  glDisable(GL_DEPTH_TEST);  // the debug view shows colliders through walls
  glUseProgram(lineProgram_);
  glUniformMatrix4fv(loc(lineProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.lines.size() * 2));
  glBindVertexArray(0);
}

// Items are painted in list order without a depth test between them, so a later one covers an
// earlier one.
void Renderer::drawUi(const UiFrame& ui, const Pointer& pointer, int w, int h) {
  painter_->begin(w, h);
  for (const UiItem& item : ui.items) drawItem(ui, item, pointer);
  painter_->end();
  text_->endFrame();
}

int Renderer::outlinesDrawn() const {
  return painter_->outlines;
}

// Kept apart from `draw` because the back buffer's contents are undefined after a swap:
// saveScreenshot has to be called between the two.
void Renderer::present() {
  SDL_GL_SwapWindow(window_);
}

namespace {

// An SDL stream that appends to (and may seek back into) a string. The position is kept in the
// stream's second pointer as a count.
std::string& memoryOf(SDL_RWops* c) {
  return *static_cast<std::string*>(c->hidden.unknown.data1);
}
std::size_t positionOf(SDL_RWops* c) {
  return reinterpret_cast<std::uintptr_t>(c->hidden.unknown.data2);
}
void setPosition(SDL_RWops* c, std::size_t at) {
  c->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(at));
}

// The stream only borrows the string, which must outlive it. Returns null when SDL cannot allocate
// one. The callbacks are lambdas without captures, as SDL takes plain function pointers, so their
// state travels in the stream's two pointers.
SDL_RWops* memoryWriter(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->hidden.unknown.data1 = &out;
  setPosition(rw, 0);
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(memoryOf(c).size()); };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    const auto size = static_cast<Sint64>(memoryOf(c).size());
    const auto now = static_cast<Sint64>(positionOf(c));
    // With 100 bytes written, an offset of -4 from the end gives 96. A place before the start is
    // refused and the position stays; one past the end is allowed, and the next write fills the
    // gap with zeros.
    const Sint64 to = whence == RW_SEEK_SET   ? offset
                      : whence == RW_SEEK_CUR ? now + offset
                                              : size + offset;
    if (to < 0) return -1;
    setPosition(c, static_cast<std::size_t>(to));
    return to;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    std::string& s = memoryOf(c);
    // Grows the string only as far as needed, so a write in the middle replaces bytes and keeps
    // the rest. The BMP encoder needs that: it goes back to fill in sizes in its header.
    const std::size_t at = positionOf(c), length = size * n;
    if (s.size() < at + length) s.resize(at + length);
    std::memcpy(s.data() + at, p, length);
    setPosition(c, at + length);
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

}  // namespace

// Reads the window's back buffer, so it holds the frame last drawn and not yet presented. On
// failure it returns false with the reason in `error`, and the file is not touched unless encoding
// succeeded.
bool Renderer::saveScreenshot(const std::string& file, std::string& error) const {
  int w = 0, h = 0;
  outputSize(w, h);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // On a little-endian machine this format lies in memory as red, green, blue, alpha: the byte
  // order glReadPixels was asked for, so rows can be copied unchanged.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  // GL's rows run bottom up.
  for (int y = 0; y < h; ++y) {
    // Stepped by the surface's pitch, which may be wider than w × 4, so the rows are copied one at
    // a time.
    unsigned char* row = static_cast<unsigned char*>(s->pixels) + y * s->pitch;
    std::memcpy(row, pixels.data() + static_cast<std::size_t>((h - 1 - y) * w * 4),
                static_cast<std::size_t>(w * 4));
    // Blending leaves odd values in the window's alpha, which would make parts of the saved
    // picture transparent.
    for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
  }
  // Only a lower-case .bmp ending chooses that format; any other name gets PNG data.
  const bool bmp = file.size() >= 4 && file.compare(file.size() - 4, 4, ".bmp") == 0;
  // Encoded in memory and written in one checked piece: the encoders do not report a write
  // that fails (a full disk), so a broken file would pass for a screenshot.
  std::string bytes;
  SDL_RWops* rw = memoryWriter(bytes);
  // The 0 tells the encoder not to close the stream, so it is freed below whether encoding worked
  // or not.
  const bool encoded = rw && (bmp ? SDL_SaveBMP_RW(s, rw, 0) : IMG_SavePNG_RW(s, rw, 0)) == 0;
  if (!encoded) error = SDL_GetError();
  if (rw) SDL_FreeRW(rw);
  SDL_FreeSurface(s);
  return encoded && engine::writeWholeFile(file, bytes, error);
}

void Renderer::drawItem(const UiFrame& ui, const UiItem& item, const Pointer& pointer) {
  switch (item.kind) {
    case UiKind::Image: {
      ScreenRect part = item.rect;
      // A share of the width, for bars that empty. At 0.3 a picture 200 wide is drawn 60 wide and
      // sampled over its left 0.3 only, so it is cut off and not squeezed.
      const float fill = std::clamp(item.fill, 0.0f, 1.0f);
      part.w *= fill;
      const GlTexture* tex = item.sprite.empty() ? nullptr : &textures_->get(item.sprite, false);
      // Button skins are stretched in their middle only, so their corners keep their shape at any
      // size.
      if (tex && tex->id && item.sprite.starts_with("ui/button_")) {
        painter_->nineSlice(part, tex->id, tex->width, tex->height, kSkinBorder, item.color);
      } else if (tex && tex->id) {
        painter_->image(part, tex->id, item.color, {0, 0, fill, 1});
      } else if (item.sprite.empty()) {
        painter_->fill(part, item.color);
      } else {
        // A picture that is not there: a darker face of its colour, outlined to its extent.
        painter_->fill(part, withAlpha(mix(kButtonBase, item.color, 0.6f), item.color.a));
        // Around the whole rectangle, not the filled part, so the item's full extent shows even
        // when the fill is small.
        painter_->outline(item.rect, item.color);
      }
      break;
    }
    case UiKind::ButtonFace:
      drawButtonFace(ui, item, pointer);
      break;
    case UiKind::Text:
      drawText(item);
      break;
    case UiKind::Reticle:
    case UiKind::HitMarker:
      drawReticle(item.rect, item.color, item.kind == UiKind::HitMarker);
      break;
    case UiKind::Overlay: {
      // A HUD texture drawn as its picture where there is one (the pain flash's vignette),
      // else as a flat tint (the level fade).
      const GlTexture* tex = item.sprite.empty() ? nullptr : &textures_->get(item.sprite, false);
      if (tex && tex->id)
        painter_->image(item.rect, tex->id, item.color, {0, 0, 1, 1});
      else
        painter_->fill(item.rect, item.color);
      break;
    }
  }
}

// A button shows its state by its skin, drawn nine-sliced at the skin's own resolution: resting,
// lit (hovered or in focus: a gold edge), pressed and not usable. A button with a picture of its
// own shows that picture instead, lit or darkened. Neither draws an outline of its own.
void Renderer::drawButtonFace(const UiFrame& ui, const UiItem& item, const Pointer& pointer) {
  // The button behind the item may be gone, which leaves null here; it is then drawn as one that
  // cannot be used.
  const engine::Button* b = ui.buttons[static_cast<std::size_t>(item.button)].button.get();
  const bool usable = b && b->interactable;
  // Being usable is part of hovered, and hovered is part of pressed, so a disabled button cannot
  // light up and a press counts only on the button under the pointer.
  const bool hovered = usable && pointer.hoveredButton == item.button;
  const bool pressed = hovered && pointer.pressed;
  const GlTexture* tex = item.sprite.empty() ? nullptr : &textures_->get(item.sprite, false);
  if (tex && tex->id) {
    ScreenRect r = item.rect;
    if (pressed) r.y += 1;
    Color tint = item.color;
    // Lighter by 0.12 under the pointer, darker by 0.15 while held down, along with the one-pixel
    // shift above. The alpha is set afterwards: 0.45 of the item's own for a button that cannot be
    // used.
    if (hovered) tint = lighter(tint, pressed ? -0.15f : 0.12f);
    tint.a = item.color.a * (usable ? 1.0f : 0.45f);
    painter_->image(r, tex->id, tint);
    if (hovered)
      painter_->nineSlice(r, skin("ui/button_focus_edge").id, kSkinSize, kSkinSize, kSkinBorder,
                          {1, 1, 1, 1});
    return;
  }
  // Pressed is tested before hovered, because a pressed button is hovered as well and would
  // otherwise never show its pressed skin.
  const char* state = !usable   ? "ui/button_disabled"
                      : pressed ? "ui/button_pressed"
                      : hovered ? "ui/button_focused"
                                : "ui/button_normal";
  const GlTexture& face = skin(state);
  if (face.id)
    painter_->nineSlice(item.rect, face.id, face.width, face.height, kSkinBorder, item.color);
  else
    painter_->fill(item.rect, withAlpha(mix(kButtonBase, item.color, 0.3f), item.color.a));
}

const GlTexture& Renderer::skin(const char* name) {
  return textures_->get(name, false);
}

void Renderer::drawText(const UiItem& item) {
  const engine::Vec2 s = text_->measure(item.text, item.fontPx);
  // Centred unless the item says otherwise. Text wider than its rectangle hangs over equally on
  // both sides: 140 in a width of 100 starts 20 to the left.
  float x = item.rect.x + (item.rect.w - s.x) / 2;
  if (item.align == TextAlign::Left) x = item.rect.x;
  if (item.align == TextAlign::Right) x = item.rect.x + item.rect.w - s.x;
  const float y = item.rect.y + (item.rect.h - s.y) / 2;
  // Light text gets a soft dark drop beneath it, so the HUD reads over a bright sky as well as
  // over dark ground; dark text needs none.
  const float luminance = 0.2126f * item.color.r + 0.7152f * item.color.g + 0.0722f * item.color.b;
  // The weights follow the eye's sensitivity: pure green at 0.72 gets the drop, pure red at 0.21
  // does not.
  if (luminance > 0.5f) {
    // A sixteenth of the font size, 2 pixels at 32, and never under one. Its alpha follows the
    // text's, so both fade together.
    const float drop = std::max(1.0f, item.fontPx / 16);
    text_->draw(item.text, item.fontPx, x + drop, y + drop, {0, 0, 0, 0.55f * item.color.a});
  }
  text_->draw(item.text, item.fontPx, x, y, item.color);
}

// Four strokes around an open centre: upright for the aiming cross, turned by an eighth of a
// circle for the hit marker.
void Renderer::drawReticle(const ScreenRect& r, Color c, bool diagonal) {
  if (c.a <= 0) return;
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  // In a 40 × 40 rectangle the strokes end 20 from the centre and start at 5, or at 7 for the
  // diagonal ones. A very small rectangle still gets a reach of 4.
  const float reach = std::max(4.0f, std::min(r.w, r.h) / 2);
  const float gap = reach * (diagonal ? 0.35f : 0.25f);
  for (int quarter = 0; quarter < 4; ++quarter) {
    // Quarter turns in radians, with π/4 added for the diagonal form, so its strokes point into
    // the corners.
    const float a = static_cast<float>(quarter) * 1.5707963f + (diagonal ? 0.7853982f : 0.0f);
    const float dx = std::cos(a), dy = std::sin(a);
    painter_->line(cx + dx * gap, cy + dy * gap, cx + dx * reach, cy + dy * reach, c, 2);
  }
}

}  // namespace desktop
