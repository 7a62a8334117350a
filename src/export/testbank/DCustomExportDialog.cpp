/*
 * Moves export settings between three places: an ExportSettings object, the widgets of the dialog,
 * and a numbered settings file. The constructor fills the widgets through show, and closing reads
 * them back through store into the caller's object. Saving a profile stores the widgets into a
 * copy and writes that; loading reads a profile into a fresh object and shows it, so neither
 * touches the caller's settings. show and store must stay mirror images, as must the two profile
 * functions, or a setting changes merely by passing through.
 */
#include "export/testbank/DCustomExportDialog.h"

#include "export/QuestionWriter.h"
#include "export/testbank/CTestbankExport.h"
#include "model/prefs/SettingsFile.h"
#include "model/sets/MProblemSet.h"
#include "platform/kit/Choosers.h"
#include "platform/kit/Controls.h"
#include "widgets/PlainLabel.h"
#include "widgets/VProcRegistry.h"

#include <string_view>

namespace quillet {
namespace {

/// The field check boxes, in the order in which their letters make up `fieldLetters`.
struct FieldBox {
    // The widget name, which show and store look up in the dialog; the letter is what ends up in
    // the settings.
    std::string_view name;
    char16_t letter;
};
// store rebuilds the letters in this order, whatever order they came in: "TD" is shown as two
// checked boxes and comes back as "DT". A letter without a box here does not survive the dialog.
constexpr FieldBox kFieldBoxes[] = {
    {"CCButPageReference", u'P'}, {"CCButQuestionType", u'Q'}, {"CCButDifficulty", u'D'}, {"CCButUser1", u'1'},
    {"CCButWorkSpace", u'W'},     {"CCButUser2", u'2'},        {"CCButVariations", u'V'}, {"CCButCorrectAnswer", u'A'},
    {"CCButTopic", u'T'},         {"CCButAnswerBlanks", u'B'}, {"CCButSkill", u'S'},      {"CCButPronunciation", u'N'},
    {"CCButObjective", u'O'},     {"CCButExplanation", u'E'},
};

// These boxes also appear in the field table; here they are listed for their captions, which
// follow the testbank's own descriptor labels.
constexpr std::pair<std::string_view, Descriptor> kDescriptorBoxes[] = {
    {"CCButTopic", Descriptor::Topic}, {"CCButSkill", Descriptor::Skill}, {"CCButObjective", Descriptor::Objective},
    {"CCButUser1", Descriptor::User1}, {"CCButUser2", Descriptor::User2},
};

/// The numbers of the settings in a profile, in the order in which they are written and read.
enum class ProfileKey : std::int32_t {
    // These numbers are stored in users' profiles, so an existing one must keep its meaning; a new
    // setting needs a number of its own and a line in both profile functions.
    ExportUnit = 5050,
    PartialPath = 5051,
    OriginalNames = 5052,
    ScreenResolution = 5053,
    ScrambleMultipleAnswer = 5054,
    ShuffleMultipleAnswer = 5055,
    ShuffleMultipleChoice = 5056,
    Format = 5057,
    TextKind = 5058,
    ImagesFolder = 5059,
    Preview = 5060,
    FieldLetters = 5062,
    NumberPerFile = 5063,
    LineEnds = 5064,
    Threshold = 5065,
    Variant = 5066,
    ExplanationLetters = 5067,
    GraphicsFormat = 5068,
};

constexpr int kDefaultThreshold = 20;
// Stands for a key that the profile lacks. Flags are compared with 1 when read, so a missing flag
// counts as off.
constexpr int kMissing = -1;

template <class Value>
struct IntKey {
    ProfileKey key;
    Value ExportSettings::*field;
};

// Flags arrive here as bool and are therefore written as 0 or 1.
void writeInt(SettingsFile& file, ProfileKey key, int value) {
    file.setInt(static_cast<std::int32_t>(key), value);
}

int readInt(SettingsFile& file, ProfileKey key) {
    return file.getInt(static_cast<std::int32_t>(key)).value_or(kMissing);
}

// Gives the radio button for the variant, or an empty name when no button fits. WebCTVista counts
// as version 6 whatever its variant, because store saves that choice as WebCTVista with variant 3.
std::string_view versionButton(const ExportSettings& settings) {
    if (settings.format == ExportFormat::WebCTVista || settings.variant == 6) return "CRButVersion6";
    switch (settings.variant) {
    case 3: return "CRButVersion3";
    case 4: return "CRButVersion4";
    case 5: return "CRButVersion5";
    default: return {};
    }
}

} // namespace

DCustomExportDialog::DCustomExportDialog(ExportSettings& settings, const MProblemSet* testbank)
    : DModalDialog("CExamExport2"), settings_(settings) {
    // Without a testbank the boxes keep the captions they already have.
    if (testbank)
        for (const auto& [name, descriptor] : kDescriptorBoxes)
            checkBox(name).setText(plainLabel(testbank->getDescriptorLabel(descriptor)));
    show(settings);
}

// Runs once from the constructor and again for each loaded profile, so it has to replace whatever
// the widgets showed before. Values without a case of their own end up on a fallback button:
// Section, HTML, the tagged format, JPG or Mac line ends.
void DCustomExportDialog::show(const ExportSettings& s) {
    // One helper serves both kinds of button: it looks at the widget's real type and takes
    // anything that is not a radio button for a check box.
    const auto check = [this](std::string_view name, bool on = true) {
        if (name.empty()) return;
        if (auto* box = findWidget(name); box && dynamic_cast<kit::RadioButton*>(box))
            radio(name).setChecked(on);
        else
            checkBox(name).setChecked(on);
    };
    check(s.exportUnit == ExportUnit::Chapter    ? "CRButAll"
          : s.exportUnit == ExportUnit::Question ? "CRButOne"
                                                 : "CRButGroup");
    switch (s.textKind) {
    case ExportTextKind::Plain: check("CRButPlainText"); break;
    case ExportTextKind::Rtf: check("CRButRTF"); break;
    case ExportTextKind::Markup: check("CRButGIF"); break;
    case ExportTextKind::MathML: check("CRButMML"); break;
    default: check("CRButHTML"); break;
    }
    // Two buttons share the Blackboard format and differ in blackboardKind, while WebCT and
    // WebCTVista share one button and are told apart by the version buttons.
    switch (s.format) {
    case ExportFormat::Blackboard:
        check(s.blackboardKind == BlackboardKind::Pool ? "CRButBBPoolFormat" : "CRButBBAssessFormat");
        break;
    case ExportFormat::WebCT:
    case ExportFormat::WebCTVista: check("CRButWebCTFormat"); break;
    case ExportFormat::Untagged: check("CRButNoTagsFormat"); break;
    default: check("CRButQYFormat"); break;
    }
    // All four are set, not just the matching one, so that a variant without a button clears the
    // version shown earlier.
    for (const char* version : {"CRButVersion3", "CRButVersion4", "CRButVersion5", "CRButVersion6"})
        radio(version).setChecked(versionButton(s) == version);
    check(s.graphicsFormat == TextFormat::Gif ? "CRButGIFF" : "CRButJPG");
    check(s.partialPath ? "CRButPartialPath" : "CRButNameOnly");
    check(s.originalNames ? "CRButOriginal" : "CRButGenerated");
    check(s.screenResolution ? "CRButScreenRes" : "CRButNativeRes");
    check(s.numberPerFile ? "CRButFile" : "CRButSection");
    check(s.lineEnds == LineEnding::CrLf ? "CRButWin" : s.lineEnds == LineEnding::Lf ? "CRButUnix" : "CRButMac");
    check("CCButScrambleMA", s.scrambleMultipleAnswer);
    check("CCButShuffleMA", s.shuffleMultipleAnswer);
    check("CCButShuffleMC", s.shuffleMultipleChoice);
    // The box knows only the letter E, and store writes back either "E" or nothing; other letters
    // in this setting are lost on the way through.
    check("CCButExplanations", s.explanationLetters.containsChar(u'E'));
    for (const auto& [name, letter] : kFieldBoxes) check(name, s.fieldLetters.containsChar(letter));
    // A format comes with its writer; one that has none yet cannot be chosen.
    constexpr std::pair<std::string_view, ExportFormat> kFormatButtons[] = {
        {"CRButQYFormat", ExportFormat::Tagged},
        {"CRButNoTagsFormat", ExportFormat::Untagged},
        {"CRButBBPoolFormat", ExportFormat::Blackboard},
        {"CRButBBAssessFormat", ExportFormat::Blackboard},
        {"CRButWebCTFormat", ExportFormat::WebCT}};
    bool checkedIsOff = false;
    // Must come after the format button is checked, since it also finds out whether the checked
    // one is being disabled. The WebCT button stays enabled if either of its two formats has a
    // writer.
    for (const auto& [name, format] : kFormatButtons) {
        const bool available =
            hasQuestionWriter(format) || (format == ExportFormat::WebCT && hasQuestionWriter(ExportFormat::WebCTVista));
        radio(name).setEnabled(available);
        checkedIsOff = checkedIsOff || (!available && radio(name).isChecked());
    }
    // Moves the choice off a disabled button, so that store does not read back a format that has
    // no writer.
    if (checkedIsOff) check("CRButNoTagsFormat");
    field("CSTEdFolder").setText(s.imagesFolder);
    // The field takes a 16-bit number, so thresholds pass through unchanged only from -32768 to
    // 32767.
    field("CSTEdSAThreshold").setNumber(static_cast<std::int16_t>(s.threshold));
}

// Overwrites what the widgets can express and leaves the rest of `s` alone. The preview flag has
// no widget here, and the variant, text kind and line ends keep their old values when none of
// their buttons is checked. Callers should therefore pass settings that are already filled in.
void DCustomExportDialog::store(ExportSettings& s) const {
    const auto on = [this](std::string_view name) {
        if (auto* box = findWidget(name); box && dynamic_cast<kit::RadioButton*>(box)) return radio(name).isChecked();
        return checkBox(name).isChecked();
    };
    s.exportUnit = on("CRButAll") ? ExportUnit::Chapter : on("CRButOne") ? ExportUnit::Question : ExportUnit::Section;
    s.graphicsFormat = on("CRButJPG") ? TextFormat::Jpeg : TextFormat::Gif;
    s.partialPath = on("CRButPartialPath");
    s.originalNames = on("CRButOriginal");
    s.screenResolution = on("CRButScreenRes");
    s.scrambleMultipleAnswer = on("CCButScrambleMA");
    s.shuffleMultipleAnswer = on("CCButShuffleMA");
    s.shuffleMultipleChoice = on("CCButShuffleMC");
    s.numberPerFile = on("CRButFile");
    s.explanationLetters = on("CCButExplanations") ? "E" : "";

    // The WebCT button alone does not settle the format: with version 6 it means WebCTVista, with
    // any other version WebCT.
    if (on("CRButQYFormat"))
        s.format = ExportFormat::Tagged;
    else if (on("CRButBBPoolFormat"))
        s.format = ExportFormat::Blackboard, s.blackboardKind = BlackboardKind::Pool;
    else if (on("CRButBBAssessFormat"))
        s.format = ExportFormat::Blackboard, s.blackboardKind = BlackboardKind::Assessment;
    else if (on("CRButWebCTFormat"))
        s.format = on("CRButVersion6") ? ExportFormat::WebCTVista : ExportFormat::WebCT;
    else
        s.format = ExportFormat::Untagged;

    // Version 6 is stored as variant 3 for WebCT, where the format already says Vista, and as 6
    // for the other formats. So WebCT with version 6 becomes WebCTVista with variant 3, and
    // versionButton leads that pair back to the version 6 button.
    if (on("CRButVersion3"))
        s.variant = 3;
    else if (on("CRButVersion4"))
        s.variant = 4;
    else if (on("CRButVersion5"))
        s.variant = 5;
    else if (on("CRButVersion6"))
        s.variant = on("CRButWebCTFormat") ? 3 : 6;

    constexpr std::pair<std::string_view, ExportTextKind> kTextKinds[] = {{"CRButPlainText", ExportTextKind::Plain},
                                                                          {"CRButHTML", ExportTextKind::Html},
                                                                          {"CRButGIF", ExportTextKind::Markup},
                                                                          {"CRButMML", ExportTextKind::MathML},
                                                                          {"CRButRTF", ExportTextKind::Rtf}};
    for (const auto& [name, kind] : kTextKinds)
        if (on(name)) s.textKind = kind;
    constexpr std::pair<std::string_view, LineEnding> kLineEnds[] = {
        {"CRButMac", LineEnding::Cr}, {"CRButWin", LineEnding::CrLf}, {"CRButUnix", LineEnding::Lf}};
    for (const auto& [name, ending] : kLineEnds)
        if (on(name)) s.lineEnds = ending;

    // The folder is kept in one spelling, with backslashes and in lower case: "Course/Images"
    // becomes "course\images".
    MString folder{field("CSTEdFolder").text()};
    folder.replace("/", "\\");
    folder.toLower();
    s.imagesFolder = folder;
    s.fieldLetters = {};
    for (const auto& [name, letter] : kFieldBoxes)
        if (on(name)) s.fieldLetters.append(letter);
    // A field that holds no number leaves the threshold as it was.
    s.threshold = static_cast<std::int16_t>(field("CSTEdSAThreshold").number().value_or(s.threshold));
}

// Writes straight into the object that the caller passed by reference. Nothing is checked, so
// closing is not held up.
bool DCustomExportDialog::canClose() {
    store(settings_);
    return true;
}

void DCustomExportDialog::doSaveBut() {
    const auto path =
        kit::chooseFileToSave({.prompt = "Choose an export profile.", .filters = {{"Profile File (*.PRF)", "*.PRF"}}});
    if (!path) return;
    // Starts from the caller's settings so that values without a widget, such as the preview flag,
    // reach the profile too. Working on a copy lets the user save a profile and still cancel the
    // dialog.
    ExportSettings settings = settings_;
    store(settings);
    saveExportProfile(MString::fromUtf8(*path), settings);
}

void DCustomExportDialog::doLoadBut() {
    const auto path =
        kit::chooseFileToOpen({.prompt = "Choose an export profile.", .filters = {{"Profile File (*.prf)", "*.prf"}}});
    if (!path) return;
    // Starts from default settings, not from those on screen. If loading fails, the widgets stay
    // as they are.
    ExportSettings settings;
    if (loadExportProfile(MString::fromUtf8(*path), settings)) show(settings);
}

void DCustomExportDialog::registerHandlers() {
    VProcRegistry::addCallbackProc("DCustomExportDialog::doSaveBut", &DCustomExportDialog::doSaveBut);
    VProcRegistry::addCallbackProc("DCustomExportDialog::doLoadBut", &DCustomExportDialog::doLoadBut);
}

// Returns false before writing anything if the file cannot be opened. Enumerations are stored as
// their integer values, so renumbering their enumerators would change what existing profiles mean.
bool saveExportProfile(const MString& path, const ExportSettings& s) {
    SettingsFile file{path, IfUnreadable::Refuse};
    if (!file.ensureOpen()) return false;
    writeInt(file, ProfileKey::ExportUnit, static_cast<int>(s.exportUnit));
    writeInt(file, ProfileKey::PartialPath, s.partialPath);
    writeInt(file, ProfileKey::OriginalNames, s.originalNames);
    writeInt(file, ProfileKey::ScreenResolution, s.screenResolution);
    writeInt(file, ProfileKey::ScrambleMultipleAnswer, s.scrambleMultipleAnswer);
    writeInt(file, ProfileKey::ShuffleMultipleAnswer, s.shuffleMultipleAnswer);
    writeInt(file, ProfileKey::ShuffleMultipleChoice, s.shuffleMultipleChoice);
    writeInt(file, ProfileKey::NumberPerFile, s.numberPerFile);
    writeInt(file, ProfileKey::Format, static_cast<int>(s.format));
    writeInt(file, ProfileKey::Variant, s.variant);
    writeInt(file, ProfileKey::TextKind, static_cast<int>(s.textKind));
    file.setText(static_cast<std::int32_t>(ProfileKey::ImagesFolder), s.imagesFolder);
    writeInt(file, ProfileKey::Preview, s.preview);
    file.setText(static_cast<std::int32_t>(ProfileKey::ExplanationLetters), s.explanationLetters);
    file.setText(static_cast<std::int32_t>(ProfileKey::FieldLetters), s.fieldLetters);
    writeInt(file, ProfileKey::LineEnds, static_cast<int>(s.lineEnds));
    writeInt(file, ProfileKey::Threshold, s.threshold);
    writeInt(file, ProfileKey::GraphicsFormat, static_cast<int>(s.graphicsFormat));
    file.close();
    return true;
}

// `s` is untouched if the file cannot be opened; after that every setting the profile covers is
// overwritten, with a missing number read as -1.
bool loadExportProfile(const MString& path, ExportSettings& s) {
    SettingsFile file{path, IfUnreadable::Refuse};
    if (!file.ensureOpen()) return false;
    s.exportUnit = static_cast<ExportUnit>(readInt(file, ProfileKey::ExportUnit));
    s.partialPath = readInt(file, ProfileKey::PartialPath) == 1;
    s.originalNames = readInt(file, ProfileKey::OriginalNames) == 1;
    s.screenResolution = readInt(file, ProfileKey::ScreenResolution) == 1;
    s.scrambleMultipleAnswer = readInt(file, ProfileKey::ScrambleMultipleAnswer) == 1;
    s.shuffleMultipleAnswer = readInt(file, ProfileKey::ShuffleMultipleAnswer) == 1;
    s.shuffleMultipleChoice = readInt(file, ProfileKey::ShuffleMultipleChoice) == 1;
    s.numberPerFile = readInt(file, ProfileKey::NumberPerFile) == 1;
    s.format = static_cast<ExportFormat>(readInt(file, ProfileKey::Format));
    s.variant = readInt(file, ProfileKey::Variant);
    // Needs the format and variant read just above. A stored 0 becomes version 5 for Blackboard
    // and 4 for WebCT; a missing variant reads as -1, so it is not replaced and no version button
    // gets checked.
    if (s.variant == 0 && s.format == ExportFormat::Blackboard) s.variant = 5;
    if (s.variant == 0 && s.format == ExportFormat::WebCT) s.variant = 4;
    s.textKind = static_cast<ExportTextKind>(readInt(file, ProfileKey::TextKind));
    s.imagesFolder = file.getText(static_cast<std::int32_t>(ProfileKey::ImagesFolder));
    s.preview = readInt(file, ProfileKey::Preview) == 1;
    s.explanationLetters = file.getText(static_cast<std::int32_t>(ProfileKey::ExplanationLetters));
    s.fieldLetters = file.getText(static_cast<std::int32_t>(ProfileKey::FieldLetters));
    s.lineEnds = static_cast<LineEnding>(readInt(file, ProfileKey::LineEnds));
    // A stored 0 is kept, while a missing key gives 20. A stored -1 cannot be told from a missing
    // key and gives 20 as well.
    const int threshold = readInt(file, ProfileKey::Threshold);
    s.threshold = threshold == kMissing ? kDefaultThreshold : threshold;
    s.graphicsFormat = static_cast<TextFormat>(readInt(file, ProfileKey::GraphicsFormat));
    file.close();
    return true;
}

// The dialog works on the command's own settings, so accepting it changes this export directly.
bool CTestbankExport::runCustomExportDialog() {
    DCustomExportDialog dialog{settings_, &getProblemSet()};
    return dialog.run();
}

} // namespace quillet
