/*
 * Runs the transfer functions against a loopback server that picks its reply by the request
 * target. The download tests work on a single file in a temporary folder and check the returned
 * code, what the file then holds and, after a failure, that nothing was left beside it. Fetches
 * fill a fixed buffer instead and return a length, or the negated error code. The proxy test
 * changes the environment and the proxy preference of the process, so it reads the preference
 * again once the variable is gone. The text helpers at the end need no server.
 */
#include "platform/net/Http.h"

#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillet::net {
namespace {

using Reply = test::LoopbackHttpServer::Reply;

std::string contentsOf(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class HttpTest : public testing::Test {
protected:
    // One MiB is 16 times the 64 KiB cap the tests set, so a capped transfer has to end well
    // before the body does.
    static constexpr std::size_t kHuge = 1 << 20;

    test::LoopbackHttpServer server{[](const std::string& target) -> Reply {
        if (target == "/package.zip") return {.body = "PK new package"};
        if (target == "/moved") return {.status = 301, .headers = "Location: /package.zip\r\n"};
        // A redirect must not lead from the web to a local file, so following this one has to fail
        // with UnsupportedScheme.
        if (target == "/elsewhere") return {.status = 302, .headers = "Location: file:///etc/passwd\r\n"};
        if (target == "/stalled") return {.body = std::string(1000, 'x'), .stall = true};
        if (target == "/huge") return {.body = std::string(kHuge, 'x')};
        if (target == "/huge-undeclared") return {.body = std::string(kHuge, 'x'), .undeclaredLength = true};
        if (target == "/trickle") return {.body = std::string(100, 'x'), .trickleMilliseconds = 300};
        // At 20 ms a byte this gives about 50 bytes a second and lasts some 20 seconds, which a
        // limit on speed alone would let through.
        if (target == "/drip") return {.body = std::string(1000, 'x'), .trickleMilliseconds = 20};
        if (target.starts_with("/secret")) return {.status = 302, .headers = "Location: /package.zip\r\n"};
        return {
            .status = 404, .body = "<html>Not here</html>", .headers = "Server: xHTTP/1\r\nVia: 1.1 HTTP-cache\r\n"};
    }};
    test::TempFolder folder;
    const std::string target = folder / "Package.zip";

    // Opening the stream truncates, so the file holds exactly this text whatever an earlier case
    // left in it.
    void keepAnOldFile() { std::ofstream{target} << "the user's own"; }
};

TEST_F(HttpTest, ADownloadFollowsARedirectAndReplacesTheFileWhenComplete) {
    keepAnOldFile();
    EXPECT_EQ(downloadToFile(server.url("/moved"), target), Done);
    EXPECT_EQ(contentsOf(target), "PK new package");
    // The last request is the one made after the redirect, where a client could have named the
    // first address.
    EXPECT_EQ(server.lastHeaders().find("Referer"), std::string::npos);
    EXPECT_NE(server.lastHeaders().find("User-Agent: Quillet/7.4"), std::string::npos);
}

TEST_F(HttpTest, FailedDownloadsLeaveTheOldFileAndNoOther) {
    // A progress callback that returns false lets the transfer go on, so this one can end only by
    // the stall limit of one second.
    const TransferOptions impatient{.stallSeconds = 1, .progress = [](std::int64_t, std::int64_t) { return false; }};
    const TransferOptions cancelling{.progress = [](std::int64_t, std::int64_t) { return true; }};
    const struct {
        std::string url;
        TransferOptions options;
        int expected;
    } cases[] = {
        {server.url("/missing"), {}, 404}, // the Server and Via headers do not pass for a status
        {server.url("/elsewhere"), {}, UnsupportedScheme},
        {"file://" + target, {}, UnsupportedScheme},
        {server.url("/stalled"), impatient, TimedOut},
        {server.url("/package.zip"), cancelling, Cancelled},
    };
    for (const auto& c : cases) {
        // Written afresh for each case, so that one case replacing the file does not make the
        // later ones fail too.
        keepAnOldFile();
        EXPECT_EQ(downloadToFile(c.url, target, c.options), c.expected) << c.url;
        EXPECT_EQ(contentsOf(target), "the user's own") << c.url;
        // The old file is the one entry allowed; a partly written download left in the folder
        // would make it two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder.path()}, {}), 1) << c.url;
    }
    // The folder Gone does not exist, and a download does not make it.
    EXPECT_EQ(downloadToFile(server.url("/package.zip"), folder / "Gone/Package.zip"), CannotCreateFile);
}

TEST_F(HttpTest, TooLargeTooSlowAndTooLongTransfersEndAndSayWhich) {
    const TransferOptions capped{.mostBytes = 64 * 1024};
    // One byte every 0.3 s is about 3 bytes a second, far below the 100 asked for here.
    const TransferOptions impatient{.stallSeconds = 1, .slowestBytesPerSecond = 100};
    // The 50 or so bytes a second of /drip pass the minimum of 1, which leaves the deadline to end
    // the transfer.
    const TransferOptions hurried{.slowestBytesPerSecond = 1, .deadlineSeconds = 1};
    const struct {
        std::string target;
        TransferOptions options;
        int expected;
    } cases[] = {
        {"/huge", capped, TooLarge},            // as the server declares it
        {"/huge-undeclared", capped, TooLarge}, // as it arrives
        {"/trickle", impatient, TimedOut},      // a byte every 0.3 s is no download
        {"/drip", hurried, DeadlinePassed},     // quick enough, but endless
    };
    for (const auto& c : cases) {
        keepAnOldFile();
        EXPECT_EQ(downloadToFile(server.url(c.target), target, c.options), c.expected) << c.target;
        EXPECT_EQ(contentsOf(target), "the user's own") << c.target;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder.path()}, {}), 1) << c.target;
    }
    // The size matters: /drip needs about 2 seconds to fill 100 bytes, so the deadline of 1 second
    // comes first. A much smaller page would be full in time and the fetch would succeed.
    std::array<std::byte, 100> page{};
    EXPECT_EQ(fetchToBuffer(server.url("/drip"), page, hurried), -DeadlinePassed);
    EXPECT_EQ(fetchToBuffer(server.url("/huge-undeclared"), page), 100) << "a page is read no further than its buffer";
}

TEST_F(HttpTest, AFetchIsCutAtTheBufferAndAnErrorStatusIsATransferError) {
    std::array<std::byte, 5> buffer{};
    // The body has 14 bytes; filling the buffer counts as success, and the rest is dropped without
    // an error.
    EXPECT_EQ(fetchToBuffer(server.url("/package.zip"), buffer), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 5), "PK ne");
    // A fetch reports one code for an error status, where a download returns the status itself,
    // such as 404.
    EXPECT_EQ(fetchToBuffer(server.url("/missing"), buffer), -HttpError);
    EXPECT_EQ(fetchToBuffer("http://127.0.0.1:1/", buffer), -CouldNotConnect);
}

TEST(HttpProxyTest, EveryTransferGoesThroughTheDesktopsProxyOnlyWhenItHasOne) {
    // A client sends a proxy the whole address as its target, so echoing the target shows both
    // that the proxy was asked and what for.
    test::LoopbackHttpServer proxy{[](const std::string& target) -> Reply { return {.body = "via " + target}; }};
    // The preference holds host and port without the scheme, so the scheme is cut off for the
    // comparison.
    const std::string address = proxy.url().substr(std::string_view{"http://"}.size());
    std::string reply(64, '\0');
    const auto fetch = [&] {
        // Names under .invalid never resolve, so an answer can come only by way of the proxy. The
        // expected reply of 31 bytes fits the 64 of the buffer.
        const auto length = fetchToBuffer("http://quillet.invalid/page", std::as_writable_bytes(std::span{reply}),
                                          {.connectSeconds = 5});
        return length < 0 ? std::string{} : reply.substr(0, static_cast<std::size_t>(length));
    };

    ::setenv("http_proxy", address.c_str(), 1);
    readProxyPreference();
    ::unsetenv("http_proxy");
    // The variable is already unset here: the address was kept when the preference was read.
    EXPECT_EQ(proxyHost(), address);
    EXPECT_EQ(fetch(), "via http://quillet.invalid/page");

    // Reading again without the variable clears the address, which also keeps later transfers in
    // this process off a proxy that is about to end.
    readProxyPreference();
    EXPECT_EQ(proxyHost(), "");
    EXPECT_EQ(fetch(), "");
}

TEST(HttpTextTest, OnlyAStatusLineGivesAStatus) {
    EXPECT_EQ(statusOfStatusLine("HTTP/1.1 404 Not Found\r\n"), 404);
    EXPECT_EQ(statusOfStatusLine("HTTP/2 200\r\n"), 200);
    // The text HTTP/ counts only at the very start of the line, not inside a header's value.
    EXPECT_EQ(statusOfStatusLine("Server: xHTTP/1 200\r\n"), std::nullopt);
    EXPECT_EQ(statusOfStatusLine("Via: HTTP/1.1 proxy\r\n"), std::nullopt);
    // Escaping works on UTF-8 bytes, so é becomes two escapes, %C3 and %A9.
    EXPECT_EQ(escapeQueryValue("a&b c%#+=Az09-._~é"), "a%26b%20c%25%23%2B%3DAz09-._~%C3%A9");
    EXPECT_EQ(escapeQueryValue("a&b c%#+=Az09-._~é", QueryEscaping::LettersAndDigitsOnly),
              "a%26b%20c%25%23%2B%3DAz09%2D%2E%5F%7E%C3%A9");
    EXPECT_TRUE(isWebAddress("HTTPS://example.org/x"));
    EXPECT_FALSE(isWebAddress("ftp://example.org/x"));
}

} // namespace
} // namespace quillet::net
