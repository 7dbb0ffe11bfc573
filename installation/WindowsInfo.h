#pragma once

#include <QString>

// The user's shell folders, each a full path without a trailing "/", empty where this desktop has no
// such folder. They come from the freedesktop places (base folders and user folders): Programs, the
// folder whose desktop entries make up the application menu, is $XDG_DATA_HOME/applications.
class TWindowsInfo {
public:
    TWindowsInfo();

    QString Desktop;
    QString Favorites;
    QString Fonts;
    QString NetHood;
    QString Personal;
    QString Programs;
    QString Recent;
    QString SendTo;
    QString StartMenu;
    QString Startup;
    QString Templates;
};

// Created at program start after ShortcutFile, never freed.
extern TWindowsInfo *WindowsInfo;
