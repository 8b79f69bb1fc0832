#pragma once
// A callback on a scene object that may be destroyed before the callback runs (a button's click, a dialog's
// "closed"): Bind(target, &T::Method, args...) calls target->Method(args...) while the target exists and does
// nothing once it is gone, through the handle's real "still exists" check. The arguments are copied into the
// callback when it is made.
//
//     closeButton->onClick.AddListener(Engine::Bind(dialog, &DialogOpenClose::Close));
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

template <class T, class C, class R, class... Params, class... Args>
requires std::is_base_of_v<C, T>
std::function<void()> Bind(Handle<T> target, R (C::*method)(Params...), Args&&... args) {
    return [target, method, ... bound = std::forward<Args>(args)] {
        if (T* object = target.Get()) (object->*method)(bound...);
    };
}

template <class T, class C, class R, class... Params, class... Args>
requires std::is_base_of_v<C, T> && std::is_base_of_v<Object, T>
std::function<void()> Bind(T* target, R (C::*method)(Params...), Args&&... args) {
    return Bind(Handle<T>(target), method, std::forward<Args>(args)...);
}

} // namespace Engine
