#include "editor/dialogs/DParagraphDialog.h"

#include "model/text/MFormattedText.h"
#include "platform/gfx/Screen.h"
#include "shell/CTextCommand.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

constexpr std::string_view kLeft = "CSTedLtIndent", kRight = "CSTedRtIndent", kSpecial = "CSTedSpecial",
                           kLineSpacing = "CSTedLineSpace", kBefore = "CSTedSpaceBefore", kAfter = "CSTedSpaceAfter",
                           kLeading = "CSTedLeading";

enum class SpecialIndent { FirstLine = 1, Hanging = 2 };

constexpr std::pair<std::string_view, Justification> kJustifications[] = {{"CRButLeft", Justification::Left},
                                                                          {"CRButCenter", Justification::Center},
                                                                          {"CRButRight", Justification::Right},
                                                                          {"CRButJustify", Justification::Full}};

constexpr double kPercent = 100;
constexpr double kLargestNumber = 30'000;
constexpr double kInchesPerMillimetre = 1 / 25.4, kInchesPerPrintersPoint = 1 / 72.27;

/// The longest form of each comes first. Lines are no length.
constexpr std::pair<const char*, double> kUnits[] = {
    {"millimeters", kInchesPerMillimetre},
    {"millimeter", kInchesPerMillimetre},
    {"mm", kInchesPerMillimetre},
    {"lines", 0},
    {"line", 0},
    {"li", 0},
    {"points", kInchesPerPrintersPoint},
    {"point", kInchesPerPrintersPoint},
    {"pt", kInchesPerPrintersPoint},
    {"inches", 1},
    {"inch", 1},
    {"in", 1},
};

/// What was typed into a field; each half is absent when it is not valid.
struct Measure {
    std::optional<double> number;
    std::optional<double> inchesPerUnit;
};

Measure parseMeasure(MString text) {
    text.replace(" ", "");
    std::u16string word{text.view()};
    std::erase_if(word, [](char16_t unit) { return (unit >= u'0' && unit <= u'9') || unit == u'.'; });

    Measure measure;
    if (word.empty()) measure.inchesPerUnit = 1;
    for (const auto& [name, inches] : kUnits) {
        if (MString{name} == MString{word}) measure.inchesPerUnit = inches;
        text.replace(name, "");
    }
    // A number with an unknown unit is a fault of the unit.
    if (!measure.inchesPerUnit && text.view().ends_with(word) && text.view().size() > word.size())
        text = MString{text.view().substr(0, text.view().size() - word.size())};

    measure.number = text.isEmpty() ? 0 : text.toDouble();
    if (measure.number && !(*measure.number >= 0 && *measure.number <= kLargestNumber)) measure.number.reset();
    return measure;
}

MString withUnit(double number, const char* unit) {
    std::string digits = std::to_string(number);
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.ends_with('.')) digits.pop_back();
    return MString::fromUtf8(digits + ' ' + unit);
}

MString inInches(std::int32_t points) {
    return withUnit(static_cast<double>(points) / gfx::kPointsPerInch, "in");
}

class CParagraphCommand final : public CTextCommand {
public:
    explicit CParagraphCommand(CRichTextWidget& area) : CTextCommand("Paragraph", area) {}

private:
    /// Each application replaces the one before, so that one Undo, like Cancel, gives every paragraph its own format
    /// back.
    bool doIt() override {
        DParagraphDialog dialog;
        dialog.load(area_.getText()->getParagraphFormat());
        bool applied = false;
        dialog.runWithApply([&] {
            area_.edit([&](MFormattedText& text) {
                if (std::exchange(applied, true)) text.undo();
                text.setParagraphFormat(dialog.store(), true);
            });
        });
        if (dialog.result() == DialogResult::Ok) return true;
        if (applied) area_.edit(&MFormattedText::undo);
        return false;
    }
};

} // namespace

DParagraphDialog::DParagraphDialog(std::string_view resourceName) : DModalDialog(resourceName) {
    if (findWidget("CPButQuery")) button("CPButQuery").onClick([this] { doQueryBut(); });
}

void DParagraphDialog::load(const ParagraphFormat& format) {
    const std::int32_t hanging = std::max(-format.firstIndent.value_or(0), 0);
    comboBox("CCBoxSpecial").selectId(hanging > 0 ? SpecialIndent::Hanging : SpecialIndent::FirstLine);
    showValue(kSpecial, hanging > 0 ? hanging : format.firstIndent);
    showValue(kLeft, format.leftIndent ? std::max(*format.leftIndent - hanging, 0) : format.leftIndent);
    showValue(kRight, format.rightIndent);
    showValue(kLineSpacing, format.lineSpacing);
    showValue(kBefore, format.spaceBefore);
    showValue(kAfter, format.spaceAfter);
    showValue(kLeading, format.leading);
    for (const auto& [name, justification] : kJustifications)
        radio(name).setChecked(format.justification == justification);
    tabs_ = format.tabs.value_or(std::vector<TabStop>{});
    nextTab_ = 0;
}

ParagraphFormat DParagraphDialog::store() const {
    ParagraphFormat format{.leftIndent = readValue(kLeft),
                           .rightIndent = readValue(kRight),
                           .firstIndent = readValue(kSpecial),
                           .lineSpacing = readValue(kLineSpacing),
                           .spaceBefore = readValue(kBefore),
                           .spaceAfter = readValue(kAfter),
                           .leading = readValue(kLeading)};
    if (format.firstIndent > 0 && isHanging()) {
        format.leftIndent = format.leftIndent.value_or(0) + *format.firstIndent;
        format.firstIndent = -*format.firstIndent;
    }
    for (const auto& [name, justification] : kJustifications)
        if (radio(name).isChecked()) format.justification = justification;
    return format;
}

void DParagraphDialog::doQueryBut() {
    if (nextTab_ >= tabs_.size()) nextTab_ = 0;
    showValue(kSpecial, tabs_.empty() ? 0 : tabs_[nextTab_++].position);
}

bool DParagraphDialog::canClose() {
    const struct {
        std::string_view field;
        const char* forNumber;
        const char* forUnits;
    } checks[] = {
        {kLeft, "left indent", "left indent"},
        {kRight, "right indent", "right indent"},
        {kSpecial, isHanging() ? "hanging indent" : "first line indent", "first line"},
        {kLineSpacing, "line spacing", "line spacing"},
        {kBefore, "space before", "space before"},
        {kAfter, "space after", "space after"},
        {kLeading, "leading", "leading"},
    };
    for (const auto& [name, forNumber, forUnits] : checks) {
        const Measure measure = parseMeasure(field(name).text());
        if (!measure.number) return refuse(name, MString::concat("Invalid number entered for the ", forNumber, "."));
        if (!measure.inchesPerUnit)
            return refuse(name, MString::concat("Invalid units entered for the ", forUnits, "."));
    }
    return true;
}

void DParagraphDialog::showValue(std::string_view name, std::optional<std::int32_t> value) {
    const MString text = !value                 ? MString{}
                         : name == kLineSpacing ? withUnit(*value / kPercent, "li")
                                                : inInches(*value);
    shown_[name] = {text, value};
    field(name).setText(text);
    field(name).select({});
}

std::optional<std::int32_t> DParagraphDialog::readValue(std::string_view name) const {
    const MString text = field(name).text();
    if (text.isEmpty()) return {};
    if (const auto shown = shown_.find(name); shown != shown_.end() && shown->second.text == text)
        return shown->second.value;

    const Measure measure = parseMeasure(text);
    const double number = measure.number.value_or(0);
    if (name == kLineSpacing) return static_cast<std::int32_t>(std::lround(number * kPercent));
    return static_cast<std::int32_t>(number * measure.inchesPerUnit.value_or(0) * gfx::kPointsPerInch);
}

bool DParagraphDialog::isHanging() const {
    return comboBox("CCBoxSpecial").selectedId() == kit::Id{SpecialIndent::Hanging};
}

void registerParagraphCommand() {
    addTextCommand<CParagraphCommand>(Cmd::Paragraph);
}

} // namespace quillet
