#pragma once

#include <QString>

// The question before a command replaces an existing file: "Die Datei existiert bereits! Soll sie
// überschrieben werden?" with "&Ja" and "&Nein". True when the user agrees.
bool AgreesToOverwrite();
// True when nothing stands at path, or the user agrees to replace the file there.
bool MayReplace(const QString &path);
