/*
 * Runs the question writer of one learning system over the questions below a node, for the sake of
 * the messages it logs. The numeric target is first turned into export settings; then the
 * translators are set up, each question goes through the writer, and the collected log is passed
 * on. What the writer puts out lands in a scratch file that is dropped after each question.
 */
#include "export/testbank/CVerifyExport.h"

#include "export/QuestionWriter.h"
#include "model/outline/MNode.h"
#include "shell/VBusyWin.h"
#include "translate/ExportContext.h"
#include "translate/Translate.h"
#include "util/files/AppFolders.h"
#include "util/files/LineFile.h"

namespace quillet {
namespace {

/// Short checks finish before a progress window would be of use.
constexpr int kQuestionsWithoutProgress = 10;

struct TargetFormat {
    std::int32_t target;
    ExportFormat format;
};
constexpr TargetFormat kTargets[] = {
    {CVerifyExport::Blackboard, ExportFormat::Blackboard},
    {CVerifyExport::WebCT, ExportFormat::WebCT},
    {CVerifyExport::WebCTVista, ExportFormat::WebCTVista},
    {CVerifyExport::Tressal, ExportFormat::Tressal},
};

} // namespace

CVerifyExport::CVerifyExport(MProblemSet& problemSet, VDocumentWindow* owner, MRefPtr<MNode> node, int target,
                             int variant, LineFile* log)
    : CExportCommand(problemSet, owner, "Verify Export"), target_(target), variant_(variant), log_(log) {
    nodes_.append(std::move(node));
    settings_.imagesFolder = {};
}

bool CVerifyExport::prepare() {
    // A target that is not in the table leaves the format, variant and text kind as they were.
    for (const auto& [target, format] : kTargets)
        if (target == target_) {
            settings_.format = format;
            settings_.variant = variant_;
            settings_.textKind = ExportTextKind::Html;
            if (format == ExportFormat::Blackboard) settings_.blackboardKind = BlackboardKind::Pool;
        }
    settings_.charMode = ExportCharMode::References;
    return true;
}

bool CVerifyExport::doIt() {
    // Declared first so that it is destroyed last, after the writer and the busy window.
    const ExportScope scope;
    configureTranslators(scope);
    setExportImagesFolder(kVerificationFolder);
    NodeList questions;
    for (const auto& node : nodes_) node->collectContentNodes(questions);
    if (const auto writer = makeQuestionWriter(settings_)) {
        VBusyWin busy{"Verifying...", *this};
        // Eleven questions get a step count, ten do not; step() is called either way.
        if (questions.count() > kQuestionsWithoutProgress) busy.setStepCount(questions.count());
        for (const auto& question : questions) {
            if (busy.isCancelled()) break;
            LineFile scratch;
            setCurrentNode(question);
            writer->writeQuestion(*this, scratch, *question);
            busy.step();
        }
    }
    releaseTranslatorTemplates();
    // A cancelled run gets here too, so the caller receives the lines logged up to that point.
    if (log_) log_->appendLinesFrom(getLog());
    return true;
}

} // namespace quillet
