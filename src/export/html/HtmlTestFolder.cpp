/*
 * Builds a practice test as a folder of web files: it copies a template folder, draws questions
 * and explanations into pictures, and gathers short codes per question for data.js. One loop over
 * the outline's children does both the drawing and the gathering, so the two keep the same order.
 * All of it goes into a staged folder whose commit puts the test in place, and then the parent's
 * index page gets a row. The other functions prepare the exports folder and settle the test's name
 * and path.
 */
#include "export/html/HtmlTestFolder.h"

#include "export/html/WebText.h"
#include "model/base/Progress.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/StagedFolder.h"
#include "render/devices/ImageTagSink.h"
#include "render/items/AbstractItem.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/MatchingGroupBlock.h"
#include "translate/ExportContext.h"
#include "translate/Translate.h"
#include "translate/pictures/PictureFiles.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/Utf16.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/files/LineFile.h"

#include <optional>

namespace quillet {
namespace {

constexpr const char16_t* kIndexPage = u"index.htm";
constexpr const char16_t* kImagesFolder = u"images";
// Each new row is written with this marker after it, so the next test finds its place below the
// earlier ones.
constexpr const char16_t* kNewTestMarker = u"<!-- newtest -->";
/// What a row's link runs: the index page's own function, given the folder that the link names.
constexpr const char* kTakeTestHandler =
    "takeTest(this.getAttribute('data-folder'), this.getAttribute('data-folder')); return false;";
constexpr const char16_t* kOlderPageMark = u"function getCookie";
constexpr const char16_t* kPracticeSource = u"practice";
constexpr const char16_t* kQuestionsFolder = u"questions";

std::string system(const MString& path) {
    return toSystemPath(path);
}

/// Copies a folder with all it holds; false when anything of it could not be copied.
bool copyFolder(const std::string& from, const std::string& to) {
    std::vector<os::FolderEntry> entries;
    if (!succeeds([&] {
            entries = os::listFolder(from);
            os::createFolders(to);
        }))
        return false;
    for (const os::FolderEntry& entry : entries) {
        const std::string source = os::joinPath(from, entry.name), target = os::joinPath(to, entry.name);
        // Links are passed over without counting as a failure, so a link back to a parent folder
        // can't make the recursion endless.
        if (entry.isLink) continue;
        if (entry.isFolder ? !copyFolder(source, target) : !succeeds([&] { os::copyFile(source, target); }))
            return false;
    }
    return true;
}

MString readText(const MString& path) {
    const Bytes bytes = os::readFile(system(path));
    return MString::fromUtf8(std::string_view{reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

/// One character for each question, so that the page finds the values of question n at n - 1.
MString base36(int value) {
    // Values beyond the digits are held to the ends: -1 gives "0", 10 gives "a" and 40 gives "z",
    // so an entry is one character whatever the value.
    constexpr std::u16string_view kDigits = u"0123456789abcdefghijklmnopqrstuvwxyz";
    return MString{kDigits[static_cast<std::size_t>(std::clamp(value, 0, 35))]};
}

/// What the page explains a question with: the feedback of its first answer, else that of its right answer, where
/// questions with choices keep it, else its own explanation.
MRefPtr<MFormattedText> explanationOf(const MNode& node) {
    const auto question = node.getQuestion();
    if (!question) return nullptr;
    const auto hasText = [](const MRefPtr<MFormattedText>& text) { return text && text->getTextLength() > 0; };
    // A number of 0 or less means there is no right answer to look at, and it is skipped before
    // getAnswer is called.
    for (const int number : {1, question->findCorrectAnswer()}) {
        const auto answer = number > 0 ? question->getAnswer(number) : nullptr;
        if (const auto feedback = answer ? answer->getFeedback() : nullptr; hasText(feedback)) return feedback;
    }
    const auto explanation = question->getExplanation();
    return hasText(explanation) ? explanation : nullptr;
}

/// The page shows an explanation once the question has been answered: its picture comes last, as tall as its text,
/// since the sink reaches down an endless page.
void drawExplanation(const MNode& node, bool explanations, int width, OutputDevice& sink) {
    const auto explanation = explanations ? explanationOf(node) : nullptr;
    if (!explanation) return;
    const int height = sink.measureFormattedText(explanation, width).height;
    sink.createChild(sink.getTop(), sink.getLeft(), height, width).drawFormattedText(explanation, width);
}

} // namespace

bool initHtmlExamsFolder() {
    const MString exams = getHtmlExportPath();
    const MString index = getHtmlExportPath(kIndexPage);
    bool ok = true;
    if (os::isFolder(system(exams))) {
        if (os::exists(system(index))) {
            // A page that lacks the older mark, or can't be read, is left as it is along with its
            // images, and the folder counts as ready.
            if (!succeeds([&] { return readText(index); }) || !readText(index).contains(kOlderPageMark)) return true;
            // The page is copied before it is removed, and a failed copy skips the removal, so the
            // old page is not lost.
            ok = succeeds([&] { os::copyFile(system(index), system(getHtmlExportPath("index-old.htm"))); }) &&
                 os::removeFile(system(index));
            const std::string images = system(getHtmlExportPath(kImagesFolder));
            copyFolder(images, system(getHtmlExportPath("images-old")));
            os::removeTree(images);
        }
    } else {
        ok = succeeds([&] { os::createFolders(system(exams)); });
    }
    ok = ok && succeeds([&] { os::copyFile(system(getHtmlSourcePath(kIndexPage)), system(index)); }) &&
         copyFolder(system(getHtmlSourcePath(kImagesFolder)), system(getHtmlExportPath(kImagesFolder)));
    if (!ok) report_error_alert("Unable to init html exams folder.");
    return ok;
}

bool confirmReplaceFolder(MString& path) {
    MString folder = getFolderPath(path);
    const MString name = getFileName(path);
    if (folder.isEmpty() || name.isEmpty()) return true;
    // With "tests/Algebra/algebra" the folder is "tests/Algebra" and the name "algebra", which
    // match because case is ignored; on Yes the path becomes "tests/Algebra". A path with no
    // folder or no name has nothing to compare and passes unchanged.
    if (!getLastComponentName(folder).equals(name, Case::Ignore)) return true;
    if (!confirmAlert(MString::concat("Do you really want to overwrite the current \"", name, "\" directory?")))
        return false;
    path = folder;
    return true;
}

MString htmlTestFolderName(const MString& name) {
    // "Unit 1 Test" becomes "unit_1_test", while "Unit1" keeps its capital: lower case comes only
    // together with replaced spaces.
    if (!name.containsChar(u' ')) return name;
    MString folder = name;
    folder.replace(" ", "_");
    folder.toLower();
    return folder;
}

bool addHtmlIndexEntry(const MString& parentFolder, const MString& name, const MString& folderName) {
    const MString index = makeFilePath(parentFolder, kIndexPage);
    MString text;
    if (!succeeds([&] { text = readText(index); }) || !text.contains(kNewTestMarker)) return false;
    // The folder's name reaches the script only as the value of an attribute: inside a "javascript:" address the
    // browser would first decode its "%XX", and a name could close the string and run code of its own.
    const MString row = MString::concat(
        "<!-- ", escapeHtmlComment(name), " --> <tr><td align=right>(Practice)</td><td><td align=left><a href=\"",
        escapeHtmlAttribute(escapeUrlSegment(folderName)), "/index.htm\" data-folder=\"",
        escapeHtmlAttribute(folderName), "\" onclick=\"", kTakeTestHandler, "\">", escapeHtmlText(name),
        "</a></td></tr>\r", kNewTestMarker);
    // The name is escaped in each place it goes to, so a "<" in it can't form a second marker that
    // a later export would match.
    text.replace(kNewTestMarker, row);
    const std::string bytes = text.toUtf8();
    return succeeds([&] { os::writeFile(system(index), asBytes(bytes)); });
}

void HtmlQuestionData::append(const MNode& node, bool explanations) {
    const auto question = node.getQuestion();
    if (!question) return;
    const bool trueFalse = question->getType() == QuestionType::TrueFalse;
    answers += base36(trueFalse ? question->getTrueFalseAnswer() : std::max(question->findCorrectAnswer(), 0));
    // Has to run before this question's kind is added: kinds tells whether a question came
    // earlier. rightAnswers can't tell, since it stays empty after a first question with no right
    // choice. Such a question followed by one whose right choices are 1 and 3 gives ",13".
    if (!kinds.isEmpty()) rightAnswers += ",";
    if (trueFalse) rightAnswers += base36(question->getTrueFalseAnswer());
    for (int position = 1; !trueFalse && position <= question->getAnswerCount(); ++position)
        if (question->getAnswer(position)->isCorrect()) rightAnswers += base36(position);
    maxAnswers += base36(std::max(question->getAnswerCount(), 1));
    choice += "9";
    instruction += question->getInstructionName().isEmpty() ? "0" : "1";
    // Uses the same lookup as drawExplanation, so the flag is "1" just when an explanation is
    // drawn for the question.
    explain += explanations && explanationOf(node) ? "1" : "0";
    // For bimodal questions, bimodalAsChoices set to true makes a plain one "c" and one in
    // alternate form "w"; false turns both round.
    switch (question->getType()) {
    case QuestionType::MultipleChoice: kinds += "c"; break;
    // A question in its alternate form shows the other form than the test shows bimodal questions in.
    case QuestionType::Bimodal: kinds += bimodalAsChoices != question->isAlternateForm() ? "c" : "w"; break;
    case QuestionType::Matching: kinds += "m"; break;
    case QuestionType::TrueFalse: kinds += "t"; break;
    default: kinds += "w"; break;
    }
    const MString reference = question->getPageReference();
    if (!references.isEmpty()) references += ",";
    references += MString::concat("\"", escapeJavaScript(reference.isEmpty() ? MString{"0"} : reference), "\"");
}

MString HtmlQuestionData::script() const {
    const auto line = [](const char* variable, const MString& value) {
        return MString::concat("var ", variable, " = \"", value, "\";\r");
    };
    // Only the title is escaped here: the references were escaped as they were added, and the
    // other values consist of letters, digits and commas.
    return MString::concat(line("all_answers", answers), line("all_maxAnswers", maxAnswers),
                           line("all_instruction", instruction), line("all_explain", explain),
                           line("all_choice", choice), "var currentQuestion = 0;\r",
                           MString::concat("reference = new Array(", references, ");\r"), line("all_kinds", kinds),
                           line("all_right", rightAnswers), line("all_title", escapeJavaScript(title)));
}

// The order is: stage and copy, lay out, draw and collect, write data.js, commit, list. A return
// before the commit leaves an earlier test in the target folder as it was, and the row comes last
// so that it names a finished test. beforeNode runs once for a matching group, with its first
// question.
bool writeHtmlPracticeTest(MExam& exam, const MString& parentFolder, const MString& name, const MString& folderName,
                           Progress& progress, const std::function<void(MNode&)>& beforeNode,
                           const std::function<void(const MString&)>& onNote) {
    // A file of that name is not an earlier test: putting the folder in its place would lose it.
    const std::string target = system(makeFilePath(parentFolder, folderName));
    if (os::exists(target) && !os::isFolder(target)) {
        report_error_alert(MString::concat("The practice test was not exported: \"", folderName, "\" in \"",
                                           parentFolder, "\" is a file. Choose a name for a folder of its own."));
        return false;
    }
    // The folder is written in private and takes the place of an earlier one only once it is whole.
    std::optional<os::StagedFolder> staged;
    MString testFolder;
    const bool copied = succeeds([&] {
                            staged.emplace(target);
                            testFolder = MString::fromUtf8(staged->path());
                        }) &&
                        copyFolder(system(getHtmlSourcePath(kPracticeSource)), system(testFolder));
    const MString questions = makeFilePath(testFolder, kQuestionsFolder);
    if (!copied || !succeeds([&] { os::createFolders(system(questions)); })) {
        report_error_alert("Unable to copy HTML source files.");
        return false;
    }

    const ExportScope scope{testFolder, questions};
    scope->exportGraphicsFormat = TextFormat::Jpeg;
    LayoutHost host{exam};
    HtmlItemContext context{exam};
    ExamLayout pages{host, &context};
    pages.setPartFlags(ExamPart::Test);
    pages.setPrintMode(true);
    pages.paginate();

    const bool explanations = exam.getOptionLetters().containsChar(u'E');
    HtmlQuestionData data;
    data.bimodalAsChoices = context.getBimodalMode();
    data.title = exam.getTitle();
    const MRefArray<MNode> nodes = exam.getTopNode()->getChildren();
    progress.setStepCount(nodes.count());
    // The loop header doesn't advance index: the step loop at the end of the body does, by one
    // node or by a whole matching group.
    for (int index = 0; index < nodes.count() && !progress.isCancelled();) {
        MNode& node = *nodes[index];
        if (beforeNode) beforeNode(node);
        setPictureBaseName(MString::concat("q", MString{index + 1}, "g\\#\\"), true);
        ImageTagSink sink;
        const auto question = node.getQuestion();
        MatchingGroupBlock* block =
            question && question->getType() == QuestionType::Matching ? pages.findMatchingBlock(node) : nullptr;
        int taken = 1;
        if (block) {
            // The group is drawn once, at the place of its first question; the page finds its pictures there.
            MRefArray<MNode> group;
            // Takes the run of neighbours that share the block, so the group ends at the first
            // node with another block or none.
            for (int at = index; at < nodes.count() && pages.findMatchingBlock(*nodes[at]) == block; ++at)
                group.append(nodes[at]);
            // Order matters here: all questions of the group go in before the answers are
            // finished, and textForNode is asked for the letters only after that.
            MatchingGroupBlock drawn{DisplayCode::Printed, *pages.getPage(1)};
            for (const auto& member : group) drawn.addQuestion(*member);
            drawn.finishAnswers();
            drawn.draw(sink);
            // The first question's explanation follows the list's pictures; the others' stand alone.
            for (int place = 0; place < group.count(); ++place) {
                // In a group of three that starts at index 4, the second and third explanations
                // get names beginning "q6g" and "q7g"; the first goes on under "q5g", set above.
                if (place > 0) setPictureBaseName(MString::concat("q", MString{index + place + 1}, "g\\#\\"), true);
                drawExplanation(*group[place], explanations, host.printableWidth(), sink);
            }
            for (const auto& member : group) {
                const MString letter = drawn.textForNode(*member);
                // append adds the question's own values, and the lines below then replace the
                // entry it has just added in three of the strings. Cutting one character is enough
                // for answers and maxAnswers, because base36 gives one for each question.
                data.append(*member, explanations);
                // The key of a match is the place of its letter among the group's choices.
                const int place = letter.isEmpty() ? 0 : letter[0] - u'A' + 1;
                // Letter "C" gives place 3, so the last character becomes "3"; an empty letter
                // gives "0".
                data.answers = data.answers.substring(0, data.answers.length() - 1) + base36(place);
                // The question's own part starts after the last comma: "2,1" with place 3 becomes
                // "2,3", and without a letter it becomes "2,".
                const int ownRight = data.rightAnswers.findLast(u',') + 1;
                data.rightAnswers = data.rightAnswers.substring(0, ownRight) + (place > 0 ? base36(place) : MString{});
                data.maxAnswers =
                    data.maxAnswers.substring(0, data.maxAnswers.length() - 1) + base36(drawn.getChoiceCount());
            }
            taken = group.count();
        } else if (const auto item = createQuestionItem(node, context, DisplayCode::Printed)) {
            item->draw(sink);
            drawExplanation(node, explanations, host.printableWidth(), sink);
            data.append(node, explanations);
        }
        MString notes;
        sink.collectNotes(notes);
        // A note is the text up to a CR, and empty ones are skipped: "a", CR, CR, "b", CR passes
        // on "a" and "b".
        for (int start = 0, end = 0; (end = notes.find(u'\r', start)) >= 0; start = end + 1)
            if (end > start && onNote) onNote(notes.substring(start, end - start));
        // Steps once for each node, so a group of three counts three and a full run makes as many
        // steps as setStepCount was given.
        for (; taken > 0; --taken, ++index) progress.step();
    }
    // Comes before the cancel check so that a cancelled run releases them as well. Cancelling then
    // returns false without an alert.
    releaseTranslatorTemplates();
    if (progress.isCancelled()) return false;
    LineFile script{makeFilePath(testFolder, "data.js"), LineEnding::Cr};
    script.setUtf8(true);
    script.appendLine(data.script());
    if (!script.writeToDisk()) {
        report_error_alert(MString::concat("The practice test could not be written in \"", parentFolder, "\"."));
        return false;
    }
    if (!succeeds([&] { staged->commit(); })) {
        report_error_alert(MString::concat("The practice test could not be put in place in \"", parentFolder, "\"."));
        return false;
    }
    // The result is not used: the test is already in place, and a parent folder whose index page
    // has no marker still counts as a success.
    addHtmlIndexEntry(parentFolder, name, folderName);
    return true;
}

} // namespace quillet
