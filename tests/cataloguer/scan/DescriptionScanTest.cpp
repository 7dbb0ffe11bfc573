#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/DescriptionSteps.h"
#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "tests/cataloguer/scan/Archives.h"
#include "tests/cataloguer/scan/RecordingScanView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <thread>

using namespace kv;
using test::Packer;

namespace {

// A description as a DOS program ships it: code page 437 ("für" with 0x81), CR LF line ends.
const QByteArray Diz("Tolles Tool 1.0\r\nPacker f\x81r DOS\r\n  mit Hilfe  \r\n");
const QString DizMemo = QStringLiteral("Tolles Tool 1.0\r\nPacker fr DOS\r\nmit Hilfe\r\n");

} // namespace

// Descriptions go into the open catalogue during a foreground scan, from FILES.BBS and from the
// FILE_ID.DIZ of archives made with the real packers; the medium stays as it was.
class DescriptionScanTest : public test::ScanTest {
protected:
    void SetUp() override
    {
        medium = drives.add('E', QStringLiteral("BBS_CD"), QStringLiteral("00C0FFEE"));
        catalogue.setFieldDefs(catalogueFieldDefs());
        catalogue.setTableName(env.workDir() + "Katalog.db");
        catalogue.createTable();
        catalogue.addIndex(QString(), QStringLiteral("Name"), true);
        catalogue.open();
        scanState.setCatalogueOpen(true);
        ReadFilesBBS = true;
        ReadFileIDDIZ = true;
        view.catalogue = &catalogue;
    }
    void TearDown() override
    {
        if (catalogue.isEditing())
            catalogue.post();
        catalogue.close();
    }
    void pack(Packer packer, const QString &name, const test::Members &members)
    {
        ASSERT_TRUE(test::makeArchive(packer, env.workDir() + "staging/", medium + name, members))
            << name.toStdString();
    }
    void scan()
    {
        Table fileList;
        std::optional<FileListGuard::Lease> lease = FileListGuard::take(FileListGuard::User::Scan);
        ASSERT_TRUE(lease);
        dialogs.expectExactBox(MessageBoxKind::Information, scanText::foregroundDone(), MessageBoxButton::Ok);
        DriveScan('E', view, scanState, fileList, std::move(*lease)).NewBaum();
        if (catalogue.isEditing())
            catalogue.post();
    }
    QMap<QString, QString> records()
    {
        QMap<QString, QString> memos;
        for (catalogue.first(); !catalogue.eof(); catalogue.next())
            memos.insert(catalogue.fieldByName("Name").asString(), catalogue.fieldByName("Memo").asString());
        return memos;
    }

    QString medium;
    Table catalogue;
    test::RecordingScanView view;
    test::ScriptedDialogs dialogs;
};

TEST_F(DescriptionScanTest, ListsAndArchivesBecomeCatalogueRecords)
{
    test::makeFile(medium + "BBS/FILES.BBS", "PACKER.EXE  Packer\r\n   for DOS\r\n1TITEL.TXT  nicht\r\n");
    pack(Packer::Zip, "BBS/TOOLS.ZIP", {{"FILE_ID.DIZ", Diz}, {"tools.exe", "MZ"}});
    pack(Packer::Arj, "BBS/EDIT.ARJ", {{"file_id.diz", "Editor\r\n"}});
    pack(Packer::Lzh, "BBS/MAILER.LZH", {{"FILE_ID.DIZ", "Mailer\r\n"}});
    pack(Packer::Arc, "BBS/OLD.ARC", {{"FILE_ID.DIZ", "Alt\r\n"}});
    pack(Packer::Zip, "BBS/NODIZ.ZIP", {{"readme.txt", "keine Beschreibung"}});
    pack(Packer::Zip, "Langer Archivname.zip", {{"File_Id.Diz", "Lang\r\n"}});
    test::makeFile(medium + "BBS/KAPUTT.ZIP", "PK\x03\x04 das ist kein Archiv");
    // A description lying on the medium is neither taken for an archive's nor touched.
    test::makeFile(medium + "BBS/file_id.diz", "gehört dem Medium");
    const auto before = test::snapshot(medium);

    scan();

    const QMap<QString, QString> memos = records();
    EXPECT_EQ(memos.value("PACKER.EXE"), " Packer\r\n for DOS\r\n");
    EXPECT_EQ(memos.value("TOOLS.ZIP"), DizMemo);
    EXPECT_EQ(memos.value("EDIT.ARJ"), "Editor\r\n");
    EXPECT_EQ(memos.value("MAILER.LZH"), "Mailer\r\n");
    EXPECT_EQ(memos.value("OLD.ARC"), "Alt\r\n");
    EXPECT_EQ(memos.value("Langer Archivname.zip"), "Lang\r\n");
    EXPECT_EQ(memos.keys(), QStringList({"EDIT.ARJ", "Langer Archivname.zip", "MAILER.LZH", "OLD.ARC",
                                         "PACKER.EXE", "TOOLS.ZIP"}));
    EXPECT_TRUE(view.statuses.contains("Files.bbs wird gelesen..."));
    EXPECT_EQ(test::snapshot(medium), before);
    EXPECT_TRUE(QDir(folders::privateTempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(view.progress, QStringList({"start 3", "end"}));

    // Read again (a rescan): the records are updated, not doubled.
    view = test::RecordingScanView();
    view.catalogue = &catalogue;
    dialogs.expectExactBox(MessageBoxKind::Question, scanText::rescanQuestion(), MessageBoxButton::Yes);
    dialogs.expectExactBox(MessageBoxKind::Question, scanText::finalWriteScannedMedium(),
                           MessageBoxButton::Yes);
    scan();
    EXPECT_EQ(records(), memos);
}

// The list is found whatever the case of its name, as on the DOS media it comes from.
TEST_F(DescriptionScanTest, AListIsReadWhateverTheCaseOfItsName)
{
    test::makeFile(medium + "klein/files.bbs", "EINS.ZIP  eins\r\n");
    test::makeFile(medium + "Gemischt/Files.Bbs", "ZWEI.ZIP  zwei\r\n");
    scan();
    EXPECT_EQ(records().keys(), QStringList({"EINS.ZIP", "ZWEI.ZIP"}));
}

TEST_F(DescriptionScanTest, NothingIsReadWithoutACatalogueOrTheSettingsAndHiddenFilesGiveNone)
{
    test::makeFile(medium + "FILES.BBS", "EINS.ZIP eins\r\n");
    test::makeFile(medium + ".versteckt/FILES.BBS", "ZWEI.ZIP zwei\r\n");
    pack(Packer::Zip, "TOOLS.ZIP", {{"FILE_ID.DIZ", Diz}});
    pack(Packer::Zip, ".GEHEIM.ZIP", {{"FILE_ID.DIZ", Diz}});
    // A stand-in unar that leaves a mark when it is started.
    const QString fakes = env.workDir() + "fakes/";
    test::writeScript(fakes + "lsar",
                      "#!/bin/sh\ntouch \"" + QFile::encodeName(env.workDir()) + "gestartet\"\nexit 1\n");
    const test::PathFirst path(fakes);

    ReadFileIDDIZ = false;
    ReadFilesBBS = false;
    scan();
    EXPECT_TRUE(records().isEmpty());
    EXPECT_FALSE(QFile::exists(env.workDir() + "gestartet"));

    QFile::remove(DatenbankPfad + "KV32LIST.DB");
    QFile::remove(ProgramDir + "kv32list.chk");
    ReadFileIDDIZ = true;
    ReadFilesBBS = true;
    scanState.setCatalogueOpen(false);
    scan();
    EXPECT_TRUE(records().isEmpty());
    EXPECT_FALSE(QFile::exists(env.workDir() + "gestartet"));

    QFile::remove(DatenbankPfad + "KV32LIST.DB");
    QFile::remove(ProgramDir + "kv32list.chk");
    scanState.setCatalogueOpen(true);
    Hidden = true;
    scan();
    EXPECT_EQ(records().keys(), QStringList({"EINS.ZIP"}));
    EXPECT_TRUE(QFile::exists(env.workDir() + "gestartet")) << "the visible archive was tried";
}

// An unpacker that hangs is ended at its limit and gives no description; a cancelled scan ends it at once.
TEST_F(DescriptionScanTest, AHangingUnpackerIsEndedAndTheWalkGoesOn)
{
    pack(Packer::Zip, "A.ZIP", {{"FILE_ID.DIZ", Diz}});
    pack(Packer::Zip, "B.ZIP", {{"FILE_ID.DIZ", Diz}});
    const QString fakes = env.workDir() + "fakes/";
    test::writeScript(fakes + "lsar", "#!/bin/sh\nexec sleep 60\n");
    const test::PathFirst path(fakes);

    QElapsedTimer clock;
    clock.start();
    scan();
    EXPECT_GE(clock.elapsed(), 2 * DescriptionSteps::unpackerLimitMs - 100);
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 2);

    // "&Abbrechen" while the unpacker hangs: it is ended within a moment, not at its limit.
    DescriptionSteps steps(view, scanState, true, [this] { return scanState.ScanAbort(); });
    std::thread cancel([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        scanState.setScanAbort(true);
    });
    clock.restart();
    steps.readFileIdDiz(QFile::encodeName(medium), "A.ZIP", "A.ZIP", "ZIP");
    const qint64 took = clock.elapsed();
    cancel.join();
    scanState.setScanAbort(false);
    // Before the limit, with room for a loaded machine.
    EXPECT_LT(took, DescriptionSteps::unpackerLimitMs);
    EXPECT_TRUE(records().isEmpty());
}

// An unpacker that cannot be started at all is logged once a scan, with the reason; the archives give no
// description and the walk goes on.
TEST_F(DescriptionScanTest, AnUnpackerThatCannotStartIsLoggedOnce)
{
    pack(Packer::Zip, "A.ZIP", {{"FILE_ID.DIZ", Diz}});
    pack(Packer::Zip, "B.ZIP", {{"FILE_ID.DIZ", Diz}});
    const struct {
        const char *name;
        QByteArray lsar; // empty: none at all
        QFile::Permissions permissions;
        const char *reason;
    } cases[] = {
        {"missing", {}, {}, "Das Programm lsar wurde nicht gefunden."},
        {"not executable", "#!/bin/sh\nexit 0\n", QFile::ReadOwner | QFile::WriteOwner,
         "Das Programm lsar wurde nicht gefunden."},
        {"broken", "#!/kv32/kein/interpreter\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
         "Das Programm lsar konnte nicht gestartet werden: Datei oder Ordner nicht gefunden."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ProgramDir + "kv32.log");
        const QString fakes = env.workDir() + "fakes-" + c.name + "/";
        QDir().mkpath(fakes);
        if (!c.lsar.isEmpty()) {
            test::writeScript(fakes + "lsar", c.lsar);
            QFile::setPermissions(fakes + "lsar", c.permissions);
        }
        const test::PathOnly path(fakes);
        DescriptionSteps steps(view, scanState, false);
        steps.readFileIdDiz(QFile::encodeName(medium), "A.ZIP", "A.ZIP", "ZIP");
        steps.readFileIdDiz(QFile::encodeName(medium), "B.ZIP", "B.ZIP", "ZIP");
        EXPECT_EQ(logLines(), QStringList({"Anwendung ist nicht ausführbar: Make it run", c.reason}));
        EXPECT_TRUE(records().isEmpty());
    }
}

// A list longer than the most that is read gives its whole entries before the cut, and the log says so.
TEST_F(DescriptionScanTest, AListBeyondTheLimitIsCutWhereAnEntryEnds)
{
    // Entries of 1000 bytes each (a name line and description lines): the cut falls inside one.
    QByteArray list;
    int number = 0;
    while (list.size() <= DescriptionSteps::maximumListSize) {
        QByteArray entry =
            QStringLiteral("D%1.ZIP  Beschreibung\r\n").arg(++number, 7, 10, QLatin1Char('0')).toLatin1();
        while (entry.size() < 1000 - 30)
            entry += "   Zeile mit mehreren Worten\r\n";
        entry += "   " + QByteArray(1000 - entry.size() - 5, 'x') + "\r\n";
        list += entry;
    }
    test::makeFile(medium + "FILES.BBS", list);
    test::RecordingScanView recording;
    DescriptionSteps(recording, scanState, false)
        .GetFileBBS(QFile::encodeName(medium + "FILES.BBS"), "E:\\FILES.BBS");

    const int whole = int(DescriptionSteps::maximumListSize / 1000);
    ASSERT_EQ(recording.descriptions.size(), whole);
    EXPECT_EQ(recording.descriptions.last().first,
              QStringLiteral("D%1.ZIP").arg(whole, 7, 10, QLatin1Char('0')));
    EXPECT_EQ(recording.descriptions.last().second, recording.descriptions.first().second);
    EXPECT_EQ(logLines(),
              QStringList({"E:\\FILES.BBS ist größer als 16 MB; nur die vollständigen Einträge der "
                           "ersten 16 MB werden gelesen: Get FileBBS"}));
}

// A list whose entries the catalogue refuses stops at the first refusal with its log line; what was
// added before stays. A list that cannot be read is logged.
TEST_F(DescriptionScanTest, AListThatFailsIsLoggedAndKeepsWhatWasAdded)
{
    test::makeFile(medium + "FILES.BBS", "EINS.ZIP eins\r\nZWEI.ZIP zwei\r\nDREI.ZIP drei\r\n");
    int added = 0;
    DescriptionSteps steps(view, scanState, false);
    view.catalogue = nullptr;
    struct Refusing : test::RecordingScanView {
        int *count = nullptr;
        void addDescription(const QString &name, const QString &memo) override
        {
            if (++*count == 2)
                throw kv::Error(QStringLiteral("Schlüsselverletzung."));
            RecordingScanView::addDescription(name, memo);
        }
    } refusing;
    refusing.count = &added;
    DescriptionSteps(refusing, scanState, false)
        .GetFileBBS(QFile::encodeName(medium + "FILES.BBS"), "E:\\FILES.BBS");
    EXPECT_EQ(refusing.descriptions.size(), 1);
    EXPECT_EQ(refusing.progress, QStringList({"start 3", "end"}));
    EXPECT_TRUE(logLines().contains("E:\\FILES.BBS konnte nicht gelesen werden: Get FileBBS"));

    steps.GetFileBBS(QFile::encodeName(medium + "FEHLT.BBS"), "E:\\FEHLT.BBS");
    EXPECT_TRUE(logLines().contains("E:\\FEHLT.BBS konnte nicht gelesen werden: Get FileBBS"));
    EXPECT_TRUE(view.progress.isEmpty());
}

// A list stopped half-way, by a cancelled scan or by the end of the session, hides the progress bar as a
// list read to its end does; what was added before the stop stays.
TEST_F(DescriptionScanTest, AListStoppedHalfWayEndsTheProgress)
{
    test::makeFile(medium + "FILES.BBS", "EINS.ZIP eins\r\nZWEI.ZIP zwei\r\nDREI.ZIP drei\r\n");
    const struct {
        const char *name;
        bool sessionEnds; // else the scan is cancelled
    } cases[] = {{"cancelled", false}, {"session ends", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingScanView stopping;
        bool stop = false;
        stopping.onMessages = [&] {
            if (stopping.descriptions.isEmpty())
                return;
            if (c.sessionEnds)
                throw Abort();
            stop = true;
        };
        DescriptionSteps steps(stopping, scanState, false, [&] { return stop; });
        if (c.sessionEnds)
            EXPECT_THROW(steps.GetFileBBS(QFile::encodeName(medium + "FILES.BBS"), "E:\\FILES.BBS"), Abort);
        else
            steps.GetFileBBS(QFile::encodeName(medium + "FILES.BBS"), "E:\\FILES.BBS");
        EXPECT_EQ(stopping.descriptions.size(), 1);
        EXPECT_EQ(stopping.progress, QStringList({"start 3", "end"}));
    }
}
