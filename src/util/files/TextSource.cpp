/*
 * Reads a text file whole on first use and then hands it out line by line from a remembered
 * position. Blank lines are skipped, which lets an empty line mark the end, though a file that
 * cannot be read looks the same.
 */
#include "util/files/TextSource.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "util/Paths.h"
#include "util/Utf16.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <algorithm>

namespace quillet {

bool TextSource::exists() const {
    return os::isFile(toSystemPath(path_));
}

bool TextSource::open() {
    return text_ || succeeds([&] { text_ = asText(os::readFile(toSystemPath(path_))); });
}

void TextSource::close() {
    text_.reset();
    position_ = 0;
}

std::string_view TextSource::readLineBytes() {
    if (!open()) return {};
    // A 0 cannot be part of a string, and a line that began with one would look like the end.
    constexpr std::string_view kBreaks("\r\n\0", 3);
    const std::string_view text = *text_;
    // The limit to the text's size turns "not found" into the end. "a\r\n\r\nb" gives "a", "b" and
    // then nothing. The view points into the held text, so it must not be used after close().
    const std::size_t start = std::min(text.find_first_not_of(kBreaks, position_), text.size());
    position_ = std::min(text.find_first_of(kBreaks, start), text.size());
    return text.substr(start, position_ - start);
}

MString TextSource::readLine() {
    return narrowToUtf16(readLineBytes());
}

// Starts at the current position, and each line, the last included, ends in CR.
MString TextSource::readAll() {
    MString all;
    for (MString line = readLine(); !line.isEmpty(); line = readLine()) all.append(line).append(u'\r');
    return all;
}

ResourceTextReader::ResourceTextReader(const MString& module, const MString& name)
    : TextSource(getResourceFilePath(makeFilePath(module, getFileName(name)))) {}

} // namespace quillet
