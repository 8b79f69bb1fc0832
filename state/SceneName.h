#pragma once
// The game's scenes. A scene is loaded by its enumerator's name, so the names are the scene builders' names.
#include <string_view>

enum class SceneName : int {
    Main = 0,  // boot; holds MainManager
    Title = 1, // default target of a SceneChangeButton
    Game = 2,
    Load = 3, // loading; holds LoadManager
};

constexpr std::string_view SceneNameToString(SceneName name) {
    switch (name) {
    case SceneName::Main:
        return "Main";
    case SceneName::Title:
        return "Title";
    case SceneName::Game:
        return "Game";
    case SceneName::Load:
        return "Load";
    }
    return "";
}
