/*
 * Carries out selection, undo and insertion for MFormattedText. Questions go through askText,
 * which gives an empty value without a document, and edits through editText, which marks the text
 * dirty before and after. Objects go in by insertObject, which checks the nesting, prepares undo
 * and lays out the current level; the public methods then call refreshLayout for the whole text.
 * Fences around a selection take another way, by copying, changing and pasting it.
 */
#include "embed/EmbedTree.h"
#include "embed/Symbols.h"
#include "embed/equations/Templates.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextDocuments.h"
#include "richtext/control/Messages.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Document.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/selection/Selection.h"
#include "richtext/table/Tables.h"

namespace quillet {
namespace {

constexpr int kDeepestNesting = 9;

/// Runs `insert`, which puts one object in place of the selection, unless equations are nested too deeply there.
template <class Insert>
bool insertObject(MFormattedText& text, Insert insert) {
    const FormattedTextAccess doc{text};
    // A level nested 9 deep still takes an object; one nested 10 deep does not.
    if (!doc || embedNestingDepth(getCurrentEmbedLevel(*doc)) > kDeepestNesting) return false;
    // Undo has to be prepared while the text is still as it was. The refusal above comes first, so
    // that it leaves the undo state alone.
    text.prepareUndo(RtUndoVerb::Insert);
    return editText(text, [&](RtDocument&) {
        insert(*doc);
        relayoutCurrentLevel(*doc);
    });
}

/// Each half of `frame` that is 0 comes from `present`.
DelimiterCode mergedFences(DelimiterCode frame, DelimiterCode present) {
    // Each side is chosen by itself: a frame with only a left fence, merged with a present pair,
    // gives the new left and the old right one.
    const auto either = [&](Fence (*side)(DelimiterCode)) {
        return side(frame) != Fence::None ? side(frame) : side(present);
    };
    return makeDelimiterCode(either(leftFence), either(rightFence));
}

void setFences(RtDocument& doc, RtSubref& object, DelimiterCode fences) {
    setTemplateDecorations(doc, &object, {.delimiters = fences});
    relayoutEmbedsRecursive(doc, &object);
}

/// Gives every selected object the fences, as one undoable paste.
bool frameSelection(MFormattedText& text, RtDocument& doc, DelimiterCode fences) {
    const RtRange range = rtGetSelection(doc);
    const RtDocumentPtr copy = rtCopyRange(doc, range);
    // The fences are set in a scratch text, so the real one changes in a single step, the paste.
    const auto framed = dbNew<MFormattedText>();
    const FormattedTextAccess framedDoc{framed};
    if (!copy || !framedDoc || !framed->insertDocument(*copy)) return false;

    for (RtSubref* object : copyChildEmbeds(*framedDoc)) setFences(*framedDoc, *object, fences);
    const bool pasted = text.pasteContentsOf(framed, true);
    // The paste puts back the same content with other fences, so the old offsets still enclose it.
    // They are restored after a failed paste too.
    rtSetSelection(doc, range.begin, range.end);
    return pasted;
}

} // namespace

TextRange MFormattedText::getSelection() {
    const RtRange range = askText(*this, rtGetSelection);
    return {range.begin, range.end};
}

void MFormattedText::setSelection(std::int32_t start, std::int32_t end, bool redraw) {
    if (const FormattedTextAccess doc{this})
        rtSetSelection(*doc, start, end, 0, rtAttachControl(*doc).drawMode(redraw));
}

void MFormattedText::selectAll(bool redraw) {
    setSelection(0, getTextLength(true), redraw);
}

bool MFormattedText::hasSelection() {
    return !getSelection().isEmpty();
}

bool MFormattedText::isSelectionInTable() {
    return askText(*this, [](RtDocument& doc) {
        const RtRange range = rtGetSelection(doc);
        // Only the ends are looked at: a selection that encloses a whole table, with both ends
        // outside, answers false.
        return rtIsInTable(doc, range.begin) || rtIsInTable(doc, range.end);
    });
}

void MFormattedText::clearSelection() {
    // The test matters because editText marks the text dirty even when the command changes
    // nothing. cut, undo and redo are guarded for the same reason.
    if (hasSelection()) editText(*this, rtmsg::clear);
}

void MFormattedText::prepareUndo(RtUndoVerb verb, const RtDocument* pasted) {
    const FormattedTextAccess doc{this};
    if (!doc) return;
    // None does not prepare anything; it drops the undo that is there.
    if (verb == RtUndoVerb::None) return rtmsg::clearUndo(*doc);
    rtmsg::prepareUndo(*doc, verb, {.source = pasted, .length = 1});
}

void MFormattedText::clearUndo() {
    // Uses the document at hand, and does nothing if there is none.
    if (hasDocument()) rtmsg::clearUndo(*document_);
}

void MFormattedText::undo() {
    if (canUndo()) editText(*this, rtmsg::undo);
}

void MFormattedText::redo() {
    if (canRedo()) editText(*this, rtmsg::redo);
}

bool MFormattedText::canUndo() {
    return askText(*this, rtmsg::canUndo);
}

bool MFormattedText::canRedo() {
    return askText(*this, rtmsg::canRedo);
}

void MFormattedText::insertCharacter(char16_t unit, bool redraw) {
    // No undo is prepared here; a caller that wants it does so first, as insertCharacterFromString
    // does.
    editText(*this, [&](RtDocument& doc) { rtInsertText(doc, {&unit, 1}); });
    if (redraw) refreshLayout();
}

bool MFormattedText::insertCharacterFromString(const MString& symbolName, bool redraw) {
    const FormattedTextAccess doc{this};
    if (!doc) return false;
    // An unknown name inserts nothing and still answers true; false means that there is no
    // document.
    if (const char16_t unit = symbolCodeForName(symbolName)) {
        prepareUndo(RtUndoVerb::Insert);
        insertCharacter(unit, true);
        rtmsg::textChanged(*doc, redraw);
    }
    return true;
}

bool MFormattedText::insertEquationTemplate(TemplateCode code, std::int32_t option, bool redraw) {
    // The qualified name is needed, as this method hides the free function of the same name. Any
    // option above 0 leaves the caret inside the new template.
    const bool inserted = insertObject(
        *this, [&](RtDocument& doc) { quillet::insertEquationTemplate(doc, code, {.stayInside = option > 0}); });
    if (inserted && redraw) refreshLayout();
    return inserted;
}

bool MFormattedText::insertMatrixTemplate(TemplateCode code, int rows, int columns, bool rowLabels, bool columnLabels) {
    const bool inserted = insertObject(*this, [&](RtDocument& doc) {
        insertMatrix(doc, code, {rows, columns, rowLabels, columnLabels});
    });
    if (inserted) refreshLayout();
    return inserted;
}

bool MFormattedText::setEquationFrame(std::uint16_t frame, bool merge) {
    const FormattedTextAccess doc{this};
    if (!doc) return false;
    // Has to happen before anything is inserted, while the decorations found are still those at
    // the present selection.
    if (merge) frame = mergedFences(frame, getTemplateDecorations(*doc).delimiters);
    const auto insertFrame = [&](RtDocument&) {
        // Without a selection, an empty container gets the fences, and the caret stays inside it
        // for typing.
        if (RtSubref* object = quillet::insertEquationTemplate(*doc, TemplateCode::Container, {.stayInside = true}))
            setFences(*doc, *object, frame);
    };
    const bool done = hasSelection() ? frameSelection(*this, *doc, frame) : insertObject(*this, insertFrame);
    if (done) refreshLayout();
    return done;
}

void MFormattedText::refreshLayout() {
    if (const FormattedTextAccess doc{this}) {
        // The change is announced before the layout is run to the end of the text.
        rtmsg::textChanged(*doc);
        rtmsg::layOutToEnd(*doc);
    }
}

std::intptr_t MFormattedText::sendControlMessage(RtMsg message, std::int32_t word) {
    return sendControlMessage(message, word, {});
}

std::intptr_t MFormattedText::sendControlMessage(RtMsg message, std::int32_t word, const RtLong& argument) {
    // askText does not mark the text dirty, unlike editText, and without a document the answer is
    // 0.
    return askText(*this, [&](RtDocument& doc) { return rtSendMessage(doc, message, word, argument); });
}

} // namespace quillet
