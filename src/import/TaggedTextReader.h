#pragma once

#include "import/ImportChapter.h"
#include "import/TaggedLines.h"
#include "model/base/Progress.h"

namespace quillet {

/// Adds the questions of a Quarrytome tagged text to the testbank, in one new chapter; docs/importing.md lists the
/// commands. Lines that make no sense are passed over. After ".MERGE" the file fills in the multiple-choice questions
/// under `mergeInto` instead, when that is given. May ask the user once whether to copy explanations.
ImportResult importQuarrytomeData(ByteSpan file, TaggedForm form, const ImportTarget& target,
                                  MRefPtr<MNode> mergeInto = nullptr, Progress& progress = noProgress());

} // namespace quillet
