/*
 * Keeps the dump sections in one process-wide list, where a repeated name adds a second entry.
 */
#include "engine/core/StateDump.h"

namespace Engine::StateDump {
namespace {

std::vector<std::pair<std::string, Section>>& All() {
    static std::vector<std::pair<std::string, Section>> sections;
    return sections;
}

} // namespace

void AddSection(std::string name, Section section) { All().emplace_back(std::move(name), std::move(section)); }
void ClearSections() { All().clear(); }
// This is the live list, so don't add or clear while iterating.
const std::vector<std::pair<std::string, Section>>& Sections() { return All(); }

} // namespace Engine::StateDump
