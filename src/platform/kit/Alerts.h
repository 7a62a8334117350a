#pragma once

#include "platform/kit/Text.h"

#include <vector>

/// Alerts, the beep and the busy cursor. Any layer may use them: while no windows are running an alert goes to the
/// standard error stream and is answered as if Escape had been pressed. Tests answer through `ScriptedUser`.
namespace quillet::kit {

enum class Answer { No = 1, Yes = 2, Cancel = 3, Ok = 4 };

enum class AlertKind { Information, Question, Warning, Error };

/// An alert with buttons of its own. The first button is the default; Escape presses the last.
struct Alert {
    AlertKind kind = AlertKind::Information;
    Text message;
    std::vector<Text> buttons;
};

/// Shows the alert and answers the position of the pressed button, counted from 1.
int runAlert(const Alert& alert);

void inform(const Text& message);
void warn(const Text& message);
void showError(const Text& message);

/// True for Yes.
[[nodiscard]] bool askYesNo(const Text& question);
/// True for OK.
[[nodiscard]] bool askOkCancel(const Text& question);
[[nodiscard]] Answer askYesNoCancel(const Text& question);
/// The position of the pressed button, counted from 1.
[[nodiscard]] int ask(const Text& question, std::vector<Text> buttons);

void beep();

/// Shows the busy cursor until the program next waits for input. Cheap enough for inner loops.
void spinBusyCursor();

} // namespace quillet::kit
