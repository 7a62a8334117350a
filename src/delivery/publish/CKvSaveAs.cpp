/*
 * Publishes the questions of a test window as one or more stored versions. The command registered
 * at the end filters the questions, opens the records with a course chosen, runs CKvSaveAs and
 * then closes the records, in that order. The prepare step settles every choice and, for two or
 * more versions, draws similar questions from the source testbank; the do step builds a temporary
 * test file for each version and stores them together. The current course and test live in the
 * shared manager state, so a selection held by another window is saved first and put back
 * afterwards.
 */
#include "delivery/publish/CKvSaveAs.h"

#include "commands/files/CNewExamCommand.h"
#include "delivery/lists/Lists.h"
#include "delivery/manager/CourseDialogs.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/publish/CBuildDeliveryTest.h"
#include "delivery/publish/Publication.h"
#include "delivery/publish/VersionDraw.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/RecordsSession.h"
#include "delivery/stored/StoredFiles.h"
#include "model/documents/MBookDocument.h"
#include "model/documents/MExamDocument.h"
#include "model/outline/MNode.h"
#include "model/prefs/Product.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/sets/MLumenpraxisOptions.h"
#include "platform/kit/Alerts.h"
#include "platform/os/FileSystem.h"
#include "render/items/Labels.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "windows/test/VExamWin.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace quillet {
namespace {

// The message in checkTest spells this number out in its text, so the two have to change together.
constexpr int kMostQuestions = 100;
constexpr int kMostCandidates = 10;
// Stands in for a testbank name when an ID label has none, and is compared as a marker wherever
// sources are checked.
constexpr const char* kUserSource = "USER";

// Used twice: to filter the questions before the command runs, and again inside checkTest.
constexpr QuestionType kDeliverableTypes[] = {QuestionType::MultipleChoice, QuestionType::ShortAnswer,
                                              QuestionType::TrueFalse, QuestionType::Bimodal};

// Ties together the three forms of one descriptor choice: the kind the dialogs return, the letter
// stored with the publication and the category kept in the test's options.
struct DescriptorCode {
    DescriptorKind kind;
    char stored;
    StudyGuideCategory category;
};

// None and Objective are both stored as O, so the letter alone does not lead back to one kind.
constexpr DescriptorCode kDescriptorCodes[] = {
    {DescriptorKind::None, 'O', StudyGuideCategory::None},
    {DescriptorKind::Topic, 'T', StudyGuideCategory::Topic},
    {DescriptorKind::Skill, 'S', StudyGuideCategory::Skill},
    {DescriptorKind::Objective, 'O', StudyGuideCategory::Objective},
    {DescriptorKind::User1, '1', StudyGuideCategory::User1},
    {DescriptorKind::User2, '2', StudyGuideCategory::User2},
};

// Every kind needs a row in the table, because the search result is used directly. A new kind
// therefore means a new row.
const DescriptorCode& codeOf(DescriptorKind kind) {
    return *std::ranges::find(kDescriptorCodes, kind, &DescriptorCode::kind);
}

// Relies on both enumerations using the same numbers; chooseDescriptor makes the opposite
// conversion on the same footing.
Descriptor descriptorOf(DescriptorKind kind) {
    return Descriptor{static_cast<int>(kind)};
}

/// The text of a question's descriptor, through the resources of its own document.
MString descriptorText(const MNode& node, Descriptor descriptor) {
    const auto question = node.getQuestion();
    const auto resources = node.getResourceManager();
    if (!question || !resources) return {};
    // A question holds only a reference to its descriptor text. Questions of the test and of the
    // testbank belong to different documents, so they are compared by the text found here and not
    // by the reference.
    const auto text = resources->getStringResource(question->getDescriptor(descriptor));
    return text ? text->getString() : MString{};
}

MString deliveryProductWord() {
    return isStudyGuideMode() ? "Lumenpraxis" : "Kavelhouse";
}

bool isDeliverable(const MNode& node) {
    const auto question = node.getQuestion();
    return question && std::ranges::find(kDeliverableTypes, question->getType()) != std::end(kDeliverableTypes);
}

// Adds the plural s for every count but one: 1 question, 3 questions.
MString countOf(int count, const char* noun) {
    return MString::concat(MString{count}, " ", noun, count == 1 ? "" : "s");
}

/// The test's questions that the delivery stations can ask. Where some cannot be asked, the teacher agrees to publish
/// without them or nothing is published; the test itself keeps them all.
std::optional<MRefArray<MNode>> questionsToPublish(const VExamWin& window) {
    MRefArray<MNode> kept;
    MString leftOut;
    // Question numbers in the window start at 1.
    for (int number = 1; number <= window.getQuestionCount(); ++number) {
        const auto node = window.getQuestionNodeAt(number);
        if (isDeliverable(*node)) {
            kept.append(node);
            continue;
        }
        // A node without a question is listed as a Note, so it is left out with the unsupported
        // types.
        const auto question = node->getQuestion();
        const MString type = question ? displayTypeName(window.getExam()->displayTypeOf(question.get())) : "Note";
        leftOut = MString::concat(leftOut, "\n", "Question ", node->getLocationText(), " (", type, ")");
    }
    if (leftOut.isEmpty()) return kept;
    const MString why = MString::concat(deliveryProductWord(),
                                        " can deliver only multiple-choice, true-false, short-answer and bimodal "
                                        "questions, so these questions of the test cannot be published:",
                                        leftOut);
    if (kept.isEmpty()) {
        kit::inform(MString::concat(why, "\n\nThe test has no question that can be published."));
        return std::nullopt;
    }
    const MString offer = MString::concat(why, "\n\nPublish the other ", countOf(kept.count(), "question"),
                                          "? The test itself keeps all its questions.");
    // Answer 1 is the button that publishes; every other answer means nothing is published.
    if (kit::runAlert({kit::AlertKind::Warning, offer, {"Publish Without Them", "Cancel"}}) != 1) return std::nullopt;
    return kept;
}

// Takes the first open document whose title is exactly the name. Tests are passed over, so a test
// with the same title as a testbank is not mistaken for it.
MRefPtr<MBook> findOpenTestbankByName(const MString& name) {
    for (const auto& document : MDocument::openDocuments()) {
        const auto problemSet = document->getProblemSet();
        if (problemSet && !problemSet->isExam() && problemSet->getTitle() == name) return problemSet.as<MBook>();
    }
    return nullptr;
}

std::string systemPath(const MString& path) {
    return toSystemPath(path);
}

/// The name of a published test as it was typed. Names that differ only in letters the records' 8-bit bytes lack are
/// one name to the stations, so a test of another name may be the one found.
MString storedName(const StoredFileName& file) {
    TestDeliveryOptions stored;
    // Falls back to the requested name when the stored options cannot be read.
    return MString::fromUtf8(ctfiler_get_test_options(file, stored) ? fieldText(stored.fileName) : file.name);
}

constexpr StyleRole kCopiedStyles[] = {StyleRole::AnswerEdit, StyleRole::InstructionEdit, StyleRole::QuestionEdit,
                                       StyleRole::Answer,     StyleRole::Explanation,     StyleRole::QuestionHeader,
                                       StyleRole::Style2107,  StyleRole::Style2108};
constexpr int kCopiedInfoFields = 7;

/// What a version takes of the published test; its headers and footers stay those of a new test.
void copyVersionSetup(const MExam& published, MExam& version) {
    for (const StyleRole role : kCopiedStyles) version.setStyle(role, published.getStyle(role));
    version.setDisplayOptions(published.getDisplayOptions());
    // Copies the info fields 0 to 6.
    for (int field = 0; field < kCopiedInfoFields; ++field) version.setInfoField(field, published.getInfoField(field));
    version.setSortKeys(published.getSortKeys());
    // A version asks its questions in the order it was given them.
    version.setOrderMode(OrderMode::UserDefined);
    version.setOptionLetters("B");
}

} // namespace

MString sourceNameOf(const MString& idLabel) {
    // Only the last blank separates the name from the rest, so a name may contain blanks itself:
    // "My Bank 3.12" gives "My Bank". A label that is empty, ends in a plus sign or has no blank
    // gives USER.
    const int blank = idLabel.findLast(u' ');
    if (idLabel.isEmpty() || idLabel.endsWith("+") || blank < 0) return kUserSource;
    return idLabel.substring(0, blank);
}

CKvSaveAs::CKvSaveAs(VExamWin& window, MRefArray<MNode> questions)
    : CCommand("KV SaveAs"), window_(window), exam_(window.getExam()), questions_(std::move(questions)) {}

// Defined here because the header only forward-declares the classes its reference pointers hold,
// and they are complete in this file.
CKvSaveAs::~CKvSaveAs() = default;

bool CKvSaveAs::prepare() {
    if (!exam_ || !checkTest()) return false;
    // A single version asks the test's own questions. It needs no testbank, and picks_ stays
    // empty, which versionNodes takes as the sign for this case.
    if (forms_ < 2) return true;
    return findSourceTestbank() && buildVersions();
}

bool CKvSaveAs::checkTest() {
    productWord_ = deliveryProductWord();
    // Only a suggestion, cut to the longest name allowed; askForForms replaces it with the name
    // the user settles on.
    name_ = getFileBaseName(window_.getDocument()->getUserPath()).substring(0, kLongestPublicationName);
    const int n = questionCount();
    if (n > kMostQuestions) {
        kit::inform(formatMessage("You can have a maximum of 100\nquestions on a %s test. \nPlease reduce the number "
                                  "of\nquestions on the test. Then choose\n\"Save As...\" again.",
                                  productWord_));
        return false;
    }
    // The points that the delivery ignores were named, question by question, in the content warning.
    for (int i = 1; i <= n; ++i) {
        // The steps that follow use getQuestion() without a null test, so they depend on this loop
        // having turned away nodes without a question.
        const auto question = questions_[i - 1]->getQuestion();
        if (!question || std::ranges::find(kDeliverableTypes, question->getType()) == std::end(kDeliverableTypes)) {
            kit::inform(formatMessage("Tests created for %s may include only multiple-choice, true-false, "
                                      "short-answer, or bimodal question types. Please modify the test to remove the "
                                      "incompatible question types. Then choose \"Save As...\" again.",
                                      productWord_));
            return false;
        }
    }
    // The order matters: the first two steps set descriptor_ and singleVersion_, and askForForms
    // needs both to know whether several versions may be offered. A cancel in one step skips the
    // rest.
    return chooseDescriptor() && askAboutValuesAndSources() && askForForms();
}

bool CKvSaveAs::chooseDescriptor() {
    const int n = questionCount();
    // Counts, for each descriptor, the questions that have it filled in. A descriptor no question
    // uses gets no entry, so the size of the map is the number of descriptors in use.
    std::map<Descriptor, int> filled;
    for (int i = 1; i <= n; ++i) {
        const auto question = questions_[i - 1]->getQuestion();
        for (const Descriptor descriptor : kDescriptors)
            if (!question->getDescriptor(descriptor).isEmpty()) ++filled[descriptor];
    }
    if (filled.empty()) {
        if (!runNoDescriptorDialog()) return false;
        // Without a descriptor there is nothing to find similar questions by, so None later limits
        // the test to one version.
        descriptor_ = DescriptorKind::None;
        return true;
    }
    const MString label = [&] {
        return exam_->getDescriptorLabel(filled.size() == 1 ? filled.begin()->first : Descriptor::Topic);
    }();
    if (filled.size() > 1) {
        std::set<Descriptor> used;
        for (const auto& [descriptor, count] : filled) used.insert(descriptor);
        descriptor_ = runSelectDescriptorDialog(used);
        // None from the selection dialog means that no choice was made, and it ends publishing.
        if (descriptor_ == DescriptorKind::None) return false;
    } else {
        descriptor_ = static_cast<DescriptorKind>(static_cast<int>(filled.begin()->first));
        if (!kit::askOkCancel(
                MString::concat("Reports for this test will give results based on each question's ", label, ".")))
            return false;
    }
    const Descriptor chosen = descriptorOf(descriptor_);
    // With 20 questions of which 18 have the chosen descriptor, 2 are left over. Those could not
    // be matched with similar questions, so the user must accept a single version.
    if (n - filled[chosen] > 0) {
        const MString prompt =
            MString::concat("Some of the questions selected for this test\nhave an empty ",
                            exam_->getDescriptorLabel(chosen), " field. Only\none version of the test will be saved.");
        if (!runNoDescriptorDialog(prompt)) return false;
        singleVersion_ = true;
    }
    return true;
}

bool CKvSaveAs::askAboutValuesAndSources() {
    const int n = questionCount();
    for (int i = 1; i <= n; ++i) {
        // One question with more than one variant is enough to ask, and the answer holds for the
        // whole test, hence the break below.
        if (questions_[i - 1]->getQuestion()->getVariantCount() <= 1) continue;
        const kit::Answer answer =
            kit::askYesNoCancel(formatMessage("Allow saved variables to regenerate in %s?", productWord_));
        if (answer == kit::Answer::Cancel) return false;
        // The prompt asks about new values, so No is the answer that keeps the saved ones.
        keepSavedValues_ = answer == kit::Answer::No;
        break;
    }
    // The first question's testbank is the one the others are measured against, and the one
    // searched for similar questions.
    sourceName_ = n > 0 ? sourceNameOf(questions_.first()->getIDLabel()) : MString{kUserSource};
    for (int i = 1; i <= n; ++i) {
        const MString source = sourceNameOf(questions_[i - 1]->getIDLabel());
        // A question written by the user counts as an exception even if the first question is one
        // too, because USER names no testbank to draw from.
        if (source == sourceName_ && source != kUserSource) continue;
        const bool user = source == kUserSource;
        if (!kit::askOkCancel(user ? "Since this test contains one or more User-added questions, the program will be "
                                     "able to create only one version of the test."
                                   : "Since this test contains questions from more than one testbank, the program "
                                     "will be able to create only one version of the test."))
            return false;
        // The first exception settles the matter, so the user is asked once at most, whichever
        // kind it is.
        singleVersion_ = true;
        break;
    }
    return true;
}

// Repeats the dialog until a name is free or its replacement is agreed to. Each round starts from
// the name typed last.
bool CKvSaveAs::askForForms() {
    const std::string course = fieldText(kv_current_student().sd_Course);
    const bool severalForms = descriptor_ != DescriptorKind::None && !singleVersion_;
    for (;;) {
        const auto choice = runFormsDialog(window_.getDocument()->getFileName(), name_, severalForms);
        if (!choice) return false;
        options_ = choice->options;
        name_ = choice->name;
        // Where several versions are ruled out the count is forced to 1, whatever the dialog
        // returned. It is written back so that the stored options agree with the number of files
        // built.
        forms_ = severalForms ? options_.numberOfForms : 1;
        options_.numberOfForms = static_cast<std::int16_t>(forms_);
        const StoredFileName options{course, kOptionsSection, name_.toUtf8()};
        if (!ctfiler_file_exists(options) ||
            kit::askYesNo(MString::concat("Replace existing \"", storedName(options), "\"?"))) {
            note_ = choice->note;
            return true;
        }
    }
}

bool CKvSaveAs::findSourceTestbank() {
    // Searches the open documents only. The reference is kept for buildVersions, which walks the
    // testbank's outline.
    source_ = findOpenTestbankByName(sourceName_);
    if (source_) return true;
    kit::inform("The source testbank is not in the Testbank Library. Please select \"Add Testbank to Library\" from "
                "the File menu and locate the testbank. Then choose \"Publish Kavelhouse Test\" again.");
    return false;
}

// Gathers for each question the testbank questions that could take its place, lets drawVersions
// choose among them, and keeps lists and picks for versionNodes. Everything is worked out in
// prepare, so the do step asks nothing about it.
bool CKvSaveAs::buildVersions() {
    std::map<MString, MRefPtr<MNode>> byLabel;
    NodeList leaves;
    if (const auto top = source_->getTopNode()) top->collectContentNodes(leaves);
    // emplace keeps the first question found under a label, so a later one with the same label is
    // ignored.
    for (const auto& leaf : leaves)
        if (leaf->getQuestion()) byLabel.emplace(leaf->getIDLabel(), leaf);

    const Descriptor descriptor = descriptorOf(descriptor_);
    const int n = questionCount();
    VersionCandidates draw;
    std::map<const MNode*, std::uint32_t> numbers;
    const auto numberOf = [&](const MNode& node) {
        // Gives each node a number on first sight, 0, 1, 2 and so on, and the same one afterwards.
        // A testbank question that can replace two questions of the test thus has one number in
        // both lists, and a repeat within a version can be recognised.
        return numbers.try_emplace(&node, static_cast<std::uint32_t>(numbers.size())).first->second;
    };
    std::size_t fewest = kMostCandidates;
    candidates_.clear();
    for (int i = 1; i <= n; ++i) {
        const auto node = questions_[i - 1];
        // The test's question is found in the testbank by its ID label, since the two are
        // different nodes.
        const auto own = byLabel.find(node->getIDLabel());
        if (own == byLabel.end()) {
            kit::inform(MString::concat("The question ", node->getIDLabel(), " is no longer in its testbank."));
            return false;
        }
        MRefArray<MNode> candidates;
        // The question's own original goes first, so index 0 in every list is the one the test
        // itself asks, and no list is empty.
        candidates.append(own->second);
        const auto question = node->getQuestion();
        const MString value = descriptorText(*node, descriptor);
        // Replacements come from the same section and must match in question type and in
        // descriptor text. The original and anything sharing its label are left out, so it cannot
        // appear twice in a list.
        if (const auto section = own->second->getParent())
            for (const auto& other : section->getChildren()) {
                const auto otherQuestion = other->getQuestion();
                if (!otherQuestion || other == own->second || otherQuestion->getType() != question->getType()) continue;
                if (other->getIDLabel() == node->getIDLabel()) continue;
                if (otherQuestion->getDescriptor(descriptor).isEmpty() || descriptorText(*other, descriptor) != value)
                    continue;
                candidates.append(other);
            }
        // The question with the shortest list limits how many versions can do without reuse.
        fewest = std::min<std::size_t>(fewest, static_cast<std::size_t>(candidates.count()));
        std::vector<std::uint32_t> ids;
        std::vector<int> variants;
        for (const auto& candidate : candidates) {
            ids.push_back(numberOf(*candidate));
            // A count below 1 is raised to 1, so that a question without variants still counts as
            // usable once.
            variants.push_back(std::max(candidate->getQuestion()->getVariantCount(), 1));
        }
        // ids, variants and candidates_ stay in step: the same position in each means the same
        // node, which is what lets a pick be used as an index later.
        draw.candidates.push_back(std::move(ids));
        draw.variants.push_back(std::move(variants));
        candidates_.push_back(std::move(candidates));
    }
    // For 3 versions and a question with only 2 candidates, 2 is less than 3 and the user must
    // agree to reuse across versions.
    if (static_cast<int>(fewest) < forms_ &&
        !kit::askOkCancel(MString::concat("The source testbank does not contain enough unique similar questions to "
                                          "create ",
                                          MString{forms_},
                                          " completely unique versions. Some questions will be reused.")))
        return false;
    const auto picks = drawVersions(draw, forms_);
    // Reuse between versions may have been accepted above, but the same question twice within one
    // version is not, so having no draw ends publishing.
    if (!picks) {
        kit::inform("The versions of this test could not be built without asking a question twice in one version. "
                    "Please publish fewer versions, or add similar questions to the testbank.");
        return false;
    }
    picks_ = *picks;
    return true;
}

MRefArray<MNode> CKvSaveAs::versionNodes(int version) const {
    if (picks_.empty()) return questions_;
    MRefArray<MNode> nodes;
    // Versions count from 1 and picks from 0. If picks_[4][1] is 2, version 2 asks the third
    // candidate for the fifth question.
    for (std::size_t q = 0; q < candidates_.size(); ++q)
        nodes.append(candidates_[q][picks_[q][static_cast<std::size_t>(version - 1)]]);
    return nodes;
}

std::string CKvSaveAs::buildVersionFile(int version) {
    const MString file = getTempFolderPath(MString::concat("KVTEMP", MString{version}, ".TST"));
    // A file of the same name left in the temporary folder is removed before the new one is saved
    // there.
    os::removeFile(systemPath(file));
    const auto document = createExamDocument({TestType::Delivery, 0}, MString::concat("KVTEMP", MString{version}));
    if (!document) return {};
    const auto exam = document->findExam();
    copyVersionSetup(*exam_, *exam);
    // The copying command works on a window, so each version gets one for as long as it is being
    // built.
    auto& versionWindow = makeWindow<VExamWin>();
    versionWindow.setExporting(true);
    versionWindow.setDocument(document);
    kit::spinBusyCursor();
    const bool built = versionWindow.run<CBuildDeliveryTest>(versionWindow, versionNodes(version), keepSavedValues_);
    // Saved only if the questions were inserted. The window is closed below in either case, before
    // the result is returned.
    const bool saved = built && document->saveAs(file, true);
    versionWindow.close();
    return saved ? systemPath(file) : std::string{};
}

bool CKvSaveAs::doIt() {
    Publication publication;
    publication.course = fieldText(kv_current_student().sd_Course);
    publication.name = name_.toUtf8();
    publication.options = options_;
    // Set here because the options from the forms dialog do not carry the descriptor chosen
    // earlier.
    publication.options.descriptor = codeOf(descriptor_).stored;
    publication.note = note_.getCString();
    bool built = true;
    VBusyWin busy{"", *this};
    // Stops at the first version that fails, and runs at least once.
    for (int version = 1; built && version <= std::max(forms_, 1); ++version) {
        busy.setText(MString::concat("Building ", productWord_, " Test-V.", MString{version}, "..."));
        const std::string file = buildVersionFile(version);
        built = !file.empty();
        if (built) publication.versionFiles.push_back(file);
    }
    busy.setText("Sending file...");
    // Storing happens only with every version built and no cancel requested. Otherwise the default
    // result stands for nothing stored, and the records are not touched.
    const PublicationStored stored =
        built && !isCancelRequested() ? storePublication(publication) : PublicationStored{};
    // The temporary files go before the outcome is looked at, so each return below leaves them
    // removed.
    for (const std::string& file : publication.versionFiles) os::removeFile(file);
    // Tested ahead of the general failure so that the user learns the records are in use, not
    // merely that publishing failed.
    if (stored.busy) {
        report_error_alert(kRecordsBusyMessage);
        return false;
    }
    if (!stored) {
        report_error_alert("The test could not be published. What was published before under \"%s\" is unchanged.",
                           name_);
        return false;
    }
    // Comes after the failure returns, so the test takes on the new category only once the
    // publication is stored.
    if (const auto options = exam_->getLumenpraxisOptions()) options->setCategory(codeOf(descriptor_).category);
    const int versions = std::max(forms_, 1);
    kit::inform(MString::concat("\"", name_, "\" is published for the course ", MString::fromUtf8(publication.course),
                                ": ", versions == 1 ? MString{"one version"} : countOf(versions, "version"), " of ",
                                countOf(questionCount(), "question"),
                                ". Students can take it at the delivery stations."));
    return true;
}

namespace {

/// The selection of the class records or the message centre, open beside the test while it is published.
struct SharedRecords {
    StudentRecord student;
    TestRecord test;
};

// Filled only while publishing borrows records that another window holds open. When it is empty,
// publishing opened the records itself and has to close them.
std::optional<SharedRecords>& sharedRecords() {
    static std::optional<SharedRecords> shared;
    return shared;
}

/// Gives the window that holds the records open its own course and test again.
void endSharing() {
    // Needs a saved selection, which its caller checks. The state is restored before the manager
    // is asked to show it, so that the old selection appears.
    ManagerState& state = managerState();
    state.student = sharedRecords()->student;
    state.test = sharedRecords()->test;
    sharedRecords().reset();
    kv_manager_show_selection();
}

} // namespace

bool kv_records_open_for_publish() {
    ManagerState& state = managerState();
    if (kv_records_held_open())
        sharedRecords() = SharedRecords{state.student, state.test};
    else if (!kv_open_records())
        return false;
    kv_today_text();
    // A result other than 0 means a course was chosen. The records then stay open, and the caller
    // must call kv_records_close_after_publish.
    if (kv_course_picker(state.student, state.test) != 0) return true;
    state.student = {};
    // Tells a missing course list from a plain cancel: only the first needs an explanation.
    if (kvlists_section_count() == 0)
        kit::inform("In order to save Kavelhouse exams,\nyou must first create course records.");
    // A false result has already closed the records or restored the selection, so the caller has
    // nothing to undo.
    kv_records_close_after_publish();
    return false;
}

bool kv_records_close_after_publish() {
    // True when closing reports 0. Borrowed records skip this and only get their selection back.
    if (!sharedRecords()) return kv_close_records() == 0;
    endSharing();
    return true;
}

void registerDeliveryCommands() {
    CommandTable::add<VExamWin>(
        Cmd::Publish,
        [](VExamWin& window) {
            const int n = window.getQuestionCount();
            const MString first = n > 0 ? sourceNameOf(window.getQuestionNodeAt(1)->getIDLabel()) : MString{};
            for (int i = 2; i <= n; ++i) {
                const MString source = sourceNameOf(window.getQuestionNodeAt(i)->getIDLabel());
                // Questions written by the user pass this check; askAboutValuesAndSources deals
                // with them later by limiting the test to one version.
                if (source != first && source != kUserSource) {
                    kit::inform("Sorry, I cannot publish this exam. One or more questions are from different "
                                "testbanks.");
                    return;
                }
            }
            // The questions are settled before the records are opened, so a refusal up to this
            // point leaves nothing to close.
            const auto questions = questionsToPublish(window);
            if (!questions || !window.checkQuestionsForDelivery(*questions, TestType::Delivery, "Publish as is"))
                return;
            if (!kv_records_open_for_publish()) return;
            const bool published = runCommand<CKvSaveAs>(window, *questions);
            // Runs whether or not publishing succeeded, so a cancelled command does not leave the
            // records open or the borrowed selection changed.
            kv_records_close_after_publish();
            if (published) window.markExported();
        },
        [](VExamWin& window) {
            // This second function decides when the command is available: delivery must be
            // present, and the window must show a delivery test with questions.
            return isDeliveryAvailable() && window.getTestType() == TestType::Delivery && window.hasQuestions();
        });
}

} // namespace quillet
