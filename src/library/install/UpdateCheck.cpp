#include "library/install/UpdateCheck.h"

#include "platform/net/Http.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace quillet {
namespace {

constexpr std::size_t kVersionBytes = 999;

std::atomic<bool> running{false};
/// Set while the main thread waits for the worker to end: its transfers give up at their next look.
std::atomic<bool> ending{false};
int pollsSinceResult = 0;

/// The worker, started and joined by the main thread only, and joined at the latest when the program ends: a transfer
/// still running then would use libraries that are being torn down.
class Worker {
public:
    ~Worker() { end(); }

    void start(std::string baseUrl, UpdateFiles files);
    void end();

private:
    std::thread thread_;
};

Worker worker;

std::string readText(const std::string& path, std::size_t most = SIZE_MAX) {
    std::ifstream file{path, std::ios::binary};
    std::string text(std::min<std::size_t>(most, 1 << 20), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

/// Line ends of either kind compare equal.
bool sameIgnoringCase(std::string a, std::string b) {
    for (std::string* text : {&a, &b}) {
        std::erase(*text, '\r');
        while (text->ends_with('\n')) text->pop_back();
    }
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

/// Looked at about once a second, also while the server sends nothing.
bool isEnding(std::int64_t, std::int64_t) {
    return ending;
}

int askServer(const std::string& baseUrl, const std::string& versionFile, const net::TransferOptions& options) {
    const auto version = readInstalledVersionName(versionFile);
    if (!version) return -1;
    std::array<std::byte, kVersionBytes> reply{};
    // A blank in the name would make the address unusable; the server reads the escaped name as the same name.
    if (net::fetchToBuffer(baseUrl + net::escapeQueryValue(*version), reply, options) < 1) return -1;
    return reply[0] == std::byte{'0'} ? 0 : 1;
}

/// The worker's whole body: it owns its copies, and uses only the network and the flag file.
void runCheck(std::string baseUrl, UpdateFiles files) {
    const int newer = askServer(baseUrl, files.versionFile, {.progress = isEnding});
    if (newer == 1) {
        // The flag file holds a version's name: anything longer is no reply of the update server.
        (void)net::downloadToFile(baseUrl + "versionname", files.flagFile,
                                  {.mostBytes = static_cast<std::int64_t>(kVersionBytes), .progress = isEnding});
    } else if (newer == 0) {
        std::error_code ignored;
        std::filesystem::copy_file(files.versionFile, files.flagFile, std::filesystem::copy_options::overwrite_existing,
                                   ignored);
    }
    running = false;
}

void Worker::start(std::string baseUrl, UpdateFiles files) {
    // The last worker has cleared the running flag as its last step, so this returns at once.
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread{runCheck, std::move(baseUrl), std::move(files)};
}

void Worker::end() {
    if (!thread_.joinable()) return;
    ending = true;
    thread_.join();
    ending = false;
}

} // namespace

std::optional<std::string> readInstalledVersionName(const std::string& versionFile) {
    std::string name = readText(versionFile, kVersionBytes);
    name = name.substr(0, name.find('\n'));
    if (name.empty()) return std::nullopt;
    return name;
}

int checkForUpdate(const std::string& baseUrl, const std::string& versionFile) {
    return askServer(baseUrl, versionFile, {});
}

bool startUpdateCheck(const std::string& baseUrl, const UpdateFiles& files) {
    // A check that runs may have written its flag file already: that file is its answer, not an old one.
    if (baseUrl.empty() || running) return running;
    std::error_code ignored;
    std::filesystem::remove(files.flagFile, ignored);
    running = true;
    try {
        worker.start(baseUrl, files);
    } catch (const std::system_error&) {
        running = false;
        return false;
    }
    // The worker may already have ended: it started all the same.
    return true;
}

bool isUpdateCheckRunning() {
    return running;
}

void endUpdateCheck() {
    worker.end();
    pollsSinceResult = 0;
}

UpdateState pollUpdateCheck(const std::string& baseUrl, const UpdateFiles& files, bool enabled, bool& keepPolling) {
    UpdateState state = UpdateState::Unknown;
    if (std::filesystem::exists(files.flagFile) && !running) {
        if (enabled && std::filesystem::exists(files.versionFile))
            state = sameIgnoringCase(readText(files.flagFile), readText(files.versionFile)) ? UpdateState::UpToDate
                                                                                            : UpdateState::OutOfDate;
        std::error_code ignored;
        std::filesystem::remove(files.flagFile, ignored);
        pollsSinceResult = 0;
    } else {
        if (!std::filesystem::exists(files.flagFile) && pollsSinceResult == 0) startUpdateCheck(baseUrl, files);
        if (running && pollsSinceResult < INT_MAX) ++pollsSinceResult;
    }
    keepPolling = running;
    return state;
}

} // namespace quillet
