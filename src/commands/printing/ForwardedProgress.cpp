/*
 * Turns each progress call made in a copied process into one message, and each message back into
 * the same call in the process that tells the progress. A message begins with a byte from Said; a
 * step count, a text or a payload may follow it. Both sides must agree on these values and on the
 * type of what follows.
 */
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

ByteWriter saying(Said what) {
    ByteWriter message;
    message.u8(static_cast<std::uint8_t>(what));
    return message;
}

} // namespace

void ForwardedProgress::setStepCount(int steps) {
    channel_.send(saying(Said::StepCount).i32(steps).data());
}

void ForwardedProgress::step() {
    channel_.send(saying(Said::Step).data());
}

void ForwardedProgress::tick() {
    channel_.send(saying(Said::Tick).data());
}

void ForwardedProgress::setStatusText(const MString& text) {
    channel_.send(saying(Said::StatusText).text(text.toUtf8()).data());
}

void ForwardedProgress::pause() {
    channel_.send(saying(Said::Pause).data());
}

void ForwardedProgress::send(ByteSpan message) {
    channel_.send(saying(Said::Other).bytes(message).data());
}

void ForwardedProgress::done() {
    channel_.send(saying(Said::Done).data());
}

// Reads what follows the first byte as it was written: setStepCount(12) arrives as byte 1 and then
// 12 as an i32. False, for Other or a byte outside the enum, makes tell hand the rest to other.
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
