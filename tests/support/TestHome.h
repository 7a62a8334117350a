#pragma once

#include "support/TempFolder.h"

namespace quillet::test {

/// Cuts the process off from its user: a fresh home folder, and the offscreen platform in place of a display.
class TestHome {
public:
    TestHome();

private:
    TempFolder folder_;
};

} // namespace quillet::test
