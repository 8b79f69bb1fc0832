#pragma once
// "Main", the boot scene: the MainManager and the loading overlay it owns (both survive every later scene
// load), plus the "boot" section of the headless dump.
namespace Content {

void RegisterMainScene();

} // namespace Content
