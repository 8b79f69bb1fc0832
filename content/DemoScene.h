#pragma once
// "Demo": a small scene that exercises the engine headless — objects, a routine, a prefab pool and the
// store — and narrates what it does on the debug log. The runner starts in it until the game's own scenes
// take over.
namespace Content {

void RegisterDemoScene();

} // namespace Content
