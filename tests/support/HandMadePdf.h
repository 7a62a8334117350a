#pragma once

#include "platform/os/Bytes.h"

#include <map>
#include <string>
#include <vector>

namespace quillet::test {

/// A small PDF laid down by hand: a catalog with no pages, the objects given, one cross-reference table after them,
/// and a trailer. Each table entry is where its object's "N 0 obj" first stands at the start of a line, so an object
/// written inside another's data is found there.
class HandMadePdf {
public:
    /// Object `number` with the text between "N 0 obj" and "endobj". Numbers 1 and 2 are the catalog and its pages.
    HandMadePdf& object(int number, std::string body);
    /// An object that the table lists and the text holds somewhere already, inside another's data.
    HandMadePdf& listed(int number);
    /// Written after the trailer, as a file that was added to without a second table.
    HandMadePdf& afterTable(int number, std::string body);
    /// Entries beside /Size and /Root.
    HandMadePdf& trailer(std::string entries);

    [[nodiscard]] Bytes bytes() const;

    /// A stream object's body: its dictionary (with /Length unless `entries` gives one) and its data.
    [[nodiscard]] static std::string stream(const std::string& data, const std::string& entries = {});
    /// A character map of ToUnicode with the sections given.
    [[nodiscard]] static std::string characterMap(const std::string& sections);

private:
    std::map<int, std::string> objects_;
    std::map<int, std::string> afterTable_;
    std::vector<int> listed_;
    std::string trailer_;
};

} // namespace quillet::test
