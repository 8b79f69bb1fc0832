#include "content/Content.h"

#include "content/DemoScene.h"

namespace Content {

void RegisterScenes() {
    RegisterDemoScene();
}

void RegisterDumpSections() {}

} // namespace Content
