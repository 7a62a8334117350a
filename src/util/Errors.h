#pragma once

#include "util/Format.h"
#include "util/MString.h"

#include <cstdint>

/// How the program tells the user about errors and asks simple questions.
///
/// Every function takes a format and its arguments (see `formatText`). A message without arguments is shown exactly
/// as it is written, '%' included.
namespace quillet {

enum class AlertButton { No = 1, Yes = 2, Cancel = 3, Ok = 4 };

enum class AlertStyle {
    Information,        ///< OK
    YesNo,              ///< a question
    OkCancel,           ///< a warning
    YesNoCancel,        ///< a question
    WarningDefaultingNo ///< No, Yes and Cancel, with No the default
};

/// Shows the message and waits for the answer, whether or not errors are being logged.
AlertButton showAlert(AlertStyle kind, const MString& message);

template <class... Arguments>
[[nodiscard]] MString formatMessage(const MString& format, const Arguments&... arguments) {
    return sizeof...(arguments) == 0 ? format : formatText(format, arguments...);
}

void reportErrorText(const MString& message);
void appendErrorLogText(const MString& text);

/// Shows the message in an alert; in log mode it becomes a line of the log instead.
template <class... Arguments>
void report_error_alert(const MString& format, const Arguments&... arguments) {
    reportErrorText(formatMessage(format, arguments...));
}

/// Yes or No; true for Yes.
template <class... Arguments>
[[nodiscard]] bool confirmAlert(const MString& format, const Arguments&... arguments) {
    return showAlert(AlertStyle::YesNo, formatMessage(format, arguments...)) == AlertButton::Yes;
}

/// A warning, answered with `Ok` or `Cancel`.
template <class... Arguments>
[[nodiscard]] AlertButton askYesNo(const MString& format, const Arguments&... arguments) {
    return showAlert(AlertStyle::OkCancel, formatMessage(format, arguments...));
}

template <class... Arguments>
[[nodiscard]] AlertButton askYesNoCancel(const MString& format, const Arguments&... arguments) {
    return showAlert(AlertStyle::YesNoCancel, formatMessage(format, arguments...));
}

/// A warning, answered with `No` (the default), `Yes` or `Cancel`.
template <class... Arguments>
[[nodiscard]] AlertButton showCustomAlert(const MString& format, const Arguments&... arguments) {
    return showAlert(AlertStyle::WarningDefaultingNo, formatMessage(format, arguments...));
}

/// The log name under which errors are dropped.
inline constexpr const char16_t* kNoLog = u"no log";

/// Turns log mode on: errors go to a new file at `path`, in UTF-8, until `endErrorLog`.
void beginErrorLog(const MString& path);
/// Turns log mode off; true when something was logged.
bool endErrorLog();
[[nodiscard]] bool isErrorLogMode();

/// Log mode for the length of a batch run; afterwards errors go where they went before.
class ErrorLogScope {
public:
    explicit ErrorLogScope(const MString& path);
    ~ErrorLogScope();
    ErrorLogScope(const ErrorLogScope&) = delete;
    ErrorLogScope& operator=(const ErrorLogScope&) = delete;

    [[nodiscard]] bool loggedAnything() const;

private:
    MString path_;
    MString outerPath_;
};

/// Appends the text, with no line end of its own, to the log; outside log mode to "UERRMSG.LOG" in the application
/// folder. What cannot be written is shown in an alert.
template <class... Arguments>
void appendErrorLog(const MString& format, const Arguments&... arguments) {
    appendErrorLogText(formatMessage(format, arguments...));
}

/// Reports a file error by its code, naming the file set by `setFileErrorName` or else `fileName`, and forgets the
/// name that was set. For code 0, `fileName` is the whole message.
void reportFileError(std::int32_t code, const MString& fileName = {});
void setFileErrorName(const MString& fileName);
void clearFileErrorName();

} // namespace quillet
