#pragma once

#include "richtext/document/Blocks.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"

#include <string>

namespace quillet::test {

/// A document 400 wide to put tables in.
class TableFixture : public RtFixture {
protected:
    /// Inserts a table at the end of the text and fills its cells from text with tabs and paragraph ends.
    void addTable(const RtTableInfo& table, std::int32_t rows, std::u16string_view cells = {}) {
        rtInsertTable(*doc, doc->textSize, table, rows);
        paste(cells);
    }

    void paste(std::u16string_view text) { rtPasteDocument(*doc, *makeDocument(text), kRtSelection, true); }

    /// The current text with '|' for a tab and '/' for a paragraph end.
    static std::string shown(RtDocument& document) {
        std::string text;
        for (const char16_t unit : rtGetText(document))
            text += unit == u'\t' ? '|' : unit == u'\r' ? '/' : static_cast<char>(unit);
        return text;
    }

    RtDocumentPtr doc = makeDocument(u"", 400);
};

} // namespace quillet::test
