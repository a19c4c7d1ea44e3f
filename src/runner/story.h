#pragma once
// What a run did, told for a person rather than counted: the screens in the order they came,
// and for each level how the fight went and how it ended. The headless demo's summary starts
// with it.
#include <string>
#include <vector>

#include "platform/engine/trace.h"

namespace runner {

// One line a screen, "  m:ss  what", from the trace's scene loads, fights, outcomes and
// unlocks; empty when no scene loaded.
std::string story(const std::vector<engine::TraceRecord>& records);

}  // namespace runner
