/*
 * Puts words through SpellDictionarySet and checks the verdicts, suggestions, completions and
 * learned words that come back. The fixture opens one set over the shipped lexicon on first use
 * and keeps it for the rest of the test, with the user dictionary in the fixture's folder. Learned
 * words go to that file while skipped words stay with the set, so a test can drop the set and open
 * it anew to tell the two apart. Tests that need a small, missing or damaged lexicon build a set
 * of their own.
 */
#include "model/words/TextWordCursor.h"
#include "platform/os/FileSystem.h"
#include "spelling/SpellDictionarySet.h"
#include "spelling/lexicon/LexiconDictionary.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/SpellingFixture.h"

#include <gtest/gtest.h>

namespace quillet::spelling {
namespace {

/// A page of a school textbook, with plurals, possessives, figures and typographic quotation marks.
constexpr const char16_t* kProse =
    u"The Water Cycle\r"
    u"Every day, the sun warms the oceans, lakes and rivers of our planet. Some of that water turns into vapor "
    u"and rises into the air. As the vapor climbs, it cools and "
    u"gathers into tiny droplets that form clouds. When the droplets grow heavy enough, they fall back to the "
    u"ground as rain, snow, sleet or hail. Scientists call this journey the water cycle, and it has been going on "
    u"for millions of years.\r"
    u"A teacher’s notes often begin with a simple question: where does the rain go after it falls? Some of it "
    u"soaks into the soil, where plants’ roots drink it up. Some of it runs downhill in streams until it reaches "
    u"a river, and the river carries it back to the sea. A little of it is frozen in glaciers for hundreds of "
    u"years before it melts again. The students' answers in our class were surprisingly thoughtful.\r"
    u"During the experiment, each group filled a clear plastic bowl with 250 milliliters of warm water, covered "
    u"it tightly with wrap and placed an ice cube on top. After twenty minutes, small drops had formed under the "
    u"wrap and were falling back into the bowl. “It’s raining inside!” shouted one of the younger children. "
    u"Everyone laughed, but she was right: the bowl was a model of the whole cycle, with evaporation, "
    u"condensation and precipitation happening in a space no bigger than a lunchbox.\r"
    u"Plants play their part as well. Their leaves release water into the air through tiny openings, a process "
    u"called transpiration. On a hot afternoon in July, a single large oak tree can give off more than 100 "
    u"gallons. Without these invisible rivers in the sky, many regions would be far drier than they are today, "
    u"and farmers couldn't grow the crops we depend on. Isn't it remarkable that the glass of water you drink "
    u"this morning may once have fallen on a dinosaur's back?\r"
    u"Questions for review: Explain why the droplets grew heavier. Describe two ways in which water returns to "
    u"the ocean. What would happen to the cycle if the sun's energy suddenly became weaker? Write your answers in "
    u"complete sentences, and check your spelling before you hand them in.";

struct DictionarySetTest : test::ModelFixture {
    // Opens the set at the first call and hands out the same one afterwards; after set.reset() the
    // next call builds a new set over the same userdict file. A failed opening is recorded by
    // EXPECT and the set is returned all the same, since ASSERT can't be used in a function that
    // returns a value.
    SpellDictionarySet& shipped() {
        if (!set) {
            set = std::make_unique<SpellDictionarySet>(SpellDictionarySet::shippedLexiconPath(), folder / "userdict");
            EXPECT_EQ(set->open(), SpellDictionarySet::Failure::None);
        }
        return *set;
    }
    // Gathers the words in text order, repeats included. Whatever is not Accepted counts, so a
    // lexicon that can't be read shows up here as well as a misspelling.
    std::vector<MString> rejectedIn(const MString& text) {
        std::vector<MString> rejected;
        TextWordCursor cursor{dbNew<MFormattedText>(text)};
        for (MString word; cursor.nextWord(word);)
            if (shipped().checkWord(word) != SpellDictionarySet::Verdict::Accepted) rejected.push_back(word);
        return rejected;
    }

    std::unique_ptr<SpellDictionarySet> set;
};

TEST_F(DictionarySetTest, APageOfOrdinaryProsePasses) {
    // Comparing with an empty list, rather than counting, makes a failure print the words that
    // were turned down.
    EXPECT_EQ(rejectedIn(kProse), std::vector<MString>{});
}

// Capitals and brackets decide: NaCl passes and nacl does not, Mg(OH)2 passes and Mgoh does not. A
// unit may be a quotient with a figure, as kg/m3, but one letter too many, as in Kgg, makes it a
// misspelling.
TEST_F(DictionarySetTest, ChemicalFormulasAndUnitsPassAndMisspellingsAmongThemDoNot) {
    EXPECT_EQ(rejectedIn(u"Dissolve 5.85 g of NaCl in 250 mL of water; then heat CaCO3 to give CaO and CO2. "
                         u"Fe2O3, H2SO4, KMnO4, NH4Cl, C6H12O6 and Mg(OH)2 react at 101.3 kPa, 298 K and 25 °C. "
                         u"The density is 1.2 g/cm3 or 1200 kg/m3, the rate 3.0 mol/L per s, the energy 45 kJ/mol, "
                         u"the pressure 760 mmHg, a wavelength 450 nm, a current 20 mA and a dose 5 mg."),
              std::vector<MString>{});
    // What is no formula and no unit is still a word to spell: a lower-case formula, a symbol that no element
    // has, and words that only begin like one.
    for (const MString misspelt : {u"nacl", u"NaXl", u"Jo2", u"NaClx", u"Mgoh", u"Kgg", u"watr"})
        EXPECT_EQ(shipped().checkWord(misspelt), SpellDictionarySet::Verdict::Rejected) << misspelt.toUtf8();
}

TEST_F(DictionarySetTest, AMisspeltWordIsRejectedAndTheRightOneOfferedFirst) {
    EXPECT_EQ(rejectedIn(u"We Recieve teh"), (std::vector<MString>{u"Recieve", u"teh"}));
    ASSERT_EQ(shipped().checkWord(u"Recieve"), SpellDictionarySet::Verdict::Rejected);
    const auto suggestions = shipped().suggest(u"Recieve");
    // Stops the test here if nothing is offered, because front() on an empty vector is undefined.
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front(), u"Receive");
    EXPECT_LE(suggestions.size(), 10u);
    ASSERT_EQ(shipped().checkWord(u"HELO"), SpellDictionarySet::Verdict::Rejected);
    // Suggestions take on the case of the typed word: Recieve brings Receive, and HELO brings
    // HELLO.
    const auto capitals = shipped().suggest(u"HELO");
    ASSERT_FALSE(capitals.empty());
    EXPECT_EQ(capitals.front(), u"HELLO");
}

// A filter of this kind can say yes to a word that was never put in, so acceptance has to rest on
// the word itself. Mumber and GOST check that the lowered forms of capitalised words go the same
// way.
TEST_F(DictionarySetTest, AMisspellingThatTheListHoldsInNoFormIsRejected) {
    // Each shares the filter's bits with words of the list, such as "number" and "lumber" for "mumber".
    for (const MString misspelt : {u"mumber", u"xour", u"gost", u"rediculous", u"seaching", u"Mumber", u"GOST"})
        EXPECT_EQ(shipped().checkWord(misspelt), SpellDictionarySet::Verdict::Rejected) << misspelt.toUtf8();
}

TEST_F(DictionarySetTest, AWordThatTheListSpellsWithAccentsPassesWithoutThem) {
    for (const MString plain : {u"cafe", u"cliche", u"fiance", u"fiancee", u"jalapeno", u"matinee", u"attaches",
                                u"Bogota", u"naivete", u"Cafe", u"CLICHE", u"café", u"jalapeño"})
        EXPECT_EQ(shipped().checkWord(plain), SpellDictionarySet::Verdict::Accepted) << plain.toUtf8();
    // Only the accent is forgiven: a doubled letter is still a misspelling.
    EXPECT_EQ(shipped().checkWord(u"cafee"), SpellDictionarySet::Verdict::Rejected);
}

TEST_F(DictionarySetTest, TheSuggestionsAreTheEnginesInItsOrder) {
    // One letter off a short word: deleting, then replacing, then splitting, each as the engine finds it.
    SpellDictionarySet small{test::writeLexicon(folder / "small", {"at", "ca", "cart", "cat", "coat"}),
                             folder / "userdict"};
    ASSERT_EQ(small.open(), SpellDictionarySet::Failure::None);
    ASSERT_EQ(small.checkWord(u"Caat"), SpellDictionarySet::Verdict::Rejected);
    // Caat without one a is Cat; with its first a replaced it is Coat, with its second Cart; split
    // in the middle it is Ca at. Sorting the answers would put Cart before Cat, so this order must
    // survive on the way out. The capital goes to the first letter alone, which is why the second
    // half of the split stays "at".
    EXPECT_EQ(small.suggest(u"Caat"), (std::vector<MString>{u"Cat", u"Coat", u"Cart", u"Ca at"}));
}

TEST_F(DictionarySetTest, EverySuggestionIsSpeltOutInTheLexicon) {
    // A second reader on the same file, so that suggestions are checked against the lexicon itself
    // and not by the set that made them.
    LexiconDictionary lexicon{15, SpellDictionarySet::shippedLexiconPath()};
    for (const MString misspelt : {u"freind", u"wierd", u"becuase", u"definately", u"atest"}) {
        ASSERT_EQ(shipped().checkWord(misspelt), SpellDictionarySet::Verdict::Rejected) << misspelt.toUtf8();
        const auto suggestions = shipped().suggest(misspelt);
        EXPECT_FALSE(suggestions.empty()) << misspelt.toUtf8();
        for (const MString& suggestion : suggestions) {
            std::string parts = suggestion.getCString();
            // A suggestion may be two words, and each part must be listed. For "at all" the first
            // blank is at 2, so "at" is sought; start becomes 3, no blank follows, end is clamped
            // to the size 6 and "all" is sought; start is then 7 and the loop ends. Because start
            // may equal the size, a trailing blank would leave an empty part to be sought too.
            for (std::size_t start = 0, end = 0; start <= parts.size(); start = end + 1) {
                end = std::min(parts.find(' ', start), parts.size());
                EXPECT_EQ(lexicon.seek(parts.substr(start, end - start)), 1) << suggestion.toUtf8();
            }
        }
    }
}

TEST_F(DictionarySetTest, PunctuationAndFiguresNeedNoDictionary) {
    SpellDictionarySet none{folder / "missing", folder / "userdict"};
    EXPECT_EQ(none.open(), SpellDictionarySet::Failure::Lexicon);
    // The set still answers after its lexicon failed to open: text without a letter passes with
    // nothing to look it up in, whereas the single letter below is rejected.
    for (const MString word : {u",", u"-", u"?", u"“", u"”.", u"3.5", u"(1)", u"$20"})
        EXPECT_EQ(none.checkWord(word), SpellDictionarySet::Verdict::Accepted) << word.toUtf8();
    EXPECT_EQ(none.checkWord(u"a"), SpellDictionarySet::Verdict::Rejected);
}

TEST_F(DictionarySetTest, LearnedWordsAreWrittenLowerCasedAndLastBeyondTheSet) {
    EXPECT_EQ(shipped().checkWord(u"Quilletish"), SpellDictionarySet::Verdict::Rejected);
    EXPECT_EQ(shipped().learnWord(u"Quilletish"), 0);
    EXPECT_EQ(shipped().checkWord(u"quilletish"), SpellDictionarySet::Verdict::Accepted);
    // The file is read while the set is still open, so learnWord must have written the word by the
    // time it returns. It holds a heading line, then the word in lower case on its own line.
    EXPECT_EQ(std::string{asText(os::readFile(folder / "userdict"))}, "#UserDictionary\nquilletish\n");

    EXPECT_EQ(shipped().skipWord(u"Zorbly"), 0);
    EXPECT_EQ(shipped().checkWord(u"zorbly"), SpellDictionarySet::Verdict::Accepted);
    // Closes the set; the next shipped() reads userdict afresh. The learned word is found there
    // again, in any case, and the skipped one is gone.
    set.reset();
    EXPECT_EQ(shipped().checkWord(u"QUILLETISH"), SpellDictionarySet::Verdict::Accepted);
    EXPECT_EQ(shipped().checkWord(u"Zorbly"), SpellDictionarySet::Verdict::Rejected);
}

TEST_F(DictionarySetTest, WordsOfOtherScriptsAreNeitherRejectedNorLearned) {
    for (const MString word : {u"שלום", u"Русский", u"日本語", u"αβγ"})
        EXPECT_EQ(shipped().checkWord(word), SpellDictionarySet::Verdict::Accepted) << word.toUtf8();
    // The call reports success although nothing is stored; the last check of this test finds the
    // heading alone in the file.
    EXPECT_EQ(shipped().learnWord(u"עולם"), 0);
    EXPECT_EQ(shipped().checkWord(u"café"), SpellDictionarySet::Verdict::Accepted);
    EXPECT_EQ(shipped().checkWord(u"cafx"), SpellDictionarySet::Verdict::Rejected);
    // Learned, the word would have been written as four stand-ins that match any word of four such letters.
    EXPECT_EQ(std::string{asText(os::readFile(folder / "userdict"))}, "#UserDictionary\n");
}

TEST_F(DictionarySetTest, AWordIsTakenByItsFirstThirtyNineCharacters) {
    const MString stem = u"antidisestablishmentarianism";
    ASSERT_EQ(shipped().checkWord(stem), SpellDictionarySet::Verdict::Accepted);
    // The alphabet and the thirteen letters up to m make 26 + 13 = 39 characters. What follows,
    // NOPQRS here and XYZ in the check, lies past the limit and is not compared. The stem above
    // has 28 letters and so is taken whole.
    EXPECT_EQ(shipped().learnWord(u"abcdefghijklmnopqrstuvwxyzabcdefghijklmNOPQRS"), 0);
    EXPECT_EQ(shipped().checkWord(u"abcdefghijklmnopqrstuvwxyzabcdefghijklmXYZ"),
              SpellDictionarySet::Verdict::Accepted);
}

TEST_F(DictionarySetTest, CompletionsBeginWithTheTypedWord) {
    // The completions come back capitalised though "colo" is passed in lower case, so the capital
    // comes from the word checked last. Without this call the expectation below has nothing to
    // rest on.
    shipped().checkWord(u"Colo");
    const auto completions = shipped().complete(u"colo");
    // Fixing the number first keeps the loop below from passing on an empty list.
    ASSERT_EQ(completions.size(), 10u);
    for (const MString& word : completions) EXPECT_TRUE(word.startsWith(u"Colo")) << word.toUtf8();
}

TEST_F(DictionarySetTest, AFailureToLearnAWordIsReported) {
    // Opens the set before the disk begins to fail, so that the failure falls on learning the word
    // and not on opening.
    shipped();
    test::FailingDisk disk{test::fillDiskAtWrite(1)};
    EXPECT_LT(shipped().learnWord(u"quilletish"), 0);
    EXPECT_EQ(shipped().failure(), SpellDictionarySet::Failure::UserDictionary);
}

TEST_F(DictionarySetTest, AnUnreadableLexiconFailsTheCheckInsteadOfPassingTheWord) {
    Bytes bytes = lexicon::LexiconWriter{test::manyWords(3000)}.bytes();
    // The blocks fill the end of the file at 2048 bytes apiece, so the size less all the blocks is
    // where the first one starts. With 3 blocks in 10000 bytes that would be 10000 - 6144 = 3856.
    const std::size_t firstBlock = bytes.size() - 2048 * lexicon::LexiconWriter{test::manyWords(3000)}.blockCount();
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(firstBlock) + 1,
              bytes.begin() + static_cast<std::ptrdiff_t>(firstBlock) + 200, std::uint8_t{0x11});
    os::writeFile(folder / "damaged", bytes);
    SpellDictionarySet damaged{folder / "damaged", folder / "userdict"};
    // Opening succeeds because the damage lies inside a block; it comes to light when a word makes
    // the set read that block.
    ASSERT_EQ(damaged.open(), SpellDictionarySet::Failure::None);
    // Failed is a verdict of its own, so a caller can tell an unreadable list from a word that is
    // spelt wrong.
    EXPECT_EQ(damaged.checkWord(u"w100000"), SpellDictionarySet::Verdict::Failed);
    EXPECT_EQ(damaged.failure(), SpellDictionarySet::Failure::Lexicon);
}

} // namespace
} // namespace quillet::spelling
