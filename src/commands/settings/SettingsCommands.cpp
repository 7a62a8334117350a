/*
 * Runs the preferences and reset dialogs and carries what they decide into the stored preferences
 * and the open windows. The preferences dialog edits a copy of the values, which the command
 * writes back only after the dialog has been accepted. Where folders may have changed, the
 * choosers are then pointed at the preferred ones; this has to follow the writing, because it
 * reads the stored preferences. Registration ties these commands, and the one that changes the
 * password, to the command table.
 */
#include "commands/settings/SettingsCommands.h"

#include "calc/expression/ValueFormat.h"
#include "commands/settings/Password.h"
#include "model/prefs/Preferences.h"
#include "platform/kit/Choosers.h"
#include "platform/os/Folders.h"
#include "shell/CommandTable.h"
#include "shell/VMainWin.h"
#include "shell/VStartupWin.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

// These numbers are what the preference stores, so renumbering them would change the meaning of
// choices already saved.
enum GraphicPlacement { AsText = 1, Transparent = 3, AskEachTime = 4 };

class DPrefsDialog final : public DModalDialog {
public:
    explicit DPrefsDialog(CPreferences::Values& values) : DModalDialog("CPrefs") {
        // Copies the stored value into the map and hands out a reference to that copy for a
        // control to be bound to. A std::map does not move its elements when others are added, so
        // earlier references stay good.
        const auto number = [&values](Pref preference) -> std::int32_t& {
            return values.numbers[preference] = getPreference(preference);
        };
        mapChoice(number(Pref::TestbankEditingDisabled), {{"RBEnableTestbankEdit", 0}, {"RBDisableTestbankEdit", 1}});
        mapChoice(number(Pref::GraphicPlacement),
                  {{"CRButGfxPosAsTxt", AsText}, {"CRButGfxPosAsTrans", Transparent}, {"CRButGfxPosAsk", AskEachTime}});
        mapBits("CCButRegenerate", number(Pref::RegenerateValues), 1);
        mapBits("CCButSuppressAlerts", number(Pref::RegenerateValuesAlways), 1);
        map("CCBoxThousands", number(Pref::ThousandsSeparator));
        map("CCBoxDecimal", number(Pref::DecimalPoint));
        mapBits("CCButKeepFourDigits", number(Pref::KeepFourDigits), 1);
        mapBits("CCButGroupDecimals", number(Pref::GroupDecimals), 1);
        mapFolder("Tests", values.testsFolder = getPreferenceString(Pref::TestsFolder));
        mapFolder("Testbanks", values.testbanksFolder = getPreferenceString(Pref::TestbanksFolder));

        panel("CGroupNumbers").onChange([this] { showSample(); });
        showSample();
    }

private:
    void mapFolder(const std::string& name, MString& folder) {
        kit::TextField& entry = field("CSTEd" + name);
        map("CSTEd" + name, folder);
        entry.setPlaceholder(getDocumentsFolderPath(MString::fromUtf8(name)));
        // The name is captured by value, since the string passed in is gone by the time of a
        // click.
        button("CPBut" + name).onClick([&entry, name] {
            const MString start = entry.empty() ? getDocumentsFolderPath() : MString{entry.text()};
            if (const auto chosen = kit::chooseFolder("Folder for " + name, toSystemPath(start)))
                entry.setText(*chosen);
        });
    }

    // A box with nothing selected counts as a full stop. If neither box has a selection, both give
    // the same character and canClose refuses.
    char16_t separator(std::string_view name) const {
        return static_cast<char16_t>(comboBox(name).selectedId().value_or(kit::Id{int{u'.'}}).as<int>());
    }

    void showSample() {
        const NumberSeparators separators{.thousands = separator("CCBoxThousands"),
                                          .decimalPoint = separator("CCBoxDecimal"),
                                          .keepFourDigits = checkBox("CCButKeepFourDigits").isChecked(),
                                          .groupDecimals = checkBox("CCButGroupDecimals").isChecked()};
        // The four-digit number shows the effect of keeping four digits together, the seven-digit
        // one the thousands separator, and the five decimals their grouping.
        std::u16string sample = u"1234     1234567" + std::u16string(1, separators.decimalPoint) + u"89012";
        insert_commas(sample, separators);
        label("CTAreaSample").setText(sample);
    }

    // An empty folder box passes, as it stands for the default folder that the placeholder shows.
    bool canClose() override {
        if (separator("CCBoxThousands") == separator("CCBoxDecimal"))
            return refuse("CCBoxThousands", "The thousands separator must differ from the decimal point.");
        for (const char* name : {"CSTEdTests", "CSTEdTestbanks"})
            if (!field(name).empty() && !os::isFolder(toSystemPath(field(name).text())))
                return refuse(name, "That folder does not exist. Choose another, or leave the box empty.");
        return true;
    }
};

/// The choosers start in the folder that was used last, which would hide a new preference until the next start.
void startChoosersInPreferredFolders() {
    // An empty preference falls back to the documents folder path for the usual name, the same one
    // that the dialog shows as a placeholder.
    const auto preferred = [](Pref preference, const MString& usual) {
        const MString folder = getPreferenceString(preference);
        return (folder.isEmpty() ? getDocumentsFolderPath(usual) : folder) + getPathSeparator();
    };
    setTestsFolder(preferred(Pref::TestsFolder, "Tests"));
    setTestbanksFolder(preferred(Pref::TestbanksFolder, "Testbanks"));
}

void showPreferredBars() {
    if (VMainWin* main = VMainWin::instance()) {
        EditToolbar& toolbar = *main->getEditToolbar();
        toolbar.showToolbar(kCommandToolbar, isPreferenceOn(Pref::ShowCommandToolbar));
        toolbar.showToolbar(kTextToolbar, isPreferenceOn(Pref::ShowTextToolbar));
        toolbar.showToolbar(kEquationToolbar, isPreferenceOn(Pref::ShowEquationToolbar));
    }
    // Rulers belong to the edit windows, so they are brought up to date even when there is no main
    // window.
    for (VEditWin* window : openWindows<VEditWin>()) window->syncRulerWithPreference();
}

} // namespace

bool CPreferences::prepare() {
    return DPrefsDialog{values_}.run();
}

bool CPreferences::doIt() {
    for (const auto& [preference, value] : values_.numbers)
        if (value != getPreference(preference)) setPreference(preference, value);
    // A change to either folder writes both, since the choosers are set for both together.
    if (values_.testsFolder != getPreferenceString(Pref::TestsFolder) ||
        values_.testbanksFolder != getPreferenceString(Pref::TestbanksFolder)) {
        setPreferenceString(Pref::TestsFolder, values_.testsFolder);
        setPreferenceString(Pref::TestbanksFolder, values_.testbanksFolder);
        startChoosersInPreferredFolders();
    }
    if (VMainWin* main = VMainWin::instance()) main->updateMenus();
    return true;
}

bool CResetPrefs::prepare() {
    return DModalDialog{"DResetPrefsDialog", "CResetPrefs"}.run();
}

bool CResetPrefs::doIt() {
    // Read before the reset and put back after it, so that the hint survives.
    const MString hint = getPreferenceString(Pref::PasswordHint);
    resetPreferences();
    setPreferenceString(Pref::PasswordHint, hint);
    startChoosersInPreferredFolders();
    showPreferredBars();
    if (auto* startup = findWindow<VStartupWin>()) startup->showRecentFiles();
    return true;
}

void registerSettingsCommands() {
    CommandTable::add(Cmd::Preferences, [](VAppWindow&) { runCommand<CPreferences>(); });
    CommandTable::add(Cmd::ResetPreferences, [](VAppWindow&) { runCommand<CResetPrefs>(); });
    CommandTable::add(Cmd::ChangePassword, [](VAppWindow&) { runCommand<CChangePassword>(); });
}

} // namespace quillet
