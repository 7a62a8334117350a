#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// One blocking HTTP GET at a time, each on its own connection, without retries. Only http and https are spoken,
/// redirects included; no referer is sent, so a query that carries a password never travels further. Any thread may
/// call these: they touch no window and no setting.
namespace quillet::net {

inline constexpr std::string_view kUserAgent = "Quillet/7.4";

/// Transfer codes of our own, beside the HTTP statuses (400 and above) and the transport's codes (1 to 98).
enum TransferResult : int {
    Done = 0,
    UnsupportedScheme = 1,
    CouldNotResolveProxy = 5,
    CouldNotResolveHost = 6,
    CouldNotConnect = 7,
    PartialFile = 18,
    HttpError = 22,
    TimedOut = 28,
    Cancelled = 42,
    TooManyRedirects = 47,
    TooLarge = 63, ///< More bytes than `TransferOptions::mostBytes`, declared by the server or sent.
    CannotCreateFile = 99,
    DeadlinePassed = 100, ///< Still going after `TransferOptions::deadlineSeconds`.
};

/// The ceiling of a download that names no size of its own: far above any package, far below a full disk.
inline constexpr std::int64_t kLargestDownload = std::int64_t{1} << 30;

/// Reads the desktop's HTTP proxy, "http_proxy" or else "HTTP_PROXY" (at most 255 characters), which every transfer
/// then goes through; none when neither is set. Called once at start-up, before any transfer and any worker thread,
/// since transfers only read it. Answers 0: nothing can fail.
int readProxyPreference();
/// Empty for none.
[[nodiscard]] const std::string& proxyHost();

struct TransferOptions {
    /// Read before the transfer and written after it; none when empty.
    std::string cookieFile = {};
    /// In place of the desktop's.
    std::string proxy = {};
    /// The transfer gives up, as timed out, when fewer than `slowestBytesPerSecond` came a second for this long, so
    /// that a trickle ends as a silence does.
    long stallSeconds = 60;
    long slowestBytesPerSecond = 100;
    long connectSeconds = 30;
    /// However fast it goes, the whole transfer ends, as `DeadlinePassed`, after this long.
    long deadlineSeconds = 3600;
    /// A download ends, as `TooLarge`, before it holds more bytes than this; a fetch reads no more than its buffer.
    std::int64_t mostBytes = kLargestDownload;
    /// Told the total (0 while unknown) and the bytes so far; true cancels the transfer.
    std::function<bool(std::int64_t total, std::int64_t now)> progress = {};
};

/// The number of reply bytes stored, at most the buffer's size (a longer reply is cut there without an error, and
/// read no further), or the negated transfer code; a status of 400 or more gives `-HttpError`.
[[nodiscard]] std::int64_t fetchToBuffer(const std::string& url, std::span<std::byte> buffer,
                                         const TransferOptions& options = {});

/// 0 when the whole reply lies at `path`; else the HTTP status (400 or more), `CannotCreateFile` or the transfer code.
/// The reply is written beside `path` and takes its place only when complete, so a failure leaves whatever was there.
[[nodiscard]] int downloadToFile(const std::string& url, const std::string& path, const TransferOptions& options = {});

/// The status of a response's status line ("HTTP/1.1 404 Not Found" gives 404); nothing for any other header line.
[[nodiscard]] std::optional<int> statusOfStatusLine(std::string_view line);

/// Whether the address names http or https, the only schemes these functions follow.
[[nodiscard]] bool isWebAddress(std::string_view url);

/// Which characters besides the ASCII letters and digits a query value keeps as they are.
enum class QueryEscaping {
    /// "-._~" too, which addresses never need escaped.
    KeepUnreserved,
    /// None: the package server's search words.
    LettersAndDigitsOnly,
};

/// Every other byte as "%XX", so that a value cannot change the query that holds it.
[[nodiscard]] std::string escapeQueryValue(std::string_view value,
                                           QueryEscaping escaping = QueryEscaping::KeepUnreserved);

} // namespace quillet::net
