#pragma once
// The game's sections of the state dump (--dump-state): each feature adds its own under a name, and whichever
// runner ends the run (headless, the window, the web page) writes them in the order added. A section that
// answers nullopt is left out of that dump. Sections live for the process; add them once at start-up.
//   Engine::StateDump::AddSection("cups", [] { return CupsSection(); });
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::StateDump {

using Section = std::function<std::optional<nlohmann::ordered_json>()>;

void AddSection(std::string name, Section section);
void ClearSections();
const std::vector<std::pair<std::string, Section>>& Sections(); // in the order added

} // namespace Engine::StateDump
