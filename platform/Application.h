#pragma once

class QApplication;

namespace kv {

// What every one of our programs does right after its QApplication exists: German texts for Qt's own
// buttons and dialogs, the private temporary folder, and a clean quit on SIGTERM/SIGINT so that a
// session logout never leaves tables half written.
void prepareApplication(QApplication &app);

} // namespace kv
