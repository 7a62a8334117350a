/*
 * Ties two groups of radio buttons to the caller's kind and placement, which the caller reads once
 * the dialog has run; both variables must outlive the dialog.
 */
#include "import/DBookImportDialog.h"

namespace quillet {

DBookImportDialog::DBookImportDialog(ImportKind& kind, ChapterPlacement& placement)
    : DModalDialog("DBookImportDialog", "CBookImport") {
    mapChoice(kind, {{"CRButQYQLData", ImportKind::ForeignQuestions},
                     {"CRButFormTxtData", ImportKind::FormattedText},
                     {"CRButGVData", ImportKind::Gablewinds},
                     {"CRButGVCodedData", ImportKind::CodedGablewinds}});
    mapChoice(placement, {{"CRButBefore", ChapterPlacement::Before},
                          {"CRButAfter", ChapterPlacement::After},
                          {"CRButInto", ChapterPlacement::Into}});
    // Both kinds keep their place in the mapping, but their buttons cannot be chosen.
    radio("CRButQYQLData").setEnabled(false);
    radio("CRButFormTxtData").setEnabled(false);
}

} // namespace quillet
