#pragma once

#include "import/ImportChapter.h"
#include "model/base/Progress.h"
#include "platform/os/Bytes.h"

namespace quillet {

/// Adds the questions of a Moodle XML export to the testbank, in one new chapter. A file that is ill-formed, or has no
/// question of a type that can be read, changes nothing. Cancelling keeps the questions that were read by then.
ImportResult importMoodleXml(ByteSpan file, const ImportTarget& target, Progress& progress = noProgress());

} // namespace quillet
