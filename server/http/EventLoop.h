#pragma once

#include <functional>
#include <memory>

namespace TosswayServer {

// One of the listener's event-loop threads, as the parts that want to wait on a socket of their own without a
// thread (the database's connections) see it. Everything here is called on the loop's own thread only.
class EventLoop {
public:
    virtual ~EventLoop() = default;

    // The loop running on the calling thread; null on any other thread (a worker, a test's own thread).
    static EventLoop* Current();

    // A descriptor watched by this loop. The descriptor stays its owner's: the watch never closes it, and must be
    // destroyed before the descriptor is closed. Each wait calls its callback once, on this loop, with false when
    // the wait failed or the watch is being destroyed; at most one wait per direction at a time.
    class Watch {
    public:
        virtual ~Watch() = default;
        virtual void WhenReadable(std::function<void(bool ok)> ready) = 0;
        virtual void WhenWritable(std::function<void(bool ok)> ready) = 0;
    };
    virtual std::unique_ptr<Watch> WatchDescriptor(int fd) = 0;

    // Runs fn on this loop after what it is doing now.
    virtual void Post(std::function<void()> fn) = 0;

    // An object kept for an owner on this loop (a connection of the owner's) until the owner drops it or the loop
    // stops; the loop destroys what is left before it ends, on the thread that stops it.
    virtual std::shared_ptr<void>& Slot(const void* owner) = 0;
};

} // namespace TosswayServer
