#include "platform/net/Http.h"

#include <curl/curl.h>

#include <cctype>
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
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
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

struct Fetch {
    std::span<std::byte> buffer;
    std::size_t stored = 0;
};

std::size_t storeInBuffer(char* data, std::size_t size, std::size_t count, void* state) {
    auto& fetch = *static_cast<Fetch*>(state);
    const std::size_t length = size * count;
    const std::size_t taken = std::min(length, fetch.buffer.size() - fetch.stored);
    std::memcpy(fetch.buffer.data() + fetch.stored, data, taken);
    fetch.stored += taken;
    return length;
}

struct Download {
    std::FILE* file = nullptr;
    const TransferOptions* options = nullptr;
    int status = 0;
};

std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* state) {
    return std::fwrite(data, size, count, static_cast<Download*>(state)->file) * size;
}

std::size_t readStatusLine(char* data, std::size_t size, std::size_t count, void* state) {
    const std::size_t length = size * count;
    if (const auto status = statusOfStatusLine({data, length})) static_cast<Download*>(state)->status = *status;
    return length;
}

int reportProgress(void* state, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    const auto& progress = static_cast<Download*>(state)->options->progress;
    return progress && progress(total, now) ? 1 : 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::int64_t fetchToBuffer(const std::string& url, std::span<std::byte> buffer, const TransferOptions& options) {
    if (!isWebAddress(url)) return -UnsupportedScheme;
    const Easy easy = openTransfer(url, options);
    Fetch fetch{buffer};
    curl_easy_setopt(easy.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, storeInBuffer);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &fetch);
    const CURLcode code = curl_easy_perform(easy.get());
    return code == CURLE_OK ? static_cast<std::int64_t>(fetch.stored) : -static_cast<std::int64_t>(code);
}

int downloadToFile(const std::string& url, const std::string& path, const TransferOptions& options) {
    if (!isWebAddress(url)) return UnsupportedScheme;
    const std::string partial = path + ".part";
    std::unique_ptr<std::FILE, FileCloser> file{std::fopen(partial.c_str(), "wb")};
    if (!file) return CannotCreateFile;

    const Easy easy = openTransfer(url, options);
    Download download{file.get(), &options};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, readStatusLine);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &download);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &download);
    const CURLcode code = curl_easy_perform(handle);
    const bool written = std::fclose(file.release()) == 0;

    std::error_code ignored;
    const int result = code != CURLE_OK        ? static_cast<int>(code)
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
