#include "model/text/TextClipboard.h"

#include "embed/EmbedTree.h"
#include "model/documents/MDocument.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MExternalFormattedText.h"
#include "model/text/TextDocuments.h"
#include "model/text/TextResources.h"
#include "richtext/control/Scrap.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/document/Document.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"

#include <algorithm>
#include <map>

namespace quillet {
namespace {

TextClipboard* clipboard = nullptr;

/// Runs `command`, which puts the selection on the clipboard, and sends the selection's resources after it.
void copyOut(MFormattedText& text, RtDocument& doc, void (*command)(RtDocument&)) {
    const ClipboardTextScope copying{text};
    const RtDocumentPtr selection = clipboard ? rtCopyRange(doc) : nullptr;
    command(doc);
    if (!selection) return;
    clipboard->refresh();

    const auto target = clipboard->getDocument();
    const auto source = MDocument::documentOf(&text);
    if (!target || !source || target == source) return;
    const auto copied = dbNew<MExternalFormattedText>(*selection);
    NameList names;
    copied->collectResourceNames(names);
    // What an earlier copy left under the same name may come from another file, or be out of date.
    for (const MString& name : names)
        target->getResourceManager()->removeResourceNamed(name, MResourceManager::Removal::Forced);
    copied->copyResourcesOut(source.get(), target.get());
}

/// The references in `range` of the text that is being edited, at any depth.
std::vector<EmbedHandle> referencesInRange(MFormattedText& text, RtDocument& doc, RtRange range) {
    const std::vector<RtAnchor> anchors = rtAnchorsInRange(doc, range);
    std::vector<EmbedHandle> references = resourceReferencesOf(text);
    std::erase_if(references, [&](const EmbedHandle& reference) {
        for (const RtSubref* object = reference.object; object; object = object->parent) {
            if (std::ranges::count(anchors, object, &RtAnchor::subref) > 0) return false;
        }
        return true;
    });
    return references;
}

/// Gives `target` the resources of the references, and points these at what they are called there.
void adoptResources(const std::vector<EmbedHandle>& references, const MResourceManager& source,
                    MResourceManager& target) {
    std::map<MString, MString> ownNames;
    for (const EmbedHandle& reference : references) {
        const MString name = reference.getReferenceName();
        const auto resource = source.findResourceByUniqueName(name);
        if (!resource) continue;
        MString& ownName = ownNames[name];
        if (ownName.isEmpty()) {
            ownName = target.findEquivalent(source, name);
            if (ownName.isEmpty()) ownName = target.importResource(*resource)->getUniqueName();
            target.addUse(ownName);
        }
        if (ownName != name) reference.setReferenceName(ownName);
    }
}

} // namespace

void setTextClipboard(TextClipboard* textClipboard) {
    clipboard = textClipboard;
}

void MFormattedText::cut() {
    if (hasSelection()) editText(*this, [&](RtDocument& doc) { copyOut(*this, doc, rtmsg::cut); });
}

void MFormattedText::copy() {
    if (const FormattedTextAccess doc{this}; hasSelection()) copyOut(*this, *doc, rtmsg::copy);
}

void MFormattedText::paste() {
    if (!canPaste()) return;
    editText(*this, [&](RtDocument& doc) {
        const ClipboardTextScope pasting{*this};
        const RtOffset start = rtGetSelection(doc).begin;
        // The graphics of another program's text are made in this file as they arrive.
        const bool foreign = rtScrapKind() == RtScrapKind::Rtf || rtScrapKind() == RtScrapKind::Picture;
        rtmsg::paste(doc);
        if (foreign) return;

        const auto source = clipboard ? clipboard->getDocument() : nullptr;
        const auto target = MDocument::documentOf(this);
        if (!source || !target || source == target) return;
        const auto references = referencesInRange(*this, doc, {start, std::max(start, rtGetSelection(doc).end)});
        if (!references.empty())
            adoptResources(references, *source->getResourceManager(), *target->getResourceManager());
    });
}

bool MFormattedText::canPaste() {
    return askText(*this, rtmsg::canPaste);
}

} // namespace quillet
