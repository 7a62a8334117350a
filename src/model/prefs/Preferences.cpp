#include "model/prefs/Preferences.h"

#include "model/documents/MExamDocument.h"
#include "model/documents/MPreferenceDocument.h"
#include "model/prefs/DefaultExam.h"
#include "model/prefs/MPreference.h"
#include "model/prefs/PrefTable.h"
#include "model/prefs/TitleFile.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "util/Errors.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <algorithm>
#include <map>

namespace quillet {
namespace {

constexpr const char* kUserFileName = "userpref.tpr";
constexpr const char* kExamFileName = "exam.tpr";
constexpr std::uint32_t kUserFilePermissions = 0600;

/// Moves a file that an older installation left in the application folder, and answers where it is now.
MString locateFile(const MString& name) {
    const MString path = getPrefsFolderPath(name);
    const MString former = getAppFolderPath(name);
    if (fileExists(path) || !fileExists(former)) return path;
    if (!succeeds([&] { os::copyFile(toSystemPath(former), toSystemPath(path)); })) return former;
    os::removeFile(toSystemPath(former));
    return path;
}

MPreference::StringForm formOf(Pref preference) {
    using enum MPreference::StringForm;
    if (preference == Pref::Password) return Raw;
    return preference == Pref::DownloadPassword ? Protected : Normal;
}

PrefPlace placeOf(Pref preference) {
    const PrefEntry* entry = findPrefEntry(preference);
    return entry ? entry->place : PrefPlace::UserFile;
}

/// The two open files, and the numbers that were loaded from them.
class MPreferenceStore {
public:
    MPreferenceStore() {
        for (const PrefEntry& entry : getPrefTable())
            if (entry.isNumber()) numbers_[entry.id] = entry.number;
    }

    std::int32_t getNumber(Pref preference) const {
        const auto found = numbers_.find(preference);
        return found == numbers_.end() ? 0 : found->second;
    }

    void setNumber(Pref preference, std::int32_t value) {
        if (numbers_.contains(preference) && placeOf(preference) != PrefPlace::TitleFile) numbers_[preference] = value;
    }

    /// Answers whether the user's file is open.
    bool open() {
        // Set first: making the default test's texts may ask for a setting.
        if (!std::exchange(loaded_, true)) {
            openUserFile();
            loadNumbers();
        }
        return bool{userFile_};
    }

    /// Null when it cannot be opened.
    MRefPtr<MExam> exam() {
        open();
        if (!std::exchange(examTried_, true) && !openExamFile()) {
            examFile_.reset();
            report_error_alert("Could not open default exam.");
        }
        return examFile_ ? examFile_->findExam() : nullptr;
    }

    /// The default test, for a caller that changes it.
    MRefPtr<MExam> examToChange() {
        const auto found = exam();
        examChanged_ = bool{found};
        return found;
    }

    /// False when there is no record, or it is damaged.
    template <class Read>
    bool readRecord(Pref preference, Read read) {
        MRefPtr<MPreference> record;
        return open() && succeeds([&] {
                   record = userFile_->findRecord(static_cast<std::int32_t>(preference));
                   if (record) read(*record);
               }) &&
               record;
    }

    template <class Change>
    void changeRecord(Pref preference, Change change) {
        if (!open()) return;
        const bool changed =
            succeeds([&] { change(*userFile_->findOrAddRecord(static_cast<std::int32_t>(preference))); });
        userFileUnsaved_ = !(changed && userFile_->save());
        if (userFileUnsaved_) reportFailedSave();
    }

    void closeExam() {
        if (std::exchange(examChanged_, false) && !examFile_->save()) reportFailedSave();
        examFile_.reset();
        examTried_ = false;
    }

    void close() {
        if (std::exchange(userFileUnsaved_, false)) userFile_->save();
        userFile_.reset();
        closeExam();
        loaded_ = false;
        failedSaveReported_ = false;
    }

private:
    void openUserFile() {
        userFile_ = makeRef<MPreferenceDocument>(locateFile(kUserFileName));
        if (userFile_->openPreferenceFile()) {
            // It holds the scrambled password.
            os::setPermissions(toSystemPath(userFile_->getStorePath()), kUserFilePermissions);
            return;
        }
        userFile_.reset();
        report_error_alert("Could not open preferences.");
    }

    bool openExamFile() {
        const MString path = locateFile(kExamFileName);
        examFile_ = makeRef<MExamDocument>(path);
        if (isUnreadable(*examFile_) && !setFileAside(path)) return false;

        bool isNew = os::fileSize(toSystemPath(path)).value_or(0) == 0;
        if (isNew && !examFile_->createFile()) return false;
        if (!examFile_->openStore(canWriteFile(path))) {
            // A damaged file would fail every start; a new one is made from the settings, as on the first.
            if (isNew || !isDamage(examFile_->getLastFailure()) || !setFileAside(path)) return false;
            examFile_ = makeRef<MExamDocument>(path);
            isNew = true;
            if (!examFile_->createFile() || !examFile_->openStore(true)) return false;
        }
        bool found = false;
        const bool sound = succeeds([&] {
            if (isNew) fillDefaultExam(*examFile_->createExam());
            found = bool{examFile_->findExam()};
        });
        if (sound && isNew && !examFile_->save()) {
            examChanged_ = true;
            reportFailedSave();
        }
        return sound && found;
    }

    void loadNumbers() {
        const TitleFile titleFile;
        for (const PrefEntry& entry : getPrefTable()) {
            if (!entry.isNumber()) continue;
            std::int32_t& number = numbers_[entry.id];
            if (entry.place == PrefPlace::TitleFile) number = titleFile.getNumber(entry);
            if (entry.place == PrefPlace::UserFile)
                readRecord(entry.id, [&](const MPreference& record) { number = record.getNumber(); });
        }
        // Last, because a new default test is made from the other numbers.
        if (const auto test = exam())
            for (auto& [preference, number] : numbers_)
                if (placeOf(preference) == PrefPlace::DefaultTest) number = getExamNumber(*test, preference);
    }

    void reportFailedSave() {
        if (!std::exchange(failedSaveReported_, true)) report_error_alert("Unable to save changes.");
    }

    std::map<Pref, std::int32_t> numbers_;
    MRefPtr<MPreferenceDocument> userFile_;
    MRefPtr<MExamDocument> examFile_;
    bool loaded_ = false;
    bool userFileUnsaved_ = false;
    bool examTried_ = false;
    bool examChanged_ = false;
    bool failedSaveReported_ = false;
};

MPreferenceStore& store() {
    static MPreferenceStore instance;
    return instance;
}

} // namespace

std::int32_t getPreference(Pref preference) {
    store().open();
    return store().getNumber(preference);
}

void setPreference(Pref preference, std::int32_t value) {
    if (preference == Pref::PrintFormCount) value = std::max(value, 1);
    store().open();
    store().setNumber(preference, value);

    const PrefPlace place = placeOf(preference);
    if (place == PrefPlace::UserFile)
        store().changeRecord(preference, [value](MPreference& record) { record.setNumber(value); });
    if (const auto exam = place == PrefPlace::DefaultTest ? store().examToChange() : nullptr)
        setExamNumber(*exam, preference, value);
}

MString getPreferenceString(Pref preference) {
    const PrefPlace place = placeOf(preference);
    if (place == PrefPlace::TitleFile) return TitleFile{}.getString(*findPrefEntry(preference));
    if (place == PrefPlace::DefaultTest) {
        const auto exam = store().exam();
        return exam ? getExamString(*exam, preference) : MString{};
    }
    MString value = getDefaultPreferenceString(preference);
    store().readRecord(preference, [&](const MPreference& record) { value = record.getString(formOf(preference)); });
    return value;
}

void setPreferenceString(Pref preference, const MString& value) {
    const PrefPlace place = placeOf(preference);
    if (place == PrefPlace::UserFile)
        store().changeRecord(preference, [&](MPreference& record) { record.setString(value, formOf(preference)); });
    if (const auto exam = place == PrefPlace::DefaultTest ? store().examToChange() : nullptr)
        setExamString(*exam, preference, value);
}

void getPreferenceText(Pref preference, MFormattedText& text) {
    if (!isHeaderOrFooter(preference))
        store().readRecord(preference, [&](const MPreference& record) { record.getText(text); });
    else if (const auto exam = store().exam())
        text.copyFrom(getExamText(*exam, preference));
}

void setPreferenceText(Pref preference, MFormattedText& text) {
    if (!isHeaderOrFooter(preference))
        store().changeRecord(preference, [&](MPreference& record) { record.setText(text); });
    else if (const auto exam = store().examToChange())
        getExamText(*exam, preference)->copyFrom(MRefPtr{&text});
}

MFont getPreferenceStyle(Pref preference) {
    const auto role = styleRoleOf(preference);
    const auto exam = role ? store().exam() : nullptr;
    return exam ? exam->getStyle(*role) : getDefaultPreferenceStyle(preference);
}

void setPreferenceStyle(Pref preference, const MFont& style) {
    const auto role = styleRoleOf(preference);
    if (const auto exam = role ? store().examToChange() : nullptr) exam->setStyle(*role, style);
}

std::int32_t getDefaultPreference(Pref preference) {
    return store().getNumber(preference);
}

void setDefaultPreference(Pref preference, std::int32_t value) {
    store().setNumber(preference, value);
}

MString getDefaultPreferenceString(Pref preference) {
    const PrefEntry* entry = findPrefEntry(preference);
    return entry ? entry->string : nullptr;
}

bool openPreferences() {
    return store().open();
}

bool openDefaultExam() {
    return bool{store().exam()};
}

void closePreferences() {
    store().close();
}

void closeDefaultExam() {
    store().closeExam();
}

void resetPreferences() {
    const MString password = getPreferenceString(Pref::Password);
    shutDownPreferences();
    for (const char* name : {kUserFileName, kExamFileName}) os::removeFile(toSystemPath(getPrefsFolderPath(name)));
    setPreferenceString(Pref::Password, password);
    setPreference(Pref::ShowEquationToolbar, 1);
}

void shutDownPreferences() {
    closePreferences();
    store() = {};
}

} // namespace quillet
