#pragma once

#include <QString>

// Opens a help page named relative to the program folder ("hilfe/index.html") in the desktop's browser,
// without waiting for the browser to start. A missing page or browser is not reported: the result is
// not examined.
void OpenHelpPage(const QString &page);
