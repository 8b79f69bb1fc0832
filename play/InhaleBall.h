#pragma once
// A ball caught by an air flow, spiralling in to its cup's hole.
#include "engine/core/Object.h"
#include "play/Ball.h"

class InhaleBall {
public:
    explicit InhaleBall(Ball* ball) : ball(ball) {}

    Engine::Handle<Ball> ball;
    float moveTimeCheck = 0;
    float startRadian = 0;
    bool diffelenceCheck = false;
    float suckedSpeed = 0;
    float radius = 10;
};
