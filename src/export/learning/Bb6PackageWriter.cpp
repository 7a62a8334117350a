/*
 * Builds a package by expanding export scripts into line files. The manifest is opened by
 * beginPackage, grows by one entry for each pool and is completed and saved by endPackage, while
 * each pool file gets a header, its items and a footer. The pictures of a pool pass through
 * media_: endFile gathers them, and addManifestEntry lists and clears them, so it has to run after
 * endFile of its own pool and before endFile of the next. The question number in the run state
 * goes on from item to item and names their pictures.
 */
#include "export/learning/Bb6PackageWriter.h"

#include "export/CExportCommand.h"
#include "export/fields/QuestionFields.h"
#include "export/items/LearningTypes.h"
#include "export/learning/BlackboardPoolWriter.h"
#include "export/learning/MatchingRunItem.h"
#include "export/packages/ScriptFiles.h"
#include "export/scripts/ExportScript.h"
#include "export/xhtml/XmlText.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "translate/ExportContext.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileSink.h"
#include "util/files/LineFile.h"

#include <algorithm>

namespace quillet {
namespace {

// addManifestEntry finds the place for a pool's pictures by this text, so the "bb6_manifest_entry"
// script has to close its resource with it.
constexpr const char* kResourceEnd = "</resource>";
constexpr int kBlackboard5 = 5;

/// The package files beside the manifest, by the script that writes each.
struct PackageFile {
    const char* script;
    const char* file;
};
constexpr PackageFile kPackageFiles[] = {{"bb6_bb-package-info", ".bb-package-info"},
                                         {"bb6_bb-package-sig", ".bb-package-sig"}};

/// Where in the package a picture that the pool names lies: a bare name is one of the images folder.
MString packagePath(const MString& reference, const MString& root) {
    if (reference.containsChar(u'/')) return reference;
    const MString images = getExportImagesPath();
    // The added slash keeps a sibling folder such as "out/pkg2" from counting as inside "out/pkg".
    // With root "out/pkg" and images in "out/pkg/images", "q1.gif" becomes "images/q1.gif"; with
    // images outside the root the name stays bare.
    if (!images.startsWith(root + "/")) return reference;
    return MString::concat(images.substring(root.length() + 1), "/", reference);
}

bool isPool(const CExportCommand& command) {
    return command.getSettings().blackboardKind == BlackboardKind::Pool;
}

/// Every item script is told whether it goes into a pool (1) or a test (2).
ScriptBindings poolBinding(const CExportCommand& command) {
    return {{"is_pool", MString{isPool(command) ? 1 : 2}}};
}

} // namespace

void Bb6PackageWriter::beginPackage(CExportCommand& command, const MString& /*name*/, MNode& /*root*/) {
    command.getRunState().questionNumber = 1;
    root_ = getExportFolderPath();
    FileSink* sink = exportContext().currentExportArchive;
    // Without an archive manifest_ stays null, and addManifestEntry and endPackage then do
    // nothing.
    if (!sink) return;
    manifest_ = newPackageFile(*sink, makeFilePath(root_, "imsmanifest.xml"));
    expandExportScript("bb6_manifest_header", {*manifest_, nullptr, resolveQuestionField});
}

void Bb6PackageWriter::endPackage(CExportCommand& /*command*/) {
    FileSink* sink = exportContext().currentExportArchive;
    if (!sink || !manifest_) return;
    expandExportScript("bb6_manifest_footer", {*manifest_, nullptr, resolveQuestionField});
    manifest_->save();
    manifest_.reset();
    for (const PackageFile& file : kPackageFiles) writeScriptFile(*sink, file.script, makeFilePath(root_, file.file));
}

void Bb6PackageWriter::addManifestEntry(CExportCommand& command, const MString& name, const MString& title) {
    if (!manifest_) return;
    expandExportScript(
        "bb6_manifest_entry", {*manifest_, nullptr, resolveQuestionField}, {},
        {{"name", xmlEscape(name)}, {"title", xmlEscape(title)}, {"type", isPool(command) ? "pool" : "test"}});
    std::vector<MString> files;
    for (const MString& picture : media_) files.push_back(MString::concat("<file href=\"", xmlEscape(picture), "\"/>"));
    // The entry just expanded is the newest in the manifest, so the last closing line is this
    // pool's own. That holds only until the footer or another entry is added.
    insertBeforeLastLine(*manifest_, kResourceEnd, files);
    media_.clear();
}

void Bb6PackageWriter::beginFile(CExportCommand& command, LineFile& file, const MString& /*title*/) {
    file.setUtf8(true);
    file.setIndent(LineFile::Indent::ByTags);
    expandExportScript("bb6_pool_header", {file, nullptr, resolveQuestionField}, {}, poolBinding(command));
}

void Bb6PackageWriter::endFile(CExportCommand& command, LineFile& file) {
    expandExportScript("bb6_pool_footer", {file, nullptr, resolveQuestionField}, {}, poolBinding(command));
    for (const MString& reference : collectMediaReferences(file)) {
        const MString picture = packagePath(reference, root_);
        // Compared after packagePath, so "q1.gif" and "images/q1.gif" give one entry when both
        // mean the same picture.
        if (std::ranges::find(media_, picture) == media_.end()) media_.push_back(picture);
    }
}

void Bb6PackageWriter::writeQuestion(CExportCommand& command, LineFile& file, MNode& node) {
    ExportRunState& state = command.getRunState();
    command.setCurrentNode(&node);
    command.setImageNamePattern(state.questionNumber, command.getSettings().textKind, "q");
    if (const auto question = node.getQuestion()) {
        logHandMarking(command, *question);
        // A question of type "Multiple_Answer" is written by the script
        // "BB6_Multiple_Answer[item]", so each type name needs a script to match.
        expandExportScript(MString::concat("BB6_", exportTypeName(node), "[item]"), {file, &node, resolveQuestionField},
                           {}, poolBinding(command));
    }
    // Counts a node without a question too, though nothing is written for it.
    ++state.questionNumber;
}

void Bb6PackageWriter::writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) {
    writeMatchingRunItem(command, file, group, "bb6_", poolBinding(command));
}

MString Bb6PackageWriter::exportTypeName(const MNode& node) const {
    const auto question = node.getQuestion();
    return question ? learningTypeName(ExportFormat::Blackboard, *question) : QuestionWriter::exportTypeName(node);
}

void registerBlackboardWriters() {
    registerQuestionWriter(ExportFormat::Blackboard,
                           [](const ExportSettings& settings) -> std::unique_ptr<QuestionWriter> {
                               // Any variant other than 5 gets the version 6 writer. Each call
                               // makes a new writer, so no manifest or pictures carry over from an
                               // earlier one.
                               if (settings.variant == kBlackboard5) return std::make_unique<BlackboardPoolWriter>();
                               return std::make_unique<Bb6PackageWriter>();
                           });
}

} // namespace quillet
