#pragma once

#include "import/ImportChapter.h"
#include "model/base/Progress.h"
#include "platform/os/Bytes.h"

namespace quillet {

/// Adds the questions of a Moodle XML export to the testbank, in one new chapter. A file that is ill-formed, or has no
/// question of a type that can be read, changes nothing. Cancelling keeps the questions that were read by then. The
/// file is read as UTF-8, or as Latin-1 when it says so and is not valid UTF-8.
ImportResult importMoodleXml(ByteSpan file, const ImportTarget& target, Progress& progress = noProgress());

} // namespace quillet
