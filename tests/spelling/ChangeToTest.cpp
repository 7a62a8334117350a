/*
 * Checks how a list of suggestions becomes one proposed change: closestFirst reorders the list,
 * and proposedChange returns either its first name or the word as typed. The choice for a
 * capitalised word hangs on whether it starts a sentence, the question that startsSentence answers
 * from the text around it.
 */
#include "spelling/ChangeTo.h"

#include <gmock/gmock.h>

namespace quillet::spelling {
namespace {

TEST(ChangeToTest, AWordWithTheSameLettersComesFirstAndTheRestKeepTheirOrder) {
    // Meter and Metre share the same five letters, so Meter moves from third place to first. Mere
    // lacks the t, Metro has an o and Mitre an i, so these stay in the order given.
    EXPECT_THAT(closestFirst(u"Metre", {u"Mere", u"Metro", u"Meter", u"Mitre"}),
                testing::ElementsAre(u"Meter", u"Mere", u"Metro", u"Mitre"));
    EXPECT_THAT(closestFirst(u"teh", {u"the", u"ten"}), testing::ElementsAre(u"the", u"ten"));
}

TEST(ChangeToTest, ANameInsideASentenceIsProposedAsTyped) {
    const std::vector<MString> names{u"Andes", u"Andres"};
    const struct {
        const char16_t* word;
        bool startsSentence;
        const char16_t* proposed;
    } cases[] = {
        {u"Anders", false, u"Anders"}, // a name inside a sentence
        {u"Anders", true, u"Andes"},
        {u"anders", false, u"Andes"},
        {u"ANDERS", false, u"Andes"},
        {u"d'Anders", false, u"d'Anders"}, // a name behind an elided particle
        {u"O\u2019Anders", false, u"O\u2019Anders"},
        {u"d'anders", false, u"Andes"},
        {u"isn't", false, u"Andes"}, // a contraction
    };
    for (const auto& each : cases)
        EXPECT_EQ(proposedChange(each.word, names, each.startsSentence), each.proposed) << MString{each.word}.toUtf8();
    // With no names to offer, the typed word comes back, even at the start of a sentence.
    EXPECT_EQ(proposedChange(u"Qzx", {}, true), u"Qzx");
}

TEST(ChangeToTest, ASentenceStartsAfterAStopOrAtTheStartOfTheText) {
    const MString text = u"Metre by metre. \u201CAnders ran?\u201D he asked: (Oslo)";
    for (const auto& [word, starts] : std::initializer_list<std::pair<const char16_t*, bool>>{
             {u"Metre", true}, {u"metre", false}, {u"Anders", true}, {u"he", false}, {u"Oslo", false}})
        EXPECT_EQ(startsSentence(text, text.find(MString{word})), starts) << MString{word}.toUtf8();
}

} // namespace
} // namespace quillet::spelling
