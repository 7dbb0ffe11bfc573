#pragma once

#include <QString>

// Folder of the running program, ending in "/": where the program keeps its own files (the undo table,
// the check file, the lists, the log, the backups, the help pages). Set once when the main window is
// created, before any window or scan uses it, and only read afterwards; tests point it at their folders.
extern QString ProgramDir;
