#pragma once

#include "platform/kit/User.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillet::test {

/// Answers the program's alerts and choosers from a script while it lives. Each `expect...` adds the next step; they
/// must come in that order. Anything unexpected fails the test and is cancelled, and so does a step that is left over.
/// It needs no windows, so tests of any layer can use it; `WindowDriver` adds those.
class ScriptedUser : public kit::User {
public:
    ScriptedUser();
    ~ScriptedUser() override;
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    /// An alert whose message contains `words`; `button` is the text to press, without "&", or the first if empty.
    void expectAlert(std::string words, std::string button = {});
    /// A file or folder chooser, answered with `path`; an empty one cancels.
    void expectChooser(const std::string& path);
    void expectChooser(std::initializer_list<std::string> paths);

    /// The messages of all alerts so far.
    [[nodiscard]] const std::vector<std::string>& alerts() const { return alerts_; }
    [[nodiscard]] const kit::FileRequest& lastChooser() const { return lastChooser_; }
    [[nodiscard]] int beeps() const { return beeps_; }

    int answer(const kit::Alert& alert) override;
    std::vector<std::string> choose(kit::ChooserKind kind, const kit::FileRequest& request) override;
    void hearBeep() override { ++beeps_; }

protected:
    struct Step {
        std::string kind; ///< "alert", "chooser", "dialog" or "menu"
        std::string subject = {};
        std::string button = {};
        std::vector<std::string> paths = {};
        std::function<void()> script = {};
        std::optional<kit::Id> item = {};
    };

    void addStep(Step step) { steps_.push_back(std::move(step)); }
    /// Runs a step's script. The steps that it adds come before those that were waiting.
    void runScript(const Step& step);
    /// The next step if it is of that kind and `actual` contains its subject; otherwise the test fails.
    std::optional<Step> takeStep(const std::string& kind, const std::string& actual);

private:
    kit::User* earlier_;
    std::deque<Step> steps_;
    std::vector<std::string> alerts_;
    kit::FileRequest lastChooser_;
    int beeps_ = 0;
    int surprises_ = 0;
};

} // namespace quillet::test
