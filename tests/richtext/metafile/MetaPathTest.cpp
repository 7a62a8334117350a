#include "platform/gfx/Picture.h"
#include "richtext/metafile/MetaBitmaps.h"
#include "richtext/metafile/MetaObjects.h"
#include "richtext/metafile/MetafilePlayer.h"
#include "richtext/metafile/WindowsMetafile.h"
#include "support/Metafiles.h"
#include "support/Pixels.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>

namespace quillet {
namespace {

using test::sketch;

using test::Device;
using test::drawnWith;
using test::Emf;
using test::kEmfNullPenWord;
using test::xy;

constexpr std::uint32_t kRed = test::kEmfRed;
constexpr std::uint32_t kBlack = test::kEmfBlack;
constexpr std::uint32_t kNullBrush = test::kEmfNullBrush;
constexpr std::uint32_t kNullPen = test::kEmfNullPen;

TEST(MetafileTest, APathIsFilledStrokedOrMadeTheClip) {
    const std::vector<std::pair<EmrType, std::vector<std::int32_t>>> square{
        {EmrType::BeginPath, {}},  {EmrType::MoveToEx, {0, 0}}, {EmrType::LineTo, {4, 0}}, {EmrType::LineTo, {4, 4}},
        {EmrType::LineTo, {0, 4}}, {EmrType::CloseFigure, {}},  {EmrType::EndPath, {}},
    };
    const auto with = [&](std::vector<std::pair<EmrType, std::vector<std::int32_t>>> after) {
        auto records = square;
        records.insert(records.end(), after.begin(), after.end());
        return drawnWith(records);
    };
    const std::vector<std::int32_t> bounds{0, 0, 8, 4};
    EXPECT_EQ(with({{EmrType::FillPath, bounds}}), "####....|####....|####....|####....|");
    EXPECT_EQ(with({{EmrType::StrokePath, bounds}}), "+++++...|+...+...|+...+...|+...+...|");
    EXPECT_EQ(with({{EmrType::StrokeAndFillPath, bounds}}), "+++++...|+###+...|+###+...|+###+...|");
    // As the clip, the path lets through only what lies inside it; used once, it is gone.
    EXPECT_EQ(with({{EmrType::SelectClipPath, {5}},
                    {EmrType::SelectObject, {kEmfNullPenWord}},
                    {EmrType::Rectangle, {0, 2, 8, 4}}}),
              "........|........|####....|####....|");
    EXPECT_EQ(with({{EmrType::FillPath, bounds}, {EmrType::StrokePath, bounds}}),
              "####....|####....|####....|####....|");
    // Nothing is drawn while the path is traced, and an abandoned path is not filled.
    EXPECT_EQ(with({{EmrType::AbortPath, {}}, {EmrType::FillPath, bounds}}), "........|........|........|........|");
}

TEST(MetafileTest, CurvesRunFromTheirStartThroughTheirControlsToTheirEnd) {
    // An arch from (0, 3) to (7, 3), drawn by every form of the curve record.
    const std::vector<std::int32_t> wide{0, 0, 8, 4, 4, 0, 3, 0, 0, 7, 0, 7, 3};
    const std::vector<std::int32_t> narrow{0, 0, 8, 4, 4, xy(0, 3), xy(0, 0), xy(7, 0), xy(7, 3)};
    const std::vector<std::int32_t> wideTo{0, 0, 8, 4, 3, 0, 0, 7, 0, 7, 3};
    const std::vector<std::int32_t> narrowTo{0, 0, 8, 4, 3, xy(0, 0), xy(7, 0), xy(7, 3)};
    const std::string arch = drawnWith({{EmrType::PolyBezier, wide}});
    EXPECT_EQ(arch.front(), '.');
    EXPECT_EQ(arch.substr(27, 8), "+......+") << arch;
    EXPECT_THAT(arch.substr(0, 18), testing::HasSubstr("+")) << arch;
    EXPECT_EQ(drawnWith({{EmrType::PolyBezier16, narrow}}), arch);
    EXPECT_EQ(drawnWith({{EmrType::MoveToEx, {0, 3}}, {EmrType::PolyBezierTo, wideTo}}), arch);
    EXPECT_EQ(drawnWith({{EmrType::MoveToEx, {0, 3}}, {EmrType::PolyBezierTo16, narrowTo}}), arch);
    // A curve to a point moves the current position there, as a line does.
    EXPECT_EQ(drawnWith({{EmrType::MoveToEx, {0, 3}}, {EmrType::PolyBezierTo16, narrowTo}, {EmrType::LineTo, {7, 0}}})
                  .substr(7, 1),
              "+");
    // Curves traced into a path are filled as the rest of it.
    EXPECT_EQ(drawnWith({{EmrType::BeginPath, {}},
                         {EmrType::PolyBezier16, narrow},
                         {EmrType::CloseFigure, {}},
                         {EmrType::EndPath, {}},
                         {EmrType::FillPath, {0, 0, 8, 4}}})
                  .substr(18, 8),
              "#######.");
}

TEST(MetafileTest, SeveralPolygonsFillAsOneAndSeveralLinesDrawEach) {
    // A frame: the inner square is a hole by the even-odd rule.
    const std::vector<std::int32_t> frame{0, 0, 8, 4, 2, 8, 4, 4, 0, 0, 8, 0, 8, 4, 0, 4, 2, 1, 6, 1, 6, 3, 2, 3};
    EXPECT_EQ(drawnWith({{EmrType::SelectObject, {kEmfNullPenWord}}, {EmrType::PolyPolygon, frame}}),
              "########|##....##|##....##|########|");
    const std::vector<std::int32_t> frame16{
        0, 0, 8, 4, 2, 8, 4, 4, xy(0, 0), xy(8, 0), xy(8, 4), xy(0, 4), xy(2, 1), xy(6, 1), xy(6, 3), xy(2, 3)};
    EXPECT_EQ(drawnWith({{EmrType::SelectObject, {kEmfNullPenWord}}, {EmrType::PolyPolygon16, frame16}}),
              "########|##....##|##....##|########|");
    const std::vector<std::int32_t> twoLines{0, 0, 8, 4, 2, 4, 2, 2, xy(0, 0), xy(7, 0), xy(0, 2), xy(7, 2)};
    EXPECT_EQ(drawnWith({{EmrType::PolyPolyline16, twoLines}}), "++++++++|........|++++++++|........|");
    // Counts beyond the points that the record holds draw what there is.
    const std::vector<std::int32_t> short16{0, 0, 8, 4, 2, 9, 2, 7, xy(0, 0), xy(7, 0)};
    EXPECT_EQ(drawnWith({{EmrType::PolyPolyline16, short16}}), "++++++++|........|........|........|");
}

} // namespace
} // namespace quillet
