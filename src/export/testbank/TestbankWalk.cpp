/*
 * Walks the selected part of a testbank, decides which files the export makes and hands their
 * questions to the format's writer. `run` fills the shared export context, opens the output,
 * passes the root nodes to `exportNode` and closes the output. By the export unit, `exportNode`
 * goes to `exportFile` directly or through `exportQuestionFiles` or `exportHierarchy`, and
 * `exportFile` sends its questions to `writeGroup`. `shared_` is the one file of an RTF or
 * single-file markup export; without it, files become entries of the package in `sink_`. Steps
 * that change the command's export unit must put it back.
 */
#include "export/testbank/TestbankWalk.h"

#include "export/document/RtfHeader.h"
#include "export/document/RtfWriter.h"
#include "export/html/WebText.h"
#include "export/testbank/CTestbankExport.h"
#include "export/testbank/ExportNaming.h"
#include "export/testbank/QuestionCopies.h"
#include "export/wording/WordingWarnings.h"
#include "export/xhtml/XmlText.h"
#include "model/base/Progress.h"
#include "model/outline/MNode.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "render/pages/LayoutHost.h"
#include "translate/ExportContext.h"
#include "translate/Translate.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileSink.h"
#include "util/files/LineFile.h"
#include "util/packing/ZipArchive.h"

#include <algorithm>

namespace quillet {
namespace {

// A level as `getLevel` counts it, where level 1 is the top node of the outline.
constexpr int kChapterDepth = 2;

bool isMatching(const MNode& node) {
    const auto question = node.getQuestion();
    return question && question->getType() == QuestionType::Matching;
}

// Both must be matching questions, so two of another type stay apart even under the same
// instruction.
bool sameInstruction(const MNode& a, const MNode& b) {
    return isMatching(a) && isMatching(b) &&
           a.getQuestion()->getInstructionName() == b.getQuestion()->getInstructionName();
}

/// True when the selected node is the node, lies below it, or the node lies below it.
bool subtreeTouches(const MNode& node, const MNode& selected) {
    return &node == &selected || selected.isDescendantOf(node) || node.isDescendantOf(selected);
}

// Climbs until the level is no deeper than `depth`. A node that is already at that level or above
// it comes back unchanged, and the result is null if the parents run out first.
MRefPtr<MNode> ancestorAtDepth(MNode& node, int depth) {
    MRefPtr<MNode> at = &node;
    while (at && at->getLevel() > depth) at = at->getParent();
    return at;
}

/// A level's name as the element that holds it in the markup document: blanks and other characters that no name may
/// hold become "_", and so does a first character that cannot begin one.
MString elementName(const MString& name) {
    // An empty name becomes "_", as an element must have one. "2 Cells" becomes "__Cells": the
    // digit cannot begin a name and the blank cannot stand in one.
    MString element = name.isEmpty() ? MString{"_"} : name;
    for (int i = 0; i < element.length(); ++i)
        if (!isXmlNameChar(element[i]) || (i == 0 && !isXmlLetter(element[i]))) element.setCharAt(i, u'_');
    return element;
}

MString extensionFor(const ExportSettings& settings) {
    switch (settings.format) {
    case ExportFormat::Blackboard: return "dat";
    case ExportFormat::Vrs: return settings.variant == 1 ? "dvml" : "vrsml";
    case ExportFormat::WebCTVista: return "xml";
    default: return "txt";
    }
}

/// While it lives, the choices of the question stand in a new order, when asked; the stored order comes back after.
class ScrambledWhileWritten {
public:
    // Without `scramble` the pointer stays null, and both constructor and destructor do nothing.
    ScrambledWhileWritten(MQuestion& question, bool scramble) : question_(scramble ? &question : nullptr) {
        if (!question_) return;
        // The order must be saved before the scramble, or the destructor would bring back the
        // scrambled one.
        question_->saveAnswerOrder();
        question_->scrambleAnswers();
    }
    ~ScrambledWhileWritten() {
        if (question_) question_->restoreAnswerOrder();
    }
    // A copy would restore the order a second time.
    ScrambledWhileWritten(const ScrambledWhileWritten&) = delete;
    ScrambledWhileWritten& operator=(const ScrambledWhileWritten&) = delete;

private:
    MQuestion* question_;
};

/// While it lives, the testbank numbers its questions through a file or by section, as the settings say.
class NumberingScope {
public:
    // The old setting is read in the initializer list, before the body changes it.
    NumberingScope(MProblemSet& set, bool running) : set_(set), saved_(set.usesRunningNumbers()) {
        set_.setRunningNumbers(running);
    }
    ~NumberingScope() { set_.setRunningNumbers(saved_); }
    NumberingScope(const NumberingScope&) = delete;
    NumberingScope& operator=(const NumberingScope&) = delete;

private:
    MProblemSet& set_;
    bool saved_;
};

/// Keeps the names of the files written to it, and nothing else.
class NamesOnlySink final : public FileSink {
public:
    // The write calls report success, so that code drawing a picture goes on as if it were stored,
    // and `hasName` answers from the names reserved so far.
    NamesOnlySink() : FileSink({}) {}

    bool createFolder(const MString& /*path*/) override { return true; }
    bool copyFile(const MString& /*source*/, const MString& destination) override {
        reserveName(destination);
        return true;
    }
    bool writeData(ByteSpan /*bytes*/, const MString& /*path*/) override { return true; }
    bool writeLineFile(const LineFile& /*file*/, const MString& /*path*/) override { return true; }
    void reserveName(const MString& path) override { names_.insert(path); }
    [[nodiscard]] bool hasName(const MString& path) const override { return names_.contains(path); }

private:
    std::set<MString> names_;
};

} // namespace

TestbankWalk::TestbankWalk(CTestbankExport& command, QuestionWriter& writer, Progress& progress)
    : command_(command), settings_(command.getSettings()), writer_(writer), progress_(progress) {}

TestbankWalk::~TestbankWalk() = default;

// Goes through the questions below the node and not through the selection, so a question appears
// once even when both its chapter and its section are selected.
MRefArray<MNode> TestbankWalk::selectedQuestionsBelow(MNode& node, const NodeList& selection) {
    NodeList all;
    node.collectContentNodes(all);
    MRefArray<MNode> questions;
    for (const auto& question : all)
        if (std::ranges::any_of(selection.items(), [&](const MRefPtr<MNode>& selected) {
                return question == selected || question->isDescendantOf(*selected);
            }))
            questions.append(question);
    return questions;
}

MRefArray<MNode> TestbankWalk::collectExportRoots(const NodeList& selection, ExportUnit unit) {
    MRefArray<MNode> roots;
    if (selection.isEmpty()) return roots;
    // The whole outline has a single root, reached from the first selected node, however many are
    // selected.
    if (unit == ExportUnit::Outline) {
        roots.append(ancestorAtDepth(*selection.first(), 1));
        return roots;
    }
    // A selected node is first broken down into its questions, so a chapter and a lone question
    // lead to the same kind of root. Ten selected questions from two sections give two roots when
    // the unit is Question, as a root is added once.
    for (const auto& selected : selection) {
        NodeList questions;
        selected->collectContentNodes(questions);
        for (const auto& question : questions) {
            MRefPtr<MNode> root = question;
            if (unit == ExportUnit::Chapter) root = ancestorAtDepth(*question, kChapterDepth);
            // A file for each question is made from its section, so that a matching run stays in one file.
            else
                root = question->getParent();
            if (root) roots.appendUnique(root);
        }
    }
    return roots;
}

// Counts the nodes of the same level that stand before this one in the whole outline, not just
// among its siblings. The climb adds what the earlier siblings hold at each step: for the second
// section of chapter 3, where chapters 1 and 2 have 4 and 5 sections, that is 1 + 4 + 5 = 10. The
// first node of its level gives 0.
int TestbankWalk::ordinalAtDepth(const MNode& node) {
    const int depth = node.getLevel();
    const auto countAt = [depth](const auto& self, const MNode& at) -> int {
        if (at.getLevel() == depth) return 1;
        // A question above the wanted level ends the search, since it has nothing to count below
        // it.
        if (at.getLevel() > depth || at.holdsContent()) return 0;
        int sum = 0;
        for (const auto& child : at.getChildren()) sum += self(self, *child);
        return sum;
    };
    int before = 0;
    for (MRefPtr<MNode> at = const_cast<MNode*>(&node); at && at->getParent(); at = at->getParent())
        for (const auto& sibling : at->getParent()->getChildren()) {
            if (sibling == at) break;
            before += countAt(countAt, *sibling);
        }
    return before;
}

// A question joins the group before it only if both are matching questions with the same
// instruction. Matching, matching, essay, matching under one instruction gives three groups, so
// the order of the questions is kept.
std::vector<MRefArray<MNode>> TestbankWalk::groupQuestions(const MRefArray<MNode>& questions) {
    std::vector<MRefArray<MNode>> groups;
    for (const auto& question : questions) {
        if (groups.empty() || !sameInstruction(*groups.back().first(), *question)) groups.emplace_back();
        groups.back().append(question);
    }
    return groups;
}

MString TestbankWalk::packagePath(const MString& name) const {
    return makeFilePath(getExportFolderPath(), name);
}

// The first use of a name keeps it as it is and later ones count from 2: "biology00003.txt", then
// "biology00003_2.txt".
MString TestbankWalk::uniqueEntryName(const MString& name, const MString& extension) {
    MString candidate = MString::concat(name, ".", extension);
    for (int suffix = 2; entryNames_.contains(candidate); ++suffix)
        candidate = MString::concat(name, "_", MString{suffix}, ".", extension);
    entryNames_.insert(candidate);
    return candidate;
}

bool TestbankWalk::run() {
    MBook& book = command_.book();
    const ExportScope scope;
    // The destructor puts the numbering back at whichever return ends the run, cancelled and
    // failed ones included.
    const NumberingScope numbering{book, settings_.numberPerFile};
    // The Vrs format fixes its character mode by variant and leaves the setting aside.
    scope->exportCharMode = settings_.format == ExportFormat::Vrs
                                ? (settings_.variant == 1 ? ExportCharMode::Pictures : ExportCharMode::AsTheyAre)
                                : settings_.charMode;
    scope->exportGraphicsFormat = settings_.graphicsFormat;
    scope->options.relativeReferences = settings_.partialPath;
    scope->options.keepGraphicNames = settings_.originalNames;
    scope->options.screenResolution = settings_.screenResolution;
    scope->options.nameEveryFont = settings_.htmlOption;
    command_.exportedQuestions_ = 0;
    command_.filesWritten_ = 0;

    if (command_.copies_ > 1) {
        copies_ = QuestionCopies::open(book, command_.copies_, command_.cacheSetting_, settings_.fieldLetters);
        if (!copies_) return false;
    }
    const NodeList& selection = command_.selection();
    // A WebCT Vista package holds one item in each file.
    if (settings_.format == ExportFormat::WebCTVista) command_.getSettings().exportUnit = ExportUnit::Question;
    // WebCT Vista takes the selected nodes themselves as roots, because the name of each becomes
    // the category of its items in the loop below.
    const MRefArray<MNode> roots = settings_.format == ExportFormat::WebCTVista
                                       ? selection.items()
                                       : collectExportRoots(selection, settings_.exportUnit);
    if (roots.isEmpty()) return false;
    // Counting starts at the place of the first root in the testbank. With three sections before
    // it, the first exported section gets 1 + 3 = 4, the same number that it has in a full export.
    fileCounter_ = 1 + (settings_.exportUnit == ExportUnit::Outline ? 0 : ordinalAtDepth(*roots.first()));
    int steps = 0;
    for (const auto& selected : selection) steps += selected->questionCount();
    progress_.setStepCount(steps);

    if (!openOutput()) return false;
    if (settings_.questionChecks) phrases_ = std::make_unique<const WordingPhrases>(WordingPhrases::read());
    // An RTF file holds its pictures in its text: those that the checks draw of a key would only fill the temporary
    // folder.
    if (!sink_) checkedPictures_ = std::make_unique<NamesOnlySink>();
    // Has to follow `openOutput`, which creates the sink. For RTF the pointer is null, and no
    // archive is set.
    scope->currentExportArchive = sink_.get();
    const MString& output = command_.getOutputPath();
    const bool rtf = settings_.textKind == ExportTextKind::Rtf;
    // The log goes beside the package, where the teacher can find it.
    const MString logPath = makeFilePath(getFolderPath(output), "export.log");
    if (!rtf) {
        // The path of the package serves as the export folder, so that `packagePath` gives names
        // below it. `sink_` is there in this branch, because `openOutput` makes it for the text
        // kinds other than RTF.
        setExportFolder(output);
        const MString images = makeFilePath(output, settings_.imagesFolder);
        if (!settings_.imagesFolder.isEmpty() && !sink_->createFolder(images)) {
            report_error_alert("Couldn't create graphics directory.");
            return false;
        }
        setExportImagesFolder(images);
    } else {
        setExportFolder(getFolderPath(output));
        setExportImagesFolder(getTempFolderPath());
    }

    bool logged = false;
    {
        // The inner block ends the log before the message further down sends the user to it.
        const ErrorLogScope log{logPath};
        writer_.beginPackage(command_, getFileBaseName(output), *ancestorAtDepth(*roots.first(), 1));
        // RTF gets no document calls, as `openOutput` and `closeOutput` write its frame
        // themselves.
        if (shared_ && !rtf) writer_.beginDocument(command_, *shared_);
        for (const auto& root : roots) {
            // Cancelling leaves the loop but not the block, so the document and package calls that
            // were begun still get their ends. The result is dropped further down.
            if (progress_.isCancelled()) break;
            if (settings_.format == ExportFormat::WebCTVista) command_.getSettings().category = root->getName();
            exportNode(*root, selection);
        }
        if (shared_ && !rtf) writer_.endDocument(command_, *shared_);
        writer_.endPackage(command_);
        logged = log.loggedAnything();
    }
    releaseTranslatorTemplates();
    if (progress_.isCancelled()) {
        // For RTF the cast gives null. Its text has not gone to disk at this point, so dropping
        // `shared_` is enough.
        if (auto* archive = dynamic_cast<ZipArchive*>(sink_.get())) archive->abandon();
        shared_.reset();
        return false;
    }
    // `closeOutput` has already told the user about a failure.
    if (!closeOutput()) return false;

    if (logged)
        report_error_alert(
            "WARNING: Errors/Warnings have been written to the error log. See \"%s\" for a complete list.", logPath);
    report_error_alert("%d questions exported in %d files.", command_.exportedQuestions_, command_.filesWritten_);
    return true;
}

bool TestbankWalk::openOutput() {
    const MString& output = command_.getOutputPath();
    if (settings_.textKind != ExportTextKind::Rtf) {
        sink_ = std::make_unique<ZipArchive>(output, ZipArchive::Record::EveryName);
        if (settings_.format == ExportFormat::Vrs && settings_.variant == 2) {
            // Every node and question of the markup goes into one file of the package.
            shared_ = sink_->newLineFile(makeFilePath(output, "testbank.vrsml"));
            shared_->setIndent(LineFile::Indent::ByTags);
            shared_->setLineEnding(settings_.lineEnds);
            shared_->setUtf8(settings_.encoding == ExportEncoding::Utf8);
        }
        return true;
    }
    // One RTF file: its first line receives the merged header at the end.
    shared_ = std::make_unique<LineFile>(MString{}, settings_.lineEnds);
    shared_->appendLine("{~%RTF_HEADER");
    LayoutHost host{command_.book()};
    if (const auto header = host.getAdornmentText(AdornmentPlace::FirstPageHeader)) {
        // Drawn with the command's header, so that the fonts and colours of the page header join
        // those of the questions.
        RtfWriter writer{host.printableWidth(), false, command_.getRtfHeader()};
        writer.drawFormattedText(header, host.printableWidth());
        shared_->appendLine(writer.getCollectedText());
        shared_->appendLine("\\par\\pard\\plain\\fs20");
    }
    return true;
}

// There are three ways through: a shared file with a package is saved into it and the package
// closed; a shared file alone is RTF and goes to disk; without a shared file there is just the
// package to close.
bool TestbankWalk::closeOutput() {
    const MString& output = command_.getOutputPath();
    bool written = true;
    if (shared_ && sink_) {
        // `save` stands first in the condition so that it runs even after an earlier failure.
        writeFailed_ = !shared_->save() || writeFailed_;
        // Clearing `shared_` leads on to the archive branch below. The entry must be saved by
        // then, since that branch closes the package.
        shared_.reset();
        // `exportFile` does not count files while a shared one is open, so the single file is
        // counted here.
        command_.filesWritten_ = std::max(command_.filesWritten_, 1);
    }
    if (shared_) {
        LayoutHost host{command_.book()};
        MString start = MString::concat("{", command_.getRtfHeader().getText(), "\\viewkind1");
        start += rtfLength(u"paperw", host.paperWidth()) + rtfLength(u"paperh", host.paperHeight());
        start += rtfLength(u"margt", host.topMargin()) + rtfLength(u"margl", host.leftMargin());
        start += rtfLength(u"margb", host.bottomMargin()) + rtfLength(u"margr", host.rightMargin());
        MString first = shared_->lineAt(0);
        first.replace("{~%RTF_HEADER", start);
        shared_->setLineAt(0, first);
        // Closes the brace that the first line opens.
        shared_->appendLine("}");
        command_.filesWritten_ = 1;
        shared_->setPath(output);
        written = shared_->writeToDisk();
        shared_->setPath({});
    } else if (auto* archive = dynamic_cast<ZipArchive*>(sink_.get())) {
        // An archive whose entries could not be written leaves the earlier one in place.
        if (writeFailed_) archive->abandon();
        // One entry that failed makes the whole export fail, and `close` is not called after
        // `abandon`.
        written = !writeFailed_ && archive->close();
    }
    if (!written)
        report_error_alert(MString::concat("Sorry, there was a problem creating the file.\n\n", output,
                                           "\n\nThe disk may be full, or the file or its folder locked."));
    return written;
}

void TestbankWalk::exportNode(MNode& node, const NodeList& selection) {
    // Tells `exportHierarchy` how deep the nested calls are, which it compares with its limit.
    ++depth_;
    switch (settings_.exportUnit) {
    case ExportUnit::Chapter:
    case ExportUnit::Section: exportFile(node, selection); break;
    case ExportUnit::Question: exportQuestionFiles(node, selection); break;
    case ExportUnit::Outline: exportHierarchy(node, selection); break;
    }
    --depth_;
}

void TestbankWalk::exportFile(MNode& node, const NodeList& selection) {
    const MRefArray<MNode> questions = selectedQuestionsBelow(node, selection);
    // Without questions no file is made, no name is used up and the counter stands still.
    if (questions.isEmpty()) return;
    questionNumber_ = 1;
    const auto chapter = ancestorAtDepth(node, kChapterDepth);
    MString digits;
    const int chapterNumber = chapter ? chapterNumberOf(*chapter, &digits) : 1;
    // Sections are numbered by the running counter, chapters by the number in their name: "Chapter
    // 7" gives "biology00007" even when it is the first one exported.
    const int number = settings_.exportUnit == ExportUnit::Section ? fileCounter_ : chapterNumber;

    MString name;
    const MRefPtr<MNode>& first = questions.first();
    if (settings_.format == ExportFormat::Vrs)
        name = nodeFileName(*first, 32);
    else if (settings_.format == ExportFormat::WebCTVista)
        name = identifierOf(MString::concat(settings_.baseName, "_", questionNumberText(*first))) + "_r";
    else
        name = numberedFileName(command_.book().getTitle(), number);
    // Done before the name is made unique, so that two names differing just in case are recognised
    // as the same.
    if (settings_.format == ExportFormat::Vrs || settings_.format == ExportFormat::WebCTVista) name.toLower();
    const MString entry = uniqueEntryName(name, extensionFor(settings_));

    std::unique_ptr<LineFile> own;
    // With a shared file the questions go there; the entry name is then worked out and reserved,
    // but no entry is created under it.
    LineFile* file = shared_.get();
    if (!file) {
        own = sink_->newLineFile(packagePath(entry));
        own->setLineEnding(settings_.lineEnds);
        own->setUtf8(settings_.encoding == ExportEncoding::Utf8);
        if (settings_.format == ExportFormat::Blackboard || settings_.format == ExportFormat::Vrs ||
            settings_.format == ExportFormat::WebCTVista)
            own->setIndent(LineFile::Indent::ByTags);
        file = own.get();
    }

    // The number is filled up to three places: "7" takes "00" from the zeros and gives "007",
    // while "1024" stays as it is. A chapter without digits shows "000".
    MString title =
        MString::concat("Chapter ", digits.length() >= 3 ? digits : MString{"000"}.substring(digits.length()) + digits,
                        " - Instructor Test Items");
    if (chapter && &node != chapter.get()) {
        MRefArray<MNode> path;
        // The climb meets the deepest node first, so each step is inserted at the front. A section
        // "Membranes" directly in chapter 7 gives "Chapter 007 - Instructor Test Items -
        // Membranes".
        for (MRefPtr<MNode> at = &node; at && at != chapter; at = at->getParent()) path.insertAt(at, 0);
        for (const auto& step : path) title += " - " + step->getName();
    }
    title.replace("\r", "");
    title.replace("\n", "");
    // One pass can leave pairs behind, as four blanks become two, so it repeats until nothing is
    // replaced.
    while (title.replace("  ", " ") > 0) {
    }
    command_.getSettings().poolTitle = title;

    writer_.beginFile(command_, *file, title);
    MRefPtr<MNode> parent = first->getParent();
    for (const auto& group : groupQuestions(questions)) {
        if (progress_.isCancelled()) break;
        // When numbers run by section, a new parent starts again at 1. The questions numbered so
        // far are added to the total first, or the reset would lose them.
        if (!settings_.numberPerFile && group.first()->getParent() != parent) {
            command_.exportedQuestions_ += questionNumber_ - 1;
            questionNumber_ = 1;
            parent = group.first()->getParent();
        }
        writeGroup(*file, group);
    }
    writer_.endFile(command_, *file);
    if (own) {
        // A failed save is only remembered, so that the remaining files are still tried;
        // `closeOutput` then abandons the package.
        if (!own->save()) writeFailed_ = true;
        own.reset();
    }
    if (settings_.format != ExportFormat::Vrs && settings_.format != ExportFormat::WebCTVista)
        writer_.addManifestEntry(command_, getFileBaseName(entry), title);
    ++fileCounter_;
    if (!shared_) ++command_.filesWritten_;
    // `questionNumber_` is the next number to give, so after five questions it is 6 and 5 are
    // added.
    command_.exportedQuestions_ += questionNumber_ - 1;
}

void TestbankWalk::exportQuestionFiles(MNode& node, const NodeList& selection) {
    // Makes `exportNode` take its chapter case. With the unit left at Question, it would come back
    // here without end.
    command_.getSettings().exportUnit = ExportUnit::Chapter;
    for (const auto& group : groupQuestions(selectedQuestionsBelow(node, selection))) {
        // The group becomes the whole selection, so `exportFile` finds just these questions below
        // their section.
        NodeList only;
        for (const auto& question : group) only.add(question);
        exportNode(*group.first()->getParent(), only);
    }
    command_.getSettings().exportUnit = ExportUnit::Question;
}

void TestbankWalk::exportItemFiles(MNode& node, const NodeList& selection) {
    command_.getSettings().exportUnit = ExportUnit::Chapter;
    for (const auto& group : groupQuestions(selectedQuestionsBelow(node, selection))) {
        NodeList only;
        for (const auto& question : group) only.add(question);
        // A single question is passed as the node itself, so its name ends the file's title; a
        // matching run is titled by the section it shares. Calling `exportFile` directly leaves
        // `depth_` as it is.
        exportFile(group.count() == 1 ? *group.first() : *group.first()->getParent(), only);
    }
    command_.getSettings().exportUnit = ExportUnit::Outline;
}

void TestbankWalk::exportHierarchy(MNode& node, const NodeList& selection) {
    const bool markup = settings_.format == ExportFormat::Vrs && settings_.variant == 2;
    const int minimum = markup || !settings_.partsLevel ? 3 : 4;
    const int levels = command_.book().getTopNode()->getLevelsBelow();
    // With parts switched on and three levels in the testbank, the limit is max(3, 4) = 4. That
    // leaves room for the inserted part, which counts as a level of its own.
    const int limit = std::max(levels, minimum);
    if (depth_ > limit) return;
    const MString name = nodeFileName(node, 32);
    // The top node gets neither page nor element. The same test guards the closing calls at the
    // end, so that the two sides balance.
    const bool belowRoot = node.getParent() != nullptr;
    if (belowRoot) writer_.beginPage(command_, node, name);
    if (shared_ && belowRoot) {
        shared_->appendText("<", elementName(name), ">");
        shared_->appendLine("<title>");
        shared_->appendText("<text>", escapeHtmlText(nodeFileName(node)), "</text>");
        shared_->appendLine("</title>");
    }
    // Pages with parts want a part above each chapter; a testbank without parts gets one for each, for this run only.
    const bool insertParts = !belowRoot && !markup && settings_.partsLevel && levels < 4;
    if (depth_ < limit && !node.holdsContent()) {
        for (const auto& child : node.getChildren()) {
            // Skips a child that the selection does not touch, which would otherwise leave an
            // empty page.
            if (std::ranges::none_of(selection.items(),
                                     [&](const MRefPtr<MNode>& selected) { return subtreeTouches(*child, *selected); }))
                continue;
            if (insertParts) {
                // Raised by hand, as the part is no node and does not pass through `exportNode`;
                // it is lowered again after the child.
                ++depth_;
                writer_.beginPage(command_, *child,
                                  MString::concat("Inserted Part for \"", nodeFileName(*child), "\""));
            }
            exportNode(*child, selection);
            if (insertParts) {
                writer_.endPage(command_);
                --depth_;
            }
            // Added once the child and its page are finished, as this node's reference to it. The
            // name is made as the child makes its own, cut to 32 characters, and then the whole
            // entry is put in lower case.
            MString entry = MString::concat("<", elementName(nodeFileName(*child, 32)), " name=\"",
                                            escapeHtmlAttribute(nodeFileName(*child, 32)), "\" mode=\"visible\" />");
            entry.toLower();
            writer_.addPageEntry(command_, entry);
        }
    } else if (markup) {
        // At the bottom of the markup the questions go straight into the element opened above,
        // since `exportFile` prefers the shared file.
        command_.getSettings().exportUnit = ExportUnit::Chapter;
        exportFile(node, selection);
        command_.getSettings().exportUnit = ExportUnit::Outline;
    } else {
        exportItemFiles(node, selection);
    }
    if (shared_ && belowRoot) shared_->appendText("</", elementName(name), ">");
    if (belowRoot) writer_.endPage(command_);
}

void TestbankWalk::checkWording(MNode& question) {
    if (!phrases_) return;
    // A reference to the context's own pointer, so that the assignments below redirect it for the
    // check and then put the real sink back.
    FileSink*& archive = exportContext().currentExportArchive;
    FileSink* const saved = archive;
    if (checkedPictures_) archive = checkedPictures_.get();
    checkQuestionWording(command_, question, *phrases_);
    archive = saved;
}

void TestbankWalk::writeGroup(LineFile& file, const MRefArray<MNode>& group) {
    command_.setCurrentNode(group.first());
    const MRefArray<MNode> questions = copies_ ? copies_->copiesOf(group) : group;
    // Of identical copies, the first is written and only the repeats are dropped.
    MRefArray<MNode> matching;
    std::vector<std::pair<MString, MString>> written;
    for (const auto& question : questions) {
        const auto content = question->getQuestion();
        if (!content) continue;
        const auto variables = content->getVariables();
        // Two questions count as the same when label and variable texts agree; one without
        // variables is known by its label alone.
        const std::pair<MString, MString> identity{
            question->getIDLabel(),
            variables ? MString::concat(variables->getGenerationText(), "\r", variables->getCalculationText())
                      : MString{}};
        // With copies switched on the repeats are wanted, so the test does not apply.
        if (!copies_ && std::ranges::find(written, identity) != written.end()) continue;
        written.push_back(identity);
        command_.setCurrentNode(question);
        checkWording(*question);
        if (writer_.writesMatchingGroups() && isMatching(*question)) {
            // Held back until the group is complete. The wording has been checked by now, while
            // the numbers and progress steps follow after the group is written.
            matching.append(question);
            continue;
        }
        {
            const ScrambledWhileWritten scrambled{*content, settings_.shuffleMultipleChoice};
            writer_.writeQuestion(command_, file, *question);
        }
        ++questionNumber_;
        progress_.step();
    }
    if (!matching.isEmpty()) {
        writer_.writeMatchingGroup(command_, file, matching);
        for (int index = 0; index < matching.count(); ++index) {
            ++questionNumber_;
            progress_.step();
        }
    }
    // Comes last, because `questions` and `matching` may hold nodes of the document that this
    // closes.
    if (copies_) copies_->release();
}

} // namespace quillet
