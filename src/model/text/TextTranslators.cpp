/*
 * Holds the one set of translators in use and forwards a translation to the matching function in
 * it. A function that was not installed counts as an unknown format and fails with `BadStream`.
 */
#include "model/text/TextTranslators.h"

#include "richtext/document/Errors.h"

#include <utility>

namespace quillet {
namespace {

TextTranslators installed;

/// The installed translator, or the failure of an unknown format.
template <class Translator>
const Translator& required(const Translator& translator) {
    // Without this test, calling an empty `std::function` would throw `std::bad_function_call`
    // rather than a `Failure`.
    if (!translator) rtFailure(RtError::BadStream);
    return translator;
}

} // namespace

TextTranslators setTextTranslators(TextTranslators translators) {
    // The whole set is replaced, so a member left empty in the new one is no longer available.
    return std::exchange(installed, std::move(translators));
}

Bytes translateTextToBytes(RtDocument& doc, TextFormat format) {
    return required(installed.toBytes)(doc, format);
}

MString translateTextToString(RtDocument& doc, TextFormat format, bool raisedAsPowers) {
    return required(installed.toString)(doc, format, raisedAsPowers);
}

void importTextBytes(RtDocument& doc, TextFormat format, ByteSpan data) {
    required(installed.fromBytes)(doc, format, data);
}

} // namespace quillet
