/*
 * Settles which text object fills a place in a question or other owner, and creates or refills it.
 * None of these functions changes the owner's link: the caller has to store what it gets back.
 */
#include "model/question/TextLinks.h"

#include "model/documents/MDocument.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbStore.h"

namespace quillet {

MRefPtr<MFormattedText> successorText(CDbPersist& owner, MRefPtr<MFormattedText> current,
                                      MRefPtr<MFormattedText> given) {
    if (!given) {
        if (current && current->isStored()) current->getStore()->removeObject(*current);
        return nullptr;
    }
    // The second test keeps an unstored text that is set again from being copied onto itself.
    if (given->isStored() || given == current) return given;
    if (!current) current = newTextBeside(owner);
    current->copyFrom(given);
    return current;
}

MRefPtr<MFormattedText> newTextBeside(CDbPersist& owner) {
    const auto text = dbNew<MFormattedText>();
    // An owner that is in no store yet gets a text that is in none either.
    if (CDbStore* store = owner.getStore()) store->addObject(*text);
    return text;
}

MRefPtr<MFormattedText> textInPlaceOfMissing(CDbPersist& owner) {
    const CDbStore* store = owner.getStore();
    return store && !store->isReadOnly() ? newTextBeside(owner) : dbNew<MFormattedText>();
}

MRefPtr<MFormattedText> copyTextInto(MDocument& target, MFormattedText& text, MDocument* source,
                                     MRefPtr<MFormattedText> reused) {
    // Clearing comes before reading, so the reused text must not be the source itself. It remains
    // the same object, and links to it stay good.
    if (reused)
        reused->clear();
    else
        reused = target.newFormattedText();
    reused->copyFromDocument(text, source, &target);
    return reused;
}

MRefPtr<MFormattedText> unlessEmpty(MRefPtr<MFormattedText> text) {
    return text && text->getTextLength() > 0 ? text : nullptr;
}

} // namespace quillet
