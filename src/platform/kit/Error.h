#pragma once

#include "platform/os/Failure.h"

#include <source_location>
#include <string>

namespace quillet::kit {

/// A fault in the way the program uses the kit, with the place where it was noticed.
class Error : public Failure {
public:
    enum Number { NoSuchWidget = 1, NoSuchHandler = 2, BadResource = 3, WrongUse = 4 };

    Error(Number number, const std::string& message, std::source_location where = std::source_location::current())
        : Failure(number, message), where_(where) {}

    /// "Module kit   Message   1: file Widget.cpp, line 88"
    [[nodiscard]] std::string origin() const;

private:
    std::source_location where_;
};

} // namespace quillet::kit
