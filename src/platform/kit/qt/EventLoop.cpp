/*
 * Runs the program's event loop and decides when deferred work may run. Posted actions, actions
 * that wait for handlers to return, and documents to open lie in three queues, and one zero-delay
 * timer takes them off piece by piece. HandlerScope and PaintScope count what is under way in the
 * shared Loop, and the last handler to return wakes that timer again. Timer actions go through
 * runInErrorFrame(), which counts as a handler and turns an exception into an alert. Work may be
 * queued before start() but waits for it.
 */
#include "platform/kit/EventLoop.h"
#include "platform/kit/MouseState.h"

#include "platform/gfx/qt/Application.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Error.h"
#include "platform/kit/User.h"
#include "platform/kit/qt/Dispatch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QTimer>

#include <deque>
#include <new>
#include <utility>

namespace quillet::kit {

namespace {

using namespace std::chrono_literals;

constexpr auto kIdlePeriod = 50ms;
/// How soon a timer that came due during a flush is tried again.
constexpr auto kRetryDelay = 5ms;

// Nothing here is locked, so it is to be used from one thread.
struct Loop {
    // A depth and not a flag, as a handler that runs a modal loop can have others nested in it.
    int handlers = 0;
    int paints = 0;
    bool flushing = false;
    bool insideLongWork = false;
    bool busyCursor = false;
    bool reporting = false;
    Modifiers modifiers;
    EventHook eventHook;
    IdleHook idleHook;
    std::function<void(const std::string&)> openDocument;
    std::deque<std::function<void()>> posted;
    std::deque<std::function<void()>> afterHandlers;
    std::deque<std::string> documents;
    // Null until start(), which is how isStarted() knows.
    Timer* waker = nullptr;
};

/// Never destroyed, like the toolkit's application that its members refer to.
Loop& loop() {
    static Loop& state = *new Loop;
    return state;
}

bool isStarted() {
    return loop().waker != nullptr;
}

template <class Item>
Item takeFirst(std::deque<Item>& queue) {
    Item first = std::move(queue.front());
    queue.pop_front();
    return first;
}

bool canOpenDocument() {
    return !loop().documents.empty() && loop().openDocument && !QApplication::activeModalWidget();
}

void runWaitingWork();

void wake() {
    // Even a zero delay goes back to the event loop first, so work does not run inside the call
    // that queued it.
    if (isStarted() && hasWaitingWork() && !loop().waker->isRunning()) loop().waker->startOnce(0ms, runWaitingWork);
}

/// One piece at a time, as any of them may run a modal loop. The timer's own error frame is the one handler under way.
void runWaitingWork() {
    Loop& state = loop();
    // Inside another handler's modal loop the count is 2 or more, and then only posted actions may
    // run.
    const bool alone = state.handlers == 1;
    if (!state.posted.empty()) {
        const auto action = takeFirst(state.posted);
        // Rearmed before the action runs, so that the other posted actions still get their turn if
        // this one stays in a modal loop.
        wake();
        action();
    } else if (alone && !state.afterHandlers.empty()) {
        // No wake() is needed here: when this frame returns, the count falls to 0 and
        // ~HandlerScope() sees to the rest.
        takeFirst(state.afterHandlers)();
    } else if (alone && canOpenDocument()) {
        state.openDocument(takeFirst(state.documents));
    }
}

void idle() {
    // Timers also fire inside handlePendingEvents(), while the long work goes on and its busy
    // cursor must stay.
    if (loop().insideLongWork) return;
    hideBusyCursor();
    // Called through a copy, as the hook may replace itself with setIdleHook().
    if (const IdleHook hook = loop().idleHook) hook();
}

// Rethrows to sort by type, so it must be called from a catch block; elsewhere the bare throw
// would end the program. bad_alloc is caught before std::exception, its base, which would
// otherwise take it.
std::string describeCurrentException() {
    try {
        throw;
    } catch (const Error& error) {
        return std::string{error.what()} + "\n" + error.origin();
    } catch (const std::bad_alloc&) {
        return "There is not enough memory.";
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "An unknown error occurred.";
    }
}

void report(const std::string& reason) {
    // A failure that is reported while showError() still runs is dropped, so alerts do not pile
    // up.
    if (loop().reporting) return;
    const QScopedValueRollback reporting{loop().reporting, true};
    showError("Sorry, Quillet could not complete that action.\n\n" + reason);
}

} // namespace

HandlerScope::HandlerScope() {
    ++loop().handlers;
}

HandlerScope::~HandlerScope() {
    if (--loop().handlers == 0) wake();
}

PaintScope::PaintScope() {
    ++loop().paints;
}

PaintScope::~PaintScope() {
    --loop().paints;
}

void start() {
    if (isStarted()) return;
    gfx::qt::ensureApplication();
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    // Closing the last window does not end the loop; quit() does.
    QApplication::setQuitOnLastWindowClosed(false);
    loop().waker = new Timer;
    static Timer& idleTimer = *new Timer;
    idleTimer.startRepeating(kIdlePeriod, idle);
    installLook();
    // A script that is already in charge stays so.
    if (User* earlier = setUser(&desktopUser())) setUser(earlier);
    // Work that was queued before the waker existed gets its first chance here.
    wake();
}

void runEventLoop() {
    start();
    QApplication::exec();
}

void quit() {
    // Not QApplication::quit, which would ask every window to close.
    QApplication::exit();
}

void flushUpdates() {
    if (!isStarted() || loop().paints > 0 || loop().flushing) return;
    // While this is set, Timer::fire() runs no action, so a flush paints without letting timed
    // program code in.
    const QScopedValueRollback flushing{loop().flushing, true};
    // A change of layout is one round of events, and the painting that it causes another.
    for (int round = 0; round < 2; ++round)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void handlePendingEvents() {
    if (!isStarted() || loop().paints > 0) return;
    // Keeps the count at 1 or more, so documents and actions in afterHandlers wait even if the
    // caller is no handler. Posted actions can still run.
    const HandlerScope working;
    const QScopedValueRollback longWork{loop().insideLongWork, true};
    QApplication::processEvents();
}

void post(std::function<void()> action) {
    loop().posted.push_back(std::move(action));
    wake();
}

bool isMouseButtonDown() {
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

// Queued even if no handler is under way; the action then follows from the event loop.
void whenAllHandlersReturn(std::function<void()> action) {
    loop().afterHandlers.push_back(std::move(action));
    wake();
}

bool hasWaitingWork() {
    // With one handler under way, a posted action counts as waiting work but a document does not.
    return !loop().posted.empty() || (loop().handlers == 0 && (!loop().afterHandlers.empty() || canOpenDocument()));
}

// Keeps exceptions from passing through Qt's code, which is not made for them. An alert shown
// directly from here still counts as part of the handler.
bool runInErrorFrame(const std::function<void()>& action) noexcept {
    const HandlerScope running;
    std::string reason;
    try {
        action();
        return true;
    } catch (...) {
        // Only the text is kept, so the exception itself is gone before the alert opens.
        reason = describeCurrentException();
    }
    try {
        // No window may open during painting, so the alert is then posted for later.
        loop().paints > 0 ? post([reason] { report(reason); }) : report(reason);
    } catch (...) {
        // There is nothing left to report this with.
    }
    return false;
}

struct Timer::Native {
    QTimer timer;
    std::shared_ptr<std::function<void()>> action;
    std::shared_ptr<bool> firing = std::make_shared<bool>();

    void fire() {
        const bool once = timer.isSingleShot();
        if (loop().flushing) {
            // A one-shot timer would be lost if skipped, so it comes due again after 5 ms; a
            // repeating one just misses this turn.
            if (once) timer.start(kRetryDelay);
            return;
        }
        // The action may stop, restart or destroy its timer, or run a modal loop in which the period comes round again.
        const auto running = action;
        // Held apart from the timer, as the flag is reset after the action, when the timer may be
        // gone.
        const auto busy = firing;
        // If an action with a 50 ms period spends 200 ms in a modal loop, the turns in between are
        // dropped and do not nest. A one-shot may nest, since it fires again only when restarted.
        if (!once && *busy) return;
        const QScopedValueRollback fired{*busy, true};
        runInErrorFrame(*running);
    }

    void start(std::chrono::milliseconds interval, bool once, std::function<void()> next) {
        // A new object each time, because assigning to the old one would destroy a function that
        // may be running when an action restarts its own timer.
        action = std::make_shared<std::function<void()>>(std::move(next));
        timer.setSingleShot(once);
        timer.start(interval);
    }
};

Timer::Timer() {
    // A Timer may be made before start(), and QTimer needs the application.
    gfx::qt::ensureApplication();
    native_ = std::make_unique<Native>();
    // The plain pointer holds, as the QTimer is itself part of that Native and the connection ends
    // with it.
    QObject::connect(&native_->timer, &QTimer::timeout, [native = native_.get()] { native->fire(); });
}

Timer::~Timer() = default;

void Timer::startOnce(std::chrono::milliseconds delay, std::function<void()> action) {
    native_->start(delay, true, std::move(action));
}

void Timer::startRepeating(std::chrono::milliseconds period, std::function<void()> action) {
    native_->start(period, false, std::move(action));
}

void Timer::stop() {
    native_->timer.stop();
}

bool Timer::isRunning() const {
    return native_->timer.isActive();
}

// Hands back the former hook, so that the caller can restore it.
EventHook setEventHook(EventHook hook) {
    return std::exchange(loop().eventHook, std::move(hook));
}

IdleHook setIdleHook(IdleHook hook) {
    return std::exchange(loop().idleHook, std::move(hook));
}

bool offerToEventHook(Message& message) {
    const EventHook hook = loop().eventHook;
    return hook && hook(message);
}

void setOpenDocumentHandler(std::function<void(const std::string&)> handler) {
    loop().openDocument = std::move(handler);
    // Documents that arrived before there was a handler may be opened now.
    wake();
}

// Only queues the paths; they are opened later in this order, one at each turn of the waker.
void openDocuments(const std::vector<std::string>& paths) {
    loop().documents.insert(loop().documents.end(), paths.begin(), paths.end());
    wake();
}

Modifiers currentModifiers() {
    return loop().modifiers;
}

void setCurrentModifiers(Modifiers modifiers) {
    loop().modifiers = modifiers;
}

void showBusyCursor() {
    // Qt stacks override cursors. The flag allows one push however often this is called, so the
    // single pop in hideBusyCursor() balances it.
    if (!std::exchange(loop().busyCursor, true)) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void hideBusyCursor() {
    if (std::exchange(loop().busyCursor, false)) QApplication::restoreOverrideCursor();
}

} // namespace quillet::kit
