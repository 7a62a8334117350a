#pragma once

#include "widgets/VWindow.h"

#include <functional>

namespace quillet {

/// Yes counts as Ok.
enum class DialogResult { None, No, Ok, Cancel, Apply };

/// A dialog that runs until a close procedure ends it. Escape and the close box cancel.
///
/// OK, Yes and Apply first make sure that number fields are within their ranges, then ask `canClose`, and only then
/// write the mapped variables. A dialog that needs no more than `map` needs no class of its own:
///
///     DModalDialog dialog{"CPoints"};
///     dialog.map("CSTEdPoints", points);
///     if (dialog.run()) ...
class DModalDialog : public VWindow {
public:
    using VWindow::VWindow;

    /// Clears the result and runs it; true for OK and Yes.
    bool run();
    /// Runs it until it is left, calling `apply` after every Apply and after OK. True when `apply` was called at all.
    bool runWithApply(const std::function<void()>& apply);
    [[nodiscard]] DialogResult result() const { return result_; }

    /// What the close procedures do. False when a check kept the dialog open.
    bool closeWith(DialogResult result);

    void handleMessage(kit::Message& message) override;

protected:
    /// The close check for OK, Yes and Apply: false, usually after `refuse`, keeps the dialog as it is.
    virtual bool canClose() { return true; }

    /// Shows `message` (nothing when it is empty, for a check that has spoken already), puts the focus on the widget
    /// at fault (turning to its page) and answers false.
    bool refuse(std::string_view widgetName, const kit::Text& message);

private:
    DialogResult result_ = DialogResult::None;
};

} // namespace quillet
