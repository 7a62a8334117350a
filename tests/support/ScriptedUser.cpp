/*
 * Stands in for the program's user and answers from a queue of expected steps. Construction
 * installs it and destruction puts the earlier user back, so nested instances must end in reverse
 * order. A request is compared with the front of the queue: a match is removed and supplies the
 * answer, while a mismatch fails the test, leaves the queue alone and cancels.
 */
#include "support/ScriptedUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace quillet::test {

namespace {

/// More than this, and the program is asking in a loop that Cancel does not end.
constexpr int kMostSurprises = 100;

} // namespace

ScriptedUser::ScriptedUser() : earlier_(kit::setUser(this)) {}

ScriptedUser::~ScriptedUser() {
    kit::setUser(earlier_);
    for (const Step& step : steps_) ADD_FAILURE() << "The expected " << step.kind << " never came: " << step.subject;
}

void ScriptedUser::expectAlert(std::string words, std::string button) {
    addStep({.kind = "alert", .subject = std::move(words), .button = std::move(button)});
}

void ScriptedUser::expectChooser(const std::string& path) {
    addStep({.kind = "chooser", .paths = path.empty() ? std::vector<std::string>{} : std::vector{path}});
}

void ScriptedUser::expectChooser(std::initializer_list<std::string> paths) {
    addStep({.kind = "chooser", .paths = paths});
}

std::optional<ScriptedUser::Step> ScriptedUser::takeStep(const std::string& kind, const std::string& actual) {
    // An empty subject is found in any text, so chooser steps, which have none, match whatever the
    // prompt.
    if (!steps_.empty() && steps_.front().kind == kind && actual.find(steps_.front().subject) != std::string::npos) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        return step;
    }
    ADD_FAILURE() << "Unexpected " << kind << ": " << actual
                  << (steps_.empty() ? "" : "\nExpected " + steps_.front().kind + ": " + steps_.front().subject);
    if (++surprises_ > kMostSurprises) std::abort();
    return std::nullopt;
}

void ScriptedUser::runScript(const Step& step) {
    // The queue is emptied first, so the script's own steps land in front: if it adds A while B
    // waits, the order is A, B. A standard exception is reported here, so the waiting steps still
    // return.
    const std::deque<Step> waiting = std::exchange(steps_, {});
    try {
        step.script();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "The script for " << step.subject << " threw: " << error.what();
    }
    steps_.insert(steps_.end(), waiting.begin(), waiting.end());
}

int ScriptedUser::answer(const kit::Alert& alert) {
    // Positions count from 1 and the last button is taken as Cancel, so with three buttons an
    // unexpected alert gets 3.
    const int cancel = static_cast<int>(alert.buttons.size());
    const std::optional<Step> step = takeStep("alert", alerts_.emplace_back(alert.message.utf8()));
    if (!step) return cancel;
    for (int position = 1; position <= cancel; ++position) {
        std::string text = alert.buttons[static_cast<std::size_t>(position - 1)].utf8();
        std::erase(text, '&');
        if (step->button.empty() || text == step->button) return position;
    }
    ADD_FAILURE() << "The alert has no button " << step->button << ": " << alerts_.back();
    return cancel;
}

std::vector<std::string> ScriptedUser::choose(kit::ChooserKind, const kit::FileRequest& request) {
    lastChooser_ = request;
    const std::optional<Step> step = takeStep("chooser", request.prompt.utf8());
    return step ? step->paths : std::vector<std::string>{};
}

} // namespace quillet::test
