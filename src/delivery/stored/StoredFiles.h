#pragma once

#include "delivery/records/Fields.h"
#include "platform/isam/Isam.h"

#include <optional>
#include <string>

/// Files kept inside the records, so that every station reads them through the same engine and locks: published
/// tests, their notes and the delivery options of a test. A stored file is found by course, section and name, and
/// is a header with the file's size and options and its pieces of 16384 bytes, each packed.
///
/// Storing replaces an earlier file of the same name in one transaction: after a failure the earlier one is whole.
/// Inside a caller's transaction it takes part in that. Retrieval checks every piece and the size, and changes
/// nothing unless all of them are sound.
namespace quillet {

/// A test's delivery options as the manager and publishing exchange them.
struct TestDeliveryOptions {
    TextField<10> beginDate{};
    TextField<10> endDate{};
    TextField<10> beginTime{};
    TextField<10> endTime{};
    TextField<32> fileName{}; ///< Filled when reading only.
    std::int16_t numberOfForms = 0;
    std::int16_t printMissedQuestions = 0;
    std::int16_t allowCalculator = 0;
    std::int16_t maxTime = 0;
    std::int16_t warnTime = 0;
    std::int16_t minTestDays = 0;
    std::int16_t maxTestTries = 0;
    std::int16_t scoreTest = 0;
    std::int16_t descriptor = 0;
    std::int16_t allowQuestionScrambling = 0;

    bool operator==(const TestDeliveryOptions&) const = default;
};

/// Where a stored file is kept.
struct StoredFileName {
    std::string course;
    std::string section;
    std::string name; ///< At most 31 characters.
};

inline constexpr std::size_t kStoredPieceSize = 16384;

/// Opens both files of stored files; false after a reported failure. Nothing while the records are held open.
bool ctfiler_new();
void ctfiler_delete();
/// The two files one by one, as the records session opens them.
int ctfiler_open_headers();
int ctfiler_open_segments();
int ctfiler_close_headers();
int ctfiler_close_segments();
void ctfiler_put_header_fields();
void ctfiler_put_segment_fields();

bool ctfiler_store_file(const std::string& path, const StoredFileName& file, bool showProgress = false);
bool ctfiler_store_data(ByteSpan data, const StoredFileName& file, bool showProgress = false);
/// Replaces the file at `path` with the stored one; a missing, damaged or surplus piece leaves it alone.
bool ctfiler_retrieve_file(const std::string& path, const StoredFileName& file, bool showProgress = false);
[[nodiscard]] std::optional<Bytes> ctfiler_retrieve_data(const StoredFileName& file, bool showProgress = false);

[[nodiscard]] bool ctfiler_file_exists(const StoredFileName& file);
/// False when no such file is stored, or after a failure. With `failure`, the engine's error goes there and is not
/// shown.
bool ctfiler_remove_file(const StoredFileName& file, isam::SessionState* failure = nullptr);

/// A file that is not stored gets a header of its own, of size 0, which a later store replaces.
bool ctfiler_set_test_options(const StoredFileName& file, const TestDeliveryOptions& options);
bool ctfiler_get_test_options(const StoredFileName& file, TestDeliveryOptions& options);
/// The files of a section in key order, each with its name and options.
bool ctfiler_first_stored_file(const std::string& course, const std::string& section, TestDeliveryOptions& options);
bool ctfiler_next_stored_file(TestDeliveryOptions& options);

/// Today's date MM/DD/YY as RR/MM/DD.
[[nodiscard]] std::string ctfiler_records_date(const std::string& today);

} // namespace quillet
