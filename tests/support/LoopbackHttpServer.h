#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillet::test {

/// A small HTTP/1.1 server on 127.0.0.1 and a port of its own, answering one connection at a time from a thread
/// until it is destroyed. Each connection carries one request and is closed after the reply.
class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body = {};
        /// Each line ends in "\r\n"; Content-Length and Connection are added.
        std::string headers = {};
        /// Sends the headers and half the body, then nothing more until the client gives up.
        bool stall = false;
        /// Sends the body a byte at a time, this long apart, until the client gives up (at most half a minute).
        int trickleMilliseconds = 0;
        /// Without Content-Length: the body ends when the connection closes.
        bool undeclaredLength = false;
    };
    /// Given the request's target, such as "/cgi-bin/list?x=1".
    using Handler = std::function<Reply(const std::string& target)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// "http://127.0.0.1:PORT" followed by the path.
    [[nodiscard]] std::string url(const std::string& path = {}) const;
    /// The targets asked for so far, in order.
    [[nodiscard]] std::vector<std::string> targets() const;
    /// The header lines of the last request.
    [[nodiscard]] std::string lastHeaders() const;
    /// How many stalled replies ended because the client closed the connection.
    [[nodiscard]] int hangUps() const { return hangUps_; }

private:
    void serve();
    void answer(int connection);
    /// Until the client closes the connection or the server stops, at most half a minute.
    void waitForHangUp(int connection);
    void trickle(int connection, std::string_view body, int milliseconds) const;

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> hangUps_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::string lastHeaders_;
    std::thread thread_;
};

} // namespace quillet::test
