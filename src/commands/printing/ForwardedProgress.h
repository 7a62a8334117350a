#pragma once

#include "model/base/Progress.h"
#include "platform/os/ForkedWork.h"

#include <vector>

namespace quillet {

/// Progress told in a copy of the process, sent to the process that made it as messages that a `ProgressRelay` tells
/// on. It is never cancelled: the process that made the copy ends it instead.
class ForwardedProgress final : public Progress {
public:
    explicit ForwardedProgress(os::ForkedWork::Channel& channel) : channel_(channel) {}

    void setStepCount(int steps) override;
    void step() override;
    void tick() override;
    void setStatusText(const MString& text) override;
    void pause() override;
    /// Something else, for the relay's `other`, in order with the progress.
    void send(ByteSpan message);
    /// The last message of a copy: after it, the relay tells on the next copy's progress.
    void done();

private:
    os::ForkedWork::Channel& channel_;
};

/// Tells a progress what the copies of a piece of work forwarded, one copy after the other in the order they were
/// started, as if one process had done all the work: what a copy forwards before those started before it are done
/// waits until they are.
class ProgressRelay {
public:
    ProgressRelay(Progress& progress, std::size_t copies) : progress_(progress), waiting_(copies) {}

    /// A message of the copy started `index`th; what `ForwardedProgress::send` sent goes to `other`.
    template <class Other>
    void heard(std::size_t index, ByteSpan message, const Other& other) {
        if (index != current_) {
            waiting_[index].emplace_back(message.begin(), message.end());
            return;
        }
        tell(message, other);
        while (finished_ && ++current_ < waiting_.size()) {
            finished_ = false;
            // Once the work is cancelled, it is ended, and nothing more is told.
            for (const Bytes& waited : std::exchange(waiting_[current_], {})) {
                tell(waited, other);
                if (progress_.isCancelled()) return;
            }
        }
    }

private:
    template <class Other>
    void tell(ByteSpan message, const Other& other) {
        if (!replay(message)) other(message.subspan(1));
    }
    /// False for a message that is no progress.
    bool replay(ByteSpan message);

    Progress& progress_;
    std::vector<std::vector<Bytes>> waiting_;
    std::size_t current_ = 0;
    bool finished_ = false; ///< The current copy has said it is done.
};

} // namespace quillet
