#pragma once

#include "import/gablewinds/GablewindsReaders.h"

#include <cstdint>
#include <initializer_list>

namespace quillet::test {

using GablewindsReader = void (*)(GablewindsLines&, MNode&, GablewindsImport&);

/// Reads the bytes as the chapter's outline and then as each file that `readers` take, into a new study guide, and
/// saves it. What the fuzz targets of both forms run.
void readIntoNewStudyGuide(const std::uint8_t* data, std::size_t size, GablewindsLines::Form form,
                           std::initializer_list<GablewindsReader> readers);

} // namespace quillet::test
