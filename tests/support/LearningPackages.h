#pragma once

#include "export/ExportSettings.h"
#include "util/MString.h"

#include <functional>
#include <string>

namespace quillet {
class MExam;
}

namespace quillet::test {

/// The versions of the test that a Tressal archive holds.
inline constexpr int kTressalVersions = 3;

/// Exports the test to a learning-system package at `path` with HTML text and character references, a Vista package
/// a question to a file, and answers the lines of the export's report. `adjust` may change those settings before the
/// export starts. Fails the test when nothing is written.
std::string exportLearningPackage(MExam& exam, ExportFormat format, int variant, const MString& path,
                                  const std::function<void(ExportSettings&)>& adjust = {});

} // namespace quillet::test
