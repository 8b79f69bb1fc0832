#pragma once
// Every scene object and component is an Object with a generation-checked id. A Handle<T> keeps that id
// instead of a pointer: once the object is destroyed, resolving the handle gives null instead of dangling.
// Ids are never reused with the same generation. Main thread only.
//
// Get() and the bool test are the "does it still exist" questions; -> and * are for a target the caller knows
// is alive (a required reference, or one tested just before), and a dead or null one there is an assertion
// naming the handle's id, never a null handed on.
#include <cstdint>
#include <type_traits>

namespace Engine {

struct ObjectId {
    std::uint32_t index = 0; // 0 is the null id
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

// One entry of the object registry (Object.cpp owns the table; Resolve reads it inline, as every handle access does).
struct ObjectSlot {
    class Object* object = nullptr;
    std::uint32_t generation = 1;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId GetInstanceId() const { return id_; }
    // True once Destroy() was called on it (or on its object); it still exists until the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    static Object* Resolve(ObjectId id) { // null for a destroyed object or the null id
        if (!id || id.index >= slotCount_) return nullptr;
        const ObjectSlot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static std::uint32_t LiveCount();    // objects alive now (tests, leak checks)
    // The assertion of a Handle dereferenced with no live target (out of line: the cold path of ->).
    [[gnu::cold, gnu::noinline]] static void DeadHandleUsed(ObjectId id);

protected:
    friend class Lifecycle;
    Object();
    void MarkDestroyRequested() { destroyRequested_ = true; }

private:
    static inline const ObjectSlot* slots_ = nullptr; // the registry's table, refreshed whenever it grows
    static inline std::uint32_t slotCount_ = 0;

    ObjectId id_;
    bool destroyRequested_ = false;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : id_(object ? object->GetInstanceId() : ObjectId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : id_(other.Id()) {} // a handle to a derived class is one to its base

    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }
    explicit operator bool() const { return Get() != nullptr; } // the real "still exists" check
    bool IsAlive() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }

private:
    T* Live() const {
        T* object = Get();
        if (!object) [[unlikely]]
            Object::DeadHandleUsed(id_);
        return object;
    }

    ObjectId id_;
};

} // namespace Engine
