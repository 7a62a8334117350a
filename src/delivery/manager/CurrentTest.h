#pragma once

#include "delivery/reports/ObjectiveReports.h"
#include "delivery/stored/StoredFiles.h"

#include <optional>
#include <string>

/// The published test that the manager works on: its delivery options, kept in the records under the current course
/// and stored again after every change, and the name its files are stored under.
namespace quillet {

/// The options of the current test. Change them through `kv_store_test_options` afterwards.
[[nodiscard]] TestDeliveryOptions& kv_test_options();
/// The name the test's files are stored under; empty while none is loaded. It has no extension of its own: a test
/// called "Quiz 1.2" is stored as "Quiz 1.2.KVA", never taken for "Quiz 1".
[[nodiscard]] const std::string& kv_test_stored_name();
[[nodiscard]] std::string kv_test_file_name();
[[nodiscard]] std::string kv_note_file_name();
/// The name of a stored test's note, and of its form file for version 1, 2 and on.
[[nodiscard]] std::string kv_note_file_name(const std::string& storedName);

/// Reads the options stored for the test under the current course; they become the current ones. A test that has
/// none leaves no test loaded and answers false.
bool kv_load_test_options(const std::string& storedName);
/// Stores the options of the loaded test; false without one, or after a reported failure.
bool kv_store_test_options();
/// Forgets the loaded test and lets go of its questions.
void kv_release_opened_test();

/// Whether a test that is not published is told when opening it fails, or left to the caller to tell in words of its
/// own.
enum class MissingTest { Tell, LeaveToCaller };

/// Loads the test and opens its first form, whose questions the objective reports read; false after telling why.
bool kv_open_exam_by_path(const std::string& storedName, MissingTest missing = MissingTest::Tell);
/// The questions of the test opened last; none while no test is open.
[[nodiscard]] const TestQuestions& kv_opened_test_questions();

/// The tests published for the current course, sorted without regard to case; each with whether it is scored.
/// Nothing when another station held the records past the busy wait, which is said.
struct PublishedTest {
    std::string name;
    bool scored = false;
};
[[nodiscard]] std::optional<std::vector<PublishedTest>> kv_published_tests();

/// Asks for one of the course's published tests, which is loaded; its name, or empty when none was chosen or the
/// course has none (after a message). The records must be open.
[[nodiscard]] std::string kv_exam_list();

/// "Exam Open": chooses a test and loads it. The test's name, or empty.
[[nodiscard]] std::string kv_open_exam();

} // namespace quillet
