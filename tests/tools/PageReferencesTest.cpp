/*
 * Checks how page references are written to text lines, read back, shifted by an offset, and how
 * descriptors are filled from chapter and section names. The fixture builds a small testbank; the
 * import cases edit the exported lines by index and pass them back through two callbacks whose
 * calls are logged. Later assertions in a case rely on what earlier imports left in the testbank,
 * so their order matters.
 */
#include "tools/pagerefs/PageReferences.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "tools/descriptors/CInsertDescriptor.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Rename = PageReferenceImportUser::Rename;

class PageReferencesTest : public ModelFixture {
protected:
    // Parts holds two questions with different pages, so a case can tell whether the first one's
    // page speaks for the section. Energy has no page at all, which gives the EMPTY entry.
    PageReferencesTest() {
        bank.chapter("Cells").section("Parts");
        bank.add({.text = "Nucleus?", .pageReference = "p. 12"});
        bank.add({.text = "Wall?", .pageReference = "p. 13"});
        bank.section("Energy");
        bank.add({.text = "Sugar?"});
        bank.chapter("Plants").section("Leaves");
        bank.add({.text = "Green?", .pageReference = "40-41"});
    }

    static NodeList nodes(std::initializer_list<MRefPtr<MNode>> list) {
        NodeList result;
        for (const auto& node : list) result.add(node);
        return result;
    }

    // Walks the whole testbank in tree order, so the result lines up with the order in which the
    // constructor adds questions.
    std::vector<MString> pages() const {
        std::vector<MString> references;
        NodeList questions;
        bank.node()->collectContentNodes(questions);
        for (const auto& node : questions) references.push_back(node->getQuestion()->getPageReference());
        return references;
    }

    // Gives every rename question the same answer and logs both callbacks in UTF-8. The logs build
    // up over a test, so a later check sees the messages of all its imports together.
    bool import(const std::vector<MString>& lines, const NodeList& selection, Rename rename = Rename::No) {
        const PageReferenceImportUser user{.askRename =
                                               [&, rename](const MString& question) {
                                                   asked.push_back(question.toUtf8());
                                                   return rename;
                                               },
                                           .tell = [&](const MString& message) { told.push_back(message.toUtf8()); }};
        return importPageReferences(*bank.book, lines, selection, user);
    }

    TestBank bank{pathOf("Biology.BOK"), "BIO"};
    std::vector<std::string> asked, told;
};

TEST_F(PageReferencesTest, TheFileListsEachSectionWithItsFirstQuestionsPage) {
    const auto lines = pageReferenceLines(*bank.book);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], bank.book->getShortName());
    EXPECT_EQ(lines[1], "2 Chapters");
    // Entries start at index 3, after the heading lines. Index 5 is therefore section 1.1, index 6
    // is 1.2 and index 9 is 2.1, which the import cases depend on when they edit lines.
    const std::vector<MString> entries(lines.begin() + 3, lines.end());
    EXPECT_THAT(entries, ElementsAre("", "1 \"Cells\"", "  1.1 \"Parts\" <PAGEREF=\"p. 12\"/>",
                                     "  1.2 \"Energy\" <PAGEREF=\"EMPTY\"/>", "", "2 \"Plants\"",
                                     "  2.1 \"Leaves\" <PAGEREF=\"40-41\"/>"));
}

TEST_F(PageReferencesTest, AnEditedFileComesBackIntoTheSelectionAndAnotherTestbanksIsRefused) {
    auto lines = pageReferenceLines(*bank.book);
    lines[5].replace("p. 12", "p. 112");
    lines[6].replace("EMPTY", "p. 120");
    lines[9].replace("\"Leaves\"", "\"Roots\"");

    EXPECT_TRUE(import(lines, nodes({bank.node(1), bank.node(2)})));
    // The file carries one page for each section, so both questions of Parts take p. 112 and the
    // second loses its own p. 13. The empty reference in Energy is filled in too.
    EXPECT_THAT(pages(), ElementsAre("p. 112", "p. 112", "p. 120", "40-41"));
    EXPECT_THAT(asked, ElementsAre(HasSubstr("does not match import title, \"Roots\"")));
    EXPECT_EQ(bank.node(2, 1)->getName(), "Leaves") << "No keeps the name";

    auto other = lines;
    other[0] = "Chemistry";
    EXPECT_FALSE(import(other, NodeList{bank.node(1)}));
    auto chapters = lines;
    // Only the capital C changes, and that is enough for a refusal: the chapter line is compared
    // with case.
    chapters[1] = "2 chapters";
    EXPECT_FALSE(import(chapters, NodeList{bank.node(1)}));
    auto tooLong = lines;
    // Index 5 already reads p. 112 from the edit above, so that is the text to replace. The new
    // reference has 23 characters.
    tooLong[5].replace("p. 112", "pages 112 to 119 and on");
    EXPECT_FALSE(import(tooLong, NodeList{bank.node(1)}));
    // Three refusals give three messages in call order, which also shows that the first, accepted
    // import told nothing.
    EXPECT_THAT(told, ElementsAre(HasSubstr("Testbank titles do not match"), HasSubstr("chapters do not match"),
                                  HasSubstr("Page reference to long")));
    // The refused imports left the pages as the accepted one had set them.
    EXPECT_THAT(pages(), ElementsAre("p. 112", "p. 112", "p. 120", "40-41"));
}

TEST_F(PageReferencesTest, AnAbbreviationOfTwoWordsStaysOutOfTheDesignations) {
    // A new testbank takes the first eight characters of its name, "World History" giving "World Hi".
    TestBank history{pathOf("History.BOK"), "World Hi"};
    history.chapter("Empires").section("Rome");
    history.add({.text = "Caesar?", .pageReference = "p. 4"});

    auto lines = pageReferenceLines(*history.book);
    const std::vector<MString> entries(lines.begin() + 3, lines.end());
    EXPECT_THAT(entries, ElementsAre("", "1 \"Empires\"", "  1.1 \"Rome\" <PAGEREF=\"p. 4\"/>"));

    lines[5].replace("p. 4", "p. 44");
    const PageReferenceImportUser user{.askRename = [](const MString&) { return Rename::Cancel; },
                                       .tell = [&](const MString& message) { told.push_back(message.toUtf8()); }};
    // The titles in the lines are unchanged, so the import is expected to pass without the Cancel
    // answer stopping it.
    EXPECT_TRUE(importPageReferences(*history.book, lines, NodeList{history.node(1)}, user));
    EXPECT_THAT(told, testing::IsEmpty());
    EXPECT_EQ(history.node(1, 1, 1)->getQuestion()->getPageReference(), "p. 44");
}

TEST_F(PageReferencesTest, OffsetsMoveEveryNumberAndRefuseWhatFallsBelowOneOrGrowsTooLong) {
    struct Case {
        const char* reference;
        int offset;
        std::variant<MString, OffsetProblem> expected;
    };
    // The shift applies to both ends of a range: 5-9 less 5 would start at 0, and 10-3 less 5
    // would end at -2, so both are illegal. The two sevens of nines grow by a digit each, taking
    // the text from 19 to 21 characters. A number past the 32-bit limit, 2147483647 plus 1, still
    // has to come out exact.
    const Case cases[] = {
        {"12-15", 3, MString{"15-18"}},
        {"p. 7", 2, MString{"p. 9"}},
        {"5-9", -5, OffsetProblem::Illegal},
        {"10-3", -5, OffsetProblem::Illegal},
        {"pp. 9999999-9999999", 1, OffsetProblem::TooLong},
        {"1234567890123456", -5, MString{"1234567890123451"}},
        {"p. 2147483647", 1, MString{"p. 2147483648"}},
        {"p. 99999999999999999999", -1, OffsetProblem::TooLong},
    };
    for (const Case& test : cases)
        EXPECT_EQ(offsetPageReference(test.reference, test.offset), test.expected) << test.reference;
}

TEST_F(PageReferencesTest, AQuestionSelectedWithItsSectionIsReachedOnce) {
    // The selection overlaps on purpose. Section 1.1 has two questions, one of them is also
    // selected alone, and chapter 1 has all three, so plain counting would give 2 + 1 + 3 = 6.
    const NodeList questions = questionsOnceEach(nodes({bank.node(1, 1), bank.node(1, 1, 1), bank.node(1)}));
    EXPECT_EQ(questions.count(), 3);
}

TEST_F(PageReferencesTest, EquallyNamedSectionsShareOneDescriptorValue) {
    // The new section goes into the chapter opened last, Plants, and becomes 2.2.
    bank.section("Parts");
    bank.add({.text = "Stem?"});
    insertDescriptors(*bank.book, NodeList{bank.node()}, InsertedDescriptor::Topic, false);

    const auto topicOf = [&](int chapter, int section, int question) {
        return bank.node(chapter, section, question)->getQuestion()->getTopic();
    };
    EXPECT_EQ(topicOf(1, 1, 1), topicOf(2, 2, 1)) << "both sections are called Parts";
    EXPECT_NE(topicOf(1, 1, 1), topicOf(1, 2, 1));
    EXPECT_EQ(bank.book->getResourceManager()->getStringResource(topicOf(1, 2, 1))->getString(), "Energy");
    // Four sections but three names, Parts, Energy and Leaves, so three Topic values exist.
    EXPECT_EQ(bank.book->getResourceManager()->iterateByCategory("Topic").count(), 3);
}

TEST_F(PageReferencesTest, AnIncludedNumberIsTheSectionsOrTheChaptersOwn) {
    // This question hangs directly under chapter 2 with no section between, so only the chapter
    // can supply its number and name.
    const auto underChapter = addQuestion(*bank.node(2), {.text = "Flower?"});
    insertDescriptors(*bank.book, nodes({bank.node(1, 2), bank.node(2)}), InsertedDescriptor::Skill, true);

    const auto skillOf = [&](const MRefPtr<MNode>& node) {
        return bank.book->getResourceManager()->getStringResource(node->getQuestion()->getSkill())->getString();
    };
    EXPECT_EQ(skillOf(bank.node(1, 2, 1)), MString{"(1.2) Energy"});
    EXPECT_EQ(skillOf(bank.node(2, 1, 1)), MString{"(2.1) Leaves"});
    EXPECT_EQ(skillOf(underChapter), MString{"(2) Plants"});
}

} // namespace
} // namespace quillet::test
