#pragma once
// "Load", the loading scene: the LoadManager, a loading label and the communication-failure dialog whose
// retry button (Canvas/CommunicationFailureDialog/RetryButton) reloads the scene.
namespace Content {

void RegisterLoadScene();

} // namespace Content
