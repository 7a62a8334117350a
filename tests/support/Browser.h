#pragma once

#include <initializer_list>
#include <string>

namespace quillet::test {

/// What headless Chromium writes to its standard output when it opens the file `page` with `options`, in a profile
/// of its own that goes with the call; empty when Chromium is not installed.
std::string openInBrowser(const std::string& page, std::initializer_list<std::string> options);

/// The page as headless Chromium leaves it once `script` has run in it, or empty when Chromium is not there. The
/// script is put beside the page, and a copy of the page that loads it last.
std::string pageAfterScript(const std::string& page, const std::string& script);

/// The text of the file `page` as Chromium prints it, with the numbers and letters of its lists; empty when Chromium is
/// not installed.
std::string printedByBrowser(const std::string& page);

} // namespace quillet::test
