/*
 * Ties an options dialog's widgets to variables that the caller owns. Styles are edited in place:
 * a toolbar command reaches doCommand, changes the selected style, and showSelectedStyle then
 * brings the toolbar and the sample up to date. Choices and letters are instead registered as
 * mappings from widgets to variables. Derived dialogs call the mapping methods from their
 * constructors, and the order of those calls matters for letters.
 */
#include "windows/options/DOptionsDialog.h"

#include "model/text/ParagraphFormat.h"
#include "render/context/ItemDisplayContext.h"
#include "render/devices/WidgetDevices.h"
#include "shell/toolbar/FormatCommands.h"
#include "widgets/CommandIDs.h"
#include "widgets/PlainLabel.h"

namespace quillet {
namespace {

constexpr std::string_view kSample = "CPanelSample";
constexpr int kSampleInset = 20;

// Letters found here have their check box renamed to the problem set's own label for the
// descriptor; other boxes keep the text of the resource.
constexpr std::pair<char16_t, Descriptor> kDescriptorLetters[] = {{PartCode::Topic, Descriptor::Topic},
                                                                  {PartCode::Skill, Descriptor::Skill},
                                                                  {PartCode::Objective, Descriptor::Objective},
                                                                  {PartCode::User1, Descriptor::User1},
                                                                  {PartCode::User2, Descriptor::User2}};

constexpr std::pair<const char*, ChoiceLetterStyle> kChoiceLabelRadios[] = {
    {"CRButMCAnsStyleA", ChoiceLetterStyle::UpperParenthesis},
    {"CRButMCAnsStyleB", ChoiceLetterStyle::UpperPeriod},
    {"CRButMCAnsStyleC", ChoiceLetterStyle::LowerParenthesis},
    {"CRButMCAnsStyleD", ChoiceLetterStyle::LowerPeriod},
    {"CRButMCAnsStyleE", ChoiceLetterStyle::NumberParenthesis},
    {"CRButMCAnsStyleF", ChoiceLetterStyle::NumberPeriod},
    {"CRButMCAnsStyleG", ChoiceLetterStyle::Bubble}};

} // namespace

DOptionsDialog::DOptionsDialog(std::string_view name, std::string_view resourceName, const MProblemSet& problemSet,
                               std::string_view componentBox)
    : DModalDialog(name, resourceName), problemSet_(problemSet), components_(comboBox(componentBox)) {}

// Text styles

void DOptionsDialog::editStyles(std::vector<MFont>& styles) {
    // Surplus rows are dropped from the end, so that each row left has a style: with twelve rows
    // and nine styles, rows 11, 10 and 9 go. Only the pointer is kept, so the vector must outlive
    // the dialog.
    styles_ = &styles;
    while (components_.count() > std::ssize(styles)) components_.removeItem(components_.count() - 1);
    components_.select(0);
    components_.after(kit::Msg::ItemSelected, [this] { showSelectedStyle(); });
    get<kit::Canvas>(kSample).after(kit::Msg::Draw, [this] { drawSample(); });
    // Shows the opening row explicitly instead of counting on select to send a message.
    showSelectedStyle();
}

// Needs editStyles to have run, as styles_ is null before. With a row index outside the vector,
// at() throws.
MFont& DOptionsDialog::selectedStyle() const {
    return styles_->at(static_cast<std::size_t>(components_.selectedIndex()));
}

bool DOptionsDialog::doCommand(kit::Id id) {
    const auto command = id.as<Cmd>();
    // Font and size are read from the toolbar, while colour and face follow from the command
    // itself. A face is toggled by exclusive or: Bold on bold italic text leaves italic, and a
    // second Bold brings bold back.
    MFont& style = selectedStyle();
    if (command == Cmd::Font)
        style.setFontName(toolbar_.getFontName());
    else if (command == Cmd::FontSize)
        style.setSize(toolbar_.getFontSize());
    else if (const auto color = colorOfCommand(command))
        style.setColor(*color);
    else if (const auto face = styleOfCommand(command))
        style.setStyle(style.getStyle() ^ *face);
    else
        return DModalDialog::doCommand(id);
    showSelectedStyle();
    return true;
}

void DOptionsDialog::showSelectedStyle() {
    const MFont& style = selectedStyle();
    toolbar_.setFontName(style.getFontName());
    toolbar_.setFontSize(style.getSize());
    toolbar_.setItemDown(Tool::Bold, style.getStyle() & TextStyle::Bold);
    toolbar_.setItemDown(Tool::Italic, style.getStyle() & TextStyle::Italic);
    toolbar_.setItemDown(Tool::Underline, style.getStyle() & TextStyle::Underline);
    // Has the sample drawn anew, which ends in drawSample with the style as it is now.
    widget(kSample).invalidate();
}

void DOptionsDialog::drawSample() {
    auto& sample = get<kit::Canvas>(kSample);
    WidgetDevice device{sample, sample.visibleRect().inset(kSampleInset, kSampleInset)};
    device.drawText(MString::concat("Sample text to demonstrate text face currently selected for '", components_.text(),
                                    "'.\n\nAaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz"),
                    selectedStyle());
}

// Answer choices

void DOptionsDialog::mapChoiceOptions(DisplayOptions& display) {
    for (const auto& [name, style] : kChoiceLabelRadios) {
        // Each button that is present gets a mapping of its own to the same variable, so a
        // resource may leave some of them out.
        if (!findWidget(name)) continue;
        const auto value = static_cast<std::int32_t>(style);
        mapChoice(display.mcAnswerStyle, {{name, value}});
    }
    mapChoice(display.singleColumnChoices, {{"CRButMCAnsLayoutA", false}, {"CRButMCAnsLayoutB", true}});
}

// Letters

void DOptionsDialog::mapLetters(MString& letters, std::span<const LetterBox> boxes) {
    bool first = true;
    for (const LetterBox& box : boxes) {
        if (!findWidget(box.name)) continue;
        for (const auto& [letter, descriptor] : kDescriptorLetters)
            if (letter == box.letter)
                checkBox(box.name).setText(plainLabel(problemSet_.getDescriptorLabel(descriptor)));
        // The first box found empties the string when it is stored, even if it is unchecked, and
        // each checked box then appends its letter. With boxes A, B, C and the string "CA",
        // leaving A and C checked gives "A" and then "AC". This needs the mappings to be stored in
        // the order in which they were made. Letters that have no box are lost. The box is
        // captured by value because the lambdas outlive the loop.
        mapMark(
            box.name, [&letters, box] { return letters.containsChar(box.letter); },
            [&letters, box, startsAnew = std::exchange(first, false)](bool checked) {
                if (startsAnew) letters.clear();
                if (checked) letters += box.letter;
            });
    }
}

void DOptionsDialog::mapOptionLetters(MString& letters) {
    static constexpr LetterBox kBoxes[] = {
        {"CCButDescr1", PartCode::PageReference}, {"CCButDescr2", PartCode::Difficulty},
        {"CCButDescr3", PartCode::Type},          {"CCButDescr4", PartCode::Workspace},
        {"CCButDescr5", PartCode::Variations},    {"CCButDescr6", PartCode::VariationArrows},
        {"CCButDescr7", PartCode::Pronunciation}, {"CCButDescr8", PartCode::CreationDate},
        {"CCButDescr9", PartCode::Topic},         {"CCButDescr10", PartCode::Skill},
        {"CCButDescr11", PartCode::Objective},    {"CCButDescr12", PartCode::User1},
        {"CCButDescr13", PartCode::User2},        {"CCButDescr14", PartCode::Answer},
        {"CCButDescr15", PartCode::Explanation},  {"CCButDescr16", PartCode::Comment},
        {"CCButDescr17", PartCode::ID},           {"CCButPoints", PartCode::Points}};
    mapLetters(letters, kBoxes);
    // One box stands for both dates and their line.
    mapMark(
        "CCButDescr8", [&letters] { return letters.containsChar(PartCode::CreationDate); },
        [&letters](bool checked) {
            // Runs after the mappings of mapLetters, so the string has been emptied and an
            // unchecked box has nothing to remove. The creation date's letter is already in its
            // place; these two go to the end, after that of the points.
            if (checked) letters += MString::concat(PartCode::ModificationDate, PartCode::DateLine);
        });
}

} // namespace quillet
