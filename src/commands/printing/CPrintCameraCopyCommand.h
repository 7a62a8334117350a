#pragma once

#include "commands/printing/CPrintCommand.h"
#include "commands/printing/CameraCopy.h"

#include <optional>

namespace quillet {

/// Asks for the options, and prints what is selected in a testbank window or writes it to an RTF file.
class CPrintCameraCopyCommand final : public CPrintCommand {
public:
    explicit CPrintCameraCopyCommand(VDocumentWindow& window);

private:
    bool prepare() override;
    bool doIt() override;
    bool print(PrintRun& run) override;
    MBook& book() const;

    CameraCopyOptions options_;
    NodeList selection_;
    std::optional<std::string> rtfPath_;
};

} // namespace quillet
