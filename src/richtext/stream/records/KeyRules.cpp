/*
 * Answers whether a document writes a key's record and whether it reads one. Both answers come
 * from one table that holds a separate exclusion for each direction, so the two can differ: with
 * text omitted, Lines are not written but are still accepted when read. A key without a row takes
 * part in both directions.
 */
#include "richtext/stream/records/KeyRules.h"

#include "richtext/document/Document.h"

#include <algorithm>

namespace quillet {
namespace {

/// A key is left out when the document has one of these bits.
struct Exclusion {
    std::uint32_t omit = 0;
    std::uint32_t share = 0;

    // One matching bit on either side is enough. PageArea, for instance, is not read when the
    // document omits only RtOmit::Format, because its reading rule lists that bit beside
    // RtOmit::PageArea.
    [[nodiscard]] bool applies(const RtDocument& doc) const {
        return (doc.saveOmitFlags & omit) != 0 || (doc.shareFlags & share) != 0;
    }
};

struct KeyRule {
    RtKey key;
    Exclusion writing;
    Exclusion reading;
};

// Has every bit set, so a rule that uses it applies as soon as the document borrows anything at
// all.
constexpr std::uint32_t kAnyShare = 0xFFFFFFFF;

// clang-format off
constexpr KeyRule kRules[] = {
    {RtKey::Header,        {0, kAnyShare},                        {}},
    {RtKey::TextBlocks,    {RtOmit::Text},                        {RtOmit::Text}},
    {RtKey::Text,          {RtOmit::Text},                        {RtOmit::Text}},
    {RtKey::Lines,         {RtOmit::Text},                        {}},
    {RtKey::StyleRuns,     {RtOmit::Styles},                      {RtOmit::Styles}},
    {RtKey::ParRuns,       {RtOmit::Paragraphs},                  {RtOmit::Paragraphs}},
    {RtKey::Styles,        {RtOmit::Styles, kAnyShare},           {RtOmit::Styles, RtShare::Lists}},
    {RtKey::Paragraphs,    {RtOmit::Paragraphs, kAnyShare},       {RtOmit::Paragraphs, RtShare::Lists}},
    {RtKey::Fonts,         {RtOmit::Styles, kAnyShare},           {RtOmit::Styles, RtShare::Lists}},
    {RtKey::VisibleArea,   {0, RtShare::VisibleArea},             {0, RtShare::VisibleArea}},
    {RtKey::PageArea,      {RtOmit::PageArea, RtShare::PageArea}, {RtOmit::PageArea | RtOmit::Format, RtShare::PageArea}},
    {RtKey::ExclusionArea, {0, RtShare::ExclusionArea},           {0, RtShare::ExclusionArea}},
    {RtKey::Format,        {RtOmit::Format, kAnyShare},           {RtOmit::Format}},
    {RtKey::PageAreaRefs,  {RtOmit::PageArea},                    {RtOmit::PageArea}},
    {RtKey::NamedStyles,   {RtOmit::NamedStyles, kAnyShare},      {RtOmit::NamedStyles, RtShare::Lists}},
};
// clang-format on

KeyRule ruleFor(RtKey key) {
    // The fallback has two empty exclusions, whose zero masks match no document.
    const auto rule = std::ranges::find(kRules, key, &KeyRule::key);
    return rule == std::end(kRules) ? KeyRule{key, {}, {}} : *rule;
}

} // namespace

bool rtWritesKey(const RtDocument& doc, RtKey key) {
    return !ruleFor(key).writing.applies(doc);
}

bool rtReadsKey(const RtDocument& doc, RtKey key) {
    // This depends on flags2, which the table's masks do not cover.
    if (key == RtKey::VisibleArea && doc.has2(RtFlags2::KeepVisibleArea)) return false;
    return !ruleFor(key).reading.applies(doc);
}

} // namespace quillet
