#pragma once

#include "installation/HResult.h"

#include <QString>

// Writes shortcuts. On this desktop a shortcut is a freedesktop desktop entry: the application menu
// shows the entries of the applications folder, with the file's base name as the entry's name.
class TShortcutFile {
public:
    // Writes a shortcut at LinkFile that starts Target with Arguments. A LinkFile whose extension is not
    // ".desktop" (in any case) gets ".desktop" appended, in the caller's variable too. A Target that is
    // an executable file is run; any other (a text, a page) is opened with the desktop's program for it.
    // Arguments stand in the launch line as written (Exec syntax). The folder of LinkFile must exist;
    // an existing entry of that name is replaced whole, never left half written. Returns S_OK, or the
    // failure's code: E_INVALIDARG for a Target that is not an absolute path, STG_E_PATHNOTFOUND for a
    // missing folder, STG_E_ACCESSDENIED or E_FAIL when the file cannot be written.
    kv::HResult CreateShortcut(const QString &Target, const QString &Arguments, QString &LinkFile);
};

// Created at program start, never freed.
extern TShortcutFile *ShortcutFile;
