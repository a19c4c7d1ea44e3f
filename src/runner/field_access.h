#pragma once
// Reflected fields and operations reached from scenario lines: `set`, `input`, `call` and
// `expect field` write values as scene files do, with references resolved in the running game.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>

#include "runner/commands.h"

namespace runner {

// The registered type of the character kit's input component, which `input` writes to.
inline constexpr const char* kInputComponentType = "InputControl";

// "TYPE.MEMBER" split at its last dot; fails without one.
std::pair<std::string, std::string> splitMember(const Token& t);
void setField(Context& ctx, engine::Component& c, const std::string& field, const Token& value);
nlohmann::json getField(engine::Component& c, const std::string& field);
void callOperation(Context& ctx, engine::Component& c, const std::string& op, const Token* arg);

}  // namespace runner
