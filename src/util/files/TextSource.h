#pragma once

#include "util/MString.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

/// Delivers the lines of an 8-bit text, each byte as the unit of the same value. Blank lines are skipped, so an
/// empty line means the end.
class TextSource {
public:
    virtual ~TextSource() = default;

    [[nodiscard]] const MString& path() const noexcept { return path_; }
    [[nodiscard]] bool exists() const;
    /// False when the text cannot be read. Reading opens the source by itself.
    bool open();
    /// The next `open` starts from the top.
    void close();

    [[nodiscard]] MString readLine();
    /// The next line as it stands in the source; valid until `close`.
    [[nodiscard]] std::string_view readLineBytes();
    /// The remaining lines, each followed by CR.
    [[nodiscard]] MString readAll();

protected:
    explicit TextSource(MString path) : path_(std::move(path)) {}

private:
    MString path_;
    std::optional<std::string> text_;
    std::size_t position_ = 0;
};

/// The lines of a file on disk.
class TextFileReader final : public TextSource {
public:
    explicit TextFileReader(MString path) : TextSource(std::move(path)) {}
};

/// The lines of a text that ships with the program, in the folder `module` of its resources.
class ResourceTextReader final : public TextSource {
public:
    ResourceTextReader(const MString& module, const MString& name);
};

} // namespace quillet
