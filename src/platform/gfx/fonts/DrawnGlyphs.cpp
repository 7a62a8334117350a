/*
 * Makes the outlines of a few signs from strokes instead of from a font. A character's distance
 * from kFirstCharacter is its index in the table of designs, which supplies both advance and
 * strokes. drawnAdvance and drawnOutline index that table without a check, so isDrawnCharacter
 * must hold for the character first.
 */
#include "platform/gfx/fonts/DrawnGlyphs.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <vector>

namespace quillet::gfx {
namespace {

constexpr char32_t kFirstCharacter = 0xE001;
constexpr double kStrokeWidth = 0.055;
constexpr double kBoldStrokeWidth = 0.085;
constexpr double kItalicSlant = 0.18;

/// Strokes run through their points, in ems, y growing upwards.
struct Design {
    double advance;
    std::vector<std::vector<QPointF>> strokes;
};

// The order fixes the character codes, so a new design belongs at the end. The table is built on
// the first call.
const std::vector<Design>& designs() {
    static const std::vector<Design> all = {
        {0.96, {{{0.08, 0.03}, {0.88, 0.03}, {0.70, 0.55}, {0.26, 0.55}, {0.08, 0.03}}}}, // trapezoid
        {0.56, {{{0.08, -0.06}, {0.48, 0.72}}}},                                          // slash
        {0.56, {{{0.08, 0.72}, {0.48, -0.06}}}},                                          // backslash
        {0.86, {{{0.05, 0.27}, {0.81, 0.27}}}},                                           // horizontal bar
        {0.86, {{{0.05, 0.17}, {0.81, 0.17}}, {{0.05, 0.37}, {0.81, 0.37}}}},             // horizontal parallel
        {0.46, {{{0.14, -0.10}, {0.14, 0.72}}, {{0.32, -0.10}, {0.32, 0.72}}}},           // parallel
        {0.64,                                                                            // triple bar
         {{{0.14, -0.10}, {0.14, 0.72}}, {{0.32, -0.10}, {0.32, 0.72}}, {{0.50, -0.10}, {0.50, 0.72}}}},
        {0.76, {{{0.08, 0.72}, {0.48, -0.06}}, {{0.28, 0.72}, {0.68, -0.06}}}}, // double backslash
        {0.46,                                                                  // raised star
         {{{0.23, 0.38}, {0.23, 0.74}}, {{0.07, 0.47}, {0.39, 0.65}}, {{0.07, 0.65}, {0.39, 0.47}}}},
    };
    return all;
}

} // namespace

bool isDrawnCharacter(char32_t character) {
    // With nine designs, 0xE009 gives index 8 and is drawn, while 0xE00A gives 9 and is not.
    return character >= kFirstCharacter && character - kFirstCharacter < designs().size();
}

double drawnAdvance(char32_t character) {
    return designs()[character - kFirstCharacter].advance;
}

QPainterPath drawnOutline(char32_t character, Face face) {
    QPainterPath skeleton;
    for (const auto& stroke : designs()[character - kFirstCharacter].strokes) {
        skeleton.addPolygon(QList<QPointF>(stroke.begin(), stroke.end()));
        // A stroke that ends on its first point, like the trapezoid, gets a mitred corner there
        // instead of two flat ends.
        if (stroke.front() == stroke.back()) skeleton.closeSubpath();
    }
    QPainterPathStroker stroker;
    // Bold thickens the stroke, but the advance stays that of the plain sign.
    stroker.setWidth((face & kBold) ? kBoldStrokeWidth : kStrokeWidth);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    const double slant = (face & kItalic) ? kItalicSlant : 0;
    // Flips y to grow downwards and slants by the height above the baseline: in italic, a point at
    // 0.72 em moves right by 0.18 * 0.72, about 0.13 em, and one below the baseline moves left.
    return QTransform{1, 0, slant, -1, 0, 0}.map(stroker.createStroke(skeleton));
}

} // namespace quillet::gfx
