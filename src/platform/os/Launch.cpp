#include "platform/os/Launch.h"

#include "platform/os/Folders.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quillet::os {
namespace {

constexpr const char* kDesktopOpener = "xdg-open";
/// How long an opener may take to say that it found no program for a file: it then ends at once with a failure.
constexpr std::chrono::milliseconds kOpenerPatience{1500};
constexpr std::chrono::milliseconds kPollInterval{20};

/// The programs started and not yet known to have ended.
std::vector<pid_t>& runningChildren() {
    static std::vector<pid_t> running;
    return running;
}

bool hasScheme(std::string_view address) {
    const std::string_view scheme = address.substr(0, address.find(':'));
    const auto allowed = [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; };
    return scheme.size() < address.size() && std::isalpha(static_cast<unsigned char>(address.front())) &&
           std::ranges::all_of(scheme, allowed);
}

std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
    return child;
}

/// Waits a little for the opener: one that ends at once with a failure found no program for the file. One that goes
/// on is collected when it ends.
bool openerStarted(const std::string& target) {
    reapEndedPrograms();
    const auto child = spawn(kDesktopOpener, {target});
    if (!child) return false;
    for (const auto deadline = std::chrono::steady_clock::now() + kOpenerPatience;;) {
        int status = 0;
        const pid_t ended = ::waitpid(*child, &status, WNOHANG);
        if (ended == *child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kPollInterval);
    }
    runningChildren().push_back(*child);
    return true;
}

} // namespace

bool launchProgram(const std::string& program, const std::vector<std::string>& arguments) {
    reapEndedPrograms();
    const auto child = spawn(program, arguments);
    if (child) runningChildren().push_back(*child);
    return child.has_value();
}

int reapEndedPrograms() {
    std::erase_if(runningChildren(), [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
    return static_cast<int>(runningChildren().size());
}

// An absolute path or an address with a scheme can never be taken for an option.
bool openDocument(const std::string& path) {
    return exists(path) && openerStarted(canonicalPath(path));
}

bool openAddress(const std::string& address) {
    return hasScheme(address) && openerStarted(address);
}

} // namespace quillet::os
