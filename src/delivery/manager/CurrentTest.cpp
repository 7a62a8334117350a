#include "delivery/manager/CurrentTest.h"

#include "delivery/manager/ManagerState.h"
#include "delivery/publish/Publication.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Icon.h"
#include "platform/kit/ListBox.h"
#include "util/Errors.h"
#include "widgets/DModalDialog.h"

#include <algorithm>

namespace quillet {
namespace {

struct LoadedTest {
    TestDeliveryOptions options;
    std::string storedName;
};

LoadedTest& loaded() {
    static LoadedTest test;
    return test;
}

std::string currentCourse() {
    return fieldText(managerState().student.sd_Course);
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class DExamList : public DModalDialog {
public:
    explicit DExamList(const std::vector<PublishedTest>& tests) : DModalDialog("ExamList"), tests_(tests) {
        kit::ListBox& list = listBox("LBoxExams");
        for (const PublishedTest& test : tests_) {
            const int row = list.addRow(MString::fromMacRoman(test.name));
            list.setRowIcon(row, kit::Icon{test.scored ? "IconExam" : "IconPractice"});
        }
        list.selectRow(1);
        list.onDoubleClick([this] { closeWith(DialogResult::Ok); });
    }

    std::string chosen_;

private:
    bool canClose() override {
        const auto rows = listBox("LBoxExams").selectedRows();
        if (rows.empty()) return false;
        const std::string& name = tests_[static_cast<std::size_t>(rows.front() - 1)].name;
        if (!kv_load_test_options(name)) return refuse("LBoxExams", "Not a proper Kavelhouse exam file.");
        chosen_ = name;
        return true;
    }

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
    if (test.storedName.empty()) return false;
    return ctfiler_set_test_options({currentCourse(), kOptionsSection, test.storedName}, test.options);
}

void kv_release_opened_test() {
    loaded().storedName.clear();
}

std::vector<PublishedTest> kv_published_tests() {
    std::vector<PublishedTest> tests;
    TestDeliveryOptions options;
    for (bool found = ctfiler_first_stored_file(currentCourse(), kOptionsSection, options); found;
         found = ctfiler_next_stored_file(options))
        tests.push_back({fieldText(options.fileName), options.scoreTest != 0});
    ctfiler_delete();
    std::stable_sort(tests.begin(), tests.end(),
                     [](const PublishedTest& a, const PublishedTest& b) { return lowered(a.name) < lowered(b.name); });
    return tests;
}

std::string kv_exam_list() {
    const std::vector<PublishedTest> tests = kv_published_tests();
    if (tests.empty()) {
        report_error_alert("Sorry %s\nNo exams are currently available.",
                           MString::fromMacRoman(fieldText(managerState().student.sd_Firstname)));
        return {};
    }
    DExamList dialog{tests};
    return dialog.run() ? dialog.chosen_ : std::string{};
}

std::string kv_open_exam() {
    kv_release_opened_test();
    return kv_exam_list();
}

} // namespace quillet
