#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kv {

class CatalogueState;
class ScanView;

// The description steps a walk takes for each file it handles: a FILES.BBS becomes one catalogue
// record per entry (ReadFilesBBS), an archive one record from its FILE_ID.DIZ (ReadFileIDDIZ), both
// only while the state says a catalogue is open. The records go through the view (hinzu2 on the main thread).
// A file on the medium is only ever read: archives are unpacked into the private temporary folder.
class DescriptionSteps {
public:
    // showStatus: "Files.bbs wird gelesen..." in the status line (not in a "DRIVE"/"DIR" run).
    // stopRequested: a cancelled scan; asked while a list is read or an unpacker runs.
    DescriptionSteps(ScanView &view, const CatalogueState &state, bool showStatus,
                     std::function<bool()> stopRequested = {});

    // folderText: the folder as the file list records it ("E:\BBS\"); hostFolder: its bytes on this
    // system, ending in "/"; name: the file's name as stored; nativeName: its bytes.
    void run(const QString &folderText, const QByteArray &hostFolder, const QString &name,
             const QByteArray &nativeName, const QString &extension);

    // GetFileBBS: reads the list at hostPath and adds one record per entry, with the main window's
    // progress bar; a failure ends the list with the log line "<pathText> konnte nicht gelesen werden:
    // Get FileBBS" (entries added before it stay).
    void GetFileBBS(const QByteArray &hostPath, const QString &pathText);

    // The FILE_ID.DIZ of one archive as a catalogue record named after the archive. Every failure is
    // ignored: that archive gives no record. An unpacker that cannot be started at all (missing, not
    // executable) is logged, once a scan: "Anwendung ist nicht ausführbar: Make it run" and the reason.
    void readFileIdDiz(const QByteArray &hostFolder, const QString &name, const QByteArray &nativeName,
                       const QString &extension);

    // At the end of the walk: writes the description record still pending into the catalogue. Empty when
    // every description taken is in the catalogue; else why not, as the catalogue said when it refused the
    // first one (another program holds it, its device is full).
    QString finish();
    // Whether the walk met a description the settings ask for while no catalogue was open to take it.
    bool metWithoutCatalogue() const { return m_metWithoutCatalogue; }

    // The most of a FILES.BBS that is read; a longer list is cut where an entry ends, with a log line.
    static constexpr qint64 maximumListSize = 16 * 1024 * 1024;
    // How long an unpacker may run.
    static constexpr int unpackerLimitMs = 2000;

private:
    bool stopRequested() const { return m_stopRequested && m_stopRequested(); }
    // Hands a description to the catalogue; a refusal is kept (refused) and goes on to the caller.
    void add(const QString &name, const QString &description);
    void refused(const QString &reason);

    ScanView &m_view;
    const CatalogueState &m_state;
    bool m_showStatus;
    std::function<bool()> m_stopRequested;
    bool m_unpackerFailureLogged = false;
    QString m_refusal;
    bool m_metWithoutCatalogue = false;
};

} // namespace kv
