/*
 * Asks where the class records are kept, checks the answer and stores it in the configuration.
 * ensureRecordsFolder hands the dialog to setupRecordsFolder as the step that asks. OK runs
 * checkRecordsPath, which may create the folder, and the configuration is written only once the
 * dialog has been accepted.
 */
#include "delivery/manager/RecordsLocation.h"

#include "model/prefs/RecordsConfig.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Choosers.h"
#include "platform/os/Folders.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

constexpr const char* kRecordsFolderName = "RECORDS";

constexpr const char* kChangeLocationText =
    "If you want to change the path you will need to delete the \"KVEQ.cfg\" file in the Quillet Preferences folder "
    "and relaunch the Kavelhouse Utility to run the configuration process.\n\nIf you change the path, all Kavelhouse "
    "student applications linked to that path will need to be reconfigured. To start the reconfiguration you will "
    "need to delete the \"KVEQ.cfg\" file in the Kavelhouse preferences folder and relaunch each Kavelhouse "
    "application to run the configuration process.";

class DRecordsLocation : public DModalDialog {
public:
    explicit DRecordsLocation(bool informationMode)
        : DModalDialog(fileExists(getPrefsFolderPath("str.cfg")) ? "PickDirsLP" : "PickDirs") {
        // Telling where the records are shows the folder in use, which only a new configuration changes.
        path_ = informationMode ? getRecordsFolderPath() : getDocumentsFolderPath(kRecordsFolderName);
        map("FTEdPath", path_);
        button("PButBrowse").onClick([this] { browse(); });
        if (informationMode) {
            field("FTEdPath").setReadOnly(true);
            setTitle("Records Location");
            showWidgets({"CPButOK", "PButBrowse"}, false);
            button("CPButCancel").setText("OK");
            window().setDefaultButton(&button("CPButCancel")); // Return closes it, as the button's name now says
            label("TAreaMessage").setText(kChangeLocationText);
            showWidgets({"TAreaMessage"}, true);
        }
    }

    /// As typed, once OK closed the dialog.
    const MString& typedPath() const { return path_; }

private:
    void browse() {
        const MString parent = kv_pick_records_parent("Pick a folder to hold the RECORDS folder.");
        if (!parent.isEmpty()) field("FTEdPath").setText(makeFilePath(parent, kRecordsFolderName));
    }

    bool canClose() override {
        // No value lets the dialog close. An empty text keeps it open in silence, because the user
        // has just declined to create the folder, and any other text is shown as the refusal at
        // the path field.
        const auto refusal = checkRecordsPath(field("FTEdPath").text(), [] {
            return kit::askYesNo("Records location does not exist.\nDo you want to create it?");
        });
        return !refusal || (!refusal->isEmpty() && refuse("FTEdPath", *refusal));
    }

    MString path_;
};

} // namespace

std::optional<MString> checkRecordsPath(const MString& typed, const std::function<bool()>& create) {
    const MString path = resolveConfigPath(getAppFolderPath(), typed);
    const std::string system = toSystemPath(path);
    // A file at the path is refused before the folder test, so `create` is asked only when the
    // path is neither blank, a file nor an existing folder.
    if (!typed.isEmpty() && os::isFile(system)) return "Path specified for Records already exists as a file.";
    if (typed.isEmpty()) return "Records location may not be left blank.";
    if (os::isFolder(system)) return std::nullopt;
    // Declining gives an empty text, not nullopt, which would let canClose accept a folder that
    // does not exist.
    if (!create()) return MString{};
    if (ensureDirectory(path)) return std::nullopt;
    return MString{"Unable to create directory."};
}

MString kv_pick_records_parent(const MString& prompt) {
    const auto chosen = kit::chooseFolder(prompt);
    return chosen ? MString::fromUtf8(*chosen) : MString{};
}

bool ensureRecordsFolder() {
    return setupRecordsFolder([](const MString& configPath) { return kv_records_location_dialog(configPath, false); });
}

bool kv_records_location_dialog(const MString& configPath, bool informationMode) {
    DRecordsLocation dialog{informationMode};
    // run() stands first so that the dialog is shown in both modes; information mode then answers
    // false however it was closed.
    if (!dialog.run() || informationMode) return false;
    // The path is written as typed, not as resolved for the check, so one that begins with "*"
    // keeps that form in the configuration.
    return writeRecordsConfig(configPath, {dialog.typedPath(), {}});
}

} // namespace quillet
