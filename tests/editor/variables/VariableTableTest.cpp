/*
 * Checks the table that holds variables as rows of bulleted values with an optional link: it is
 * written as list statements, read back and compared. Rows that share a link form one group and
 * one statement. The tests also cover lists of unequal length within a group and the removal of
 * surplus bullets.
 */
#include "editor/variables/VariableTable.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

const MString kBullet{std::u16string(1, VariableTable::kBullet)};

MString list(std::initializer_list<const char*> values) {
    MString joined;
    for (const char* value : values) joined += (joined.isEmpty() ? MString{} : kBullet) + MString{value};
    return joined;
}

TEST(VariableTableTest, WritesOneListStatementPerGroupAndReadsItBack) {
    VariableTable table;
    table.row(1).values = list({"1", "2", "3"});
    table.row(2) = {"3", list({"5", "6"})};
    table.row(4) = {"3", list({"7", "8"})};
    const MString text = table.write();
    // Each brace group takes the elements at one position from all rows of the link: 5 from row 2
    // with 7 from row 4, then 6 with 8.
    EXPECT_EQ(text, MString{R"(\v$1({1\x},{2\x},{3\x})\v$2,\v$4({5\x,7\x},{6\x,8\x}))"});

    VariableTable read;
    read.read(text);
    EXPECT_EQ(read.row(1).values, list({"1", "2", "3"}));
    EXPECT_TRUE(read.row(1).link.isEmpty());
    // Groups are numbered afresh, in their order.
    EXPECT_EQ(read.row(2).link, MString{"1"});
    EXPECT_EQ(read.row(4).link, MString{"1"});
    EXPECT_EQ(read.row(4).values, list({"7", "8"}));
    EXPECT_EQ(read.write(), text);
}

TEST(VariableTableTest, EveryGroupIsReadAlsoAfterNineLinkedOnes) {
    VariableTable table;
    for (int group = 1; group <= 10; ++group) {
        // Group 10 fills rows 19 and 20 and is the first with a two-digit link.
        table.row(2 * group - 1) = {MString{group}, list({"a", "b"})};
        table.row(2 * group) = {MString{group}, list({"c", "d"})};
    }
    VariableTable read;
    read.read(table.write());
    EXPECT_EQ(read.row(20).values, list({"c", "d"}));
    EXPECT_EQ(read.row(19).link, read.row(20).link);
    EXPECT_NE(read.row(19).link, read.row(17).link);
    EXPECT_EQ(read.write(), table.write());
}

TEST(VariableTableTest, NumbersDrawnByFormulasLeaveTheirRowsEmptyAndTheTextListsAfterThemAreRead) {
    VariableTable read;
    read.read(MString{R"(\v1({2},{3},{5}) \v2(3,9) \v3,\v4({1,2},{3,4}) \v$5({a\x},{b\x}) n(\v1=\v2))"});
    for (int number = 1; number <= 4; ++number) {
        EXPECT_TRUE(read.row(number).values.isEmpty()) << number;
        EXPECT_TRUE(read.row(number).link.isEmpty()) << number;
    }
    EXPECT_EQ(read.row(5).values, list({"a", "b"}));
}

TEST(VariableTableTest, LinkedListsOfDifferentLengthsAreFound) {
    VariableTable table;
    table.row(1) = {"1", list({"1", "2"})};
    table.row(3) = {"1", list({"1", "2", "3"})};
    // Row 1 has two elements and row 3 has three, so that pair of rows is returned; once the
    // lengths agree the result is empty.
    EXPECT_EQ(table.findUnevenLink(), (std::pair{1, 3}));
    table.row(3).values = list({"4", "5"});
    EXPECT_FALSE(table.findUnevenLink());
}

TEST(VariableTableTest, StrayBulletsAreCleanedAway) {
    const auto [cleaned, changed] = VariableTable::cleanValues(kBullet + "1" + kBullet + kBullet + "2" + kBullet);
    EXPECT_EQ(cleaned, list({"1", "2"}));
    EXPECT_TRUE(changed);
    EXPECT_FALSE(VariableTable::cleanValues(list({"1", "2"})).second);
}

} // namespace
} // namespace quillet
