/*
 * Steps through one text and the objects nested in it, by word or by occurrence of a pattern, and
 * can replace what it stands on. The position is a path of object numbers plus a range within the
 * object they lead to. Both searches go on from the end of that range and, when an object is
 * exhausted, let `enterNextObject` move the path. `select` copies the position to the text's
 * selection, on which replacing and measuring rely. Once the path runs out, both searches fail
 * until `reset`.
 */
#include "model/words/TextWordCursor.h"

#include "embed/Conversions.h"
#include "embed/EmbedTree.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/subdoc/Anchors.h"

namespace quillet {
namespace {

/// Null when `object` (null: the main text) has fewer.
RtSubref* childOf(RtDocument& doc, RtSubref* object, std::int32_t number) {
    // Numbers count within one level, so the parent has to be entered before asking.
    const RtTextScope level{doc, object};
    return rtGetNthSubref(doc, number);
}

bool isGraphic(const RtSubref* object) {
    return getEmbedType(object) == TemplateCode::Graphic;
}

/// Whether the object, or one that holds it, shows a variable's value, which its formula draws anew.
bool isInsideValue(const RtSubref* object) {
    for (; object; object = object->parent)
        if (getEmbedType(object) == TemplateCode::CalcField) return true;
    return false;
}

bool isWholeWord(RtDocument& doc, TextRange range) {
    return rtFindWord(doc, range.start).begin == range.start && rtFindWord(doc, range.end, true).end == range.end;
}

} // namespace

TextWordCursor::~TextWordCursor() {
    endFlatten();
}

void TextWordCursor::setText(MRefPtr<MFormattedText> text) {
    // The text being left gets its selection back at the start. A flattened one is not reset,
    // since releasing its hold throws its changes away.
    if (!flattened_) reset();
    // Has to come before `text_` changes, because the hold belongs to the old text.
    endFlatten();
    text_ = std::move(text);
    reset();
}

void TextWordCursor::reset() {
    path_.clear();
    range_ = {};
    finished_ = false;
    if (!text_ || !text_->hasDocument()) return;
    // An empty text keeps the style in which it will be typed.
    if (const FormattedTextAccess doc{text_}; doc && text_->getTextLength() > 0) select(*doc);
}

void TextWordCursor::flattenForReading(bool flatten) {
    if (!flatten || flattened_) return;
    const FormattedTextAccess doc{text_};
    // A text without objects has nothing to dissolve and needs no hold. Without a hold the text is
    // left as it is, since the dissolving could not be undone.
    if (!doc || !childOf(*doc, nullptr, 1) || !text_->holdTemporarily()) return;
    flattened_ = true;
    dissolveEmbeds(*doc);
    // Dissolving changes offsets and objects, so the old path and range no longer fit.
    reset();
}

void TextWordCursor::endFlatten() {
    // The flag is cleared as it is read, so a second call does nothing.
    if (std::exchange(flattened_, false)) text_->releaseTemporaryHold();
}

/// Null in the main text, and when an edit has taken the object away.
RtSubref* TextWordCursor::currentObject(RtDocument& doc) const {
    RtSubref* object = nullptr;
    for (const std::int32_t number : path_) {
        object = childOf(doc, object, number);
        if (!object) break;
    }
    return object;
}

bool TextWordCursor::enterNextObject(RtDocument& doc, Graphics graphics) {
    range_ = {};
    // Tries the first child, then siblings, then goes back up. With two equations, the first
    // holding one object, the path runs {1}, {1, 1}, {2}; in between, numbers with no object, such
    // as {1, 1, 1} and {1, 2}, are popped and the level above is counted on. When {3} is popped
    // the path is empty and the walk is over.
    path_.push_back(1);
    while (!path_.empty()) {
        if (const RtSubref* object = currentObject(doc)) {
            // An object that is not accepted is stepped over together with what it holds, since
            // the path moves to its sibling without going down.
            if (!isResourceCode(getEmbedType(object)) || (graphics == Graphics::Enter && isGraphic(object)))
                return true;
        } else {
            path_.pop_back();
        }
        if (!path_.empty()) ++path_.back();
    }
    finished_ = true;
    return false;
}

void TextWordCursor::select(RtDocument& doc) const {
    RtSubref* object = currentObject(doc);
    if (!isGraphic(object)) return rtSelectInSubref(doc, object, range_.start, range_.end);
    // A graphic's range counts in its name, not in the text, so what is selected is the one unit
    // that anchors it in the level above.
    const RtOffset anchor = findEmbedOffset(doc, *object);
    rtSelectInSubref(doc, object->parent, anchor, anchor + 1);
}

bool TextWordCursor::nextWord() {
    const FormattedTextAccess doc{finished_ ? nullptr : text_};
    if (!doc) return false;
    do {
        RtSubref* object = currentObject(*doc);
        const RtOffset from = range_.end;
        // Here `continue` goes to the loop's condition, so a missing object, a graphic or an
        // exhausted text leads on to `enterNextObject`.
        if ((!object && !path_.empty()) || isGraphic(object) || from >= rtTextOf(*doc, object).textSize) continue;
        {
            const RtTextScope level{*doc, object};
            const RtRange word = rtFindWord(*doc, from + 1);
            // If `from` is 3 and the word found is {4, 9}, the range is the gap {3, 4}, and the
            // next call starts at 4. The `max` moves the cursor by at least one character, without
            // which the walk could stand still.
            range_ = word.begin > from ? TextRange{from, word.begin} : TextRange{from, std::max(word.end, from + 1)};
        }
        select(*doc);
        return true;
    } while (enterNextObject(*doc, Graphics::Skip));
    return false;
}

bool TextWordCursor::nextWord(MString& word) {
    word.clear();
    while (word.isEmpty() && nextWord()) word = getWord();
    return !word.isEmpty();
}

MString TextWordCursor::getWord() const {
    const FormattedTextAccess doc{text_};
    if (!doc) return {};
    const RtTextScope level{*doc, currentObject(*doc)};
    std::u16string word = rtGetText(*doc, {range_.start, range_.end});
    if (word == u"[]") return {};
    std::erase_if(word,
                  [](char16_t unit) { return std::u16string_view{u" \a\n\r\t"}.find(unit) != std::u16string::npos; });
    return word;
}

bool TextWordCursor::findNext(const MString& pattern, bool exact) {
    const FormattedTextAccess doc{finished_ ? nullptr : text_};
    if (!doc) return false;
    while (!findInCurrentObject(*doc, pattern, exact && path_.empty())) {
        if (!enterNextObject(*doc, Graphics::Enter)) return false;
    }
    select(*doc);
    return true;
}

bool TextWordCursor::findInCurrentObject(RtDocument& doc, const MString& pattern, bool exact) {
    RtSubref* object = currentObject(doc);
    // The object is gone. Going on would search the main text in its place, as null stands for
    // that too.
    if (!object && !path_.empty()) return false;
    const MString graphicName =
        isGraphic(object) ? EmbedHandle{FormattedTextAccess{text_}, object}.resolve().getFileSafeName() : MString{};

    const RtTextScope level{doc, object};
    const MString content = isGraphic(object) ? graphicName : MString{rtGetText(doc)};
    // Starting at the end of the range leaves the last match behind. After a hit that is not a
    // whole word, the search resumes one character on, so an overlapping occurrence is still
    // considered.
    for (int from = range_.end;; ++from) {
        from = content.find(pattern, from, exact ? Case::Exact : Case::Ignore);
        if (from < 0) return false;
        const TextRange match{from, from + pattern.length()};
        if (exact && !isWholeWord(doc, match)) continue;
        range_ = match;
        return true;
    }
}

bool TextWordCursor::canReplaceWord() const {
    const FormattedTextAccess doc{text_};
    if (!doc || range_.isEmpty()) return false;
    const RtSubref* object = currentObject(*doc);
    // The last test tells the main text from an object that an edit has taken away; both give
    // null.
    return !isGraphic(object) && !isInsideValue(object) && (object || path_.empty());
}

bool TextWordCursor::replaceWord(const MString& replacement) {
    if (!canReplaceWord()) return false;
    const FormattedTextAccess doc{text_};
    select(*doc);
    // Typed behind the word before that goes, the replacement takes on its style.
    text_->setSelection(range_.end, range_.end);
    text_->insertPlainText(replacement);
    select(*doc);
    text_->clearSelection();
    // With the range {4, 7} and the replacement "house", the new word is typed at 7 to 12 and
    // moves to 4 to 9 when the old one goes. The range {4, 9} makes the next search start behind
    // it, so the replacement is not searched again.
    range_.end = range_.start + replacement.length();
    return true;
}

gfx::Point TextWordCursor::getWordLocation(std::int32_t width) const {
    const FormattedTextAccess doc{text_};
    if (!doc) return {};
    // Measuring lays the text out at another width, so its own is kept here and put back
    // afterwards. The selection stays on the current range.
    const std::int32_t ownWidth = rtGetAreaBounds(*doc).page.width();
    text_->setLayoutWidth(width);
    select(*doc);
    const gfx::Point corner = rtGetRangeBounds(*doc, std::nullopt).rect.bottomRight();
    text_->setLayoutWidth(ownWidth);
    return corner;
}

} // namespace quillet
