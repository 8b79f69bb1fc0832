#pragma once
// A decoration placed in a room, bought with diamonds; filled from the decoration master table by its object id
// and shown only while owned.
#include <string>

#include "data/DecorationObjeMst.h"
#include "engine/core/Component.h"

class DecorationObje final : public Engine::Component {
public:
    int objeId = 0; // scene value

    void Initialize(const DecorationObjeMst& mst); // also names the object after the decoration
    void SetActiveState(bool unlock) { unlock_ = unlock ? 1 : 0; }
    void SetObjeActive();      // shown exactly when Unlock is not 0
    void Discount(float rate); // Price = DefaultPrice × rate, truncated
    void SetDefaultPrice();

    int GetObjeId() const { return objeId; }
    int CupId() const { return cupId_; }
    int Unlock() const { return unlock_; }
    int Price() const { return price_; }
    int DefaultPrice() const { return defaultPrice_; }
    const std::string& ObjeName() const { return name_; }
    bool IsDiscount() const { return isDiscount_; }

private:
    int cupId_ = 0;
    int unlock_ = 0;
    int price_ = 0;
    int defaultPrice_ = 0;
    std::string name_;
    bool isDiscount_ = false;
};
