/*
 * Answers the field paths with which export scripts ask about a plot, and puts the finished plot
 * markup into texts. replacePlotElements finds each plot element and calls vrsPlotMarkup, which
 * loads and lays out the named plot and expands the plot script. The script's paths come back to
 * resolvePlotField, which splits them and lets a PlotFieldReading walk the components. Its methods
 * share one cursor, so a part that one of them reads is used up for the others.
 */
#include "export/fields/PlotFields.h"

#include "export/CExportCommand.h"
#include "export/fields/FieldPath.h"
#include "export/fields/FieldText.h"
#include "export/fields/QuestionFields.h"
#include "export/fields/VariableDefinitions.h"
#include "export/scripts/ExportScript.h"
#include "export/xhtml/XmlText.h"
#include "model/graphics/GraphicRef.h"
#include "model/sets/MProblemSet.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/statements/CompoundStatement.h"
#include "plot/statements/PolynomialStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/views/PlotDescription.h"
#include "util/files/LineFile.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quillet {
namespace {

constexpr const char* kUnknownTag = "Unknown tag: ";
// Marks that no component has answered yet. It has to differ from the empty string, which is a
// real answer and ends the search in resolve().
constexpr const char* kNotSet = "~%1";
constexpr std::uint32_t kNoAttribute = 0x6E756C6C;
// The bit that parseFieldModifiers sets for TYPE_CM, as the next one is for TYPE_XML; both values
// must follow that function.
constexpr std::uint32_t kExpressionFlag = 0x400;
constexpr std::uint32_t kXmlFlag = 0x200;

int toNumber(const MString& text) {
    return text.toLong().value_or(0);
}

/// Which property an axis component asks for, on the x-like axes ("x", "r") and on "y", and for which plot kinds.
struct AxisProperty {
    const char* component;
    int xOffset; ///< -1 where the x-like axes have none.
    int yOffset;
    bool xOnly;      ///< Only "x" itself, not the radial axis.
    int yKindsBelow; ///< The y axis answers only for kinds below this.
};
// describe() adds these offsets to kPlotPropertyBase. By its row, "visible" on the y axis has an
// answer for kind 1 but none for kind 2, and "title" has none on the "r" axis.
constexpr AxisProperty kAxisProperties[] = {
    {"title", 0x0F, 0x10, true, 1},          {"visible", 0x00, 0x01, false, 2}, {"minimum", 0x13, 0x14, false, 4},
    {"maximum", 0x15, 0x16, false, 4},       {"units", 0x02, 0x03, false, 2},   {"arrow_start", 0x04, 0x05, false, 2},
    {"arrow_end", 0x06, 0x07, false, 2},     {"el_name", 0x08, 0x09, false, 2}, {"rotation_angle", 0x11, 0x12, true, 1},
    {"simple_labels", 0x0D, 0x0E, false, 2},
};
/// Minimum and maximum are asked whatever the kind.
constexpr const char* kEveryKind[] = {"minimum", "maximum"};

struct StatementAttribute {
    const char* component;
    std::uint32_t offset;
};
// Names shared with the axis table, such as "minimum", have codes of their own here: 0x206 for a
// statement against 0x13 and 0x14 for the axes.
constexpr StatementAttribute kStatementAttributes[] = {
    {"template", 0x200},        {"type", 0x201},
    {"el_name", 0x202},         {"pattern", 0x203},
    {"color", 0x204},           {"stroke_type", 0x205},
    {"minimum", 0x206},         {"maximum", 0x207},
    {"visible", 0x208},         {"relation_op", 0x209},
    {"r_expression", 0x20A},    {"l_expression", 0x20B},
    {"xoft_expression", 0x20C}, {"yoft_expression", 0x20D},
    {"shading", 0x20E},         {"x_coord", 0x300},
    {"y_coord", 0x301},         {"marker", 0x302},
    {"position", 0x303},        {"rotation_angle", 0x304},
    {"label", 0x305},           {"slope", 0x306},
    {"vshift", 0x307},          {"scale_factor", 0x308},
};

// Reads one path for one plot. The view and the statement list are borrowed from the plot, which
// must outlive the reading, and both are checked for null before use.
class PlotFieldReading {
public:
    PlotFieldReading(FunctionPlot& plot, std::vector<FieldPathComponent> components)
        : view_(plot.getPlot()), list_(plot.getStatementList()), components_(std::move(components)) {}

    MString resolve() {
        MString result = kNotSet;
        // Components that answer nothing are passed over. For "graph_list[2].color",
        // statementField moves `at_` from 0 to 1 to read "color", and the loop's own step makes it
        // 2, so `at_ - 1` is the last component read. An empty list leaves `at_` at 0 and the last
        // tag empty.
        for (at_ = 0; at_ < components_.size() && result == kNotSet; ++at_) {
            const FieldPathComponent& component = components_[at_];
            if (component.tag == "height") result = MString{view_ ? view_->frame().height() : 0};
            if (component.tag == "width") result = MString{view_ ? view_->frame().width() : 0};
            if (component.tag == "grid_type") result = MString{static_cast<int>(kind())};
            if (component.tag == "axis") result = axisField(component.argument);
            if (component.tag == "graph_list") result = statementField(toNumber(component.argument));
        }
        last_ = at_ == 0 ? MString{} : components_[at_ - 1].tag;
        return result;
    }

    /// The tag of the last component that was read.
    const MString& lastTag() const { return last_; }

private:
    PlotKind kind() const { return view_ ? view_->kind() : PlotKind::Unsupported; }

    // Moves the cursor only when another component follows, so `at_` remains a valid index on the
    // last one.
    const FieldPathComponent* next() { return at_ + 1 < components_.size() ? &components_[++at_] : nullptr; }

    MString describe(int offset) const {
        return view_ ? view_->describe(kPlotPropertyBase + static_cast<std::uint32_t>(offset)) : MString{};
    }

    MString axisField(const MString& axis) {
        const bool xLike = axis == "x" || axis == "r";
        const bool y = axis == "y";
        const int plotKind = static_cast<int>(kind());
        const bool unsupported = kind() == PlotKind::Unsupported;
        std::optional<MString> result;
        while (const FieldPathComponent* part = next()) {
            const MString& tag = part->tag;
            if (tag == "class") result = axis;
            if (tag == "length" && view_)
                result = MString{xLike ? view_->plotArea().width() : view_->plotArea().height()};
            if (tag == "grid_line") result = plotKind > 1 ? MString{} : describe(0x0C);
            if (tag == "ticks") {
                // Without an answer from the tick, the result so far stays. tickField has used up
                // the part after "ticks" as well, so the loop goes on behind it.
                if (auto tick = tickField(toNumber(part->argument), xLike, y, plotKind)) result = *tick;
                continue;
            }
            for (const AxisProperty& property : kAxisProperties) {
                if (tag != property.component) continue;
                const bool everyKind =
                    std::ranges::any_of(kEveryKind, [&tag](const char* name) { return tag == name; });
                const bool xAnswers = xLike && (!property.xOnly || axis == "x") && (everyKind || !unsupported);
                const bool yAnswers = y && (everyKind || plotKind < property.yKindsBelow);
                if (xAnswers) result = describe(property.xOffset);
                if (yAnswers) result = describe(property.yOffset);
                if ((xAnswers || yAnswers) && tag == "units") result = plotExpression(*result);
            }
        }
        return variableReferenceExpression(result.value_or(MString{}));
    }

    /// Tick n counts from 1 here and from 0 in the plot.
    std::optional<MString> tickField(int number, bool xLike, bool y, int plotKind) {
        // "ticks[3].label" asks the plot for tick 2. A path that ends at "ticks" has no answer.
        const int n = number - 1;
        const FieldPathComponent* part = next();
        if (!part || !view_) return std::nullopt;
        const bool yAnswers = y && plotKind < 2;
        if (part->tag == "label" && (xLike || yAnswers)) return tickLabel(n, xLike);
        if (part->tag == "position" && (xLike || yAnswers))
            return xLike ? horizontalTickValueText(*view_, n) : verticalTickValueText(*view_, n);
        if (xLike && kind() != PlotKind::Unsupported) return describe(0x0A);
        if (yAnswers) return describe(0x0B);
        return std::nullopt;
    }

    MString tickLabel(int n, bool horizontal) const {
        MString value;
        MString denominator;
        const bool found = horizontal ? hasHorizontalTickLabel(*view_, n, value, denominator)
                                      : hasVerticalTickLabel(*view_, n, value, denominator);
        if (!found) return {};
        // A whole value goes out alone: 3 with the denominator 1 gives "3", while 3 with 4 becomes
        // a MathML fraction.
        if (denominator.isEmpty() || denominator == "1") return value;
        return MString::concat("<mathml:math><mathml:mfrac><mathml:mrow><mathml:mn>", value,
                               "</mathml:mn></mathml:mrow><mathml:mrow><mathml:mn>", denominator,
                               "</mathml:mn></mathml:mrow></mathml:mfrac></mathml:math>");
    }

    /// Statement n from 1, or a part of it that a further "graph_list[m]" chooses.
    const PlotStatement* statementAt(int n) {
        const PlotStatement* statement = list_ ? list_->statementAt(n - 1) : nullptr;
        if (!statement || at_ + 1 >= components_.size() || components_[at_ + 1].tag != "graph_list") return statement;
        const int m = toNumber(next()->argument);
        if (statement->getKind() == StatementKind::Compound)
            if (const auto* compound = dynamic_cast<const CompoundStatement*>(statement))
                return compound->componentAt(m - 1);
        if (const auto* polynomial = dynamic_cast<const PolynomialStatement*>(statement))
            return polynomial->pointAtIndex(m - 1);
        if (const auto* segment = dynamic_cast<const SegmentStatement*>(statement)) {
            // For a segment, "graph_list[4].graph_list[1].x_coord" reads the start point of
            // statement 4, and an inner 2 reads its end; other numbers have no part.
            if (m == 1) return &segment->start();
            if (m == 2) return &segment->end();
        }
        return nullptr;
    }

    MString statementField(int n) {
        // Has to run before next(), since it may use up a nested "graph_list" that stands before
        // the attribute's name.
        const PlotStatement* statement = statementAt(n);
        const FieldPathComponent* part = next();
        if (!part) return {};
        std::uint32_t code = kNoAttribute;
        for (const auto& [component, offset] : kStatementAttributes)
            if (part->tag == component) code = kPlotPropertyBase + offset;
        MString result;
        if (statement) {
            const MString text = statement->getAttribute(static_cast<AttributeTag>(code));
            // An argument that names no form gets the running export's text form, so these bits
            // can come from the settings too.
            const std::uint32_t flags = parseFieldModifiers(part->argument);
            result = (flags & kExpressionFlag) != 0 ? plotExpression(text) : variableReferenceExpression(text);
            if ((flags & kXmlFlag) != 0) result = xmlEscape(result);
        }
        // The size is that of the converted and escaped text: a lone ampersand with TYPE_XML
        // counts 5, not 1.
        if (at_ + 1 < components_.size() && components_[at_ + 1].tag == "size") {
            next();
            result = MString{result.length()};
        }
        return result;
    }

    PlotView* view_;
    PlotStatementList* list_;
    std::vector<FieldPathComponent> components_;
    std::size_t at_ = 0;
    MString last_;
};

MRefPtr<MResourceManager> exportedResources() {
    const CExportCommand* command = CExportCommand::currentExportCommand();
    return command ? command->getProblemSet().getResourceManager() : nullptr;
}

/// The plot script's lines, joined.
MString expandPlotScript(MNode* context, const FieldResolver& resolver) {
    LineFile lines;
    expandExportScript("VRSML_PLOT", {lines, context, resolver});
    MString joined;
    for (int i = 0; i < lines.lineCount(); ++i) joined += lines.lineAt(i);
    return joined;
}

} // namespace

MString resolvePlotField(FunctionPlot& plot, const MString& path) {
    const int lastDot = path.findLast(u'.');
    const MString last = lastDot < 0 ? path : path.substring(lastDot + 1);
    // Tested before the split, so a path with "+3" after its last dot gives "+3", sign included,
    // whatever stands before it.
    if (isWholeNumber(last)) return last.trimmed();
    std::vector<FieldPathComponent> components = splitFieldPath(path);
    // Without this, "foo." would end in the empty tag, which isFieldTag accepts, instead of being
    // reported for "foo".
    std::erase_if(components, [](const FieldPathComponent& component) { return component.tag.isEmpty(); });
    PlotFieldReading reading{plot, std::move(components)};
    const MString result = reading.resolve();
    // Judged by the last component read: "axis[x].foo" is reported as unknown, while a known tag
    // without an answer, such as "title" alone, gives an empty text.
    if (!isFieldTag(reading.lastTag())) return kUnknownTag + path;
    return result == kNotSet ? MString{} : result;
}

MString vrsPlotMarkup(const MString& plotName) {
    const GraphicRef graphic{exportedResources(), plotName};
    const auto definition = graphic.getPlotResource() ? graphic.getPlot() : std::nullopt;
    // A name without a plot still expands the script, with the question's resolver answering its
    // paths.
    if (!definition) return expandPlotScript(nullptr, resolveQuestionField);
    const std::unique_ptr<FunctionPlot> plot = plotOf(*definition);
    if (PlotView* view = plot->getPlot()) view->layout({}, graphic.getPixelSize());
    return expandPlotScript(nullptr, [&plot](MNode*, const MString& path) { return resolvePlotField(*plot, path); });
}

MString replacePlotElements(MString text) {
    const MString opening{"<qlplot"};
    for (int at = text.find(opening, 0, Case::Ignore); at >= 0; at = text.find(opening, at, Case::Ignore)) {
        const int end = text.find("/>", at);
        // An element that is never closed ends the search, and the text from there on stays as it
        // is.
        if (end < 0) break;
        const MString markup = vrsPlotMarkup(quotedValueAfter(text, at));
        text.remove(at, end + 2 - at);
        text.insert(at, markup);
        // Skips the new markup so that it is not searched again. An element that starts at 10 and
        // has its closing mark at 30 loses 22 characters, and after 100 characters of markup the
        // search goes on at 110.
        at += markup.length();
    }
    return text;
}

} // namespace quillet
