#include "commands/printing/ForwardedProgress.h"

namespace quillet {
namespace {

/// The first byte of a forwarded message.
enum class Said : std::uint8_t {
    StepCount = 1,
    Step,
    Tick,
    StatusText,
    Pause,
    Done,
    Other,
};

void say(os::ForkedWork::Channel& channel, ByteWriter& message) {
    channel.send(message.data());
}

ByteWriter saying(Said what) {
    ByteWriter message;
    message.u8(static_cast<std::uint8_t>(what));
    return message;
}

} // namespace

void ForwardedProgress::setStepCount(int steps) {
    auto message = saying(Said::StepCount);
    message.i32(steps);
    say(channel_, message);
}

void ForwardedProgress::step() {
    auto message = saying(Said::Step);
    say(channel_, message);
}

void ForwardedProgress::tick() {
    auto message = saying(Said::Tick);
    say(channel_, message);
}

void ForwardedProgress::setStatusText(const MString& text) {
    auto message = saying(Said::StatusText);
    message.text(text.toUtf8());
    say(channel_, message);
}

void ForwardedProgress::pause() {
    auto message = saying(Said::Pause);
    say(channel_, message);
}

void ForwardedProgress::send(ByteSpan message) {
    auto forwarded = saying(Said::Other);
    forwarded.bytes(message);
    say(channel_, forwarded);
}

void ForwardedProgress::done() {
    auto message = saying(Said::Done);
    say(channel_, message);
}

bool ProgressRelay::replay(ByteSpan message) {
    ByteReader reader{message};
    switch (static_cast<Said>(reader.u8())) {
    case Said::StepCount: progress_.setStepCount(reader.i32()); return true;
    case Said::Step: progress_.step(); return true;
    case Said::Tick: progress_.tick(); return true;
    case Said::StatusText:
        progress_.setStatusText(MString::fromUtf8(asText(reader.bytes(reader.remaining()))));
        return true;
    case Said::Pause: progress_.pause(); return true;
    case Said::Done: finished_ = true; return true;
    case Said::Other: return false;
    }
    return false;
}

} // namespace quillet
