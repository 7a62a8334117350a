/*
 * Builds a content package from scripts, with a question manifest beside each item in the content
 * folder. beginPackage opens the package manifest and moves the export folder to the content
 * folder; endPackage adds the schemas and saves the manifest. Between them, addManifestEntry
 * enters an item and leaves its name in pool_, which writeQuestionManifest uses up once the item's
 * text is complete. That happens after each item, or in endFile when beginFile opened the file.
 * Without a current export archive no manifest is written.
 */
#include "export/learning/QtiPackageWriter.h"

#include "export/CExportCommand.h"
#include "export/fields/QuestionFields.h"
#include "export/items/LearningTypes.h"
#include "export/learning/MatchingRunItem.h"
#include "export/packages/ScriptFiles.h"
#include "export/scripts/ExportScript.h"
#include "export/testbank/ExportNaming.h"
#include "export/xhtml/XmlText.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "translate/ExportContext.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileSink.h"
#include "util/files/LineFile.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr const char* kContentFolder = "x-webct-vista-v0";
// Must equal a whole line of the manifests that the scripts write, since new entries are placed by
// comparing full lines.
constexpr const char* kResourcesEnd = "</resources>";
constexpr const char* kItemSuffix = "_r";
constexpr const char* kAssessmentFile = "assessment";
constexpr int kIdentifierDigits = 6;

/// The schema files of the package, by the script that writes each.
struct SchemaFile {
    const char* script;
    const char* file;
};
constexpr SchemaFile kSchemaFiles[] = {
    {"wct_cisfilev3", "cisfilev3.xsd"},   {"wct_cislearningmodulev3", "cislearningmodulev3.xsd"},
    {"wct_cispagev3", "cispagev3.xsd"},   {"wct_cisv3", "cisv3.xsd"},
    {"wct_imscp_v1p1", "imscp_v1p1.xsd"}, {"wct_imsmd_v1p2p2", "imsmd_v1p2p2.xsd"},
};

/// The resource that lists a file of the content folder.
std::vector<MString> resourceLines(const MString& name, const MString& kind) {
    const MString escaped = xmlEscape(name);
    return {MString::concat("<resource identifier=\"urn_", kContentFolder, "_", makeXmlName(name),
                            "\" type=\"webct.manifest\" webct:coType=\"webct.", xmlEscape(kind),
                            "\" xsi:type=\"webct:ResourceType\">"),
            MString::concat("<file href=\"", kContentFolder, "/", escaped, ".xml\"/>"), "</resource>"};
}

// Uses the ID of a child when the root has one, else the root's own, padded on the left: 42
// becomes 000042. An ID of more than six digits is kept whole.
MString paddedIdentifier(const MNode& root) {
    const auto first = root.getChildCount() > 0 ? root.getChild(1) : nullptr;
    MString digits{static_cast<unsigned long>(first ? first->getID() : root.getID())};
    while (digits.length() < kIdentifierDigits) digits.insert(0, "0");
    return digits;
}

} // namespace

void QtiPackageWriter::beginPackage(CExportCommand& command, const MString& name, MNode& root) {
    // The path is read before the export folder is moved below, because the manifest and the
    // schemas belong in the package's own folder.
    root_ = getExportFolderPath();
    FileSink* sink = exportContext().currentExportArchive;
    if (!sink) return;
    manifest_ = newPackageFile(*sink, makeFilePath(root_, "imsmanifest.xml"));
    const MString title = makeXmlName(MString::concat(name, "_", paddedIdentifier(root)));
    const bool testbank = command.getProblemSet().isBook();
    expandExportScript(testbank ? "wct_cismanifest" : "wct_assessmentmanifest",
                       {*manifest_, &root, resolveQuestionField}, {}, {{"title", title}});
    writeScriptFile(*sink, "wct_assessment",
                    makeFilePath(makeFilePath(root_, kContentFolder), MString{kAssessmentFile} + ".xml"));
    // The manifest script has to be expanded first, as these lines go in front of the closing tag
    // that it writes.
    insertBeforeLastLine(*manifest_, kResourcesEnd,
                         {MString::concat("<resource identifier=\"urn_", kContentFolder, "_", kAssessmentFile,
                                          "\" type=\"imsqti_xmlv1p1\">"),
                          MString::concat("<file href=\"", kContentFolder, "/", kAssessmentFile, ".xml\"/>"),
                          "</resource>"});
    command.getRunState().questionNumber = 1;
    // The items and their pictures go into the package's content folder.
    setExportFolder(makeFilePath(root_, kContentFolder));
    setExportImagesFolder(makeFilePath(root_, kContentFolder));
}

void QtiPackageWriter::endPackage(CExportCommand& /*command*/) {
    FileSink* sink = exportContext().currentExportArchive;
    if (!sink || !manifest_) return;
    for (const SchemaFile& schema : kSchemaFiles)
        writeScriptFile(*sink, schema.script, makeFilePath(root_, schema.file));
    // The manifest stays open until here because addManifestEntry inserts into it during the
    // export. Dropping it after the save makes a second endPackage or a late entry do nothing.
    manifest_->save();
    manifest_.reset();
}

void QtiPackageWriter::addManifestEntry(CExportCommand& /*command*/, const MString& name, const MString& kind) {
    if (!manifest_) return;
    // The 2 is the length of kItemSuffix, so both change together: q7_r is entered as q7. The name
    // stays in pool_ until writeQuestionManifest clears it.
    pool_ = name.endsWith(kItemSuffix) ? name.substring(0, name.length() - 2) : name;
    insertBeforeLastLine(*manifest_, kResourcesEnd, resourceLines(pool_, kind == "question" ? kind : "question"));
}

void QtiPackageWriter::beginFile(CExportCommand& /*command*/, LineFile& /*file*/, const MString& /*title*/) {
    sharedFile_ = true;
}

void QtiPackageWriter::endFile(CExportCommand& command, LineFile& file) {
    sharedFile_ = false;
    // The entry comes first because it sets pool_, without which writeQuestionManifest returns at
    // once.
    addManifestEntry(command, getFileBaseName(file.path()), "question");
    writeQuestionManifest(file);
}

void QtiPackageWriter::finishItem(LineFile& file) {
    if (!sharedFile_) writeQuestionManifest(file);
}

void QtiPackageWriter::writeQuestion(CExportCommand& command, LineFile& file, MNode& node) {
    const auto question = node.getQuestion();
    ExportRunState& state = command.getRunState();
    command.setCurrentNode(&node);
    command.setImageNamePattern(state.questionNumber, command.getSettings().textKind, "q");
    if (!question) {
        // A node without a question still uses up a number, so the numbers of later items do not
        // shift.
        ++state.questionNumber;
        return;
    }
    const MString type = learningTypeName(ExportFormat::WebCTVista, *question);
    logHandMarking(command, *question);
    expandExportScript(MString::concat("wct_", type, "[item]"), {file, &node, resolveQuestionField});
    // The item's text must be complete here, since its pictures are found by reading the file's
    // lines.
    finishItem(file);
    ++state.questionNumber;
}

void QtiPackageWriter::writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) {
    // The callback lists the item's pictures before the run is closed. The helper also advances
    // the question number, by 3 for a run of three.
    writeMatchingRunItem(command, file, group, "wct_", {}, [&] { finishItem(file); });
}

MString QtiPackageWriter::exportTypeName(const MNode& node) const {
    const auto question = node.getQuestion();
    return question ? learningTypeName(ExportFormat::WebCTVista, *question) : QuestionWriter::exportTypeName(node);
}

void QtiPackageWriter::writeQuestionManifest(const LineFile& item) {
    FileSink* sink = exportContext().currentExportArchive;
    // An empty pool_ means that no entry is waiting, so a second call for the same item adds
    // nothing.
    if (!sink || pool_.isEmpty()) return;
    const MString folder = makeFilePath(root_, kContentFolder);
    const auto manifest = newPackageFile(*sink, makeFilePath(folder, pool_ + ".xml"));
    expandExportScript("wct_questionmanifest", {*manifest, nullptr, resolveQuestionField}, {},
                       {{"title", xmlEscape(pool_)}});
    for (const MString& reference : collectMediaReferences(item)) {
        const MString picture = getFileName(reference);
        const MString base = getFileBaseName(picture);
        const MString listing = makeFilePath(folder, base + ".xml");
        // A picture shown by several items gets one file manifest, named after its base name,
        // though each question manifest lists it. Reserving the name lets later items find it
        // taken.
        if (!sink->hasName(listing)) {
            writeScriptFile(*sink, "wct_filemanifest", listing,
                            {{"title", xmlEscape(base)}, {"type", xmlEscape(getExtension(picture))}});
            sink->reserveName(listing);
        }
        insertBeforeLastLine(*manifest, kResourcesEnd, resourceLines(base, "file"));
    }
    manifest->save();
    pool_.clear();
}

void registerQtiPackageWriter() {
    registerQuestionWriter(ExportFormat::WebCTVista,
                           [](const ExportSettings&) { return std::make_unique<QtiPackageWriter>(); });
}

} // namespace quillet
