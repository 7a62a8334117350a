/*
 * Builds a text file as a list of lines and writes it with the chosen line ending, indentation and
 * encoding. Lines live in an array until it holds a thousand; then they move to a spill store, if
 * one can be made, and only their ids stay in memory. Changes mark the file unsaved, and the
 * destructor saves an unsaved file through its sink or to disk. Writing passes through
 * forEachWrittenLine, so getText and writeTo agree on indentation and line ends.
 */
#include "util/files/LineFile.h"

#include "platform/os/Failure.h"
#include "platform/os/Unicode.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileSink.h"
#include "util/files/TextSource.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kLinesKeptInMemory = 1000;
// A piece is handed out once it has reached this size, so it can be longer by part of its last
// line.
constexpr std::size_t kPieceSize = 16384;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

LineSpillFactory spillFactory;

bool closesTag(const MString& line) {
    return line.startsWith("</");
}

// "<p>" opens a tag, while "<p>text</p>" and "<br/>" do not, since they leave nothing open for the
// next line.
bool opensTag(const MString& line) {
    return line.startsWith("<") && !line.startsWith("<?") && !line.startsWith("<!") && !line.contains("</") &&
           !line.contains("/>");
}

/// The text with CR for every line end: an LF that follows a CR or comes before one goes with it, and any other LF
/// becomes one.
std::u16string withCrLineEnds(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size() + 1);
    std::size_t copied = 0;
    for (std::size_t lf = text.find(u'\n'); lf != std::u16string_view::npos; lf = text.find(u'\n', lf + 1)) {
        result.append(text.substr(copied, lf - copied));
        // "a\r\nb" and "a\n\rb" both become "a\rb", while two LFs in a row become two CRs and so
        // keep the blank line.
        const bool joinsCr = (lf > 0 && text[lf - 1] == u'\r') || (lf + 1 < text.size() && text[lf + 1] == u'\r');
        if (!joinsCr) result += u'\r';
        copied = lf + 1;
    }
    return result.append(text.substr(copied));
}

} // namespace

MString lineEndingText(LineEnding ending) {
    switch (ending) {
    case LineEnding::Cr: return u"\r";
    case LineEnding::CrLf: return u"\r\n";
    case LineEnding::Lf: return u"\n";
    case LineEnding::None: break;
    }
    return {};
}

void setLineSpillFactory(LineSpillFactory factory) {
    spillFactory = std::move(factory);
}

LineFile::LineFile(MString path, LineEnding ending, Indent indent)
    : path_(std::move(path)), ending_(ending), indent_(indent) {}

LineFile::LineFile(FileSink& sink, MString path) : sink_(&sink), path_(std::move(path)) {}

// A name that the sink already has is neither saved nor reported. The sink is used here, so it
// must still exist.
LineFile::~LineFile() {
    if (path_.isEmpty() || !unsaved_) return;
    const bool refusedAsDuplicate = sink_ && sink_->hasName(path_);
    if (!refusedAsDuplicate && !save()) report_error_alert("%s\nThe file could not be saved.", path_);
}

void LineFile::setPath(MString path) {
    path_ = std::move(path);
    unsaved_ = true;
}

// The new ending applies to every written line, so even a file just loaded will be saved again.
void LineFile::setLineEnding(LineEnding ending) {
    ending_ = ending;
    unsaved_ = true;
}

void LineFile::setIndent(Indent indent) {
    indent_ = indent;
    unsaved_ = true;
}

void LineFile::setEncoding(LineEncoding encoding) {
    encoding_ = encoding;
    unsaved_ = true;
}

// The ids are filled only after spilling, when the array is empty, so an index is found in one of
// the two at most.
MString LineFile::lineAt(int index) const {
    return spilledIds_.hasIndex(index) ? spill_->get(spilledIds_[index]) : lines_[index];
}

bool LineFile::containsLine(const MString& text) const {
    return lines_.contains(text) ||
           std::ranges::any_of(spilledIds_, [&](std::int32_t id) { return spill_->get(id) == text; });
}

int LineFile::insertText(int index, const MString& text) {
    MString rest{withCrLineEnds(text.view())};
    // The closing CR means that find below always succeeds. Empty text becomes one empty line, and
    // "a\nb" gives "a" and "b" and returns 2.
    if (!rest.endsWith(u"\r")) rest += u'\r';
    if (index < 0 || index > lineCount()) index = lineCount();

    int count = 0;
    for (int start = 0; start < rest.length(); ++count) {
        const int end = rest.find(u'\r', start);
        insertLine(index + count, rest.substring(start, end - start));
        start = end + 1;
    }
    return count;
}

int LineFile::appendLinesFrom(const LineFile& other) {
    // Taken before the loop, so that appending a file to itself ends.
    const int count = other.lineCount();
    for (int i = 0; i < count; ++i) insertLine(lineCount(), other.lineAt(i));
    return count;
}

void LineFile::setLineAt(int index, const MString& text) {
    // The store gets the new text as a further entry, and the id list is pointed at it.
    if (spilledIds_.hasIndex(index)) spilledIds_.setAt(index, spill_->put(text));
    lines_.setAt(index, text);
    unsaved_ = true;
}

void LineFile::removeLine(int index) {
    spilledIds_.removeAt(index);
    lines_.removeAt(index);
    unsaved_ = true;
}

void LineFile::insertLine(int index, const MString& line) {
    unsaved_ = true;
    // Tried as the 1001st line comes in. If no store can be made, the array grows on, and the next
    // try comes only if removals bring it back to exactly a thousand.
    if (lines_.count() == kLinesKeptInMemory) spillLines();
    if (!spill_) return lines_.insertAt(line, index);
    spilledIds_.insertAt(spill_->put(line), index);
    if (spilledIds_.count() % kLinesKeptInMemory == 0) spill_->flush();
}

void LineFile::spillLines() {
    static int storesMade = 0;
    if (!spillFactory) return;
    // The running number keeps apart the stores of files that share a base name.
    auto store = spillFactory(getTempFolderPath(formatText("%s-%d.tmp", getFileBaseName(path_), ++storesMade)));
    if (!store) return;
    LongArray ids;
    for (const MString& line : lines_) ids.append(store->put(line));
    // The members change only after every line has been stored, so an exception before this leaves
    // the lines in memory intact.
    spill_ = std::move(store);
    spilledIds_ = std::move(ids);
    lines_.removeAll();
}

void LineFile::forEachWrittenLine(const std::function<void(const MString&)>& visit) const {
    const MString ending = lineEndingText(ending_);
    std::u16string tabs;
    for (int i = 0; i < lineCount(); ++i) {
        const MString line = lineAt(i);
        // A closing tag steps back before its line is written and an opening tag steps in after
        // it, so both get the same depth: "<a>", "<b>x</b>", "</a>" get 0, 1 and 0 tabs. Surplus
        // closing tags stay at 0.
        if (!tabs.empty() && closesTag(line)) tabs.pop_back();
        visit(MString::concat(tabs, line, ending));
        if (indent_ == Indent::ByTags && opensTag(line)) tabs += u'\t';
    }
}

MString LineFile::getText() const {
    MString text;
    forEachWrittenLine([&](const MString& line) { text += line; });
    return text;
}

void LineFile::writeTo(const std::function<void(ByteSpan)>& write) const {
    const bool utf8 = encoding_ == LineEncoding::Utf8;
    std::string piece(utf8 && indent_ == Indent::None && hasLines() ? kUtf8Mark : "");
    forEachWrittenLine([&](const MString& line) {
        switch (encoding_) {
        case LineEncoding::Utf8: piece += line.toUtf8(); break;
        case LineEncoding::MacRoman: piece += line.getCString(); break;
        case LineEncoding::Windows1252: piece += encodeText(CodePage::Windows1252, line.view(), '?'); break;
        }
        // The bytes belong to a temporary that lasts only for this call, so `write` must use them
        // before it returns.
        if (piece.size() >= kPieceSize) write(asBytes(std::exchange(piece, {})));
    });
    // Runs even when nothing is left, so a file without lines still gets one call, with no bytes.
    write(asBytes(piece));
}

void LineFile::load() {
    if (sink_) return;
    const bool wasEmpty = !hasLines();
    TextFileReader reader(path_);
    // The reader skips blank lines, so an empty result can only mean the end. The encoding must be
    // set before loading, as it decides how the bytes are decoded.
    for (std::string_view line = reader.readLineBytes(); !line.empty(); line = reader.readLineBytes()) {
        if (encoding_ == LineEncoding::Utf8 && line.starts_with(kUtf8Mark)) line.remove_prefix(kUtf8Mark.size());
        // A line that held nothing but the mark is skipped and does not end the loop.
        if (line.empty()) continue;
        switch (encoding_) {
        case LineEncoding::Utf8: insertLine(lineCount(), MString::fromUtf8(line)); break;
        case LineEncoding::MacRoman: insertLine(lineCount(), MString::fromMacRoman(line)); break;
        case LineEncoding::Windows1252:
            insertLine(lineCount(), MString(decodeText(CodePage::Windows1252, line)));
            break;
        }
    }
    // Comes last because insertLine marks the file unsaved. If there were lines before, memory and
    // disk differ, and the file stays unsaved.
    if (wasEmpty && reader.exists()) unsaved_ = false;
}

bool LineFile::save() {
    if (!sink_) return writeToDisk();
    // Cleared before the attempt, so the destructor does not repeat a save that failed.
    unsaved_ = false;
    return sink_->writeLineFile(*this, path_);
}

bool LineFile::writeToDisk() {
    // For a file with a sink this is an extra copy: the sink has not received it, so it stays
    // unsaved.
    if (!sink_) unsaved_ = false;
    return !path_.isEmpty() && DiskFileSink(getFolderPath(path_)).writeLineFile(*this, path_);
}

} // namespace quillet
