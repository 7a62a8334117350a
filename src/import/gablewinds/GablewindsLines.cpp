#include "import/gablewinds/GablewindsLines.h"

#include <string>

namespace quillet {
namespace {

constexpr std::uint8_t kLineFeed = 10, kCarriageReturn = 13, kOldLineEnd = 22, kOldEndOfFile = 26;

bool endsLine(std::uint8_t byte) {
    return byte == kLineFeed || byte == kCarriageReturn || byte == kOldLineEnd;
}

} // namespace

MString GablewindsLines::next() {
    std::string line;
    std::uint8_t end = 0;
    while (!atEnd()) {
        const std::uint8_t byte = bytes_[position_++];
        if (endsLine(byte)) {
            end = byte;
            break;
        }
        if (byte != 0) line += static_cast<char>(byte);
    }
    // Only the other half of a two-character line end is passed over, so a file with single line ends keeps the
    // first character of every line.
    const std::uint8_t partner = end == kCarriageReturn ? kLineFeed : end == kLineFeed ? kCarriageReturn : 0;
    if (form_ == Form::Plain && partner != 0 && !atEnd() && bytes_[position_] == partner) ++position_;
    if (line.size() == 1 && static_cast<std::uint8_t>(line[0]) == kOldEndOfFile) line.clear();
    return MString::fromMacRoman(line);
}

} // namespace quillet
