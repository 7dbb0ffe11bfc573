/*
 * Opens a help page by joining it to ProgramDir and handing the path to the shell.
 */
#include "cataloguer/core/HelpPage.h"

#include "cataloguer/core/ProgramDir.h"
#include "platform/ShellOpen.h"

void OpenHelpPage(const QString &page)
{
    kv::shell::shellOpenWithoutWaiting(ProgramDir + page);
}
