#pragma once

#include <string>

namespace quillet::test {

/// The text that an HTML fragment shows, in UTF-8: its tags dropped and its character references read. Text that is
/// no HTML, such as a stray "&" or "<", stays as it is.
std::string shownText(const std::string& html);

} // namespace quillet::test
