#pragma once

#include <initializer_list>
#include <string>

namespace quillet::test {

/// What an installed program, such as pdftotext, writes to its standard output. The test fails when the program does.
std::string outputOf(const char* program, std::initializer_list<std::string> arguments);

} // namespace quillet::test
