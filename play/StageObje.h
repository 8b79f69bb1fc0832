#pragma once
// A purchasable stage object placed in a room, filled from the stage-object master table by its object id and
// shown only while the player owns it.
#include <string>

#include "data/StageObjeMst.h"
#include "engine/core/Component.h"

class StageObje final : public Engine::Component {
public:
    int objeId = 0; // scene value

    void Initialize(const StageObjeMst& mst); // cup id, price, name; sets InitializedFlag
    void SetUnlockState(int unlock) { unlock_ = unlock; }
    void SetObjeActiveState(); // the object is shown exactly when owned

    int GetObjeId() const { return objeId; }
    int GetCupId() const { return cupId_; }
    int GetUnlock() const { return unlock_; }
    int GetPrice() const { return price_; }
    const std::string& GetName() const { return name_; }
    bool InitializedFlag() const { return initialized_; }

private:
    int cupId_ = 0;
    int unlock_ = 0;
    int price_ = 0;
    std::string name_;
    bool initialized_ = false;
};
