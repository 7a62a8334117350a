#include "platform/kit/EventLoop.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace quillet::kit {
namespace {

int requestPipe[2] = {-1, -1};
std::function<void()>& endHandler() {
    static auto& handler = *new std::function<void()>;
    return handler;
}

/// Only writes one byte, which is all that a signal handler may safely do.
extern "C" void noteEndRequest(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(requestPipe[1], &byte, 1);
}

bool& endIsPending() {
    static bool pending = false;
    return pending;
}

/// A window that asks something stands in the way of ending, so it is closed as its close box closes it: a dialog is
/// cancelled, and a progress window cancels its work if the work can be cancelled. Each window that opens while the
/// request waits is closed in turn.
void closeModalWindows() {
    using namespace std::chrono_literals;
    static Timer& retry = *new Timer;
    if (!endIsPending()) return;
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    retry.startOnce(250ms, closeModalWindows);
}

/// The handler meets the program in a state that it can leave: no modal loop runs and no other handler is under way.
void answerRequest() {
    endIsPending() = false;
    if (endHandler()) endHandler()();
}

void readRequests() {
    char bytes[16];
    while (::read(requestPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (std::exchange(endIsPending(), true)) return;
    post(closeModalWindows);
    whenAllHandlersReturn(answerRequest);
}

void listenForRequests() {
    if (requestPipe[0] >= 0) return;
    if (::pipe2(requestPipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    auto* notifier = new QSocketNotifier(requestPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { readRequests(); });
}

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

void setEndRequestHandler(std::function<void()> handler) {
    endHandler() = std::move(handler);
    if (!endHandler()) {
        for (const int signal : kEndSignals) std::signal(signal, SIG_DFL);
        return;
    }
    start();
    listenForRequests();
    if (requestPipe[0] < 0) return;
    struct sigaction action {};
    action.sa_handler = noteEndRequest;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) ::sigaction(signal, &action, nullptr);
}

} // namespace quillet::kit
