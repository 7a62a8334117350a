/*
 * Keeps one loaded test for the whole program: its delivery options with the stored name, and the
 * questions of its first form. Loading reads the options from the records under the current
 * course; opening goes on to copy the form file to the temporary folder, checks it and wraps it
 * for the reports. An empty stored name means that no test is loaded, and storing is then refused.
 * The exam list loads the options of the chosen test, and the Exam Open command built on it then
 * opens the form.
 */
#include "delivery/manager/CurrentTest.h"

#include "delivery/manager/ManagerState.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordFiles.h"
#include "model/documents/MExamDocument.h"
#include "model/outline/MNode.h"
#include "model/prefs/Product.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MExam.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Icon.h"
#include "platform/kit/ListBox.h"
#include "shell/CCommand.h"
#include "util/Errors.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "widgets/DModalDialog.h"

#include <algorithm>
#include <memory>

namespace quillet {
namespace {

/// The questions of a test's first form, opened read-only from a copy in the temporary folder.
class OpenedQuestions final : public TestQuestions {
public:
    OpenedQuestions() = default;
    OpenedQuestions(MRefPtr<MExamDocument> document, MRefPtr<MExam> exam, char descriptor)
        : document_(std::move(document)), exam_(std::move(exam)), descriptor_(descriptor) {
        // The exam's own top node serves only when there is no delivered one. Question numbers
        // count the children of whichever node is taken here.
        if (const auto delivered = exam_->getDeliveredTopNode())
            top_ = delivered;
        else
            top_ = exam_->getTopNode();
    }
    ~OpenedQuestions() override {
        // The node and the exam are let go before the document they came from is closed.
        top_ = nullptr;
        exam_ = nullptr;
        if (document_) document_->close();
    }
    OpenedQuestions(const OpenedQuestions&) = delete;
    OpenedQuestions& operator=(const OpenedQuestions&) = delete;

    int count() const override { return top_ ? top_->getChildCount() : 0; }
    int chapter(int question) const override {
        const auto node = nodeAt(question);
        const int number = node ? node->getChapterNumber() : 1;
        // A missing node, or a number of 0 or less, counts as chapter 1, so the answer is at least
        // 1.
        return number > 0 ? number : 1;
    }
    std::string groupLabel(int question) const override {
        const auto node = nodeAt(question);
        if (!node) return {};
        const MString label = node->getIDLabel();
        // USER anywhere in the label wins over the cut below, which keeps this in step with
        // isUserQuestion.
        if (label.find(u"USER") >= 0) return "USER";
        // Cuts the label at its last blank, so "MC 12" gives "MC"; a label without a blank is used
        // whole.
        const int blank = label.findLast(u' ');
        return (blank < 0 ? label : label.substring(0, blank)).toUtf8();
    }
    bool isUserQuestion(int question) const override {
        const auto node = nodeAt(question);
        return node && node->getIDLabel().find(u"USER") >= 0;
    }
    // The descriptor picks a field of the question that holds the name of a string resource, and
    // the text comes from that resource. A missing question, an empty name and an unknown resource
    // all give kDescriptorUnavailable.
    std::string objectiveText(int question) const override {
        const auto node = nodeAt(question);
        const auto asked = node ? node->getQuestion() : nullptr;
        if (!asked) return kDescriptorUnavailable;
        MString name;
        switch (descriptor_) {
        case '1': name = asked->getUser1(); break;
        case '2': name = asked->getUser2(); break;
        case 'S': name = asked->getSkill(); break;
        case 'T': name = asked->getTopic(); break;
        // Any other letter, the default 'O' among them, reads the objective.
        default: name = asked->getObjective(); break;
        }
        const auto resources = exam_->getResourceManager();
        const auto resource = name.isEmpty() || !resources ? nullptr : resources->getStringResource(name);
        return resource ? resource->getString().toUtf8() : std::string{kDescriptorUnavailable};
    }

private:
    // Questions count from 1. A number of 0, one past the last child, or no open test gives null,
    // which the methods above turn into their own defaults.
    MRefPtr<MNode> nodeAt(int question) const {
        return top_ && question >= 1 && question <= top_->getChildCount() ? top_->getChild(question) : nullptr;
    }

    MRefPtr<MExamDocument> document_;
    MRefPtr<MExam> exam_;
    MRefPtr<MNode> top_;
    char descriptor_ = 'O';
};

struct LoadedTest {
    TestDeliveryOptions options;
    std::string storedName;
};

std::unique_ptr<OpenedQuestions>& opened() {
    static std::unique_ptr<OpenedQuestions> questions;
    return questions;
}

/// Opens the copied form; answers the message that says why it cannot be used, or nothing.
std::optional<MString> openForm(const MString& path, MRefPtr<MExamDocument>& document, MRefPtr<MExam>& exam) {
    // The document is handed out before the first check, so the caller can close it whichever
    // refusal comes back.
    document = makeRef<MExamDocument>(path);
    if (!document->fileExists()) return MString{"That file cannot be found."};
    if (!document->openWorkingCopy()) return MString{"Sorry, that file appears to be in use already."};
    // The version is checked before the store is opened, so a foreign or newer file is refused
    // without opening its store.
    switch (document->checkFormatVersion()) {
    case VersionStatus::Foreign:
        return MString{"The file is not a proper test file.  Please specify a different file."};
    case VersionStatus::Newer:
        return MString::concat("That exam was created with a newer version of ", getProductTitle(), ".");
    default: break;
    }
    if (!document->openStore(false)) return MString{"Sorry, that file appears to be in use already."};
    exam = document->findExam();
    if (!exam) return MString{"The file is not a proper test file. Please specify a different file."};
    return std::nullopt;
}

LoadedTest& loaded() {
    static LoadedTest test;
    return test;
}

std::string currentCourse() {
    return fieldText(managerState().student.sd_Course);
}

std::string lowered(std::string text) {
    // The unsigned parameter matters: tolower does not accept the negative values that a plain
    // char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class DExamList : public DModalDialog {
public:
    explicit DExamList(const std::vector<PublishedTest>& tests) : DModalDialog("ExamList"), tests_(tests) {
        kit::ListBox& list = listBox("LBoxExams");
        for (const PublishedTest& test : tests_) {
            const int row = list.addRow(MString::fromUtf8(test.name));
            list.setRowIcon(row, kit::Icon{test.scored ? "IconExam" : "IconPractice"});
        }
        list.selectRow(1);
        list.onDoubleClick([this] { closeWith(DialogResult::Ok); });
    }

    std::string chosen_;

private:
    // Loading the options is itself the test of whether a choice is good, so an accepted choice is
    // also the loaded test from then on. Without a selected row the answer is false.
    bool canClose() override {
        const auto rows = listBox("LBoxExams").selectedRows();
        if (rows.empty()) return false;
        // Rows count from 1 and the vector from 0, so row 1 is element 0.
        const std::string& name = tests_[static_cast<std::size_t>(rows.front() - 1)].name;
        if (!kv_load_test_options(name)) return refuse("LBoxExams", "Not a proper Kavelhouse exam file.");
        chosen_ = name;
        return true;
    }

    // Refers to the caller's list, which must outlive the window; kv_exam_list holds it until
    // run() returns.
    const std::vector<PublishedTest>& tests_;
};

} // namespace

TestDeliveryOptions& kv_test_options() {
    return loaded().options;
}

const std::string& kv_test_stored_name() {
    return loaded().storedName;
}

std::string kv_test_file_name() {
    return versionFileName(loaded().storedName, 1);
}

std::string kv_note_file_name() {
    return kv_note_file_name(loaded().storedName);
}

std::string kv_note_file_name(const std::string& storedName) {
    return storedName + ".NTE";
}

bool kv_load_test_options(const std::string& storedName) {
    // Read into a local first, so a failed read does not overwrite the options in use; the cleared
    // name then marks that no test is loaded.
    TestDeliveryOptions options;
    if (!ctfiler_get_test_options({currentCourse(), kOptionsSection, storedName}, options)) {
        loaded().storedName.clear();
        return false;
    }
    loaded() = {options, storedName};
    return true;
}

bool kv_store_test_options() {
    const LoadedTest& test = loaded();
    // The options object exists even when no test is loaded, so the name decides whether there is
    // anything to store.
    if (test.storedName.empty()) return false;
    return ctfiler_set_test_options({currentCourse(), kOptionsSection, test.storedName}, test.options);
}

void kv_release_opened_test() {
    loaded().storedName.clear();
    opened().reset();
}

bool kv_open_exam_by_path(const std::string& storedName, MissingTest missing) {
    // Comes first because the earlier form was opened from the same KVTEMP.TST that is overwritten
    // below, and it has to be closed by then. It also clears the stored name, so `storedName` must
    // not be the reference that kv_test_stored_name() returns.
    kv_release_opened_test();
    if (!kv_load_test_options(storedName)) {
        if (missing == MissingTest::Tell)
            report_error_alert("Unable to find exam file\n%s.", MString::fromUtf8(storedName));
        return false;
    }
    kit::spinBusyCursor();
    const MString copy = getTempFolderPath("KVTEMP.TST");
    if (!ctfiler_retrieve_file(toSystemPath(copy), {currentCourse(), kTestsSection, kv_test_file_name()})) {
        kit::inform("Unable to copy exam to temporary directory.");
        return false;
    }
    MRefPtr<MExamDocument> document;
    MRefPtr<MExam> exam;
    if (const auto refused = openForm(copy, document, exam)) {
        // The refused document may already hold its working copy, and no OpenedQuestions exists
        // yet whose destructor would close it.
        if (document) document->close();
        report_error_alert(*refused);
        return false;
    }
    const char descriptor = static_cast<char>(loaded().options.descriptor);
    opened() = std::make_unique<OpenedQuestions>(document, exam, descriptor);
    return true;
}

const TestQuestions& kv_opened_test_questions() {
    // With nothing open, the reports get a test that counts 0 questions and need no null check. A
    // reference to opened questions ends with the next open or release, so it must not be kept
    // across one.
    static const OpenedQuestions none;
    return opened() ? *opened() : none;
}

std::optional<std::vector<PublishedTest>> kv_published_tests() {
    std::vector<PublishedTest> tests;
    TestDeliveryOptions options;
    for (bool found = ctfiler_first_stored_file(currentCourse(), kOptionsSection, options); found;
         found = ctfiler_next_stored_file(options))
        tests.push_back({fieldText(options.fileName), options.scoreTest != 0});
    // Asked before ctfiler_delete, so that the answer is about the walk above. The loop ends the
    // same way whether the files ran out or the records were busy, and a short list must not pass
    // for a full one.
    const bool busy = isam::ctLastCallWasBusy();
    ctfiler_delete();
    if (busy) {
        report_error_alert(kRecordsBusyMessage);
        return std::nullopt;
    }
    // Names are compared as lowered text and not by number, so "quiz 10" comes before "Quiz 2".
    std::stable_sort(tests.begin(), tests.end(),
                     [](const PublishedTest& a, const PublishedTest& b) { return lowered(a.name) < lowered(b.name); });
    return tests;
}

std::string kv_exam_list() {
    // A missing list has already been reported and goes back in silence, while an empty one gets
    // the message below.
    const auto published = kv_published_tests();
    if (!published) return {};
    const std::vector<PublishedTest>& tests = *published;
    if (tests.empty()) {
        // A course that is new is the usual reason, so the teacher is told the way on.
        kit::inform(MString::concat("No test has been published for the course ", MString::fromUtf8(currentCourse()),
                                    " yet.\n\nTo give this class a test, open it in the main window and choose "
                                    "Publish Kavelhouse Test in the File menu. Meanwhile you can add its students with "
                                    "Add Students in the Students menu."));
        return {};
    }
    DExamList dialog{tests};
    return dialog.run() ? dialog.chosen_ : std::string{};
}

namespace {

/// Chooses a published test in its prepare step and opens it in its do step; a failure on the way is shown.
class CExamOpen final : public CCommand {
public:
    explicit CExamOpen(std::string& opened) : CCommand("Exam Open"), opened_(opened) {}

private:
    bool prepare() override {
        chosen_ = kv_exam_list();
        return !chosen_.empty();
    }

    bool doIt() override {
        if (!kv_open_exam_by_path(chosen_)) return false;
        opened_ = chosen_;
        return true;
    }

    // Refers to the string in kv_open_exam and is written only once the form is open, so that
    // function answers empty after a cancel or a failure.
    std::string& opened_;
    std::string chosen_;
};

} // namespace

std::string kv_open_exam() {
    // The earlier test is let go at once, even if the list is then cancelled.
    kv_release_opened_test();
    std::string opened;
    runCommand<CExamOpen>(opened);
    return opened;
}

} // namespace quillet
