#include "platform/os/Launch.h"

#include "platform/os/Folders.h"

#include <algorithm>
#include <cctype>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::os {
namespace {

constexpr const char* kDesktopOpener = "xdg-open";

/// Collects the programs that have ended since the last launch.
void rememberChild(pid_t child) {
    static std::vector<pid_t> running;
    std::erase_if(running, [](pid_t earlier) { return ::waitpid(earlier, nullptr, WNOHANG) != 0; });
    running.push_back(child);
}

bool hasScheme(std::string_view address) {
    const std::string_view scheme = address.substr(0, address.find(':'));
    const auto allowed = [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; };
    return scheme.size() < address.size() && std::isalpha(static_cast<unsigned char>(address.front())) &&
           std::ranges::all_of(scheme, allowed);
}

} // namespace

bool launchProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    rememberChild(child);
    return true;
}

// An absolute path or an address with a scheme can never be taken for an option.
bool openDocument(const std::string& path) {
    return exists(path) && launchProgram(kDesktopOpener, {canonicalPath(path)});
}

bool openAddress(const std::string& address) {
    return hasScheme(address) && launchProgram(kDesktopOpener, {address});
}

} // namespace quillet::os
