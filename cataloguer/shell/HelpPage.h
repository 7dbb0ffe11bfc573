#pragma once

#include <QString>

// Opens a help page named relative to the program folder ("hilfe/index.html") in the desktop's browser.
// A missing page or browser is not reported: the result is not examined.
void OpenHelpPage(const QString &page);
