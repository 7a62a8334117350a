#pragma once

#include "model/base/Progress.h"

#include <functional>

namespace quillet {

class LayoutHost;
class MNode;
class QuestionDocument;

/// Writes the host's test as it stands: its first-page header, its questions with their page breaks and workspace, and
/// its key when it asks for one. Matching groups end where they do on paper, so both have the same letters.
///
/// `beforeNode` hears of each node that is about to be written. False when the user cancelled.
bool writeExamDocument(LayoutHost& host, QuestionDocument& document, Progress& progress = noProgress(),
                       const std::function<void(MNode&)>& beforeNode = {});

} // namespace quillet
