#include "platform/kit/EventLoop.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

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

/// Waits while a modal window runs, so that the handler meets the program in a state that it can leave.
void answerRequest() {
    using namespace std::chrono_literals;
    static Timer& retry = *new Timer;
    if (QApplication::activeModalWidget()) return retry.startOnce(250ms, answerRequest);
    if (endHandler()) endHandler()();
}

void readRequests() {
    char bytes[16];
    while (::read(requestPipe[0], bytes, sizeof bytes) > 0) {
    }
    post(answerRequest);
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
