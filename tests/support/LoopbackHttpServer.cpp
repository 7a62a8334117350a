/*
 * Serves HTTP from one background thread, so that a test can point a client at a real socket. The
 * constructor listens and starts serve, which accepts one connection at a time and passes it to
 * answer. That reads the request's headers, records them, asks the handler for a reply and sends
 * it whole, cut off halfway or byte by byte. The recorded requests are shared with the test's
 * thread under the mutex, the stop flag and hang-up count as atomics. The handler runs on the
 * server's thread.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace quillet::test {
namespace {

constexpr int kPollMilliseconds = 20;
constexpr int kLongestStallMilliseconds = 30000;
// Checked before each read, so the last chunk may take a request up to 4095 bytes past this.
constexpr std::size_t kLongestRequest = 64 * 1024;

std::string reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    default: return "Status";
    }
}

void sendAll(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        // A send may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL, writing to
        // a client that has hung up would raise SIGPIPE and end the test process.
        const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one, and getsockname reads it back for url.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the loopback server cannot listen");
    port_ = ntohs(address.sin_port);
    // Started last: serve needs the listener, and throwing with a joinable thread would terminate
    // the program.
    thread_ = std::thread{[this] { serve(); }};
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The loops check this flag between short polls. The listener is closed only after the join,
    // so the thread never polls a closed descriptor.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::targets() const {
    const std::scoped_lock lock{mutex_};
    return targets_;
}

std::string LoopbackHttpServer::lastHeaders() const {
    const std::scoped_lock lock{mutex_};
    return lastHeaders_;
}

void LoopbackHttpServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        answer(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::answer(int connection) {
    std::string request;
    // Reads up to the blank line that ends the headers; a request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kLongestRequest) {
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, kPollMilliseconds) <= 0) {
            if (stopping_) return;
            continue;
        }
        char chunk[4096];
        const ssize_t received = ::recv(connection, chunk, sizeof chunk, 0);
        if (received <= 0) return;
        request.append(chunk, static_cast<std::size_t>(received));
    }
    // In "GET /a?x=1 HTTP/1.1" the first space is at 3, so the target starts at 4 and runs for 6
    // characters, up to the space at 10.
    const std::size_t start = request.find(' ') + 1;
    const std::string target = request.substr(start, request.find(' ', start) - start);
    {
        // Recorded before replying, so a client that has its reply finds its target listed. The
        // lock ends before the handler runs, which may therefore call targets itself.
        const std::scoped_lock lock{mutex_};
        targets_.push_back(target);
        lastHeaders_ = request.substr(0, request.find("\r\n\r\n"));
    }

    const Reply reply = handler_(target);
    const std::string length =
        reply.undeclaredLength ? "" : "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) + "\r\n" +
                             length + "Connection: close\r\n" + reply.headers + "\r\n";
    sendAll(connection, head);
    if (reply.trickleMilliseconds > 0) return trickle(connection, reply.body, reply.trickleMilliseconds);
    if (!reply.stall) return sendAll(connection, reply.body);
    // A body of 5 bytes sends 2, while Content-Length, if declared, still promises 5.
    sendAll(connection, std::string_view{reply.body}.substr(0, reply.body.size() / 2));
    waitForHangUp(connection);
}

void LoopbackHttpServer::trickle(int connection, std::string_view body, int milliseconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds{kLongestStallMilliseconds};
    for (std::size_t at = 0; at < body.size() && !stopping_ && std::chrono::steady_clock::now() < end; ++at) {
        // A failed send is how a client's hang-up shows here; it is not counted in hangUps_.
        if (::send(connection, body.data() + at, 1, MSG_NOSIGNAL) != 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds{milliseconds});
    }
}

void LoopbackHttpServer::waitForHangUp(int connection) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds{kLongestStallMilliseconds};
    while (!stopping_ && std::chrono::steady_clock::now() < end) {
        pollfd readable{connection, POLLIN, 0};
        char ignored;
        // Readable with nothing to receive means closed or reset. Bytes that the client still
        // sends are dropped one at a time.
        if (::poll(&readable, 1, kPollMilliseconds) > 0 && ::recv(connection, &ignored, 1, 0) <= 0) {
            ++hangUps_;
            return;
        }
    }
}

} // namespace quillet::test
