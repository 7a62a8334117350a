#pragma once

#include "platform/os/Bytes.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillet::os {

/// How many processors this process may run on, at least 1.
[[nodiscard]] int processorCount();
/// How many of those the work of other processes has left idle, by the last minute's average of the processes that
/// were ready to run; at least 1.
[[nodiscard]] int idleProcessorCount();

/// Whether a copy of this process made now can allocate memory. The address sanitizer's allocator keeps no lock safe
/// across a copy: where another thread runs, as the windowing system's does, a copy may start with a lock that no
/// thread of it will ever release, and wait for it for good. glibc's allocator is safe across copies.
[[nodiscard]] bool copiesCanAllocate();

/// Work shared among copies of this process, each made by `start` with all that the process holds at that moment, so
/// that what follows in the process changes nothing that the copy sees, and nothing a copy does reaches the process
/// but what it sends.
///
/// A copy runs its task on one thread: the threads that the process had are not in it, and what they held stays as
/// it was when the copy was made. A copy must change no file; it hands its work back through `send` and its answer.
/// It ends when its task does, running no destructor and no exit handler of the process, and when the process ends.
///
/// Dropped before everything was collected, it ends every copy still running and waits until each is gone.
class ForkedWork {
public:
    /// What a copy tells the process that made it.
    class Channel {
    public:
        /// Handed on, whole and in order, to the `heard` of `collect`.
        virtual void send(ByteSpan message) = 0;

    protected:
        ~Channel() = default;
    };
    /// Runs in a copy. Its answer is the copy's result; what it throws is thrown again by `collect`.
    using Task = std::function<Bytes(Channel&)>;
    /// Hears a message of the copy started `index`th, from 0.
    using Listener = std::function<void(std::size_t index, ByteSpan message)>;

    ForkedWork();
    ~ForkedWork();
    ForkedWork(const ForkedWork&) = delete;
    ForkedWork& operator=(const ForkedWork&) = delete;

    /// Makes a copy of this process that runs `task`. Throws `Failure` when no copy can be made.
    void start(Task task);

    /// Waits for every copy, handing on its messages as they come, and answers their results in the order they were
    /// started. After each message, and at least a few times a second, asks `cancelled`: once it answers true, every
    /// copy is ended and nothing is answered. A `Failure` that a task threw is thrown again with its code and message,
    /// once every copy has ended; a copy that ends some other way gives `InputOutput`.
    [[nodiscard]] std::optional<std::vector<Bytes>> collect(const Listener& heard,
                                                            const std::function<bool()>& cancelled);

private:
    struct Copy;
    void endAll() noexcept;

    std::vector<std::unique_ptr<Copy>> copies_;
};

/// Called in every copy as it starts, before its task: for code that keeps threads of its own, to forget those that
/// are not in the copy. Registered once, before any copy is made.
void onEachForkedCopy(void (*forget)());

} // namespace quillet::os
