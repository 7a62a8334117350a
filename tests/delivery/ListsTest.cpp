/*
 * Checks two kinds of listing against records the tests store first: the test names found in
 * results, and the stored files of a course with their options. The first is built by one call and
 * then read by index; the second is walked with a first and a next call.
 */
#include "delivery/lists/Lists.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/stored/StoredFiles.h"
#include "support/RecordsFixture.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;

class ListsTest : public test::RecordsFixture {};

TEST_F(ListsTest, TestsAreListedOnceAndExportedWithTheirRawItemBytes) {
    const StudentRecord ann = student("BIO", "01", "S1", "Smith", "Ann");
    TestRecord first = result(ann, "Quiz1", "80");
    first.tt_Testitems[0] = 'A';
    first.tt_Testitems[101] = 'Z'; // The bytes between stay zero.
    first.tt_Tries = -2;
    addResult(first);
    addResult(result(ann, "Quiz1", "90"));
    addResult(result(student("BIO", "01", "S2"), "Quiz1", "70"));
    addResult(result(ann, "Quiz2", "60"));
    addResult(result(student("BIO", "02", "S3"), "Quiz3", "60"));

    // Section 01 holds Quiz1 three times, from two students, and Quiz2 once, which makes two
    // names; the whole course adds Quiz3 from section 02.
    ASSERT_EQ(kvlists_build_tests(student("BIO", "01", ""), SectionPrefix), 2);
    EXPECT_EQ(kvlists_test_name(0), "Quiz1");
    EXPECT_EQ(kvlists_test_name(1), "Quiz2");
    EXPECT_EQ(kvlists_build_tests(student("BIO", "", ""), CoursePrefix), 3);

    Bytes exported;
    ASSERT_EQ(kvlists_export_tests(ann, PersonPrefix, exported, '\t'), 3);
    const std::string text{exported.begin(), exported.end()};
    // The search for the line end starts behind the 102 item bytes, so none of them can be taken
    // for the newline.
    const std::string line = text.substr(0, text.find('\n', text.find("-2\t") + 3 + 102) + 1);
    std::string items(102, '\0');
    items.front() = 'A';
    items.back() = 'Z';
    EXPECT_EQ(line, "Quiz1\tBIO\t01\tS1\tSmith\tAnn\t\t80\t26/12/28\t\t7\t\t\t\t\t-2\t" + items + "\n");
}

TEST_F(ListsTest, TheFilesOfASectionComeInNameOrderWithTheirOptions) {
    TestDeliveryOptions options;
    options.maxTime = 30;
    // Unit 2 goes in before Unit 1, and Unit 0 belongs to another course, so both the order and
    // the filter show in the result.
    ASSERT_TRUE(ctfiler_set_test_options({"BIO", "KVCFG", "Unit 2"}, options));
    options.maxTime = 20;
    ASSERT_TRUE(ctfiler_set_test_options({"BIO", "KVCFG", "Unit 1"}, options));
    ASSERT_TRUE(ctfiler_set_test_options({"CHEM", "KVCFG", "Unit 0"}, options));
    std::vector<std::pair<std::string, int>> listed;
    TestDeliveryOptions found;
    for (bool more = ctfiler_first_stored_file("BIO", "KVCFG", found); more; more = ctfiler_next_stored_file(found))
        listed.emplace_back(fieldText(found.fileName), found.maxTime);
    ctfiler_delete();
    EXPECT_THAT(listed,
                ElementsAre(std::pair<std::string, int>{"Unit 1", 20}, std::pair<std::string, int>{"Unit 2", 30}));
}

} // namespace
} // namespace quillet
