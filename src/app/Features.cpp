/*
 * Connects the features to the shell when the program starts. registerFeatures() empties the
 * command table and then calls one registration function after another, so that menus and windows
 * can reach commands whose code they do not know. It also installs hooks through which lower
 * layers call upward: the model and the text engine get a metafile player, and the platform layer
 * gets a writer for its notes. A new feature needs its own call in that list.
 */
#include "app/Features.h"

#include "commands/files/FileCommands.h"
#include "commands/graphics/GraphicCommands.h"
#include "commands/graphics/PlotCommands.h"
#include "commands/graphics/VGfxLib.h"
#include "commands/graphics/VGraphicList.h"
#include "commands/order/OrderCommands.h"
#include "commands/printing/PrintCommands.h"
#include "commands/properties/PropertyCommands.h"
#include "commands/settings/SettingsCommands.h"
#include "commands/structure/StructureCommands.h"
#include "delivery/mail/MessageWindows.h"
#include "delivery/manager/VManagerWin.h"
#include "delivery/publish/CKvSaveAs.h"
#include "editor/VHeaders.h"
#include "editor/VIntCharTool.h"
#include "editor/answers/VEAnsEd.h"
#include "editor/calculations/VIVarWin.h"
#include "editor/dialogs/AnswerRules.h"
#include "editor/dialogs/CGlobalStyle.h"
#include "editor/dialogs/DParagraphDialog.h"
#include "editor/dialogs/TableCommands.h"
#include "editor/documents/VDocsEdWin.h"
#include "editor/macros/VMacroEdWin.h"
#include "editor/study/VChapTopicEdWin.h"
#include "editor/study/VTitleWin.h"
#include "editor/variableinfo/VVarInfo.h"
#include "editor/variables/VVarWin.h"
#include "embed/ui/CRichText.h"
#include "export/exam/CExamExportCommand.h"
#include "export/learning/Bb6PackageWriter.h"
#include "export/learning/QtiPackageWriter.h"
#include "export/learning/ScriptItemWriter.h"
#include "export/learning/WebctTextWriter.h"
#include "export/markup/VrsMarkupWriter.h"
#include "import/CTestbankImport.h"
#include "import/packages/CImportWebCT.h"
#include "library/VLibraryWindow.h"
#include "library/install/UpdateCheckCommands.h"
#include "library/search/SearchCommands.h"
#include "model/resources/MGraphicResource.h"
#include "platform/os/MaintenanceLog.h"
#include "plot/PlotHooks.h"
#include "plot/ui/PlotWindow.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "richtext/embeds/EmbedDrawing.h"
#include "richtext/metafile/MetafilePlayer.h"
#include "shell/CommandTable.h"
#include "shell/ShellCommands.h"
#include "spelling/ui/SpellCommands.h"
#include "tools/checks/VEditChk.h"
#include "tools/descriptors/CInsertDescriptor.h"
#include "tools/find/FindCommands.h"
#include "tools/pagerefs/PageReferenceCommands.h"
#include "util/Errors.h"
#include "windows/ShuffleAnswers.h"
#include "windows/lists/ListCommands.h"
#include "windows/options/OptionCommands.h"

namespace quillet {
namespace {

// Two places need metafiles turned into pictures, graphic resources and graphics embedded in text.
// Both hooks lead to the same player, so a metafile is drawn by the same code in either place. The
// lambdas capture nothing and can therefore stay installed after this function returns.
void installMetafilePlayer() {
    MGraphicResource::setMetafileConverter(
        [](ByteSpan metafile, const gfx::Rect& frame) { return rtMetafileToPicture(metafile, frame); });
    // An embed brings its own size instead of a frame, so the frame is made from it, starting at
    // the origin. An embed 200 wide and 100 high is played into a frame at 0, 0 of that size.
    rtSetMetafileConverter([](const RtEmbed& embed) {
        return rtMetafileToPicture(embed.data, gfx::Rect::at({}, {embed.width, embed.height}));
    });
}

/// What the platform layer notes for maintainers goes into the error log.
void installMaintenanceLog() {
    // The line arrives as UTF-8 without a line end of its own being expected, so one is added here
    // to keep the next note from running on in the same log line.
    os::setMaintenanceLogWriter(
        [](std::string_view line) { appendErrorLogText(MString::concat(MString::fromUtf8(line), u"\n")); });
}

} // namespace

// Runs from the constructor of Application, ahead of the start-up commands and the main window.
// What is registered here is in place by the time open() builds that window.
void registerFeatures() {
    // Must stay ahead of the registrations, since clearing the table later would drop the commands
    // already entered.
    CommandTable::clear();
    registerRichTextWidgets();
    registerPlacedGraphicsCommand();
    registerGraphicsLibraryHandlers();
    registerShellCommands();
    registerFileCommands();
    registerStructureCommands();
    registerOrderCommands();
    registerPropertyCommands();
    registerGlobalStyleCommand();
    registerGraphicCommands();
    registerPlotCommands();
    registerLibraryCommands();
    registerSearchCommands();
    registerUpdateCommands();
    registerPrintCommands();
    registerExportCommands();
    registerBlackboardWriters();
    registerQtiPackageWriter();
    registerScriptItemWriters();
    registerWebctTextWriter();
    registerVrsMarkupWriter();
    registerDeliveryCommands();
    registerManagerCommands();
    registerMessageWindows();
    registerImportCommands();
    registerPackageImportCommands();
    registerFindCommands();
    registerPageReferenceCommands();
    registerInsertDescriptorCommand();
    registerEditorialChecks();
    registerSpellingCommands();
    registerOptionCommands();
    registerParagraphCommand();
    registerTableCommands();
    registerAnswerRulesCommand();
    registerHeaderCommands();
    registerIntCharTool();
    registerMacroEditorCommand();
    registerDocumentEditorCommand();
    registerTitlePageCommand();
    registerChapterTopicCommand();
    registerVariablesCommand();
    registerCalculationsCommand();
    registerEvaluatedAnswerCommand();
    registerVariableInfoCommand();
    registerListCommands();
    registerShuffleAnswersCommand();
    registerSettingsCommands();
    // From here on hooks are installed as well as commands, which the clearing of the command
    // table above does not touch.
    installMetafilePlayer();
    installMaintenanceLog();
    registerPlotHooks();
    registerPlotWindow();
    registerStatementDialogs();
}

} // namespace quillet
