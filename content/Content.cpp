#include "content/Content.h"

#include "content/DemoScene.h"
#include "content/GameScene.h"
#include "content/LoadScene.h"
#include "content/MainScene.h"

namespace Content {

void RegisterScenes() {
    RegisterDemoScene();
    RegisterGameScene();
    RegisterMainScene();
    RegisterLoadScene();
}

void RegisterDumpSections() {}

} // namespace Content
