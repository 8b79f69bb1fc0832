#pragma once
// "Game": the play scene. The rooms of the cup master table in a row (GameSceneLayout / GameSceneRooms), the
// camera rig with the launch point and the held ball, the ball pool's parent, the interface (header, footer,
// side and right panels, the dialogs as inactive panels) and one "GameController" object carrying the
// controller and its managers, every scene reference wired here.
//
// Object paths the rest of the game (and scripts) rely on: "Main Camera", "Main Camera/BallModel/BallOriginal",
// "BallPool", "Stages/Room<n>/Cup/CupInTrigger", "Canvas/Header/GamePointText", "Canvas/Header/MemoryPointText",
// "Canvas/Footer/<X>Button", "Canvas/Dialogs/<X>Dialog".
namespace Content {

void RegisterGameScene();

} // namespace Content
