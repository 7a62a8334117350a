#include "app/Features.h"

#include "commands/printing/PrintCommands.h"
#include "commands/settings/SettingsCommands.h"
#include "editor/VHeaders.h"
#include "editor/VIntCharTool.h"
#include "editor/dialogs/AnswerRules.h"
#include "editor/dialogs/DParagraphDialog.h"
#include "editor/dialogs/TableCommands.h"
#include "editor/macros/VMacroEdWin.h"
#include "editor/study/VTitleWin.h"
#include "embed/ui/CRichText.h"
#include "export/exam/CExamExportCommand.h"
#include "shell/CommandTable.h"
#include "shell/ShellCommands.h"
#include "windows/lists/ListCommands.h"
#include "windows/options/OptionCommands.h"

namespace quillet {

void registerFeatures() {
    CommandTable::clear();
    registerRichTextWidgets();
    registerShellCommands();
    registerPrintCommands();
    registerExportCommands();
    registerOptionCommands();
    registerParagraphCommand();
    registerTableCommands();
    registerAnswerRulesCommand();
    registerHeaderCommands();
    registerIntCharTool();
    registerMacroEditorCommand();
    registerTitlePageCommand();
    registerListCommands();
    registerSettingsCommands();
}

} // namespace quillet
