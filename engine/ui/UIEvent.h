#pragma once
// A list of listeners that an element calls (a button's click, an input field's end of editing).
//
// Listeners come in two kinds: persistent ones, wired by the scene build (the scene data's "handlers set up in
// the scene"), and runtime ones added by code. GetPersistentEventCount() counts only the first kind, so a
// component can add its own handler only when the scene set none up; RemoveAllListeners() removes only the
// runtime ones, as the toolkit does. Invoke() calls persistent listeners first, each kind in the order added,
// over a snapshot: listeners added or removed while it runs take effect from the next Invoke. Main thread only.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) { return Add(runtime_, std::move(listener)); }
    int AddPersistentListener(Listener listener) { return Add(persistent_, std::move(listener)); }
    void RemoveListener(int id) {
        std::erase_if(runtime_, [id](const Entry& e) { return e.id == id; });
        std::erase_if(persistent_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { runtime_.clear(); }
    std::size_t GetPersistentEventCount() const { return persistent_.size(); }
    std::size_t ListenerCount() const { return persistent_.size() + runtime_.size(); }

    void Invoke(Args... args) const {
        std::vector<Listener> snapshot;
        snapshot.reserve(persistent_.size() + runtime_.size());
        for (const Entry& e : persistent_) snapshot.push_back(e.listener);
        for (const Entry& e : runtime_) snapshot.push_back(e.listener);
        for (const Listener& l : snapshot)
            if (l) l(args...);
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    int Add(std::vector<Entry>& list, Listener listener) {
        list.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    std::vector<Entry> persistent_;
    std::vector<Entry> runtime_;
    int nextId_ = 0;
};

} // namespace Engine
