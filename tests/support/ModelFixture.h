#pragma once

#include "model/CoreServices.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quillet::test {

/// The program below its windows, as on a first start, with the random numbers seeded and a folder for files.
class ModelEnvironment {
public:
    ModelEnvironment();
    ~ModelEnvironment();

    /// Of a file in that folder.
    MString pathOf(std::string_view name) const { return MString::fromUtf8(folder / name); }
    /// Stands in for the installation's title1.cfg; the first line is the title.
    void useTitleFile(std::string_view text);

    const TempFolder folder;

private:
    const TempFolder installation_;
    CoreServices services_;
};

class ModelFixture : public testing::Test, public ModelEnvironment {};

} // namespace quillet::test
