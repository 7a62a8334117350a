#pragma once

#include "delivery/publish/PublishDialogs.h"
#include "shell/CCommand.h"
#include "util/MRefArray.h"

#include <vector>

namespace quillet {

class MBook;
class MExam;
class MNode;
class VExamWin;

/// Publishes questions of the test of a test window for delivery under the current course, in one or more versions:
/// the first asks those questions, each other one asks, for each question, a similar question of the same section of
/// the source testbank with the same descriptor. The records must be open (`kv_records_open_for_publish`).
///
/// Prepare asks every question and builds the versions' question lists; the do step builds every version's test
/// file first and then replaces the publication in the records in one transaction, so that a failure leaves the
/// earlier publication whole.
class CKvSaveAs final : public CCommand {
public:
    /// `questions` are nodes of the window's test, in test order; the test itself is not changed.
    CKvSaveAs(VExamWin& window, MRefArray<MNode> questions);
    ~CKvSaveAs() override;

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 1024; }

    int questionCount() const { return questions_.count(); }
    bool checkTest();
    bool chooseDescriptor();
    bool askAboutValuesAndSources();
    bool askForForms();
    bool findSourceTestbank();
    bool buildVersions();
    /// The nodes of one version, in test order.
    MRefArray<MNode> versionNodes(int version) const;
    /// Builds the version into a test file in the temporary folder; empty after a failure.
    std::string buildVersionFile(int version);

    VExamWin& window_;
    MRefPtr<MExam> exam_;
    MRefArray<MNode> questions_;
    MString productWord_;
    MString name_;
    MString sourceName_;
    MRefPtr<MBook> source_;
    TestDeliveryOptions options_;
    MString note_;
    DescriptorKind descriptor_ = DescriptorKind::None;
    int forms_ = 0;
    bool singleVersion_ = false;
    bool keepSavedValues_ = false;
    std::vector<MRefArray<MNode>> candidates_;
    std::vector<std::vector<int>> picks_;
};

/// Opens the records for publishing and asks for the course: true when one was chosen, and the records stay open.
bool kv_records_open_for_publish();
/// Records that the class records or the message centre hold open stay open, with the selection they had.
bool kv_records_close_after_publish();

/// The testbank a question comes from: its ID label before the last blank, or "USER" for one the teacher wrote.
[[nodiscard]] MString sourceNameOf(const MString& idLabel);

/// Command 118 of the test window, for the command table.
void registerDeliveryCommands();

} // namespace quillet
