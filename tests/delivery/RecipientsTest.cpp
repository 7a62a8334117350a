/*
 * Checks who is chosen to receive mail: everyone in a section, or the students below or from a
 * percentage in one test. The fixture stores three students with their results, and the keys
 * returned by `buildRecipientKeys` are reduced to student IDs for comparison.
 */
#include "delivery/mail/Recipients.h"
#include "delivery/records/RecordFiles.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

class RecipientsTest : public test::RecordsFixture {
protected:
    void SetUp() override {
        addStudent(instructor_);
        for (const auto& [id, scores] : std::vector<std::pair<const char*, std::vector<const char*>>>{
                 {"S1", {"65", "72"}}, {"S2", {"50"}}, {"S3", {"90"}}}) {
            const StudentRecord who = student("BIO", "01", id);
            addStudent(who);
            for (const char* score : scores) addResult(result(who, "Quiz 1.2", score));
        }
        // "Quiz 1" is the beginning of "Quiz 1.2". If names were matched by prefix, this 95 would
        // lift S2 above the limit.
        addResult(result(student("BIO", "01", "S2"), "Quiz 1", "95"));
    }

    static std::vector<std::string> idsOf(const std::vector<RecordKeyBuffer>& keys) {
        std::vector<std::string> ids;
        for (const RecordKeyBuffer& key : keys) {
            // The student ID takes the 11 bytes from 14 to 24 of the key and ends at the first
            // null or space. The set of end characters is built from a list because a string
            // literal would stop at the null.
            std::string id(key.begin() + 14, key.begin() + 25);
            ids.push_back(id.substr(0, id.find_first_of(std::string{'\0', ' '})));
        }
        return ids;
    }

    const StudentRecord instructor_ = student("BIO", "01", "");
};

TEST_F(RecipientsTest, TheBestAttemptDecidesWhoIsBelowTheRemediationPercent) {
    // The limit is 70 and the maximum 50 recipients. S1 has 65 and 72, so the better attempt keeps
    // that student out.
    const auto below =
        buildRecipientKeys(instructor_, "Quiz 1.2", SectionPrefix, RecipientChoice::BelowPercent, 70, 50);
    EXPECT_THAT(idsOf(below), ElementsAre("S2"));
    const auto above =
        buildRecipientKeys(instructor_, "Quiz 1.2", SectionPrefix, RecipientChoice::AtOrAbovePercent, 70, 50);
    EXPECT_THAT(idsOf(above), UnorderedElementsAre("S1", "S3"));
}

TEST_F(RecipientsTest, EveryoneMeansEveryStudentButTheInstructorUpToTheMaximum) {
    EXPECT_THAT(idsOf(buildRecipientKeys(instructor_, "", SectionPrefix, RecipientChoice::Everyone, 70, 50)),
                ElementsAre("S1", "S2", "S3"));
    EXPECT_EQ(buildRecipientKeys(instructor_, "", SectionPrefix, RecipientChoice::Everyone, 70, 2).size(), 2u);

    test::ScriptedUser user;
    // S1 and S3 both qualify but only one is allowed: the alert appears and the list is cut to
    // one.
    user.expectAlert("Destkeys exceeded max_student.");
    EXPECT_EQ(
        buildRecipientKeys(instructor_, "Quiz 1.2", SectionPrefix, RecipientChoice::AtOrAbovePercent, 70, 1).size(),
        1u);
}

} // namespace
} // namespace quillet
