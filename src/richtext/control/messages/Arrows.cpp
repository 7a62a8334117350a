#include "richtext/control/messages/Input.h"
#include "richtext/document/Document.h"
#include "richtext/document/Globals.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Caret.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"

#include <optional>

namespace quillet::rtmsg {
namespace {

/// A place for the caret, in a sub-document or (null) in the root text.
struct Place {
    RtSubref* text = nullptr;
    RtOffset offset = 0;
};

bool holdsCaret(const RtSubref* text) {
    // A calculation field lets the caret in while it shows its formula.
    constexpr std::int16_t kCalculationField = -60;
    constexpr std::int32_t kFormulaItem = 1;
    return !text || !text->isPassThrough() ||
           (text->currentItem == kFormulaItem && text->items.front().userShort == kCalculationField);
}

RtSubref* anchoredAt(const RtTextState& text, RtOffset offset) {
    for (const RtTextBlock& block : text.textBlocks) {
        if (offset >= block.begin && offset < block.end) return rtBlockSubrefAt(block, offset - block.begin);
    }
    return nullptr;
}

/// The next place in the direction: into an anchor, out of a text at its end, or past one unit.
std::optional<Place> step(RtDocument& doc, Place from, bool forward) {
    const RtTextState& text = rtTextOf(doc, from.text);
    const RtOffset passed = forward ? from.offset : from.offset - 1;
    if (passed >= 0 && passed < text.textSize) {
        if (RtSubref* inner = anchoredAt(text, passed))
            return Place{inner, forward ? 0 : rtTextOf(doc, inner).textSize};
        return Place{from.text, forward ? from.offset + 1 : passed};
    }
    if (!from.text) return std::nullopt;
    const RtOffset anchor = rtFindEmbedOffset(doc, *from.text);
    return Place{from.text->parent, forward ? anchor + 1 : anchor};
}

} // namespace

bool arrowIntoSubref(RtDocument& doc, char16_t key) {
    const RtGlobals& globals = doc.globals;
    const bool forward = key == globals.rightArrowChar || key == globals.downArrowChar;
    const bool vertical = key == globals.upArrowChar || key == globals.downArrowChar;
    if ((!forward && !vertical && key != globals.leftArrowChar) || doc.selectCount > 0) return false;

    Place place{doc.currentSubref, rtGetInsertionOffset(doc)};
    bool crossed = false;
    while (!crossed || !holdsCaret(place.text)) {
        const std::optional<Place> next = step(doc, place, forward);
        if (!next) return false;
        // Left and right pass characters as ordinary keys; in a sub-document, up and down go on to the next text.
        if (!crossed && next->text == place.text && (!vertical || !place.text)) return false;
        crossed = crossed || next->text != place.text;
        place = *next;
    }

    rtEraseCaret(doc);
    rtEnterSubrefChain(doc, place.text, RtRange{place.offset, place.offset}, RtDrawMode::Best);
    rtDrawCaret(doc, RtCaretVerb::Activate);
    return true;
}

} // namespace quillet::rtmsg
