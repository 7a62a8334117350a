/*
 * Collects object bodies by number and turns them into the bytes of a PDF only when asked. The
 * objects come first, then the cross-reference table, the trailer and any objects placed after it.
 * Offsets are found by searching the finished text, which is how an object inside another's data
 * gets its entry.
 */
#include "support/HandMadePdf.h"

#include <algorithm>
#include <cstdio>

namespace quillet::test {

HandMadePdf& HandMadePdf::object(int number, std::string body) {
    objects_[number] = std::move(body);
    return *this;
}

HandMadePdf& HandMadePdf::listed(int number) {
    listed_.push_back(number);
    return *this;
}

HandMadePdf& HandMadePdf::afterTable(int number, std::string body) {
    afterTable_[number] = std::move(body);
    return *this;
}

HandMadePdf& HandMadePdf::trailer(std::string entries) {
    trailer_ = std::move(entries);
    return *this;
}

std::string HandMadePdf::stream(const std::string& data, const std::string& entries) {
    // `stream("abc")` gives "<< /Length 3 >>" before the data. `entries` follows the number
    // directly, so it must start with a blank or a slash.
    const std::string dictionary =
        entries.find("/Length") != std::string::npos ? entries : "/Length " + std::to_string(data.size()) + entries;
    return "<< " + dictionary + " >>\nstream\n" + data + "\nendstream";
}

std::string HandMadePdf::characterMap(const std::string& sections) {
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n1 begincodespacerange\n<0000> <FFFF>\n"
           "endcodespacerange\n" +
           sections + "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

Bytes HandMadePdf::bytes() const {
    constexpr std::size_t kEntrySize = 20;
    std::map<int, std::string> all = objects_;
    // Only fills gaps: a test that gives its own object 1 or 2 keeps it.
    all.try_emplace(1, "<< /Type /Catalog /Pages 2 0 R >>");
    all.try_emplace(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    int last = all.rbegin()->first;
    for (const int number : listed_) last = std::max(last, number);
    if (!afterTable_.empty()) last = std::max(last, afterTable_.rbegin()->first);

    const auto written = [](int number, const std::string& body) {
        return std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::string file = "%PDF-1.4\n";
    for (const auto& [number, body] : all) file += written(number, body);
    const std::size_t tableAt = file.size();
    std::string table = "xref\n0 " + std::to_string(last + 1) + "\n0000000000 65535 f \n";
    // The table holds offsets into the tail, so the tail's place is worked out before the entries
    // exist, from their fixed size of 20 bytes. With 5 as the last number, the tail starts 100
    // bytes after the table's header, which already includes entry 0.
    const std::size_t tailAt = tableAt + table.size() + last * kEntrySize;
    std::string tail = "trailer\n<< /Size " + std::to_string(last + 1) + " /Root 1 0 R " + trailer_ +
                       ">>\nstartxref\n" + std::to_string(tableAt) + "\n%%EOF\n";
    for (const auto& [number, body] : afterTable_) tail += written(number, body);

    std::map<int, std::size_t> offsets;
    const auto find = [&](int number, const std::string& text, std::size_t base) {
        // The line break in front keeps a search for object 2 from matching "12 0 obj"; the `+ 1`
        // below steps over it. The first place found for a number wins.
        const std::size_t at = text.find("\n" + std::to_string(number) + " 0 obj");
        if (at != std::string::npos) offsets.try_emplace(number, base + at + 1);
    };
    for (const auto& [number, body] : all) find(number, file, 0);
    for (const int number : listed_) find(number, file, 0);
    for (const auto& [number, body] : afterTable_) find(number, tail, tailAt);
    for (int number = 1; number <= last; ++number) {
        // Ten digits, five digits, the letter, three blanks and the line break make 20 bytes, plus
        // the closing zero of `snprintf`. Numbers without an object become free entries at offset
        // 0.
        char entry[kEntrySize + 1];
        const auto found = offsets.find(number);
        std::snprintf(entry, sizeof entry, "%010zu 00000 %c \n", found != offsets.end() ? found->second : 0,
                      found != offsets.end() ? 'n' : 'f');
        table += entry;
    }
    file += table + tail;
    return {file.begin(), file.end()};
}

} // namespace quillet::test
