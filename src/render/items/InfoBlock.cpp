/*
 * Lays out the lines of information about a question, such as its ID, points, dates and
 * descriptors, as the part codes ask for them. The constructor does all the measuring: it stacks
 * lines downwards, stores a cell for each text and lets `height_` grow to the bottom of the last
 * line. `draw` then only moves the finished cells to the place of the given part. Another width or
 * other codes therefore need a new block.
 */
#include "render/items/InfoBlock.h"

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"

#include <algorithm>

namespace quillet {
namespace {

// The order here is also the order of the descriptor lines from top to bottom.
constexpr std::pair<char16_t, Descriptor> kDescriptorCodes[] = {
    {PartCode::Topic, Descriptor::Topic},         {PartCode::Skill, Descriptor::Skill},
    {PartCode::Objective, Descriptor::Objective}, {PartCode::User1, Descriptor::User1},
    {PartCode::User2, Descriptor::User2},
};

} // namespace

// Bundles the constructor's arguments for the helpers. It holds references only, so it must not be
// kept beyond the constructor.
struct InfoBlock::Source {
    const MNode& node;
    const MQuestion& question;
    const ItemDisplayContext& context;
    const MString& codes;
    const OutputDevice& device;

    bool asks(char16_t code) const { return codes.containsChar(code); }
    // An empty value still gets its label when the context shows empty fields.
    bool shows(bool hasValue) const { return hasValue || context.showEmptyFields(); }
};

bool showsFilledDescriptor(const MQuestion& question, const MString& partCodes) {
    return std::ranges::any_of(kDescriptorCodes, [&](const auto& entry) {
        return partCodes.containsChar(entry.first) && !question.getDescriptor(entry.second).isEmpty();
    });
}

// A stamp of 24 characters keeps 6 from index 4 and the last 5, the year with the character before
// it, which drops the weekday and the time. One of 18 characters or fewer is too short to take
// apart and is kept whole. Both get a blank in front.
MString formatDate(const MString& stamp) {
    constexpr int kWeekday = 4, kYear = 5, kAllButMonthAndDay = 18;
    if (stamp.length() <= kAllButMonthAndDay) return MString{" "} + stamp;
    return MString::concat(" ", stamp.substring(kWeekday, stamp.length() - kAllButMonthAndDay),
                           stamp.substring(stamp.length() - kYear));
}

InfoBlock::InfoBlock(const MNode& node, const MQuestion& question, const ItemDisplayContext& context,
                     const MString& partCodes, int width, const OutputDevice& device)
    : width_(width) {
    const Source source{node, question, context, partCodes, device};
    if (source.asks(PartCode::ID)) addLine({{MString{"ID: "} + node.getIDLabel(), width}}, source);
    addLine(shortFields(source), source);
    const std::vector<Field> dates = dateFields(source);
    addLine(dates, source);
    for (const auto& [code, descriptor] : kDescriptorCodes)
        if (source.asks(code)) addDescriptorLine(descriptor, source);
    // The empty line takes the place of the dates, so it is added only when no date was asked for.
    if (dates.empty() && source.asks(PartCode::DateLine))
        height_ += device.measureHeightUnbounded("", style(source)).height;
}

// Fetched once and kept. `draw` relies on this: each cell was measured with this style, so it is
// set whenever there is a cell to draw.
const MFont& InfoBlock::style(const Source& source) {
    if (!style_) style_ = source.context.getQuestionStyle(source.node);
    return *style_;
}

std::vector<InfoBlock::Field> InfoBlock::shortFields(const Source& source) {
    const MQuestion& question = source.question;
    std::vector<Field> fields;
    // A column is as wide as its label and some Ms, so that the fields of neighbouring questions line up.
    const auto add = [&](const MString& label, const MString& value, int ems) {
        const auto widthOf = [&](const MString& text) { return source.device.measureTextWidth(text, style(source)); };
        // With a label 50 wide, an M of 12 and 2 `ems`, the column is 74 wide; a value 40 wide
        // stretches it to 90.
        fields.push_back({label + value, std::max(widthOf(label) + ems * widthOf("M"), widthOf(label + value))});
    };
    if (source.asks(PartCode::Difficulty) && source.shows(question.getDifficulty() > 0))
        add("Diff: ", MString{question.getDifficulty()}, 2);
    if (source.asks(PartCode::Type)) add("Type: ", question.getTypeCode(), 3);
    if (source.asks(PartCode::Workspace) && source.shows(question.getWorkspace() > 0))
        add("WS: ", MString{question.getWorkspace()}, 2);
    if (source.asks(PartCode::Variations)) add("Var: ", question.getVariantCountText(), 2);
    if (source.asks(PartCode::Points) && (source.context.showEmptyFields() || source.context.showPoints(source.node)))
        add("Points: ", MString{std::max(question.getPoints(), 1)}, 2);
    if (source.asks(PartCode::PageReference) && source.shows(!question.getPageReference().isEmpty()))
        add(source.context.getPageReferenceText(question.getPageReference()), "", 5);
    return fields;
}

std::vector<InfoBlock::Field> InfoBlock::dateFields(const Source& source) {
    std::vector<Field> fields;
    const auto add = [&](const MString& label, const MString& stamp) {
        const MString text = label + formatDate(stamp);
        // Measured with an M more than is drawn, which keeps the next date apart.
        fields.push_back({text, source.device.measureTextWidth(text + u'M', style(source))});
    };
    if (source.asks(PartCode::CreationDate)) add("Created On: ", source.question.getCreationDate());
    if (source.asks(PartCode::ModificationDate)) add("Modified On:", source.question.getModificationDate());
    return fields;
}

// Places fields from left to right and starts a new row below the tallest cell so far when a text
// does not fit. No fields add no height.
void InfoBlock::addLine(const std::vector<Field>& fields, const Source& source) {
    const OutputDevice& device = source.device;
    int left = 0, top = height_;
    for (const Field& field : fields) {
        // The test uses the text's own width, not the column's. In a block 200 wide, a text of 40
        // in a column of 74 still fits at 150 and its cell is cut down to 50. The first field of a
        // row never moves on; if it is too wide, it wraps within its cell.
        if (left > 0 && left + device.measureTextWidth(field.text, style(source)) > width_) {
            left = 0;
            top = height_;
        }
        const int width = std::min(field.width, width_ - left);
        const TextExtent extent = device.measureText(width, field.text, style(source));
        cells_.push_back({field.text, gfx::Rect::at({left, top}, {width, extent.height}), extent.ascent});
        height_ = std::max(height_, top + extent.height);
        left += width;
    }
}

void InfoBlock::addDescriptorLine(Descriptor descriptor, const Source& source) {
    const MString name = source.question.getDescriptor(descriptor);
    // The question stores only a name; the text shown is the description that the resource manager
    // has for it. Without a manager the value counts as empty.
    const auto resources = name.isEmpty() ? nullptr : source.question.getResourceManager();
    const MString value = resources ? resources->descriptionOf(name) : MString{};
    if (!source.shows(!value.isEmpty())) return;

    const MString label = source.context.getDescriptorLabel(descriptor, source.node) + ": ";
    const int labelWidth = source.device.measureTextWidth(label, style(source));
    // In a narrow column a value would be left a word to the line.
    if (labelWidth > width_ / 2) return addLine({{label + value, width_}}, source);

    // The value wraps beside its label. Aligning the two extents gives both cells one ascent and
    // one bottom, so their first lines share a baseline.
    const TextExtent extent = source.device.measureText(width_ - labelWidth, value, style(source))
                                  .alignedWith(source.device.measureText(labelWidth, label, style(source)));
    const int bottom = height_ + extent.height;
    cells_.push_back({label, {0, height_, labelWidth, bottom}, extent.ascent});
    cells_.push_back({value, {labelWidth, height_, width_, bottom}, extent.ascent});
    height_ = bottom;
}

// Cells are stored relative to the block's top left, so each is shifted by the part's own corner
// before a child device is made for it.
void InfoBlock::draw(OutputDevice& part) const {
    for (const Cell& cell : cells_)
        part.createChild(cell.rect.translated(part.getArea().topLeft()))
            .drawTextAligned(cell.text, *style_, TextAlign::Left, cell.ascent);
}

} // namespace quillet
