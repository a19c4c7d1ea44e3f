/*
 * Draws three windows over the frame with Dear ImGui: frame times, the live object tree and the
 * end of the log. The constructor sets up ImGui with its SDL and OpenGL back ends, handle passes
 * it events while the overlay shows, and draw builds and renders one whole ImGui frame. Component
 * fields are found through the engine's type information and only read, so a new component type
 * needs no code here. All of it works on ImGui's one current context, which the destructor ends.
 */
#include "dev_overlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/field_value.h"

namespace desktop {
namespace {

// Reads the field through its raw address, so the type's kind must match what is really stored
// there: each case casts without a check.
std::string fieldText(engine::Component& c, const engine::FieldInfo& f) {
  const void* p = f.address(c);
  char buf[160];
  switch (f.type->kind) {
    case engine::FieldKind::Bool:
      return *static_cast<const bool*>(p) ? "true" : "false";
    case engine::FieldKind::Int:
    case engine::FieldKind::Enum:
      return std::to_string(*static_cast<const int*>(p));
    case engine::FieldKind::Float:
      std::snprintf(buf, sizeof buf, "%g", *static_cast<const float*>(p));
      return buf;
    case engine::FieldKind::String:
      return "\"" + *static_cast<const std::string*>(p) + "\"";
    case engine::FieldKind::Vec2: {
      const auto* v = static_cast<const engine::Vec2*>(p);
      std::snprintf(buf, sizeof buf, "(%g, %g)", v->x, v->y);
      return buf;
    }
    case engine::FieldKind::Vec3: {
      const auto* v = static_cast<const engine::Vec3*>(p);
      std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v->x, v->y, v->z);
      return buf;
    }
    case engine::FieldKind::Color: {
      const auto* v = static_cast<const engine::Color*>(p);
      std::snprintf(buf, sizeof buf, "rgba(%.2f, %.2f, %.2f, %.2f)", v->r, v->g, v->b, v->a);
      return buf;
    }
    case engine::FieldKind::Rect: {
      const auto* v = static_cast<const engine::Rect*>(p);
      std::snprintf(buf, sizeof buf, "[%g, %g, %g, %g]", v->x, v->y, v->width, v->height);
      return buf;
    }
    case engine::FieldKind::ObjectRef: {
      const auto* r = static_cast<const engine::Ref<engine::Object>*>(p);
      return r->get() ? r->get()->name() : "null";
    }
    case engine::FieldKind::ComponentRef: {
      engine::Object* o = f.type->targetOf ? f.type->targetOf(p) : nullptr;
      return o ? o->name() : "null";
    }
    case engine::FieldKind::List:
      return "[" + std::to_string(f.type->size(p)) + " items]";
    default:
      return "…";
  }
}

void objectNode(engine::Object& o) {
  // The id comes from the address, so siblings with the same name open and close separately.
  ImGui::PushID(&o);
  // The name is the id and the format is the visible label, so " (off)" can come and go without
  // closing the node. A leaf has no arrow and counts as open, so its details show at once.
  const bool open = ImGui::TreeNodeEx(
      o.name().c_str(), o.childCount() == 0 && o.components().empty() ? ImGuiTreeNodeFlags_Leaf : 0,
      "%s%s", o.name().c_str(), o.activeInHierarchy() ? "" : " (off)");
  if (open) {
    const engine::Vec3 p = o.transform().position();
    ImGui::TextDisabled("at (%.2f, %.2f, %.2f)  layer %d  tag %s", p.x, p.y, p.z, o.layer(),
                        o.tag().c_str());
    for (const auto& c : o.components()) {
      const engine::TypeInfo* t = c->type();
      if (!t) continue;
      ImGui::PushID(c.get());
      if (ImGui::TreeNode(t->name.c_str(), "[%s]%s", t->name.c_str(), c->enabled() ? "" : " off")) {
        for (const engine::FieldInfo& f : t->fields)
          ImGui::Text("%s = %s", f.name.c_str(), fieldText(*c, f).c_str());
        ImGui::TreePop();
      }
      ImGui::PopID();
    }
    // Reached only under an open node, so closed branches are not walked.
    for (engine::Object* child : o.children()) objectNode(*child);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

}  // namespace

DevOverlay::DevOverlay(SDL_Window* window, SDL_GLContext context, const std::string& fontFile) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini left in the working folder
  // The common Chinese characters with the Latin ones; the atlas is built when the overlay is
  // first shown, so a run that never opens it pays nothing.
  if (!fontFile.empty() &&
      !io.Fonts->AddFontFromFileTTF(fontFile.c_str(), 15.0f, nullptr,
                                    io.Fonts->GetGlyphRangesChineseSimplifiedCommon()))
    io.Fonts->AddFontDefault();
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, context);
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

// Undoes the constructor in reverse. The GL context must still exist and be current, since the
// OpenGL back end deletes its GL objects here.
DevOverlay::~DevOverlay() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DevOverlay::handle(const SDL_Event& e, bool visible) {
  if (!visible) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  // The capture flags are worked out when an ImGui frame begins, so they describe the last frame
  // drawn.
  const ImGuiIO& io = ImGui::GetIO();
  const bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                     e.type == SDL_MOUSEWHEEL || e.type == SDL_MOUSEMOTION;
  const bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
  // Mouse and keyboard are judged apart: a click on a window is taken, while W still reaches the
  // game if ImGui does not want the keyboard.
  return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void DevOverlay::draw(const engine::Engine& engine, const FrameStats& recent) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();

  // With no settings file these apply at each start; after that a window stays where it is
  // dragged.
  ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({340, 150}, ImGuiCond_FirstUseEver);
  // Begin is false for a collapsed window, which skips its contents, but End is needed either way.
  if (ImGui::Begin("Frame times")) {
    std::vector<float> ms(recent.times().begin(), recent.times().end());
    ImGui::Text("mean %.2f ms  p99 %.2f ms  (%zu frames)", recent.mean(), recent.percentile(0.99),
                recent.count());
    ImGui::Text("scene %s  frame %lld  time scale %.2f", engine.activeSceneName().c_str(),
                static_cast<long long>(engine.frame()), engine.timeScale());
    if (!ms.empty())
      ImGui::PlotLines("##ms", ms.data(), static_cast<int>(ms.size()), 0, "ms", 0, 50, {320, 60});
  }
  ImGui::End();

  ImGui::SetNextWindowPos({10, 170}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({380, 420}, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Objects")) {
    for (engine::Object* root : engine.roots()) objectNode(*root);
  }
  ImGui::End();

  ImGui::SetNextWindowPos({400, 430}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({560, 200}, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Log")) {
    const auto& lines = engine.logLines();
    // Shows the last 500 lines: with 1200 in the log it starts at 700. The test keeps the unsigned
    // subtraction from wrapping on a short log.
    const std::size_t from = lines.size() > 500 ? lines.size() - 500 : 0;
    for (std::size_t i = from; i < lines.size(); ++i) ImGui::TextUnformatted(lines[i].c_str());
    // Follows new lines only while the view is at the bottom, so someone who has scrolled up to
    // read is not pulled down.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
  }
  ImGui::End();

  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace desktop
