#pragma once

// What the targets that read an input into a document of their own share.

#include "platform/kit/User.h"
#include "support/ModelFixture.h"

#include <string>
#include <string_view>

namespace quillet::fuzz {

/// The model of the whole run, with nobody to answer: an alert that would wait for the user goes on at once.
inline test::ModelEnvironment& environment() {
    static test::ModelEnvironment environment;
    kit::setUser(nullptr);
    return environment;
}

/// A file of its own for each input, so that no input finds what an earlier one left.
inline MString newFile(std::string_view stem, std::string_view extension) {
    static int run = 0;
    return environment().pathOf(std::string{stem} + std::to_string(++run) + std::string{extension});
}

} // namespace quillet::fuzz
