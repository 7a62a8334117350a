#pragma once

#include "platform/os/Bytes.h"
#include "util/MString.h"
#include "util/ValueArray.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace quillet {

class FileSink;

enum class LineEnding { None = 0, Cr = 1, CrLf = 2, Lf = 3 };

/// The bytes that a `LineFile`'s characters are written as.
enum class LineEncoding {
    MacRoman,
    Utf8,        ///< With a byte-order mark unless the file is indented.
    Windows1252, ///< A character that the code page lacks is written as "?".
};

[[nodiscard]] MString lineEndingText(LineEnding ending);

/// Keeps the lines of a very long `LineFile` out of memory.
class LineSpillStore {
public:
    virtual ~LineSpillStore() = default;

    [[nodiscard]] virtual std::int32_t put(const MString& line) = 0;
    [[nodiscard]] virtual MString get(std::int32_t id) = 0;
    /// Called after every thousand lines.
    virtual void flush() = 0;
};

/// Makes a store in a new temporary file at the path. Without a factory, or when it gives null, lines stay in memory.
using LineSpillFactory = std::function<std::unique_ptr<LineSpillStore>(const MString& path)>;
void setLineSpillFactory(LineSpillFactory factory);

/// A text file that is put together as a list of lines.
///
/// A file that has a path and unsaved changes saves itself when it is destroyed, and tells the user if it cannot.
/// Without a path it is just a text in memory.
class LineFile {
public:
    /// Whether markup is indented with one tab for each open tag.
    enum class Indent { None, ByTags };

    explicit LineFile(MString path = {}, LineEnding ending = LineEnding::Cr, Indent indent = Indent::None);
    /// A file that is saved through `sink`.
    LineFile(FileSink& sink, MString path);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    [[nodiscard]] const MString& path() const noexcept { return path_; }
    /// An empty path abandons the file.
    void setPath(MString path);
    void setLineEnding(LineEnding ending);
    void setIndent(Indent indent);
    /// UTF-8, with a byte-order mark unless the file is indented, in place of Mac OS Roman.
    void setUtf8(bool utf8) { setEncoding(utf8 ? LineEncoding::Utf8 : LineEncoding::MacRoman); }
    void setEncoding(LineEncoding encoding);

    [[nodiscard]] int lineCount() const noexcept { return spill_ ? spilledIds_.count() : lines_.count(); }
    [[nodiscard]] bool hasLines() const noexcept { return lineCount() > 0; }
    /// Empty outside the file.
    [[nodiscard]] MString lineAt(int index) const;
    [[nodiscard]] bool containsLine(const MString& text) const;

    /// Inserts the text before line `index`, as one line more than it has line breaks inside. Returns how many.
    int insertText(int index, const MString& text);
    /// Appends the joined pieces like `insertText`.
    template <class... Pieces>
    int appendText(const Pieces&... pieces) {
        return appendLine(MString::concat(pieces...));
    }
    int appendLine(const MString& text) { return insertText(lineCount(), text); }
    int appendLinesFrom(const LineFile& other);
    void setLineAt(int index, const MString& text);
    void removeLine(int index);

    /// The whole text as it would be written, indented and with line endings.
    [[nodiscard]] MString getText() const;
    /// Hands out the bytes of the file, piece by piece.
    void writeTo(const std::function<void(ByteSpan)>& write) const;

    /// Appends the lines of the file on disk that are not empty; nothing for a file that has a sink.
    void load();
    /// Writes the file through its sink, or to disk when it has none. Reporting a failure is then up to the caller.
    bool save();
    /// Replaces the file at the path; on failure the old one stays.
    bool writeToDisk();

private:
    void insertLine(int index, const MString& line);
    void spillLines();
    void forEachWrittenLine(const std::function<void(const MString&)>& visit) const;

    FileSink* sink_ = nullptr;
    MString path_;
    LineEnding ending_ = LineEnding::Cr;
    Indent indent_ = Indent::None;
    LineEncoding encoding_ = LineEncoding::MacRoman;
    bool unsaved_ = true;
    MStringArray lines_;
    LongArray spilledIds_;
    std::unique_ptr<LineSpillStore> spill_;
};

} // namespace quillet
