/*
 * Each object takes a slot in one process-wide table, and its id pairs the slot index with the
 * slot's generation. Construction reuses a freed slot before growing the table. Destruction
 * empties the slot and bumps its generation, so older ids stop resolving.
 */
#include "engine/core/Object.h"

#include <string>
#include <vector>

#include "engine/base/Assert.h"

namespace Engine {
namespace {

using Slot = ObjectSlot;

struct Registry {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty: the null id
    std::vector<std::uint32_t> freeList;
    std::uint32_t live = 0;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

} // namespace

Object::Object() {
    Registry& r = Reg();
    std::uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.emplace_back();
        // Growth may move the array, and Resolve reads it through these cached copies, so both are
        // refreshed here.
        slots_ = r.slots.data();
        slotCount_ = static_cast<std::uint32_t>(r.slots.size());
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = Reg();
    Slot& slot = r.slots[id_.index];
    ENGINE_ASSERT(slot.object == this, "object registry out of step");
    slot.object = nullptr;
    // With slot 5 at generation 1, id {5, 1} is dead from here and the slot's next object gets {5,
    // 2}.
    ++slot.generation;
    r.freeList.push_back(id_.index);
    --r.live;
}

std::uint32_t Object::LiveCount() { return Reg().live; }

void Object::DeadHandleUsed(ObjectId id) {
    AssertFailed(id ? "handle to a destroyed object dereferenced (object " + std::to_string(id.index) + ", generation " +
                          std::to_string(id.generation) + ")"
                    : std::string("null handle dereferenced"),
                 __FILE__, __LINE__);
}

} // namespace Engine
