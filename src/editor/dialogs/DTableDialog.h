#pragma once

#include "model/text/ColorCode.h"
#include "richtext/format/ParInfo.h"
#include "widgets/DModalDialog.h"

namespace quillet {

/// What the table dialog shows. Lengths are in points, borders are the engine's border words.
struct TableSettings {
    static constexpr int kMaxRows = 99;

    int rows = 2;
    int columns = 2;
    int rowHeight = 0;
    int columnWidth = 72;
    int cellPadding = 0;
    std::uint32_t tableBorders = rtUniformBorder(1);
    std::uint32_t cellBorders = rtUniformBorder(1);
    ColorCode lineColor = ColorCode::Black;
    ColorCode fillColor = ColorCode::White;
    RtCellAlignment inRow = RtCellAlignment::Bottom;
    RtTabKind inColumn = RtTabKind::Left;
};

class DTableDialog final : public DModalDialog {
public:
    enum class Mode { Insert, Modify };

    DTableDialog(Mode mode, const TableSettings& settings);
    /// As the widgets have them now.
    [[nodiscard]] TableSettings settings();

private:
    void mapBorders(const std::string& prefix, std::uint32_t& borders);
    void mapColor(std::string_view name, ColorCode& color);
    void mapInches(std::string_view name, int& points);
    bool canClose() override;

    Mode mode_;
    TableSettings settings_;
};

class DCellInsertDialog final : public DModalDialog {
public:
    enum class Kind { Rows, Columns };

    DCellInsertDialog();
    [[nodiscard]] Kind getKind() const;
    [[nodiscard]] bool insertBefore() const;
    [[nodiscard]] int count() const;

private:
    bool canClose() override;
};

class DCellDeleteDialog final : public DModalDialog {
public:
    enum class Kind { Rows, Columns, Table };

    DCellDeleteDialog() : DModalDialog("DDelCell") {}
    [[nodiscard]] Kind getKind() const;
};

/// As 0x00BBGGRR.
[[nodiscard]] std::uint32_t colorCodeToEngineColor(ColorCode code);
/// The named colour that it is, or else the primary that prevails in it; `Transparent` when none does.
[[nodiscard]] ColorCode engineColorToColorCode(std::uint32_t packed);

} // namespace quillet
