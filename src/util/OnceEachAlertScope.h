#pragma once

namespace quillet {

/// For as long as it lives, an error alert (`report_error_alert`) already shown in it is not shown again: one entry
/// that is worked out several times over tells of each fault once. Scopes nest, and the outermost one gathers what
/// was shown. In log mode the log still gets every line.
class OnceEachAlertScope {
public:
    OnceEachAlertScope();
    ~OnceEachAlertScope();
    OnceEachAlertScope(const OnceEachAlertScope&) = delete;
    OnceEachAlertScope& operator=(const OnceEachAlertScope&) = delete;

private:
    bool outermost_;
};

} // namespace quillet
