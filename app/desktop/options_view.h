#pragma once
// Where the options screens and their entry button go, as UI items the renderer draws like the
// game's own panels (a dark panel, button faces, a gold edge on the one in focus), and the
// rectangles the mouse can reach. No SDL drawing here.
#include <vector>

#include "options_model.h"
#include "ui_layout.h"

namespace desktop {

struct OptionsHit {
  ScreenRect rect;
  int item = -1;
  int slot = 0;
};

struct OptionsFrame {
  std::vector<UiItem> items;
  std::vector<OptionsHit> hits;
  int firstShown = 0;  // the first item row on screen; long pages scroll with the focus
  int shown = 0;       // how many rows are on screen
  // The hit under a window point, or nullptr.
  const OptionsHit* hitAt(float x, float y) const;
};

OptionsFrame layoutOptions(const OptionsModel& model, const CanvasMapping& mapping);

// The button that opens the options from the main menu and the pause panel: bottom right of
// the canvas. `focused`: keyboard or gamepad focus is on it; `hovered`: the pointer is.
// Bottom right on the menus; over a paused level, bottom middle, clear of the ammo readout.
ScreenRect optionsEntryRect(const CanvasMapping& mapping, bool inLevel);
void drawOptionsEntry(std::vector<UiItem>& out, const ScreenRect& r, float scale, Language language,
                      bool focused, bool hovered);

// The desktop's own messages (a settings file with errors) and its frame counter: low in the
// middle, above the options button's place, and at the top right under the HUD's pause button,
// clear of the HUD's readouts, the help line, the level's title and its briefing.
ScreenRect noticeRect(const CanvasMapping& mapping);
ScreenRect fpsRect(const CanvasMapping& mapping);

}  // namespace desktop
