/*
 * Puts floating graphics and the lines they cover together into container embeds, so that each
 * group sits in the text as one piece. Graphic positions and heights give vertical bands, which
 * are merged where they overlap, widened to whole lines and merged again; the lines of each band
 * are then cut and pasted into a container. Moving text shifts the character offsets after it, so
 * bands are measured first and handled from the last to the first.
 */
#include "export/xhtml/GraphicLineGrouping.h"

#include "embed/EmbedTree.h"
#include "embed/TemplateCode.h"
#include "embed/equations/Templates.h"
#include "model/documents/MDocument.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicRef.h"
#include "render/devices/DrawingTerms.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

constexpr std::int32_t kMeasuringWidth = 5 * kRenderResolution;
constexpr std::int32_t kLeft = 1;

/// A run of lines that floating graphics cover, from its top to its bottom, and its characters.
struct Band {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    // Character offsets, the end not included; both stay 0 until snapToLines sets them.
    std::int32_t first = 0;
    std::int32_t end = 0;
};

/// Graphics above the text's top count as lying at its top.
std::int32_t placedTop(gfx::Point position) {
    return std::max(position.y, 0);
}

/// Sorted by their tops, and every band that reaches into the next swallows it.
void mergeOverlapping(std::vector<Band>& bands) {
    std::ranges::stable_sort(bands, {}, &Band::top);
    std::vector<Band> merged;
    for (const Band& band : bands) {
        // Bands from 0 to 100 and 80 to 150 become one from 0 to 150, while one that starts at 150
        // stays apart. The sort makes it enough to compare with the last merged band.
        if (!merged.empty() && band.top < merged.back().bottom) {
            Band& last = merged.back();
            last.bottom = std::max(last.bottom, band.bottom);
            last.first = std::min(last.first, band.first);
            last.end = std::max(last.end, band.end);
        } else {
            merged.push_back(band);
        }
    }
    bands = std::move(merged);
}

std::vector<Band> graphicBands(MFormattedText& text, const EmbedRefList& graphics) {
    const MRefPtr<MResourceManager> manager = MDocument::findResourceManager(text.getStore());
    std::vector<Band> bands;
    for (int i = 0; i < graphics.count(); ++i) {
        const std::int32_t top = placedTop(graphics.getPosition(i));
        const gfx::Size size = GraphicRef{manager, graphics.getName(i)}.getSize();
        bands.push_back({.top = top, .bottom = top + std::max(size.height, 0)});
    }
    return bands;
}

/// Widens each band to the whole lines it touches.
void snapToLines(MFormattedText& text, std::vector<Band>& bands) {
    for (Band& band : bands) {
        const MeasuredLine upper = measureLineAt(text, band.top);
        const MeasuredLine lower = measureLineAt(text, band.bottom);
        band = {.top = upper.top, .bottom = lower.bottom, .first = upper.first, .end = lower.end};
    }
}

/// Moves the band's characters into a new container at their place, and the graphics over them into the container.
void moveIntoContainer(RtDocument& doc, MFormattedText& text, const Band& band) {
    const RtTextScope root{doc};
    RtDocumentPtr lines = rtCutRange(doc, RtRange{band.first, band.end});
    rtSetSelection(doc, band.first, band.first);
    RtSubref* container = insertEquationTemplate(doc, TemplateCode::Container);
    if (!container) return;

    std::vector<std::pair<MString, gfx::Point>> moved;
    EmbedRefList outer{text};
    for (int i = 0; i < outer.count();) {
        const gfx::Point place = outer.getPosition(i);
        // The bottom is included, yet a graphic at the top of a band that starts there is not
        // taken twice: that lower band has already been handled.
        if (placedTop(place) >= band.top && placedTop(place) <= band.bottom) {
            // Positions become relative to the container: 130 in a band that starts at 120 turns
            // into 10.
            moved.emplace_back(outer.getName(i), gfx::Point{place.x, placedTop(place) - band.top});
            outer.remove(i);
        } else {
            ++i;
        }
    }

    enterEmbed(doc, container);
    if (lines) rtPasteDocument(doc, *lines);
    // Built after enterEmbed, so that it holds the container's graphics, where the outer list held
    // those of the surrounding text.
    EmbedRefList inner{text};
    for (const auto& [name, place] : moved) {
        inner.appendEntry(name);
        inner.setPosition(inner.count() - 1, place);
    }
    leaveEmbed(doc, container);
}

} // namespace

MeasuredLine measureLineAt(MFormattedText& text, std::int32_t vertical) {
    const FormattedTextAccess doc{&text};
    if (!doc) return {};
    const RtTextScope root{*doc};
    // Set before the hit test, because the width decides where lines break and so which line lies
    // at a given height.
    text.setLayoutWidth(kMeasuringWidth);
    const RtOffset offset = rtPointToOffset(*doc, {kLeft, vertical});
    const RtRange line = rtGetLineRange(*doc, offset);
    // An empty line has no characters to measure, so it is taken to reach from the bottom of the
    // line before to the document's height. For an empty line at offset 3, the line before is
    // found from offset 2.
    if (line.begin == line.end && line.begin > 0) {
        const RtRange before = rtGetLineRange(*doc, line.begin - 1);
        const RtRect rect = rtGetRangeBounds(*doc, before).rect;
        return {.top = rect.bottom, .bottom = rtGetDocHeight(*doc), .first = line.begin, .end = line.end};
    }
    const RtRect rect = rtGetRangeBounds(*doc, line).rect;
    return {.top = rect.top, .bottom = rect.bottom, .first = line.begin, .end = line.end};
}

void groupGraphicLines(MFormattedText& text) {
    const FormattedTextAccess doc{&text};
    if (!doc) return;
    std::vector<Band> bands;
    {
        const RtTextScope root{*doc};
        const EmbedRefList graphics{text};
        if (graphics.count() == 0) return;
        bands = graphicBands(text, graphics);
    }
    mergeOverlapping(bands);
    snapToLines(text, bands);
    // Widening can make separate bands meet: graphics from 5 to 10 and 12 to 18 in a line from 0
    // to 20 both give 0 to 20, and unmerged they would have the same characters cut twice.
    mergeOverlapping(bands);
    // From the last band up, so that the offsets of those above stay right.
    for (auto band = bands.rbegin(); band != bands.rend(); ++band) moveIntoContainer(*doc, text, *band);
}

} // namespace quillet
