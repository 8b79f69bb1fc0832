#pragma once
// The communication-failure dialog as the player sees it, one look in every scene: a dimmed backdrop over the
// whole canvas, a white frame with the message, and the blue Retry button ("RetryButton"); with a close
// button ("CloseButton") under it where the player may give up instead. Built inactive under 'parent' with the
// name "CommunicationFailureDialog"; the caller wires the buttons.
namespace Engine {
class Button;
class GameObject;
} // namespace Engine

namespace Content {

struct CommunicationFailureView {
    Engine::GameObject* dialog = nullptr;
    Engine::Button* retry = nullptr;
    Engine::Button* close = nullptr; // null unless asked for
};

CommunicationFailureView BuildCommunicationFailureView(Engine::GameObject* parent, bool withClose);

} // namespace Content
