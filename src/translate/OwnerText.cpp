/*
 * Finds or makes the text object through which translators reach a document's graphics.
 */
#include "translate/OwnerText.h"

#include "model/text/MExternalFormattedText.h"
#include "model/text/TextEngine.h"

namespace quillet {
namespace {

// Without an owner the text is returned with its store unset.
MRefPtr<MFormattedText> inFileOf(const MFormattedText* owner, MRefPtr<MFormattedText> text) {
    if (owner) text->setStore(owner->getStore());
    return text;
}

} // namespace

MRefPtr<MFormattedText> getOwnerText(RtDocument& doc) {
    MFormattedText* owner = getDocumentText(doc);
    // The owner may hold another document than this one, so identity is checked before it is
    // returned.
    if (owner && owner->hasDocument() && FormattedTextAccess{*owner}.get() == &doc) return owner;
    return inFileOf(owner, dbNew<MExternalFormattedText>(doc));
}

MRefPtr<MFormattedText> newScratchTextFor(RtDocument& doc) {
    return inFileOf(getDocumentText(doc), dbNew<MFormattedText>());
}

} // namespace quillet
