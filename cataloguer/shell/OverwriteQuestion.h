#pragma once

// The question before a command replaces an existing file: "Die Datei existiert bereits! Soll sie
// überschrieben werden?" with "&Ja" and "&Nein". True when the user agrees.
bool AgreesToOverwrite();
