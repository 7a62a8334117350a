#include "app/Features.h"

#include "commands/files/FileCommands.h"
#include "commands/order/OrderCommands.h"
#include "commands/printing/PrintCommands.h"
#include "commands/settings/SettingsCommands.h"
#include "commands/structure/StructureCommands.h"
#include "editor/VHeaders.h"
#include "editor/VIntCharTool.h"
#include "editor/dialogs/AnswerRules.h"
#include "editor/dialogs/DParagraphDialog.h"
#include "editor/dialogs/TableCommands.h"
#include "embed/ui/CRichText.h"
#include "export/exam/CExamExportCommand.h"
#include "import/CTestbankImport.h"
#include "library/VLibraryWindow.h"
#include "shell/CommandTable.h"
#include "shell/ShellCommands.h"
#include "windows/lists/ListCommands.h"
#include "windows/options/OptionCommands.h"

namespace quillet {

void registerFeatures() {
    CommandTable::clear();
    registerRichTextWidgets();
    registerShellCommands();
    registerFileCommands();
    registerStructureCommands();
    registerOrderCommands();
    registerLibraryCommands();
    registerImportCommands();
    registerPrintCommands();
    registerExportCommands();
    registerOptionCommands();
    registerParagraphCommand();
    registerTableCommands();
    registerAnswerRulesCommand();
    registerHeaderCommands();
    registerIntCharTool();
    registerListCommands();
    registerSettingsCommands();
}

} // namespace quillet
