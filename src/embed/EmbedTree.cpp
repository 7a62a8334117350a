/*
 * Finds, reads, changes and lays out the objects embedded in a text, and saves and restores where
 * the user was editing among them. Children are found by walking a text's blocks in order and
 * passing over empty entries, so numbers count existing objects only. A null object has two
 * meanings: the text being edited for functions built on childEmbedText, the main text for those
 * that hand it to rtTextOf. Work that moves the selection is bracketed by saveEmbedSelection and
 * restoreEmbedSelection, which match objects by record ID.
 */
#include "embed/EmbedTree.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/editing/Edit.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefLayout.h"
#include "richtext/subdoc/Subrefs.h"

#include <algorithm>

namespace quillet {
namespace {

/// For walks that leave the objects where they are.
template <class Visit>
void forEachChild(const RtTextState& text, Visit visit) {
    for (const RtTextBlock& block : text.textBlocks) {
        for (const RtSubrefPtr& child : block.subrefs) {
            if (child) visit(*child);
        }
    }
}

std::vector<RtSubref*> childrenOf(const RtTextState& text) {
    std::vector<RtSubref*> children;
    forEachChild(text, [&](RtSubref& child) { children.push_back(&child); });
    return children;
}

/// The child with that number, from 1; null outside the list.
RtSubref* nthOf(const RtTextState& text, int index) {
    // An empty entry leaves the countdown alone: among A, nothing, B, number 2 is B. Zero and
    // negative numbers count further down from 0 and find nothing.
    for (const RtTextBlock& block : text.textBlocks) {
        for (const RtSubrefPtr& child : block.subrefs) {
            if (child && --index == 0) return child.get();
        }
    }
    return nullptr;
}

void collectInto(std::vector<RtSubref*>& found, RtDocument& doc, TemplateCode type, RtSubref* object) {
    forEachChild(rtTextOf(doc, object), [&](RtSubref& child) {
        if (getEmbedType(&child) == type)
            found.push_back(&child);
        else
            collectInto(found, doc, type, &child);
    });
}

// Marks what lies inside but not the object itself, which relayoutEmbed takes care of.
void invalidateBelow(RtDocument& doc, RtSubref& object) {
    forEachChild(rtTextOf(doc, &object), [&](RtSubref& child) {
        rtInvalidateSubrefItem(doc, child);
        invalidateBelow(doc, child);
    });
}

} // namespace

RtSubref* getCurrentEmbedLevel(RtDocument& doc, bool atCaret) {
    return atCaret ? rtGetSubrefAtInsertion(doc) : doc.currentSubref;
}

TemplateCode getEmbedType(const RtSubref* object) {
    if (!object) return TemplateCode::None;
    const auto code = static_cast<TemplateCode>(object->items.front().userShort);
    // The stored code can still be ScriptStack here; the parent's type decides. Asking for that
    // climbs further only while the parent is a ScriptStack too, and ends at null with None.
    if (code == TemplateCode::ScriptStack && getEmbedType(object->parent) == TemplateCode::LongDivisionWithQuotient)
        return TemplateCode::Quotient;
    return code;
}

DelimiterCode getEmbedDelimiters(const RtSubref* object) {
    return object ? static_cast<DelimiterCode>(object->item().userPair[1]) : 0;
}

RtRect getEmbedFrame(const RtSubref& object, bool withVerticalInsets) {
    const RtSubrefItem& item = object.item();
    RtRect frame = item.box;
    if (withVerticalInsets) {
        frame.top -= item.insetTop;
        frame.bottom += item.insetBottom;
    }
    return frame;
}

RtSubref* embedAtPoint(RtDocument& doc, RtPoint point) {
    // Searches from the main text even while an object is being edited.
    const RtTextScope mainText(doc);
    return rtFindSubrefAtPoint(doc, point);
}

int embedNestingDepth(const RtSubref* object) {
    int depth = 0;
    for (; object; object = object->parent) ++depth;
    return depth;
}

RtTextState& childEmbedText(RtDocument& doc, RtSubref* object) {
    // The document itself is the text being edited, which differs from the main text once an
    // object has been entered.
    return object ? rtTextOf(doc, object) : doc;
}

std::vector<RtSubref*> copyChildEmbeds(RtDocument& doc, RtSubref* object) {
    return childrenOf(childEmbedText(doc, object));
}

int countChildEmbeds(RtDocument& doc, RtSubref* object) {
    int count = 0;
    forEachChildEmbed(doc, object, [&](const RtSubref&) { ++count; });
    return count;
}

RtSubref* getNthChildEmbed(RtDocument& doc, RtSubref* object, int index) {
    return nthOf(childEmbedText(doc, object), index);
}

// Compares addresses and counts as getNthChildEmbed does, so that a found index leads back to the
// same child.
int indexOfChildEmbed(RtDocument& doc, RtSubref* object, const RtSubref* child) {
    int index = 0;
    for (const RtTextBlock& block : childEmbedText(doc, object).textBlocks) {
        for (const RtSubrefPtr& each : block.subrefs) {
            if (!each) continue;
            ++index;
            if (each.get() == child) return index;
        }
    }
    return 0;
}

RtSubref* getChildEmbed(RtDocument& doc, RtSubref& object, int index) {
    // Looks in the first item even while the object shows another.
    return nthOf(rtTextOf(doc, object, object.items.front()), index);
}

RtOffset findEmbedOffset(RtDocument& doc, const RtSubref& object) {
    return rtFindEmbedOffset(doc, object);
}

std::vector<RtSubref*> collectEmbeds(RtDocument& doc, TemplateCode type, RtSubref* object) {
    std::vector<RtSubref*> found;
    collectInto(found, doc, type, object);
    return found;
}

std::u16string getEmbedItemText(RtDocument& doc, RtSubref& object, int item) {
    std::u16string text;
    if (!object.items.hasIndex(item)) return text;
    for (const RtTextBlock& block : rtTextOf(doc, object, object.items[item]).textBlocks) text += block.view();
    return text;
}

bool setEmbedItemText(RtDocument& doc, RtSubref& object, int item, std::u16string_view text, std::int32_t styleID) {
    if (item < 0) return false;
    // Writing an item also makes it the shown one, so the old index is kept here and shown again
    // at the end.
    const int shown = object.currentItem;
    rtSetSubrefText(doc, object, item, {text, styleID});
    // Setting an empty text only switches to the item, which is how selectEmbedItem uses it, so
    // the old text has to be deleted in a second step.
    if (text.empty() && rtTextOf(doc, &object).textSize > 0) {
        const EmbedSelectionScope selection(doc);
        rtSelectInSubref(doc, &object, 0, 0);
        rtDeleteText(doc, RtRange{0, doc.textSize});
    }
    if (shown != item) selectEmbedItem(doc, object, shown);
    return true;
}

bool selectEmbedItem(RtDocument& doc, RtSubref& object, int item) {
    // Tested first, because the call below would make a missing item.
    if (!object.items.hasIndex(item)) return false;
    rtSetSubrefText(doc, object, item, {});
    return true;
}

int getEmbedItemIndex(const RtSubref& object) {
    return object.currentItem;
}

void relayoutEmbed(RtDocument& doc, RtSubref& object) {
    rtRefreshSubrefText(doc, object);
}

void relayoutEmbedsRecursive(RtDocument& doc, RtSubref* object) {
    const auto relayout = [&](RtSubref& top) {
        invalidateBelow(doc, top);
        relayoutEmbed(doc, top);
    };
    // Every regenerated field asks for one object, which needs no list of its own.
    if (object) return relayout(*object);
    // The list is copied first, so the loop does not depend on the blocks staying put during a
    // refresh.
    for (RtSubref* top : childrenOf(rtTextOf(doc, nullptr))) relayout(*top);
}

void relayoutCurrentLevel(RtDocument& doc) {
    RtSubref* atCaret = getCurrentEmbedLevel(doc, true);
    if (RtSubref* object = atCaret ? atCaret : doc.currentSubref) relayoutEmbedsRecursive(doc, object);
}

void enterEmbed(RtDocument& doc, RtSubref* object) {
    if (object) rtEnterSubref(doc, *object);
}

// Uses the object only to tell whether anything was entered; pass what enterEmbed got, so that
// null skips both.
void leaveEmbed(RtDocument& doc, const RtSubref* object) {
    if (object) rtLeaveSubref(doc);
}

EmbedSelection saveEmbedSelection(RtDocument& doc) {
    // Pending keystrokes go into the text first, so that the range read next takes them into
    // account.
    rtFlushKeys(doc);
    EmbedSelection saved{.range = rtGetSelection(doc), .anchor = doc.selectAnchor, .insertStyle = doc.insertStyle};
    // IDs, not pointers: an object may be deleted before the place is restored, and a missing ID
    // can then be noticed.
    for (const RtSubref* level : rtSaveSubrefState(doc, false)) saved.levels.push_back(level->item().recordID);
    // Comes last, because it changes the level and the selection just recorded.
    if (doc.currentSubref) rtSelectInSubref(doc, nullptr, 0, 0);
    return saved;
}

void restoreEmbedSelection(RtDocument& doc, const EmbedSelection& saved) {
    RtSubref* level = nullptr;
    for (const std::int32_t id : saved.levels) {
        RtSubref* child = nullptr;
        forEachChild(rtTextOf(doc, level), [&](RtSubref& each) {
            if (!child && each.item().recordID == id) child = &each;
        });
        // With levels 7 and 12 saved and 12 gone, the caret goes to the start of 7, or of the
        // nearest enclosing level that is not pass-through.
        if (!child) {
            while (level && level->isPassThrough()) level = level->parent;
            rtSelectInSubref(doc, level, 0, 0);
            return;
        }
        level = child;
    }
    // Selecting anew would take a shown caret away, and with it the ends of a selection that is being extended.
    if (level != doc.currentSubref || saved.range != rtGetSelection(doc))
        rtSelectInSubref(doc, level, saved.range.begin, saved.range.end);
    // The selection may come back shorter than it was saved: if 5 to 20 is now 5 to 12, an anchor
    // of 20 becomes 12.
    if (const RtRange range = rtGetSelection(doc); !range.empty())
        doc.selectAnchor = std::clamp(saved.anchor, range.begin, range.end);
    // The saved style may have been freed meanwhile; then the document keeps the insert style it
    // has now.
    if (doc.styles.hasIndex(saved.insertStyle) && !doc.styles[saved.insertStyle].isFree())
        doc.insertStyle = saved.insertStyle;
}

bool setEmbedJustification(RtDocument& doc, EmbedJustification justification) {
    if (!doc.currentSubref) return false;
    constexpr std::uint32_t kFlushLeft = 0x10;
    RtSubrefItem& item = doc.currentSubref->item();
    // getEmbedJustification also reads RightAlign, so a leftover flag would report Right after
    // Left was chosen. Left has no flag there: it is the absence of the others.
    rtClearFlag(item.layoutFlags, RtSubrefLayout::RightAlign | kFlushLeft);
    rtSetFlag(item.itemFlags, RtSubrefFlag::CenterLines, justification == EmbedJustification::Center);
    rtSetFlag(item.itemFlags, RtSubrefFlag::RightAlignLines, justification == EmbedJustification::Right);
    relayoutEmbed(doc, *doc.currentSubref);
    return true;
}

std::optional<EmbedJustification> getEmbedJustification(const RtDocument& doc) {
    if (!doc.currentSubref) return std::nullopt;
    const RtSubrefItem& item = doc.currentSubref->item();
    // Center is tested first and wins if an item carries both flags.
    if (item.has(RtSubrefFlag::CenterLines)) return EmbedJustification::Center;
    if (item.has(RtSubrefFlag::RightAlignLines) || (item.layoutFlags & RtSubrefLayout::RightAlign) != 0)
        return EmbedJustification::Right;
    return EmbedJustification::Left;
}

} // namespace quillet
