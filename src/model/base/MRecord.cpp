/*
 * Does the reading, writing or measuring of a single boolean or number, to which the templates of
 * RecordFields reduce their plain fields.
 */
#include "model/base/MRecord.h"

namespace quillet {

void RecordFields::pass(bool& field) {
    if (pass_ == Pass::Read)
        field = stream_->readBoolean();
    else if (pass_ == Pass::Write)
        stream_->writeBoolean(field);
    else
        ++length_;
}

// Numbers travel as 32 bits beside their stored width, and the caller casts them back. A stored
// byte 0xFF is read as 255, which an int8_t field then takes as -1.
void RecordFields::passNumber(std::uint32_t& bits, std::size_t width) {
    switch (pass_) {
    case Pass::Read:
        if (width == 1)
            bits = static_cast<std::uint8_t>(stream_->readChar());
        else
            bits = width == 2 ? stream_->readUShort() : stream_->readULong();
        break;
    case Pass::Write:
        if (width == 1)
            stream_->writeChar(static_cast<std::int8_t>(bits));
        else if (width == 2)
            stream_->writeUShort(static_cast<std::uint16_t>(bits));
        else
            stream_->writeULong(bits);
        break;
    case Pass::Measure: length_ += static_cast<std::uint32_t>(width); break;
    }
}

} // namespace quillet
