#include "app/Features.h"

#include "embed/ui/CRichText.h"
#include "shell/CommandTable.h"
#include "shell/ShellCommands.h"

namespace quillet {

void registerFeatures() {
    CommandTable::clear();
    registerRichTextWidgets();
    registerShellCommands();
}

} // namespace quillet
