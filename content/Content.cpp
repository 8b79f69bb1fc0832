/*
 * Connects the content layer to the program: one function registers the scenes and hands the
 * house-ad provider its screen builder, the other registers the play and ad dump sections.
 */
#include "content/Content.h"

#include "content/DemoScene.h"
#include "content/GameScene.h"
#include "content/GameSceneAds.h"
#include "content/HouseAdScreen.h"
#include "content/LoadScene.h"
#include "content/MainScene.h"
#include "progression/PlayDump.h"
#include "services/ads/HouseAdProvider.h"

namespace Content {

void RegisterScenes() {
    RegisterDemoScene();
    RegisterGameScene();
    RegisterMainScene();
    RegisterLoadScene();
    Ad::HouseAdProvider::SetScreenBuilder(BuildHouseAdScreen);
}

void RegisterDumpSections() {
    PlayDump::Register();
    RegisterAdDump();
}

} // namespace Content
