#pragma once
// Draws a frame with OpenGL 3.3 core: the sky, the 3D view of the scene (lit, textured,
// fogged, depth-buffered, at a render scale), the weapon in hand, the debug wires, then the HUD
// and the canvas UI on top with pictures loaded from the content folder.
#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "baked_light.h"
#include "draw_list.h"
#include "gl_util.h"
#include "materials.h"
#include "meshes.h"
#include "scene_view.h"
#include "terrain_mesh.h"
#include "text_renderer.h"
#include "texture_cache.h"
#include "ui_layout.h"
#include "ui_painter.h"

namespace desktop {

struct Pointer {
  int hoveredButton = -1;  // index into UiFrame::buttons
  bool pressed = false;    // the left button is down on the hovered button
};

struct RenderSettings {
  float renderScale = 1;  // share of the window's resolution the 3D view is drawn at
  bool debugColliders = false;
  float brightness = 1;    // the world's, as the player set it; the UI keeps its own
  std::string cornerText;  // drawn in the top right corner (the fps counter), when set
};

struct RendererOptions {
  std::string content = "content";
  bool vsync = true;
  bool glDebug = false;  // ask the driver for debug output; errors are collected either way
};

class Renderer {
 public:
  // Before the window is made: asks SDL for a 3.3 core context with a depth buffer.
  static void requestContext(bool debug);
  static constexpr Uint32 kWindowFlags = SDL_WINDOW_OPENGL;

  // Throws std::runtime_error when no GL 3.3 context can be made.
  Renderer(SDL_Window* window, const RendererOptions& options);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  TextRenderer& text() { return *text_; }
  UiPainter& painter() { return *painter_; }
  RenderSettings& settings() { return settings_; }
  SDL_GLContext context() const { return context_; }
  // The drawable size in pixels.
  void outputSize(int& w, int& h) const;
  bool vsync() const { return vsync_; }
  const gl::ErrorLog& errors() const { return errors_; }
  // Outline rectangles in the last frame drawn (a missing picture's marker).
  int outlinesDrawn() const;
  const SceneView& lastView() const { return view_; }

  void draw(const engine::Engine& engine, const UiFrame& ui, const Pointer& pointer);
  // Writes what draw() made, as a PNG (or a BMP when the name ends in .bmp); call before
  // present().
  bool saveScreenshot(const std::string& file, std::string& error) const;
  void present();
  // Waits until the GPU has drawn everything asked (a time demo's last frame).
  void finish() { glFinish(); }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool flatFaces = false;  // a model of flat faces only (facesFlat)
  };
  // One variant of the mesh shader, its uniforms looked up once.
  struct MeshProgram {
    GLuint id = 0;
    GLint model = -1, normalMat = -1, viewProj = -1, color = -1, emission = -1, tiling = -1,
          size = -1, pieceScale = -1, pieceOffset = -1, toSun = -1, sun = -1, ambient = -1,
          eye = -1, fogColor = -1, fog = -1, lightPos = -1, lightDir = -1, lightColor = -1,
          tex = -1, joints = -1, parts = -1, relief = -1, bakeOrigin = -1, bakeScale = -1,
          bakeLift = -1, bakeLamps = -1;
    unsigned pass = 0;  // the drawItems call its pass-wide uniforms were set for
  };
  // What every draw of one drawItems call shares.
  struct PassUniforms {
    glm::mat4 viewProj{1};
    glm::vec3 toSun{0}, sun{0}, ambient{0}, eye{0}, fogColor{0};
    glm::vec2 fog{0};
    glm::vec3 bakeOrigin{0}, bakeScale{0};
    float bakeLift = 0, bakeLamps = 0;
  };
  // The pass-wide values of the baked light, when the scene has it.
  void bakeUniforms(PassUniforms& u) const;
  // Whether the bake covers anything of `b`, and whether a baked lamp reaches it.
  bool bakeCovers(const Bounds& b) const;
  bool bakedLampReaches(const Bounds& b) const;
  // A pass in camera space (the weapon in hand) lit as the eye is: its sun and sky scaled by
  // the bake there, its lamps added.
  void shadeAtEye(PassUniforms& u) const;
  // The running scene's baked light, read as the scene starts: none (and a line saying why)
  // when its file is missing, stale or broken.
  void readBakedLight(const engine::Engine& engine);
  void releaseBakedLight();
  MeshProgram& meshProgram(int variant);
  MeshProgram& buildProgram(MeshProgram& p, int variant, bool instanced, bool skinned = false);
  // Plain lit boxes gathered in a pass, drawn in one go.
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  void drawInstances(const PassUniforms& u, bool fog, bool baked);
  void usePass(MeshProgram& p, const PassUniforms& u);
  GpuMesh upload(const MeshData& m);
  // The mesh an item is drawn with: its shape, or its model file (one that cannot be read is
  // logged once and drawn as its box).
  const GpuMesh& meshOf(const DrawItem& item);
  const GpuMesh& model(const std::string& path);
  void drawSky(const glm::mat4& viewProjection);
  // The terrains, their meshes made on first sight and let go when no longer in the view.
  void drawTerrains(const glm::mat4& viewProjection);
  enum class Pass { Opaque, SeeThrough, Both };
  void drawItems(const std::vector<DrawItem>& items, const glm::mat4& view,
                 const glm::mat4& projection, bool world, Pass which);
  void drawLines(const SceneView& v, const glm::mat4& viewProjection);
  // People: skinned on the GPU, lit by the sun, ambient light and the lamps that reach them.
  void drawFigures(const std::vector<FigureItem>& figures, const glm::mat4& view,
                   const glm::mat4& projection, bool world);
  const GpuMesh* skinnedMesh(const std::string& path);
  // Particles: blended pictures facing the camera, after the see-through world.
  void drawSprites(const std::vector<Sprite>& sprites, const glm::mat4& view,
                   const glm::mat4& projection, glm::vec3 eye);
  GLuint whiteTexture();  // for a sprite whose picture is missing
  void prepareTarget(int w, int h, int sw, int sh);
  void drawUi(const UiFrame& ui, const Pointer& pointer, int w, int h);
  void drawItem(const UiFrame& ui, const UiItem& item, const Pointer& pointer);
  void drawButtonFace(const UiFrame& ui, const UiItem& item, const Pointer& pointer);
  const GlTexture& skin(const char* name);
  void drawText(const UiItem& item);
  void drawReticle(const ScreenRect& r, engine::Color c, bool diagonal);

  SDL_Window* window_;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
  RenderSettings settings_;
  gl::ErrorLog errors_;
  std::filesystem::path content_;
  MaterialLibrary materials_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<UiPainter> painter_;
  std::unique_ptr<TextRenderer> text_;
  SceneViewBuilder builder_;
  SceneView view_;
  std::array<GpuMesh, static_cast<std::size_t>(Shape::Count)> meshes_{};
  std::map<std::string, GpuMesh, std::less<>> models_;  // by path; vao 0: unreadable
  std::string modelsScene_;                             // the scene whose models have been read
  std::vector<MeshProgram> meshPrograms_ = std::vector<MeshProgram>(MeshVariant::Count);
  std::array<MeshProgram, 4> instancedPrograms_{};  // without fog, with it; then baked
  // Skinned: without fog and with it, unbaked, baked and baked with lamps, times the lamps (0 to
  // 8), all lit per vertex.
  std::array<MeshProgram, 6 * (SceneLights::kMaxLights + 1)> skinnedPrograms_{};
  std::map<std::string, GpuMesh, std::less<>> skinnedMeshes_;  // vao 0: unreadable
  std::vector<Instance> instances_;
  GLuint instanceVao_ = 0, instanceVbo_ = 0;
  unsigned passCount_ = 0;
  struct TerrainGpu {
    std::shared_ptr<const engine::Heightfield> field;
    GpuMesh mesh;
    std::vector<TerrainChunk> chunks;
    float spacing = 1;  // the finest cell's side, metres
  };
  std::vector<TerrainGpu> terrainMeshes_;
  std::vector<GLsizei> terrainCounts_;       // this frame's chunks in view, kept between frames
  std::vector<const void*> terrainOffsets_;  // so drawing them allocates nothing
  // Unbaked, baked, baked with lamps: made with the first terrain seen.
  std::array<GLuint, 3> terrainPrograms_{};
  std::optional<BakedLight> baked_;
  std::vector<LightSource> bakedLamps_;     // drawn from the bake, no longer lit one by one
  std::vector<LightSource> lampsAndBaked_;  // a pass's lamps, then the baked ones
  GLuint bakedSunSky_ = 0, bakedLampTex_ = 0;
  struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  std::vector<SpriteVertex> spriteVertices_;
  std::vector<std::size_t> spriteOrder_;
  GLuint spriteProgram_ = 0, spriteVao_ = 0, spriteVbo_ = 0, white_ = 0;
  GLuint skyProgram_ = 0, lineProgram_ = 0;
  GLuint skyVao_ = 0, lineVao_ = 0, lineVbo_ = 0;
  // The off-screen target of a scaled 3D view.
  GLuint fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
  int fboW_ = 0, fboH_ = 0;
};

}  // namespace desktop
