#include "platform/net/Http.h"

#include "platform/os/Leftovers.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

namespace quillet::net {
namespace {

constexpr const char* kSchemes = "http,https";
constexpr long kMostRedirects = 10;

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr std::size_t kLongestProxyHost = 255;

std::string& desktopProxy() {
    static std::string proxy;
    return proxy;
}

/// What every transfer shares: the schemes, redirects without a referer, the agent, cookies, proxy and stall limit.
Easy openTransfer(const std::string& url, const TransferOptions& options) {
    initialiseOnce();
    Easy easy{curl_easy_init()};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMostRedirects);
    curl_easy_setopt(handle, CURLOPT_AUTOREFERER, 0L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, std::string{kUserAgent}.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, options.connectSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, options.slowestBytesPerSecond);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    if (!options.cookieFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, options.cookieFile.c_str());
        curl_easy_setopt(handle, CURLOPT_COOKIEJAR, options.cookieFile.c_str());
    }
    if (const std::string& proxy = options.proxy.empty() ? proxyHost() : options.proxy; !proxy.empty())
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    return easy;
}

/// What ends a transfer before the transport does: its deadline, its size, or the caller.
struct Transfer {
    explicit Transfer(const TransferOptions& options) : options(&options) {}

    const TransferOptions* options;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool late = false;
    bool tooLarge = false;

    /// The transfer's own result in place of the transport's, where a limit of ours ended it.
    [[nodiscard]] int outcome(CURLcode code) const {
        if (late) return DeadlinePassed;
        if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) return TooLarge;
        return static_cast<int>(code);
    }
};

/// Called at least once a second, also while nothing arrives.
int watchTransfer(void* state, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(state);
    const auto deadline = std::chrono::seconds{transfer.options->deadlineSeconds};
    if (std::chrono::steady_clock::now() - transfer.started >= deadline) {
        transfer.late = true;
        return 1;
    }
    const auto& progress = transfer.options->progress;
    return progress && progress(total, now) ? 1 : 0;
}

void watch(CURL* handle, Transfer& transfer) {
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, watchTransfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
}

struct Fetch : Transfer {
    Fetch(const TransferOptions& options, std::span<std::byte> buffer) : Transfer(options), buffer(buffer) {}

    std::span<std::byte> buffer;
    std::size_t stored = 0;
    bool full = false;
};

/// A full buffer ends the transfer: what follows would only be thrown away.
std::size_t storeInBuffer(char* data, std::size_t size, std::size_t count, void* state) {
    auto& fetch = *static_cast<Fetch*>(state);
    const std::size_t length = size * count;
    const std::size_t taken = std::min(length, fetch.buffer.size() - fetch.stored);
    std::memcpy(fetch.buffer.data() + fetch.stored, data, taken);
    fetch.stored += taken;
    fetch.full = taken < length;
    return fetch.full ? taken : length;
}

struct Download : Transfer {
    Download(const TransferOptions& options, std::FILE* file) : Transfer(options), file(file) {}

    std::FILE* file;
    std::int64_t written = 0;
    int status = 0;
};

/// A body that the server did not declare, or declared wrongly, is held to the limit as it comes.
std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* state) {
    auto& download = *static_cast<Download*>(state);
    const std::size_t length = size * count;
    if (download.written + static_cast<std::int64_t>(length) > download.options->mostBytes) {
        download.tooLarge = true;
        return 0;
    }
    download.written += static_cast<std::int64_t>(length);
    return std::fwrite(data, size, count, download.file) * size;
}

std::size_t readStatusLine(char* data, std::size_t size, std::size_t count, void* state) {
    const std::size_t length = size * count;
    if (const auto status = statusOfStatusLine({data, length})) static_cast<Download*>(state)->status = *status;
    return length;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::int64_t fetchToBuffer(const std::string& url, std::span<std::byte> buffer, const TransferOptions& options) {
    if (!isWebAddress(url)) return -UnsupportedScheme;
    const Easy easy = openTransfer(url, options);
    Fetch fetch{options, buffer};
    curl_easy_setopt(easy.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, storeInBuffer);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &fetch);
    watch(easy.get(), fetch);
    const CURLcode code = curl_easy_perform(easy.get());
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && fetch.full)) return static_cast<std::int64_t>(fetch.stored);
    return -static_cast<std::int64_t>(fetch.outcome(code));
}

int downloadToFile(const std::string& url, const std::string& path, const TransferOptions& options) {
    if (!isWebAddress(url)) return UnsupportedScheme;
    const std::string partial = path + ".part";
    const os::ListedTemporary listed{partial};
    std::unique_ptr<std::FILE, FileCloser> file{std::fopen(partial.c_str(), "wb")};
    if (!file) return CannotCreateFile;

    const Easy easy = openTransfer(url, options);
    Download download{options, file.get()};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, readStatusLine);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &download);
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.mostBytes));
    watch(handle, download);
    const CURLcode code = curl_easy_perform(handle);
    const bool written = std::fclose(file.release()) == 0;

    std::error_code ignored;
    const int result = code != CURLE_OK        ? download.outcome(code)
                       : download.status > 399 ? download.status
                       : written               ? Done
                                               : CannotCreateFile;
    if (result != Done || (std::filesystem::rename(partial, path, ignored), ignored)) {
        std::filesystem::remove(partial, ignored);
        return result != Done ? result : CannotCreateFile;
    }
    return Done;
}

std::optional<int> statusOfStatusLine(std::string_view line) {
    if (!line.starts_with("HTTP/")) return std::nullopt;
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    int status = 0;
    std::size_t position = blank + 1;
    for (; position < line.size() && position < blank + 4 && isDigit(line[position]); ++position)
        status = status * 10 + (line[position] - '0');
    return position == blank + 4 ? std::optional{status} : std::nullopt;
}

bool isWebAddress(std::string_view url) {
    const auto startsWithIgnoringCase = [&](std::string_view prefix) {
        return url.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return startsWithIgnoringCase("http://") || startsWithIgnoringCase("https://");
}

std::string escapeQueryValue(std::string_view value, QueryEscaping escaping) {
    constexpr char kHex[] = "0123456789ABCDEF";
    constexpr std::string_view kUnreserved = "-._~";
    std::string escaped;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = escaping == QueryEscaping::KeepUnreserved && kUnreserved.find(c) != std::string_view::npos;
        if ((byte < 0x80 && std::isalnum(byte)) || kept) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

int readProxyPreference() {
    const char* value = std::getenv("http_proxy");
    if (!value || !*value) value = std::getenv("HTTP_PROXY");
    desktopProxy() = value ? std::string{value}.substr(0, kLongestProxyHost) : std::string{};
    return 0;
}

const std::string& proxyHost() {
    return desktopProxy();
}

} // namespace quillet::net
