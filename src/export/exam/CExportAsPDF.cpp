/*
 * Sends an exam's laid-out pages through the print loop to a PDF file, with the busy window passed
 * along.
 */
#include "export/exam/CExportAsPDF.h"

#include "model/sets/MExam.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/PrintLoop.h"
#include "shell/VBusyWin.h"

namespace quillet {

CExportAsPDF::CExportAsPDF(MExam& exam, MString path)
    : CCommand("Export As PDF"), exam_(&exam), path_(std::move(path)) {}

// Defined here, where MExam is a complete type, since the header only declares it.
CExportAsPDF::~CExportAsPDF() = default;

bool CExportAsPDF::doIt() {
    VBusyWin busy{"Saving...", *this};
    PrintRequest request = PrintRequest::toPdf(path_.toUtf8(), exam_->getTitle());
    request.failureMessage = "Exam save error.";
    LayoutHost host{*exam_};
    ExamLayout layout{host};
    return UPrint(layout, request, busy);
}

} // namespace quillet
