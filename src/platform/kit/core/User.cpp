#include "platform/kit/User.h"

#include <fnmatch.h>

#include <cstdio>
#include <sstream>
#include <utility>

namespace quillet::kit {

namespace {

class Nobody final : public User {
public:
    int answer(const Alert& alert) override {
        std::fprintf(stderr, "%s\n", alert.message.utf8().c_str());
        // The last button is the one that declines: 2 for OK and Cancel, 3 for Yes, No and Cancel.
        return static_cast<int>(alert.buttons.size());
    }
    std::vector<std::string> choose(ChooserKind, const FileRequest&) override { return {}; }
    void hearBeep() override {}
};

// Not owned: whoever installs a user must keep it alive until another, or null, takes its place.
User* installedUser = nullptr;

std::optional<std::string> chooseOne(ChooserKind kind, const FileRequest& request) {
    std::vector<std::string> paths = currentUser().choose(kind, request);
    if (paths.empty()) return std::nullopt;
    return std::move(paths.front());
}

} // namespace

User& currentUser() {
    static Nobody nobody;
    return installedUser ? *installedUser : nobody;
}

User* setUser(User* user) {
    return std::exchange(installedUser, user);
}

int runAlert(const Alert& alert) {
    // An alert without buttons gets an OK here, so a user is never asked to choose from none.
    if (alert.buttons.empty()) return currentUser().answer({alert.kind, alert.message, {"OK"}});
    return currentUser().answer(alert);
}

void inform(const Text& message) {
    runAlert({AlertKind::Information, message, {}});
}

void warn(const Text& message) {
    runAlert({AlertKind::Warning, message, {}});
}

void showError(const Text& message) {
    runAlert({AlertKind::Error, message, {}});
}

bool askYesNo(const Text& question) {
    return ask(question, {"&Yes", "&No"}) == 1;
}

bool askOkCancel(const Text& question) {
    return runAlert({AlertKind::Warning, question, {"OK", "Cancel"}}) == 1;
}

Answer askYesNoCancel(const Text& question) {
    // Anything but 1 or 2 counts as Cancel.
    switch (ask(question, {"&Yes", "&No", "Cancel"})) {
    case 1: return Answer::Yes;
    case 2: return Answer::No;
    default: return Answer::Cancel;
    }
}

int ask(const Text& question, std::vector<Text> buttons) {
    return runAlert({AlertKind::Question, question, std::move(buttons)});
}

void beep() {
    currentUser().hearBeep();
}

void spinBusyCursor() {
    currentUser().seeBusyCursor();
}

bool FileFilter::matches(std::string_view path) const {
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0, which keeps the whole path.
    // "/a/b.TXT" becomes "b.TXT", which "*.txt" matches, as case is ignored. Blanks separate the
    // patterns; an empty list matches nothing.
    const std::string name{path.substr(path.rfind('/') + 1)};
    std::istringstream list{patterns};
    for (std::string pattern; list >> pattern;)
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    return false;
}

std::optional<std::string> chooseFileToOpen(const FileRequest& request) {
    return chooseOne(ChooserKind::Open, request);
}

std::vector<std::string> chooseFilesToOpen(const FileRequest& request) {
    return currentUser().choose(ChooserKind::OpenSeveral, request);
}

std::optional<std::string> chooseFileToSave(const FileRequest& request) {
    return chooseOne(ChooserKind::Save, request);
}

std::optional<std::string> chooseFolder(const Text& prompt, const std::string& start) {
    return chooseOne(ChooserKind::Folder, {.prompt = prompt, .start = start});
}

} // namespace quillet::kit
