#pragma once

#include "shell/CCommand.h"
#include "util/MRefPtr.h"

namespace quillet {

class MExam;

/// Writes the pages of a test's printout to a PDF file. After a failure or Cancel an earlier file is still there.
class CExportAsPDF final : public CCommand {
public:
    CExportAsPDF(MExam& exam, MString path);
    ~CExportAsPDF() override;

private:
    bool doIt() override;

    MRefPtr<MExam> exam_;
    MString path_;
};

} // namespace quillet
