/*
 * Fills a stage object from its master row; visibility follows unlock_ only when
 * SetObjeActiveState runs.
 */
#include "play/StageObje.h"

#include "engine/core/GameObject.h"

void StageObje::Initialize(const StageObjeMst& mst) {
    cupId_ = mst.cupId;
    price_ = mst.price;
    name_ = mst.objName;
    initialized_ = true;
}

void StageObje::SetObjeActiveState() { GetGameObject()->SetActive(unlock_ == 1); }
