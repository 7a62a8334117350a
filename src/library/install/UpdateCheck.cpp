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
int pollsSinceResult = 0;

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

/// The worker's whole body: it owns its copies, and uses only the network and the flag file.
void runCheck(std::string baseUrl, UpdateFiles files) {
    const int newer = checkForUpdate(baseUrl, files.versionFile);
    if (newer == 1) {
        // The flag file holds a version's name: anything longer is no reply of the update server.
        (void)net::downloadToFile(baseUrl + "versionname", files.flagFile,
                                  {.mostBytes = static_cast<std::int64_t>(kVersionBytes)});
    } else if (newer == 0) {
        std::error_code ignored;
        std::filesystem::copy_file(files.versionFile, files.flagFile, std::filesystem::copy_options::overwrite_existing,
                                   ignored);
    }
    running = false;
}

} // namespace

std::optional<std::string> readInstalledVersionName(const std::string& versionFile) {
    std::string name = readText(versionFile, kVersionBytes);
    name = name.substr(0, name.find('\n'));
    if (name.empty()) return std::nullopt;
    return name;
}

int checkForUpdate(const std::string& baseUrl, const std::string& versionFile) {
    const auto version = readInstalledVersionName(versionFile);
    if (!version) return -1;
    std::array<std::byte, kVersionBytes> reply{};
    // A blank in the name would make the address unusable; the server reads the escaped name as the same name.
    if (net::fetchToBuffer(baseUrl + net::escapeQueryValue(*version), reply) < 1) return -1;
    return reply[0] == std::byte{'0'} ? 0 : 1;
}

bool startUpdateCheck(const std::string& baseUrl, const UpdateFiles& files) {
    // A check that runs may have written its flag file already: that file is its answer, not an old one.
    if (baseUrl.empty() || running) return running;
    std::error_code ignored;
    std::filesystem::remove(files.flagFile, ignored);
    running = true;
    try {
        std::thread{runCheck, baseUrl, files}.detach();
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
