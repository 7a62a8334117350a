/*
 * Checks that storing a publication replaces the earlier one of the same name completely or leaves
 * it untouched. `publication` writes version files to a temporary folder and describes them,
 * `storePublication` puts them into the records, and `stored` reads them back for comparison.
 */
#include "delivery/publish/Publication.h"

#include "platform/isam/Isam.h"
#include "platform/os/FileSystem.h"
#include "support/RecordsFixture.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

class PublicationTest : public test::RecordsFixture {
protected:
    Publication publication(int versions, const std::string& tag) {
        Publication result;
        result.course = "BIO";
        result.name = "Unit test";
        kv_copy_field(result.options.beginDate, "01/05/27");
        result.options.numberOfForms = static_cast<std::int16_t>(versions);
        result.note = "Bring a pencil " + tag;
        for (int v = 1; v <= versions; ++v) {
            const std::string path = disk_ / (tag + std::to_string(v));
            // Version v holds 20000 + v bytes of the value v, so versions differ in both length
            // and content and a mix-up shows.
            os::writeFile(path, Bytes(20000 + static_cast<std::size_t>(v), static_cast<std::uint8_t>(v)));
            result.versionFiles.push_back(path);
        }
        return result;
    }

    static std::vector<Bytes> stored(const std::string& name) {
        std::vector<Bytes> versions;
        // A version that is counted but cannot be read becomes an empty entry, which makes the
        // comparison fail instead of hiding the gap.
        for (int v = 1; v <= countStoredVersions("BIO", name); ++v)
            versions.push_back(
                ctfiler_retrieve_data({"BIO", kTestsSection, versionFileName(name, v)}).value_or(Bytes{}));
        return versions;
    }

    test::TempFolder disk_;
};

TEST_F(PublicationTest, PublishingAgainReplacesEveryVersionAndTheNote) {
    ASSERT_TRUE(storePublication(publication(3, "a")));
    EXPECT_EQ(countStoredVersions("BIO", "Unit test"), 3);
    EXPECT_TRUE(ctfiler_file_exists({"BIO", kTestsSection, "Unit test.NTE"}));
    EXPECT_EQ(versionFileName("Unit test", 3), "Unit test.KVC");

    Publication single = publication(1, "b");
    // Publishing with an empty note must delete the stored note of the earlier publication.
    single.note.clear();
    ASSERT_TRUE(storePublication(single));
    EXPECT_EQ(stored("Unit test"), std::vector<Bytes>{os::readFile(single.versionFiles[0])});
    EXPECT_FALSE(ctfiler_file_exists({"BIO", kTestsSection, "Unit test.NTE"}));
    TestDeliveryOptions options;
    ASSERT_TRUE(ctfiler_get_test_options({"BIO", kOptionsSection, "Unit test"}, options));
    EXPECT_EQ(options.numberOfForms, 1);
}

TEST_F(PublicationTest, AFailedStoreKeepsTheEarlierPublicationWhole) {
    const Publication earlier = publication(3, "a");
    ASSERT_TRUE(storePublication(earlier));
    std::vector<Bytes> earlierBytes;
    for (const std::string& file : earlier.versionFiles) earlierBytes.push_back(os::readFile(file));
    const Publication later = publication(2, "b");
    // Makes write 1 fail, then write 2 and so on, until the store needs fewer writes than `n` and
    // succeeds. This reaches each point at which storing can break off. Failing is switched off
    // before anything is read back.
    for (int n = 1;; ++n) {
        isam::ctFailWrites(n);
        const bool published = storePublication(later).stored;
        isam::ctFailWrites(0);
        if (published) {
            EXPECT_EQ(stored("Unit test").size(), 2u);
            break;
        }
        EXPECT_EQ(stored("Unit test"), earlierBytes) << "write " << n;
        // The stored note is one byte longer than the string it was made from.
        EXPECT_EQ(ctfiler_retrieve_data({"BIO", kTestsSection, "Unit test.NTE"}).value_or(Bytes{}).size(),
                  earlier.note.size() + 1)
            << "write " << n;
    }
}

} // namespace
} // namespace quillet
