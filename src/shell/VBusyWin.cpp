/*
 * Shows the progress of long work, driven by the work itself. Step reports and `isCancelled` go
 * through `tick`, which calls `show` only once the clock has reached `nextUpdate_`. `show` also
 * runs the pending events, which lets a click on the button set `cancelled_`; the work must poll
 * that flag, since nothing here interrupts it.
 */
#include "shell/VBusyWin.h"

#include "platform/kit/Alerts.h"
#include "platform/kit/EventLoop.h"
#include "platform/os/Clock.h"
#include "shell/CCommand.h"

namespace quillet {
namespace {

constexpr int kMillisecondsBeforeShowing = 400;
constexpr int kMillisecondsBetweenUpdates = 80;

} // namespace

VBusyWin::VBusyWin(const MString& message, Cancel cancel)
    : VWindow("Busy"), nextUpdate_(os::milliseconds() + kMillisecondsBeforeShowing),
      cancellable_(cancel == Cancel::Yes) {
    setText(message);
    showWidgets({"CPButStop"}, cancellable_);
    button("CPButStop").onClick([this] { this->cancel(); });
    kit::spinBusyCursor();
}

VBusyWin::VBusyWin(const MString& message, CCommand& command) : VBusyWin(message, Cancel::Yes) {
    command_ = &command;
}

VBusyWin::~VBusyWin() {
    hide();
}

void VBusyWin::setText(const MString& message) {
    label("CTAreaMessage").setText(message);
}

void VBusyWin::show() {
    // Clamped, since more steps may be reported than were announced: 12 done of 10 shows as 10 of
    // 10.
    get<kit::ProgressBar>("CProgressBar").setProgress(std::min(done_, steps_), steps_);
    if (!window().isShown()) window().showModal();
    kit::handlePendingEvents();
    nextUpdate_ = os::milliseconds() + kMillisecondsBetweenUpdates;
}

void VBusyWin::hide() {
    window().setShown(false);
}

void VBusyWin::setStepCount(int steps) {
    steps_ = std::max(steps, 0);
    done_ = 0;
    tick();
}

void VBusyWin::step() {
    ++done_;
    tick();
}

void VBusyWin::tick() {
    if (os::milliseconds() >= nextUpdate_) show();
}

bool VBusyWin::isCancelled() {
    tick();
    return cancelled_;
}

bool VBusyWin::confirmClose() {
    if (cancellable_) cancel();
    // The window lives as long as the work, so a try to close it counts at most as a cancel.
    return false;
}

void VBusyWin::cancel() {
    cancelled_ = true;
    if (command_) command_->requestCancel();
    button("CPButStop").setEnabled(false);
}

} // namespace quillet
