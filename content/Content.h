#pragma once
// Everything the game's executable needs from the content layer: the scenes by name and the sections of the
// headless dump that describe the game's state.
namespace Content {

void RegisterScenes();       // every scene builder, by its scene name
void RegisterDumpSections(); // the game's sections of the headless runner's dump

} // namespace Content
