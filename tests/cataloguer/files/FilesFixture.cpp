/*
 * Provides the shared fixture for the file tests. The constructor points the program and data
 * folders into the test's temporary environment. addMedium creates folder drives, and scan runs
 * the background scan into the file list on the test's thread. The main window is created lazily
 * by mainWindow, and openCatalogue and catalogueNames use its KV32 table. Settings globals are
 * cleared both when a test starts and when it ends.
 */
#include "tests/cataloguer/files/FilesFixture.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"

#include <QFile>

namespace kv::test {

MessageBoxButton QuietScanView::box(MessageBoxKind kind, const QString &text)
{
    // Boxes go to the dialog service, so a test's scripted expectations answer them.
    return dialogs().showBox(kind, text);
}

FilesTest::FilesTest()
{
    // Globals from an earlier test are cleared before the folders are set, so each test starts
    // from fresh settings.
    clearSettingsGlobals();
    ProgramDir = env.programDir();
    DatenbankPfad = env.dataDir();
    SekIndexActive = true;
}

FilesTest::~FilesTest()
{
    // The window is destroyed first, while ProgramDir and DatenbankPfad still name this test's
    // folders, and only then are the globals cleared.
    window.reset();
    clearSettingsGlobals();
    ProgramDir.clear();
    DatenbankPfad.clear();
}

QString FilesTest::addMedium(QChar letter, const QString &label, const QString &serial,
                             const MediumFiles &files)
{
    // The root that drives.add returns ends in a slash, so each file's relative path is appended
    // directly.
    const QString root = drives.add(letter, label, serial);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        makeFile(root + it.key(), it.value());
    return root;
}

void FilesTest::scan(QChar letter)
{
    // A finished scan shows the "background done" box, so the expectation is set before the scan
    // runs and is answered with Ok.
    dialogs.expectExactBox(MessageBoxKind::Information, scanText::backgroundDone(), MessageBoxButton::Ok);
    Table fileList;
    // The scan needs the file list lease for its Scan user; the assertion fails if another user
    // holds it.
    std::optional<FileListGuard::Lease> lease = FileListGuard::take(FileListGuard::User::Scan);
    ASSERT_TRUE(lease) << "the file list is held";
    QuietScanView view;
    DriveScan(letter, view, scanState(), fileList, std::move(*lease)).NewBaum3();
    // The lease is moved into DriveScan, and the guard must be free again afterwards, which shows
    // the scan released it.
    ASSERT_TRUE(FileListGuard::isFree());
}

QStringList FilesTest::fileListRows() const
{
    // Rows are sorted so comparisons do not depend on the table's order.
    QStringList rows = test::fileListRows(DatenbankPfad);
    rows.sort();
    return rows;
}

QStringList FilesTest::checkFileLines() const
{
    return CheckFile::readLines();
}

void FilesTest::writeCheckFile(const QByteArray &contents) const
{
    QFile file(CheckFile::path());
    // Truncate makes the written bytes the file's whole content. The assertion ends the helper if
    // the file cannot be opened.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

TKelvarimondex32Main &FilesTest::mainWindow()
{
    if (!window) {
        // Creating the window reads the settings, which can overwrite SekIndexActive, so the
        // test's value is saved beforehand.
        const bool secondaryIndexes = SekIndexActive;
        window = std::make_unique<TKelvarimondex32Main>();
        // The window reads the settings when it is made; the test's folders and choices stand.
        ProgramDir = env.programDir();
        DatenbankPfad = env.dataDir();
        SekIndexActive = secondaryIndexes;
    }
    return *window;
}

void FilesTest::openCatalogue(const QStringList &names)
{
    TKelvarimondex32Main &main = mainWindow();
    // The catalogue file is created in the data folder and then opened in KV32. The state is
    // marked open and saved, and AktiviereControls then runs against that state.
    const QString path = env.dataDir() + QStringLiteral("Katalog.db");
    createCatalogue(path, names);
    main.KV32.setTableName(path);
    main.KV32.open();
    main.state().setCatalogueOpen(true);
    main.state().setCatalogueSaved(true);
    main.AktiviereControls();
}

QStringList FilesTest::catalogueNames()
{
    Table &catalogue = mainWindow().KV32;
    QStringList names;
    // The current record is bookmarked and restored after the walk, so reading the names does not
    // move the catalogue. On an empty table the bookmark is invalid and nothing is restored.
    const Bookmark here = catalogue.bookmark();
    for (catalogue.first(); !catalogue.eof(); catalogue.next())
        names.append(catalogue.fieldByName(QStringLiteral("Name")).asString());
    if (here.isValid())
        catalogue.gotoBookmark(here);
    return names;
}

} // namespace kv::test
