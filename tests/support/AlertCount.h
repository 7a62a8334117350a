#pragma once

#include "platform/kit/User.h"

#include <string>
#include <vector>

namespace quillet::test {

/// Counts the alerts shown while it lives, and answers each with its first button.
class AlertCount final : public kit::User {
public:
    AlertCount() : earlier_(kit::setUser(this)) {}
    ~AlertCount() override { kit::setUser(earlier_); }
    AlertCount(const AlertCount&) = delete;
    AlertCount& operator=(const AlertCount&) = delete;

    int answer(const kit::Alert& /*alert*/) override { return ++shown, 1; }
    std::vector<std::string> choose(kit::ChooserKind /*kind*/, const kit::FileRequest& /*request*/) override {
        return {};
    }
    void hearBeep() override {}

    int shown = 0;

private:
    kit::User* earlier_;
};

} // namespace quillet::test
