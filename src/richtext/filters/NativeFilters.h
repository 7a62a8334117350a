#pragma once

#include "richtext/filters/ExportFilter.h"
#include "richtext/filters/ImportFilter.h"

/// The engine's own stream behind the calls that serve the foreign formats. Both work in one step.
namespace quillet {

class RtNativeExportFilter final : public RtExportFilter {
protected:
    bool writeText() override;
};

/// A stream that ends inside a record fails with `RtError::BadStream`; no input at all is an empty text.
class RtNativeImportFilter final : public RtImportFilter {
public:
    [[nodiscard]] bool verifyFormat(RtMedium& medium, std::int32_t position = 0) override;

protected:
    bool readNext() override;
    void endImport() override {}
    void postProcess() override {}
};

} // namespace quillet
