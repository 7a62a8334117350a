#pragma once

#include "import/gablewinds/GablewindsChapter.h"
#include "widgets/DModalDialog.h"

namespace quillet {

/// What "Testbank Import" brings in.
enum class ImportKind { Cancelled = 0, ForeignQuestions = 1, FormattedText = 2, Gablewinds = 3, CodedGablewinds = 4 };

/// Asks what to import into a study guide, and where its chapter goes. Formatted text is offered by no reader and
/// stays disabled, and so do question files, which a study guide cannot hold.
class DBookImportDialog final : public DModalDialog {
public:
    DBookImportDialog(ImportKind& kind, ChapterPlacement& placement);
};

} // namespace quillet
