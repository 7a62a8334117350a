#pragma once

#include "export/ExportSettings.h"
#include "util/MString.h"

#include <string>

namespace quillet {
class MExam;
}

namespace quillet::test {

/// Exports the test to a learning-system package at `path` with HTML text and character references, a Vista package
/// a question to a file, and answers the lines of the export's report. Fails the test when nothing is written.
std::string exportLearningPackage(MExam& exam, ExportFormat format, int variant, const MString& path);

} // namespace quillet::test
