/*
 * Exports a test through the export command's own objects, for tests that then read the package
 * back. Settings are filled in first, `adjust` has the last word on them, and only then are the
 * writer made and the translators' options set in an ExportScope, so both see the same final
 * values. The writers are registered before one is asked for.
 */
#include "support/LearningPackages.h"

#include "export/QuestionWriter.h"
#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "export/learning/Bb6PackageWriter.h"
#include "export/learning/QtiPackageWriter.h"
#include "export/learning/ScriptItemWriter.h"
#include "export/learning/WebctTextWriter.h"
#include "export/markup/VrsMarkupWriter.h"
#include "model/base/Progress.h"
#include "model/sets/MExam.h"
#include "render/pages/LayoutHost.h"
#include "translate/ExportContext.h"

#include <gtest/gtest.h>

namespace quillet::test {

std::string exportLearningPackage(MExam& exam, ExportFormat format, int variant, const MString& path,
                                  const std::function<void(ExportSettings&)>& adjust) {
    registerBlackboardWriters();
    registerWebctTextWriter();
    registerQtiPackageWriter();
    registerScriptItemWriters();
    registerVrsMarkupWriter();
    CExamExportCommand command{exam, nullptr};
    ExportSettings& settings = command.getSettings();
    settings.textKind = ExportTextKind::Html;
    settings.format = format;
    settings.variant = variant;
    // Formats other than Vista keep the unit that the command starts with, unless `adjust` sets
    // another.
    settings.exportUnit = format == ExportFormat::WebCTVista ? ExportUnit::Question : settings.exportUnit;
    settings.blackboardKind = BlackboardKind::Pool;
    settings.charMode = ExportCharMode::References;
    settings.baseName = "unit";
    settings.poolTitle = "Unit";
    settings.imagesFolder = "ppg/unit";
    if (adjust) adjust(settings);
    const auto writer = makeQuestionWriter(settings);
    LayoutHost host{exam};
    // As the export command hands its settings to the translators.
    const ExportScope scope;
    // Copied after `adjust` has run: a setting changed below this point would not reach these
    // options.
    scope->exportCharMode = settings.charMode;
    scope->exportGraphicsFormat = settings.graphicsFormat;
    scope->options.relativeReferences = settings.partialPath;
    scope->options.keepGraphicNames = settings.originalNames;
    scope->options.screenResolution = settings.screenResolution;
    if (format == ExportFormat::Tressal)
        EXPECT_TRUE(writeTressalArchive(command, *writer, host, path, kTressalVersions, noProgress()));
    else
        EXPECT_TRUE(writeExamPackage(command, *writer, host, path, noProgress()));
    // EXPECT_TRUE does not end the function, so the report is answered even when writing failed.
    return command.getLog().getText().toUtf8();
}

} // namespace quillet::test
