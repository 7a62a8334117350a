#pragma once

// What the targets that read an input into a document of their own share.

#include "platform/kit/User.h"
#include "platform/os/Folders.h"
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

/// A file of its own for each input, so that no input finds what an earlier one left. It goes when the input's run
/// ends, with what the program made beside it under its name (working copies, backups), so that a run of hours keeps
/// the disk as it found it.
class InputFile {
public:
    InputFile(std::string_view stem, std::string_view extension)
        : name_(std::string{stem} + std::to_string(++runs_)),
          path(environment().pathOf(name_ + std::string{extension})) {}
    ~InputFile() {
        const test::TempFolder& folder = environment().folder;
        for (const std::string& entry : folder.names())
            if (entry.starts_with(name_ + ".")) os::removeTree(folder / entry);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

private:
    static inline int runs_ = 0;
    std::string name_;

public:
    const MString path;
};

} // namespace quillet::fuzz
