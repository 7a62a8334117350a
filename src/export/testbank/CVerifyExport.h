#pragma once

#include "export/CExportCommand.h"

namespace quillet {

class LineFile;

/// Checks whether the questions below a node can be written in a learning system's format: the format's writer runs
/// for each question into a file that is never saved, so that it logs every issue, and no picture is drawn. The
/// issue lines go to the caller's log. Every export setting and folder is as it was afterwards.
class CVerifyExport final : public CExportCommand {
public:
    /// The targets of the delivery checks, with the formats they stand for.
    enum Target : std::int32_t { Blackboard = 7, WebCT = 8, WebCTVista = 12, Tressal = 13 };

    /// `log` may be null; it must outlive the command.
    CVerifyExport(MProblemSet& problemSet, VDocumentWindow* owner, MRefPtr<MNode> node, int target, int variant,
                  LineFile* log);

protected:
    bool prepare() override;
    bool doIt() override;

private:
    MRefArray<MNode> nodes_;
    int target_;
    int variant_;
    LineFile* log_;
};

} // namespace quillet
