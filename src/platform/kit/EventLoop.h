#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillet::kit {

struct Message;

/// Starts the kit: the toolkit, the look, and real alerts and choosers. Further calls do nothing.
void start();

/// Handles events until `quit`.
void runEventLoop();
void quit();

/// Repaints whatever is out of date. Takes no input and fires no timer, so it is safe in the middle of any work.
void flushUpdates();

/// Handles everything that is waiting, input included, and returns. Meant for long work behind a modal progress
/// window (`Window::showModal`), which is then the only window that can be reached.
void handlePendingEvents();

/// Runs `action` from the event loop, after the current event.
void post(std::function<void()> action);

/// Runs `action` once no handler is under way, not even behind a modal window: the safe time to delete a window.
void whenAllHandlersReturn(std::function<void()> action);

/// The error frame that stands round every event: an exception is reported in an alert and the answer is false.
bool runInErrorFrame(const std::function<void()>& action) noexcept;

/// Calls a function after a delay or again and again. Fires in modal loops too; stops when it is destroyed.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void startOnce(std::chrono::milliseconds delay, std::function<void()> action);
    void startRepeating(std::chrono::milliseconds period, std::function<void()> action);
    void stop();
    [[nodiscard]] bool isRunning() const;

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

/// Sees every key and mouse message before the widget it is meant for, in modal loops too. True consumes it.
using EventHook = std::function<bool(Message&)>;
/// Called about twenty times a second while the program waits for input, in modal loops too.
using IdleHook = std::function<void()>;

/// Each answers the hook it replaces, which the new one should call in turn.
EventHook setEventHook(EventHook hook);
IdleHook setIdleHook(IdleHook hook);

/// Receives files to open: those given to `openDocuments`, dropped on a window that has no use for them, or handed
/// over by a second start of the program. They wait while a modal window runs or no handler is set.
void setOpenDocumentHandler(std::function<void(const std::string& path)> handler);
void openDocuments(const std::vector<std::string>& paths);

/// Called, once all handlers have returned, when the system asks the program to end: at the end of the session, or
/// when it is told to terminate or interrupt. The modal windows open then are closed first, as their close boxes
/// close them. Without a handler such a request ends the process at once.
void setEndRequestHandler(std::function<void()> handler);

/// Makes this the one running copy for this user and `identity` (the preferences folder, say). When another copy
/// runs already it is handed `paths` and brought to the front, and the answer is false: this process should exit.
[[nodiscard]] bool becomeOnlyInstance(const std::string& identity, const std::vector<std::string>& paths);

} // namespace quillet::kit
