/*
 * Keeps a decoration's ownership flag and price; discounts start from the default price, so
 * repeated ones do not compound.
 */
#include "play/DecorationObje.h"

#include "engine/core/GameObject.h"

void DecorationObje::Initialize(const DecorationObjeMst& mst) {
    isDiscount_ = false;
    cupId_ = mst.cupId;
    price_ = mst.price;
    defaultPrice_ = mst.price;
    name_ = mst.objName;
    GetGameObject()->SetName(mst.objName);
}

void DecorationObje::SetObjeActive() { GetGameObject()->SetActive(unlock_ != 0); }

void DecorationObje::Discount(float rate) {
    isDiscount_ = true;
    // A default price of 99 at rate 0.5 becomes 49.
    price_ = static_cast<int>(static_cast<float>(defaultPrice_) * rate);
}

void DecorationObje::SetDefaultPrice() {
    isDiscount_ = false;
    price_ = defaultPrice_;
}
