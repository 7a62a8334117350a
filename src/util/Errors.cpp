/*
 * Shows messages to the user or, in log mode, writes them to a file. `reportErrorText` makes that
 * choice: a non-empty `logPath` sends the text to the log, otherwise an alert appears unless a
 * once-each scope has shown the same text already. Log scopes nest by saving the outer path and
 * putting it back, once-each scopes by counting their depth. The mode, the list and the pending
 * file name are shared by the whole program, without a lock.
 */
#include "util/Errors.h"

#include "platform/kit/Alerts.h"
#include "platform/os/FileSystem.h"
#include "util/OnceEachAlertScope.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

MString logPath; ///< Empty outside log mode.
MString fileErrorName;
int onceEachDepth = 0;
std::vector<MString> shownOnce; ///< the alerts shown in the outermost `OnceEachAlertScope`

/// Whether the alert is to be shown: always, unless a scope has shown it already.
bool isFirstShowing(const MString& message) {
    if (onceEachDepth == 0) return true;
    if (std::ranges::find(shownOnce, message) != shownOnce.end()) return false;
    shownOnce.push_back(message);
    return true;
}

bool hasEntries(const MString& log) {
    return log != kNoLog && fileExists(log);
}

void appendToFile(const MString& path, const MString& text) {
    const auto file =
        os::fileSystem().open(toSystemPath(path), fileExists(path) ? os::OpenMode::ReadWrite : os::OpenMode::CreateNew);
    // Writing at the current length appends to what the file holds.
    file->write(file->length(), asBytes(text.toUtf8()));
}

const char* fileErrorExplanation(std::int32_t code) {
    switch (code) {
    case os::AlreadyOpenForWriting: return "File already open with write permission.\n";
    case os::FileLocked: return "File is locked.\n";
    case os::WriteProtected: return "Disk is write protected.\n";
    case os::DiskFull: return "Insufficent space on the disk.\n";
    case os::FolderFull: return "Directory is full.\n";
    default: return "";
    }
}

} // namespace

AlertButton showAlert(AlertStyle style, const MString& message) {
    const std::u16string& text = message.str();
    switch (style) {
    case AlertStyle::Information: kit::inform(text); break;
    case AlertStyle::YesNo: return kit::askYesNo(text) ? AlertButton::Yes : AlertButton::No;
    case AlertStyle::OkCancel: return kit::askOkCancel(text) ? AlertButton::Ok : AlertButton::Cancel;
    case AlertStyle::YesNoCancel: return static_cast<AlertButton>(kit::askYesNoCancel(text));
    case AlertStyle::WarningDefaultingNo: // The buttons stand in the order of their codes.
        return static_cast<AlertButton>(kit::runAlert({kit::AlertKind::Warning, text, {"No", "Yes", "Cancel"}}));
    }
    return AlertButton::Ok;
}

void reportErrorText(const MString& message) {
    if (isErrorLogMode())
        appendErrorLogText(message + "\r\n");
    else if (isFirstShowing(message))
        showAlert(AlertStyle::Information, message);
}

OnceEachAlertScope::OnceEachAlertScope() : outermost_(onceEachDepth++ == 0) {}

OnceEachAlertScope::~OnceEachAlertScope() {
    --onceEachDepth;
    // An inner scope leaves the list alone, so an alert it showed stays suppressed until the
    // outermost scope ends.
    if (outermost_) shownOnce.clear();
}

void appendErrorLogText(const MString& text) {
    if (logPath == kNoLog) return;
    const MString path = isErrorLogMode() ? logPath : getAppFolderPath("UERRMSG.LOG");
    // If the file cannot be written, the text is shown so that it is not lost. The alert is raised
    // directly, because `reportErrorText` would lead back here in log mode.
    if (!succeeds([&] { appendToFile(path, text); })) showAlert(AlertStyle::Information, text.trimmed());
}

void beginErrorLog(const MString& path) {
    logPath = path;
    // An old file at this path would make `endErrorLog` and `loggedAnything` report entries, as
    // both only test whether the file exists.
    if (hasEntries(path)) os::removeFile(toSystemPath(path));
}

bool endErrorLog() {
    return hasEntries(std::exchange(logPath, {}));
}

bool isErrorLogMode() {
    return !logPath.isEmpty();
}

// The outer path has to be saved before `beginErrorLog` overwrites it.
ErrorLogScope::ErrorLogScope(const MString& path) : path_(path), outerPath_(logPath) {
    beginErrorLog(path);
}

ErrorLogScope::~ErrorLogScope() {
    logPath = std::move(outerPath_);
}

bool ErrorLogScope::loggedAnything() const {
    return hasEntries(path_);
}

void reportFileError(std::int32_t code, const MString& fileName) {
    // Without an error code, the second argument is the message itself.
    if (code == os::NoError) return reportErrorText(fileName);
    // A name set beforehand takes precedence over the argument and is used up, so it serves one
    // failure.
    const MString name = fileErrorName.isEmpty() ? fileName : std::exchange(fileErrorName, {});
    report_error_alert("%s\n%sError = %d", name, fileErrorExplanation(code), code);
}

void setFileErrorName(const MString& fileName) {
    fileErrorName = fileName;
}

void clearFileErrorName() {
    fileErrorName.clear();
}

} // namespace quillet
