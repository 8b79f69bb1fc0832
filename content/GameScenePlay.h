#pragma once
// The play field's build steps of the Game scene: the camera rig with the launch point and the held ball, the
// controller's object with its managers, and the rooms of the cup master table with their cups and props.
#include "content/GameSceneParts.h"
#include "engine/render/Color.h"

namespace Content {

void BuildCameraRig(GameSceneParts& s);        // "Main Camera" with the canvas camera, "ThrowPos", "BallModel"
void BuildBallTemplate(GameSceneParts& s);     // "Main Camera/BallModel/BallOriginal" and "BallPool"
void BuildControllerObject(GameSceneParts& s); // "GameController" and its managers, "WorldEffects"
void BuildRooms(GameSceneParts& s);            // "Stages/Room<n>", one per cup master row, in master order

Engine::Color BallColor(int ballId); // a ball kind's colour, in the hand, in flight and in the shop

} // namespace Content
