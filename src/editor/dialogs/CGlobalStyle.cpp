#include "editor/dialogs/CGlobalStyle.h"

#include "commands/properties/EachQuestion.h"
#include "editor/dialogs/DParagraphDialog.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/Font.h"
#include "shell/CommandTable.h"
#include "windows/VPrintableWindow.h"

namespace quillet {
namespace {

using Settings = CGlobalStyle::Settings;

class DGlobalStyleDialog final : public DParagraphDialog {
public:
    DGlobalStyleDialog(Settings& settings, bool hasSelection) : DParagraphDialog("DGlobalStyle"), settings_(settings) {
        map("CCButQuestions", settings.questions);
        map("CCButAnswers", settings.answers);
        map("CCButExplanations", settings.explanations);
        map("CCButComments", settings.comments);
        mapChoice(settings.selectedOnly, {{"CRButSelected", true}, {"CRButAll", false}});
        enableWidgets({"CRButSelected"}, hasSelection);
        // Its paragraph fields are those of the paragraph dialog, which starts at the left indent; this one starts at
        // its top.
        checkBox("CCButQuestions").setFocus();

        kit::ComboBox& fonts = comboBox("CCBoxFont");
        for (const auto& name : gfx::fontFamilyNames()) fonts.addItem(name);
        MFont& font = settings.font;
        mapText(
            "CCBoxFont", [&font] { return kit::Text{font.getFontName()}; },
            [&font](std::u16string name) { font.setFontName(MString{std::move(name)}); });
        mapNumber(
            "CSTEdSize", [&font] { return font.getSize(); }, [&font](int size) { font.setSize(size); });
        for (const auto& [name, bit] : {std::pair{"CCButBold", TextStyle::Bold},
                                        {"CCButItalic", TextStyle::Italic},
                                        {"CCButUnderline", TextStyle::Underline}})
            mapMark(
                name, [&font, bit] { return (font.getStyle() & bit) != 0; },
                [&font, bit](bool on) { font.setStyle(on ? font.getStyle() | bit : font.getStyle() & ~bit); });
        mapNumber(
            "CCBoxColor", [&font] { return static_cast<int>(font.getColor()); },
            [&font](int color) { font.setColor(static_cast<ColorCode>(color)); });
        load(settings.paragraph);
    }

    bool canClose() override {
        if (!DParagraphDialog::canClose()) return false;
        for (const char* kind : {"CCButQuestions", "CCButAnswers", "CCButExplanations", "CCButComments"})
            if (checkBox(kind).isChecked()) {
                settings_.paragraph = store();
                return true;
            }
        return refuse("CCButQuestions", "Please choose at least one kind of text to restyle.");
    }

private:
    Settings& settings_;
};

/// The faces that the dialog offers. The others, such as raised and lowered text, are the writer's and stay.
constexpr std::uint32_t kOfferedFaces = TextStyle::Bold | TextStyle::Italic | TextStyle::Underline;

void restyle(const MRefPtr<MFormattedText>& text, const Settings& settings) {
    if (!text) return;
    MFont font = settings.font;
    font.setStyle(TextStyle::Unchanged);
    text->applyTextAndParagraphStyle(font, settings.paragraph);
    text->applyFaces(kOfferedFaces, settings.font.getStyle());
}

} // namespace

CGlobalStyle::CGlobalStyle(VDocumentWindow& window) : CDocumentCommand("Global Style", window), asks_(true) {}

CGlobalStyle::CGlobalStyle(VDocumentWindow& window, Settings settings)
    : CDocumentCommand("Global Style", window), asks_(false), settings_(std::move(settings)) {}

bool CGlobalStyle::prepare() {
    if (!asks_) return true;
    const bool hasSelection = !getWindow().getSelectedQuestionNodes().isEmpty();
    settings_.selectedOnly = hasSelection;
    settings_.font = getProblemSet().getQuestionEditStyle();
    DGlobalStyleDialog dialog{settings_, hasSelection};
    return dialog.run();
}

bool CGlobalStyle::apply(ChangeBatch& batch) {
    NodeList leaves;
    if (settings_.selectedOnly) {
        for (const NodeList selected = getWindow().getSelectedQuestionNodes(); const auto& node : selected)
            node->collectContentNodes(leaves);
    } else if (const auto top = getProblemSet().getTopNode()) {
        top->collectContentNodes(leaves);
    }

    const auto restyled =
        changeEachQuestion(leaves, "Restyling Questions...", *this, batch, [this](MQuestion& question) {
            if (settings_.questions) restyle(question.getText(), settings_);
            if (settings_.answers)
                for (const auto& answer : question.getAnswers()) restyle(answer->getText(), settings_);
            if (settings_.explanations) restyle(question.getExplanation(), settings_);
            if (settings_.comments) restyle(question.getComment(), settings_);
        });
    if (!restyled) return false;

    MProblemSet& problemSet = getProblemSet();
    if (settings_.questions) problemSet.setStyle(StyleRole::QuestionEdit, settings_.font);
    if (settings_.answers) {
        problemSet.setStyle(StyleRole::AnswerEdit, settings_.font);
        problemSet.setStyle(StyleRole::Answer, settings_.font);
    }
    if (settings_.explanations) problemSet.setStyle(StyleRole::Explanation, settings_.font);
    batch.addModified(&problemSet);
    return true;
}

void registerGlobalStyleCommand() {
    CommandTable::add<VPrintableWindow>(
        Cmd::GlobalStyle, [](VPrintableWindow& window) { window.run<CGlobalStyle>(window); },
        [](VPrintableWindow& window) { return window.isEditable() && window.getProblemSet()->getTopNode(); });
}

} // namespace quillet
