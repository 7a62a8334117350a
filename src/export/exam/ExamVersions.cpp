/*
 * Turns a laid-out test into export files, either one package for a learning system or an archive
 * with several rearranged versions. Both writers first call collectExamItems, so that matching
 * questions shown as one group stay together, then hand each item to the QuestionWriter, which
 * puts its text in a LineFile. The files go to a zip archive or a disk folder, which the export
 * scope also points to while the writer runs. After a failed save or a cancellation the archive is
 * abandoned rather than closed. arrangeNextVersion reorders the items in place, so each version
 * starts from the one before it.
 */
#include "export/exam/ExamVersions.h"

#include "export/CExportCommand.h"
#include "export/QuestionWriter.h"
#include "model/base/Progress.h"
#include "model/outline/MNode.h"
#include "model/prefs/Product.h"
#include "model/question/MQuestion.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "translate/ExportContext.h"
#include "translate/Translate.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/Random.h"
#include "util/files/AppFolders.h"
#include "util/files/LineFile.h"
#include "util/packing/ZipArchive.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kMostVersions = 26;

// The apostrophe has to be escaped as well because the app-version attribute is written between
// single quotes. Each character is looked at once, so the ampersand of a reference just added is
// not escaped again.
MString escapeXmlText(const MString& text) {
    MString result;
    for (int index = 0; index < text.length(); ++index) {
        switch (const char16_t unit = text[index]) {
        case u'&': result += "&amp;"; break;
        case u'<': result += "&lt;"; break;
        case u'>': result += "&gt;"; break;
        case u'\'': result += "&apos;"; break;
        case u'"': result += "&quot;"; break;
        default: result.append(unit);
        }
    }
    return result;
}

/// A matching question alone is a group of one for the writers of groups, which alone list a group's choices.
bool isMatching(const MNode& node) {
    const auto question = node.getQuestion();
    return question && question->getType() == QuestionType::Matching;
}

} // namespace

std::vector<ExamItem> collectExamItems(LayoutHost& host) {
    ExamLayout pages{host};
    pages.setPartFlags(ExamPart::Test);
    pages.paginate();
    std::vector<ExamItem> items;
    const MRefArray<MNode> nodes = host.getProblemSet().getTopNode()->getChildren();
    // The loop has no step of its own: the do loop below takes at least one node, then goes on
    // while the next node lies in the same block. With nodes Q1, M1, M2, M3, Q2 and the three M in
    // one block, the items hold 1, 3 and 1 nodes. A null block ends the run after one node.
    for (int index = 0; index < nodes.count();) {
        const auto question = nodes[index]->getQuestion();
        const MatchingGroupBlock* block = question && question->getType() == QuestionType::Matching
                                              ? pages.findMatchingBlock(*nodes[index])
                                              : nullptr;
        ExamItem item;
        do item.nodes.append(nodes[index++]);
        while (block && index < nodes.count() && pages.findMatchingBlock(*nodes[index]) == block);
        items.push_back(std::move(item));
    }
    return items;
}

// Needs one type name for each item, in the same order on entry. Since the order of types is
// restored at the end, the same `typeNames` serve for every later call.
void arrangeNextVersion(std::vector<ExamItem>& items, const std::vector<MString>& typeNames) {
    const int count = static_cast<int>(items.size());
    std::vector<std::pair<MString, ExamItem>> typed;
    for (int index = 0; index < count; ++index) typed.emplace_back(typeNames[index], std::move(items[index]));
    // Draws one of the first `remaining` pairs, the ones not yet drawn, and moves it to the end.
    // After `count` rounds each pair has moved once, and the order is that of the draws.
    for (int remaining = count; remaining >= 1; --remaining) {
        const auto drawn = typed.begin() + (randomInt(remaining) - 1);
        auto moved = std::move(*drawn);
        typed.erase(drawn);
        typed.push_back(std::move(moved));
    }
    // Fills the places from the front with the nearest later item of the wanted type. For types X,
    // Y, X and items 1, 2, 3 shuffled to 3, 1, 2, place 0 keeps 3, place 1 wants Y and pulls 2
    // forward, and 1 is left for the last place. An item whose type occurs once therefore returns
    // to its old place.
    for (int index = 0; index + 1 < count; ++index) {
        const auto found = std::find_if(typed.begin() + index, typed.end(),
                                        [&](const auto& each) { return each.first == typeNames[index]; });
        if (found != typed.end() && found != typed.begin() + index) {
            auto moved = std::move(*found);
            typed.erase(found);
            typed.insert(typed.begin() + index, std::move(moved));
        }
    }
    items.clear();
    for (auto& [name, item] : typed) items.push_back(std::move(item));
}

MString versionLetter(int number) {
    return MString{static_cast<char16_t>(u'A' + std::clamp(number, 1, kMostVersions) - 1)};
}

namespace {

bool reportUnwritten(const MString& path) {
    report_error_alert(MString::concat("Sorry, there was a problem creating the file.\n\n", path,
                                       "\n\nThe disk may be full, or the file or its folder locked."));
    return false;
}

/// The name of the file that holds the questions of a package.
MString packageFileName(const ExportSettings& settings, const MString& name) {
    const MString base = getFileBaseName(name);
    switch (settings.format) {
    case ExportFormat::Blackboard: return settings.variant == 5 ? base + ".dat" : MString{"res00001.dat"};
    case ExportFormat::Html: return base + ".html";
    case ExportFormat::WebCTVista: return base + ".xml";
    default: return base + ".txt";
    }
}

} // namespace

bool writeExamPackage(CExportCommand& command, QuestionWriter& writer, LayoutHost& host, const MString& path,
                      Progress& progress) {
    ExportSettings& settings = command.getSettings();
    const std::vector<ExamItem> items = collectExamItems(host);
    const bool folder = settings.format == ExportFormat::Html;
    const bool filePerQuestion = settings.exportUnit == ExportUnit::Question;
    // Declared before the scope, which holds a raw pointer to it, so the sink is destroyed after
    // the scope.
    std::unique_ptr<FileSink> sink;
    if (folder) {
        sink = std::make_unique<DiskFileSink>(path);
        settings.imagesFolder = "images";
        if (!sink->createFolder(path)) {
            report_error_alert("Unable to create folder.");
            return false;
        }
    } else {
        sink = std::make_unique<ZipArchive>(path, ZipArchive::Record::EveryName);
    }
    MString exportFolder = path;
    if (settings.format == ExportFormat::WebCT) exportFolder = makeFilePath(path, settings.baseName);
    const ExportScope scope{exportFolder, makeFilePath(exportFolder, settings.imagesFolder)};
    scope->currentExportArchive = sink.get();

    MNode& root = *host.getProblemSet().getTopNode();
    writer.beginPackage(command, settings.baseName, root);
    // beginPackage runs while the export folder is still the root of the package; the question
    // files and the images folder of Vista go one folder further down.
    if (settings.format == ExportFormat::WebCTVista) {
        exportFolder = makeFilePath(path, "x-webct-vista-v0");
        setExportFolder(exportFolder);
    }
    if (!settings.imagesFolder.isEmpty()) {
        const MString images = makeFilePath(exportFolder, settings.imagesFolder);
        if (!sink->createFolder(images)) {
            report_error_alert("Unable to create folder.");
            return false;
        }
        setExportImagesFolder(filePerQuestion ? exportFolder : images);
    }

    bool written = true;
    // save() stands first so that it runs even after an earlier file failed, and a single failure
    // keeps `written` false to the end.
    const auto save = [&](LineFile& file) { written = file.save() && written; };
    progress.setStepCount(static_cast<int>(items.size()));
    std::unique_ptr<LineFile> shared;
    const MString sharedName = packageFileName(settings, getFileName(path));
    if (!filePerQuestion) {
        shared = sink->newLineFile(makeFilePath(exportFolder, sharedName));
        shared->setLineEnding(settings.lineEnds);
        if (settings.format != ExportFormat::Html) shared->setIndent(LineFile::Indent::ByTags);
        writer.beginFile(command, *shared, settings.poolTitle);
    }
    // Counts questions rather than items, so a group takes as many numbers as it has nodes. With
    // items of 1, 3 and 1 questions and the base name Quiz, the entries are Quiz_1_r, Quiz_2_r and
    // Quiz_5_r.
    int number = 1;
    for (const ExamItem& item : items) {
        if (progress.isCancelled()) break;
        MNode& first = *item.nodes.first();
        command.setCurrentNode(&first);
        std::unique_ptr<LineFile> own;
        LineFile* file = shared.get();
        if (filePerQuestion) {
            const MString name = MString::concat(settings.baseName, "_", MString{number}, "_r");
            writer.addManifestEntry(command, name, "question");
            own = sink->newLineFile(makeFilePath(exportFolder, name + ".xml"));
            own->setIndent(LineFile::Indent::ByTags);
            file = own.get();
        }
        if (item.isGroup() || (writer.writesMatchingGroups() && isMatching(first)))
            writer.writeMatchingGroup(command, *file, item.nodes);
        else
            writer.writeQuestion(command, *file, first);
        if (own) save(*own);
        number += item.nodes.count();
        progress.step();
    }
    if (shared) {
        writer.endFile(command, *shared);
        save(*shared);
        if (settings.format != ExportFormat::Html)
            writer.addManifestEntry(command, getFileBaseName(sharedName), settings.poolTitle);
    }
    writer.endPackage(command);
    releaseTranslatorTemplates();
    auto* archive = dynamic_cast<ZipArchive*>(sink.get());
    // A cancellation gives false without an alert, even when a save failed too; a failure alone
    // gives the alert. For a disk folder `archive` is null, and there is nothing to abandon or
    // close.
    if (progress.isCancelled() || !written) {
        if (archive) archive->abandon();
        return !progress.isCancelled() && reportUnwritten(path);
    }
    return !archive || archive->close() || reportUnwritten(path);
}

bool writeTressalArchive(CExportCommand& command, QuestionWriter& writer, LayoutHost& host, const MString& path,
                         int versions, Progress& progress) {
    const ExportSettings& settings = command.getSettings();
    std::vector<ExamItem> items = collectExamItems(host);
    // Taken once from the test's own order, before any rearrangement, because arrangeNextVersion
    // puts each later version back into this sequence of types.
    std::vector<MString> typeNames;
    for (const ExamItem& item : items) typeNames.push_back(writer.exportTypeName(*item.nodes.first()));

    ZipArchive archive{path, ZipArchive::Record::EveryName};
    const ExportScope scope{path, makeFilePath(path, settings.imagesFolder)};
    scope->currentExportArchive = &archive;
    progress.setStepCount(static_cast<int>(items.size()) * versions);
    bool written = true;
    // Cancellation is looked at between versions, so a version that was begun is written to its
    // end.
    for (int version = 1; version <= versions && written && !progress.isCancelled(); ++version) {
        const MString letter = versionLetter(version);
        archive.createFolder(makeFilePath(path, settings.imagesFolder));
        const auto file =
            archive.newLineFile(makeFilePath(path, MString::concat(getFileBaseName(path), "-", letter, ".xml")));
        file->setLineEnding(settings.lineEnds);
        file->setIndent(LineFile::Indent::ByTags);
        // Must agree with the encoding that the XML declaration on the next line names.
        file->setUtf8(true);
        file->appendLine("<?xml version='1.0' encoding='utf-8' standalone='yes'?>");
        file->appendText("<quillet type='test' platform='Windows' app-version='", escapeXmlText(getVersionText()),
                         "'>");
        file->appendLine("<header>");
        file->appendText("<title>", escapeXmlText(settings.poolTitle), "</title>");
        file->appendText("<version>", letter, "</version>");
        file->appendLine("</header>");
        // Version A keeps the order of the test. B is a rearrangement of A, and C of B.
        if (version > 1) arrangeNextVersion(items, typeNames);
        for (const ExamItem& item : items) {
            command.setCurrentNode(item.nodes.first());
            // A question keeps its number in the test, and the names of its pictures with it, in every version.
            command.getRunState().questionNumber = item.nodes.first()->getRunningNumber();
            if (item.isGroup())
                writer.writeMatchingGroup(command, *file, item.nodes);
            else
                writer.writeQuestion(command, *file, *item.nodes.first());
            progress.step();
        }
        file->appendLine("</quillet>");
        written = file->save();
    }
    releaseTranslatorTemplates();
    if (progress.isCancelled() || !written) {
        archive.abandon();
        return !progress.isCancelled() && reportUnwritten(path);
    }
    return archive.close() || reportUnwritten(path);
}

} // namespace quillet
