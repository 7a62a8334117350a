#pragma once

#include "calc/expression/TextCursor.h"

#include <cstddef>
#include <string_view>

/// Question markup is text in which a backslash and one unit form a code. A code followed by `\o` opens a construct;
/// its parts end with `\x`, and the same code closes it:
///
///     \f\o3\x4\x\f    a fraction       \f\oR\o\v1\x\v2\x\f    computed: Reduced, Mixed or Unreduced
///     \s\o3\o5\s      a cube root      \s\oR\o\v1\s           computed, with or without an index
///     \v\o1:$\v       a variable       \m\o\v1\x42\x\m        a field: its source and its last value
///     \h\o~pi_l\h     a symbol         \~\o^\ox\x2\x\~        a power; with 'v' for '^', a subscript
namespace quillet {

/// The unit behind the backslash.
enum class MarkupCode : char16_t {
    Bracket = u'b',
    Bold = u'd',
    Fraction = u'f',
    Graphic = u'g',
    Symbol = u'h',
    Integral = u'i',
    Plot = u'j',
    Sum = u'k',
    Lower = u'l',
    Field = u'm',
    Break = u'n',
    Open = u'o',
    Parenthesis = u'p',
    Quotient = u'q',
    Raise = u'r',
    Root = u's',
    Underline = u'u',
    Variable = u'v',
    EndOfPart = u'x',
    Brace = u'y',
    Bar = u'|',
    Script = u'~',
};

/// Walks a markup text code by code. A reader is made for one text, which must outlive it, and is run once.
class MarkupReader {
public:
    /// Deeper parts are not read.
    static constexpr int kDeepestNesting = 50;

    virtual ~MarkupReader() = default;

    /// Reads up to the end of the text, or up to the code that ends the present part. Answers `position`.
    virtual std::size_t run();
    /// How many units have been read.
    std::size_t position() const { return length_ - text_.rest().size(); }

protected:
    explicit MarkupReader(std::u16string_view markup) : text_(markup), length_(markup.size()) {}

    virtual void emit(char16_t unit) = 0;
    /// Called with the cursor on the code, which it must consume. By default the constructs of `\a`, `\w` and `\z`
    /// are dropped and all others copied.
    virtual void readCode(MarkupCode code);

    void emitText(std::u16string_view units);
    /// Reads another text in place, one level deeper.
    void runOn(std::u16string_view markup);
    /// 1 in the outermost run.
    int depth() const { return depth_; }

    bool isCodeAt(MarkupCode code) const;
    /// Whether the code at the cursor opens a construct.
    bool isOpenAt() const;
    bool acceptCode(MarkupCode code);
    /// Steps over the code at the cursor and its `\o`.
    void skipOpening();
    /// Steps over the end of the last part and the closing code, where they are there.
    void skipClosing(MarkupCode code);

    /// The code at the cursor and, if it opens a construct, everything up to and including its closing code.
    std::u16string_view takeConstruct();
    void copyConstruct() { emitText(takeConstruct()); }
    void skipConstruct() { takeConstruct(); }
    /// What a construct without parts holds, such as the name of a symbol.
    std::u16string_view takeName();
    /// The markup up to the code that ends the present part.
    std::u16string_view readPart();
    /// Inside a root: whether the part at the cursor is its index.
    bool isIndexAt();

    TextCursor text_;

private:
    bool isPartEndAt(bool nested) const;

    std::size_t length_;
    int depth_ = 0;
};

} // namespace quillet
