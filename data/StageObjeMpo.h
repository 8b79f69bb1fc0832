#pragma once
// A stage object the player bought (an objeId of the stage-object table).
class StageObjeMpo {
public:
    int id = 0;

    StageObjeMpo() = default;
    explicit StageObjeMpo(int id) : id(id) {}
    bool operator==(const StageObjeMpo&) const = default;
};
