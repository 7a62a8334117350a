/*
 * Matches the lines of a configuration text against the keywords of preference entries, and turns
 * the hits into numbers or strings. The constructor loads the lines once, from the path last given
 * to `setPath` or else from the resources, so a new path affects only objects made after it. The
 * getters scan these lines and fall back on the entry's built-in value when no line fits.
 */
#include "model/prefs/TitleFile.h"

#include "model/prefs/PrefTable.h"
#include "platform/os/FileSystem.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <algorithm>

namespace quillet {
namespace {

MString otherPath;

bool holdsKeywords(const MString& line, const PrefEntry& entry) {
    // Null places among the keywords count as held, so an entry without any keyword would match
    // every line.
    return std::ranges::all_of(entry.keywords, [&](const char* keyword) { return !keyword || line.contains(keyword); });
}

std::int32_t numberIn(const MString& line, TitleValue rule) {
    switch (rule) {
    // A matching line whose value is not a number gives 0, not the entry's built-in number.
    case TitleValue::AfterEquals: return getValueAfterEquals(line).toLong().value_or(0);
    case TitleValue::IfTrue: return line.contains("true");
    case TitleValue::IfExam: return line.contains("exam");
    // A line that holds neither word counts as on here, but as off under `IfTrue`.
    case TitleValue::NotFalse: return !line.contains("false");
    case TitleValue::Developer: return line.contains("developer") ? kDeveloperMode : 0;
    default: return 1;
    }
}

} // namespace

TitleFile::TitleFile() {
    if (auto lines = readSettingsLines(otherPath.isEmpty() ? getResourceFilePath("title1.cfg") : otherPath))
        lines_.assign(lines->begin(), std::ranges::find_if(*lines, &MString::isEmpty));
}

std::int32_t TitleFile::getNumber(const PrefEntry& entry) const {
    std::int32_t number = entry.number;
    for (const MString& written : lines_)
        if (const MString line = written.lowered(); holdsKeywords(line, entry))
            number = numberIn(line, entry.titleValue);
    return number;
}

MString TitleFile::getString(const PrefEntry& entry) const {
    // The title is the whole line as written; neither quotes nor keywords are looked for.
    if (entry.titleValue == TitleValue::FirstLine && !lines_.empty()) return lines_.front();
    for (const MString& written : lines_) {
        const MString line = written.lowered();
        if (const MString value = getQuotedValue(line); !value.isEmpty() && holdsKeywords(line, entry)) return value;
    }
    return entry.string;
}

MString TitleFile::getWrittenString(const PrefEntry& entry) const {
    for (const MString& written : lines_)
        if (const MString value = getQuotedValue(written); !value.isEmpty() && holdsKeywords(written.lowered(), entry))
            return value;
    return entry.string;
}

void TitleFile::setPath(const MString& path) {
    otherPath = path;
}

std::optional<std::vector<MString>> readSettingsLines(const MString& path) {
    Bytes bytes;
    if (!succeeds([&] { bytes = os::readFile(toSystemPath(path)); })) return std::nullopt;

    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    std::string_view rest = asText(bytes);
    const bool utf8 = rest.starts_with(kUtf8Mark);
    if (utf8) rest.remove_prefix(kUtf8Mark.size());

    std::vector<MString> lines;
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find_first_of("\r\n"));
        lines.push_back(utf8 ? MString::fromUtf8(line) : MString::fromMacRoman(line));
        rest.remove_prefix(line.size());
        // CR LF counts as one line end, as does a CR or LF alone, and the last line may lack one.
        // "a", CR LF, CR LF, "b" thus gives "a", an empty line and "b", while a line end at the
        // very end adds no empty line.
        rest.remove_prefix(rest.starts_with("\r\n") ? 2 : std::min<std::size_t>(rest.size(), 1));
    }
    return lines;
}

MString getQuotedValue(const MString& line, int start) {
    // A negative `start` gives an empty text without a search.
    const int open = start < 0 ? -1 : line.find(u'"', start);
    const int close = open < 0 ? -1 : line.find(u'"', open + 1);
    return close < 0 ? MString{} : line.substring(open + 1, close - open - 1);
}

MString getValueAfterEquals(const MString& line) {
    const int equals = line.find(u'=');
    MString value = equals < 0 ? MString{} : line.substring(equals + 1);
    // Blanks within the value go too: "count = 1 0" gives "10".
    value.replace(" ", "");
    return value;
}

} // namespace quillet
