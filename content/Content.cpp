#include "content/Content.h"

#include "content/DemoScene.h"
#include "content/GameScene.h"
#include "content/LoadScene.h"
#include "content/MainScene.h"
#include "play/PlayDump.h"

namespace Content {

void RegisterScenes() {
    RegisterDemoScene();
    RegisterGameScene();
    RegisterMainScene();
    RegisterLoadScene();
}

void RegisterDumpSections() { PlayDump::Register(); }

} // namespace Content
