#pragma once
// What the interface shows this moment, for the headless dump:
//   { "buttons": [ {"path", "text", "interactable"} ], "labels": [ {"path", "text"} ] }
// in draw order. A button is listed when one of its graphics (its own or one of the objects below it that it
// owns) is visible: drawn, not fully transparent, and at least partly inside its canvas's visible area after
// masks. Its text is the visible labels it owns, joined by a space (a label is owned by its nearest button
// above). Every visible non-empty label is listed under "labels" as well. A path is the names from the scene
// root down, joined by '/', as the script's `click` takes it.
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

class GameObject;

class UIDump {
public:
    static nlohmann::ordered_json Describe();
    static std::string PathOf(const GameObject& object);
};

} // namespace Engine
