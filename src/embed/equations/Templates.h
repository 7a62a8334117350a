#pragma once

#include "embed/TemplateCode.h"
#include "richtext/document/Types.h"

/// Building equations. A template is an embedded object that holds slots and parts, each a small text of its own that
/// may hold templates again. Everything goes in at the selection of the text being edited and prepares no undo.
namespace quillet {

struct RtSubref;

struct TemplateOptions {
    /// Leaves the caret in the template's first slot; otherwise after the template.
    bool stayInside = false;
    bool redraw = false;
    /// The caret passes through the slots instead of stopping in them.
    bool innerPart = false;
};

/// Answers the template's own object; null, having inserted nothing, for a code that names no template.
RtSubref* insertEquationTemplate(RtDocument& doc, TemplateCode code, const TemplateOptions& options = {});

struct MatrixShape {
    int rows = 3;
    int columns = 3;
    /// Of a tableau: the first column holds the rows' labels, and the first row those of the columns. They are stored
    /// as negated counts.
    bool negateRows = false;
    bool negateColumns = false;

    [[nodiscard]] static MatrixShape fromStored(std::int32_t matrixSize);
    [[nodiscard]] std::int32_t stored() const;
    bool operator==(const MatrixShape&) const = default;
};

/// These three leave the caret in the first cell, and answer that cell; its `parent` is the grid.
/// Null for a code that is no matrix, or a count below 1.
RtSubref* insertMatrix(RtDocument& doc, TemplateCode code, const MatrixShape& shape);

enum class PartAlignment : std::int16_t { Left = 0, Center = 1, Right = 6, FlushLeft = 7 };

/// At most 32 rows; 3 for a count below 1.
RtSubref* insertAlignedRows(RtDocument& doc, int rows);
RtSubref* insertColumnRows(RtDocument& doc, int rows, PartAlignment alignment = PartAlignment::FlushLeft);

/// Replaces the object's fences and mark, and the room they take. Null stands for the object at the insertion point.
void setTemplateDecorations(RtDocument& doc, RtSubref* object, TemplateDecorations decorations);
/// Of the object at the insertion point; zeros when there is none.
[[nodiscard]] TemplateDecorations getTemplateDecorations(RtDocument& doc);
[[nodiscard]] TemplateDecorations getTemplateDecorations(const RtSubref* object);

/// The part of an object's stored side insets that stands for its fences and mark.
struct DecorationInsets {
    int left = 0;
    int right = 0;
};
[[nodiscard]] DecorationInsets decorationInsets(TemplateDecorations decorations);

} // namespace quillet
