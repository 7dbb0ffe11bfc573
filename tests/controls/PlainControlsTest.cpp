/*
 * Tests the controls that need no table. TDriveComboBox is fed from a drive table file that each
 * test writes into its isolated environment before building the chooser. TGauge is checked for
 * clamping its progress into the range and for its percent arithmetic. TFilenameEdit and
 * TDirectoryEdit are checked for the requests they send through ScriptedDialogs, which answers or
 * cancels each dialog in the order queued, and for what they accept from dropped URLs.
 */
#include "ControlsFixture.h"

#include "controls/TDirectoryEdit.h"
#include "controls/TDriveComboBox.h"
#include "controls/TFilenameEdit.h"
#include "controls/TGauge.h"
#include "platform/DriveTable.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace kv::test {
namespace {

class DriveComboBoxTest : public IsolatedTest {
protected:
    // cd1 and platte are created but leer is not, so f: points at a missing folder; the header
    // letters are mixed case on purpose.
    void SetUp() override
    {
        QDir().mkpath(env.workDir() + QStringLiteral("cd1"));
        QDir().mkpath(env.workDir() + QStringLiteral("platte"));
        writeDriveTable(QStringLiteral("[E:]\nfolder=%1cd1\nlabel=SPIELE\nserial=1A2B-3C4D\n"
                                       "[f:]\nfolder=%1leer\n"
                                       "[K:]\nfolder=%1platte\nlabel=\n")
                            .arg(env.workDir()));
    }
    // Replaces the whole table, always behind mounttable=no, so a later reload sees only the
    // drives given here.
    void writeDriveTable(const QString &drives)
    {
        QFile file(DriveTable::fileName());
        // ASSERT in a void helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("mounttable=no\n" + drives).toUtf8());
    }
};

TEST_F(DriveComboBoxTest, ListsThePinnedDrivesAsTheOldChooserWroteThem)
{
    TDriveComboBox chooser;
    ASSERT_EQ(chooser.count(), 3);
    // The label appears in brackets after the lower-case letter; the serial is not shown.
    EXPECT_EQ(chooser.itemText(0), QStringLiteral("e: [SPIELE]"));
    EXPECT_EQ(chooser.itemText(1), QStringLiteral("f:")); // no medium: no label
    EXPECT_EQ(chooser.itemText(2), QStringLiteral("k:")); // a medium without a label
    // The first listed drive is chosen from the start.
    EXPECT_EQ(chooser.drive(), QChar(u'e'));
}

TEST_F(DriveComboBoxTest, DriveIsTheChosenLetterAndEveryChangeIsAnnounced)
{
    TDriveComboBox chooser;
    QSignalSpy changes(&chooser, &TDriveComboBox::changed);
    // An upper-case letter is accepted and stored in lower case.
    EXPECT_TRUE(chooser.setDrive(QChar(u'K')));
    EXPECT_EQ(chooser.drive(), QChar(u'k'));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(chooser.setDrive(QChar(u'k'))); // already chosen: nothing changes
    EXPECT_EQ(changes.size(), 1);
    // An unlisted letter, a null QChar and a digit are all refused, with no change of drive and no
    // signal.
    for (const QChar letter : {QChar(u'x'), QChar(), QChar(u'1')}) {
        EXPECT_FALSE(chooser.setDrive(letter));
        EXPECT_EQ(chooser.drive(), QChar(u'k'));
    }
    EXPECT_EQ(changes.size(), 1);
    // Changing the index directly counts as a choice and emits changed.
    chooser.setCurrentIndex(1); // the user's choice
    EXPECT_EQ(chooser.drive(), QChar(u'f'));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(chooser.property("Drive").value<QChar>(), QChar(u'f'));

    // Reloading keeps the drive while it exists and falls back to the first one when it went.
    writeDriveTable(
        QStringLiteral("[F:]\nfolder=/nirgends\n[G:]\nfolder=%1cd1\nlabel=NEU\n").arg(env.workDir()));
    // F: is still listed although its folder is missing, so f stays chosen without a signal, and
    // index 1 is now g with its label.
    chooser.reload();
    EXPECT_EQ(chooser.drive(), QChar(u'f'));
    EXPECT_EQ(chooser.itemText(1), QStringLiteral("g: [NEU]"));
    EXPECT_EQ(changes.size(), 2);
    writeDriveTable(QStringLiteral("[G:]\nfolder=%1cd1\n").arg(env.workDir()));
    // f is gone, so the chooser falls back to the first entry, g, and announces it.
    chooser.reload();
    EXPECT_EQ(chooser.drive(), QChar(u'g'));
    EXPECT_EQ(changes.size(), 3);
}

TEST(Gauge, PercentDoneIsTheTruncatedShareOfTheRange)
{
    // percent is (progress - min) * 100 / (max - min), truncated: 1 of 0..3 gives 33.33, so 33,
    // and 2 gives 66. Progress is clamped, so 150 shows 100 and -5 shows 0; the empty range 5..5
    // gives 0. The last row would overflow 32-bit arithmetic yet must give 99.
    struct Case {
        int min, max, progress;
        int percent, shownProgress;
    };
    const Case cases[] = {
        {0, 100, 0, 0, 0},
        {0, 100, 50, 50, 50},
        {0, 100, 100, 100, 100},
        {0, 3, 1, 33, 1},
        {0, 3, 2, 66, 2},
        {10, 20, 15, 50, 15},
        {0, 100, 150, 100, 100},
        {0, 100, -5, 0, 0},
        {-50, 50, 0, 50, 0},
        {5, 5, 5, 0, 5},
        {0, 2000000000, 1999999999, 99, 1999999999},
    };
    for (const Case &c : cases) {
        TGauge gauge;
        // Max is set before min; a min above max pushes max up, as the end of this test shows.
        gauge.setMaxValue(c.max);
        gauge.setMinValue(c.min);
        gauge.setProgress(c.progress);
        EXPECT_EQ(gauge.progress(), c.shownProgress) << c.min << ".." << c.max << " " << c.progress;
        EXPECT_EQ(gauge.percentDone(), c.percent) << c.min << ".." << c.max << " " << c.progress;
        EXPECT_EQ(gauge.text(), QString::number(c.percent) + QLatin1Char('%'));
    }
    TGauge gauge;
    gauge.setProgress(80);
    // Progress 80 is clamped to the new maximum 50.
    gauge.setMaxValue(50); // the progress follows the range
    EXPECT_EQ(gauge.progress(), 50);
    // Min 70 lies above max 50, so max rises to 70 and progress follows to 70.
    gauge.setMinValue(70);
    EXPECT_EQ(gauge.maxValue(), 70);
    EXPECT_EQ(gauge.progress(), 70);
}

class BrowseEditTest : public IsolatedTest {
protected:
    // Sends a drag-enter and then a drop at the same point, both synchronously through sendEvent,
    // so the text has changed by the time drop returns.
    void drop(QWidget &target, const QList<QUrl> &urls)
    {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &dropEvent);
    }
};

TEST_F(BrowseEditTest, FileNameEditBrowsesThroughTheDialogServiceAndTakesTheChosenFile)
{
    const QString picture = env.writeFile(QStringLiteral("Bilder/logo.bmp"), "BM");
    ScriptedDialogs dialogs;
    TFilenameEdit edit;
    edit.setObjectName(QStringLiteral("Directory"));
    edit.setFilter(QStringLiteral("Bitmaps (*.BMP)|*.BMP"));
    edit.setDefaultExt(QStringLiteral("*.BMP"));
    edit.setFileMustExist(true);
    edit.setInitialDir(env.workDir());
    QSignalSpy changes(&edit, &QLineEdit::textChanged);

    // The answer is queued before the trigger and used by the next file dialog the edit opens.
    dialogs.answerFileDialog(picture);
    // The action opens the dialog; taking the answer changes the text once, so one textChanged.
    edit.browseAction()->trigger();
    EXPECT_EQ(edit.text(), picture);
    EXPECT_EQ(changes.size(), 1);
    ASSERT_EQ(dialogs.fileDialogs().size(), 1);
    const FileDialogRequest &first = dialogs.fileDialogs()[0].request;
    EXPECT_EQ(first.mode, FileDialogMode::Open);
    EXPECT_EQ(first.filter, QStringLiteral("Bitmaps (*.BMP)|*.BMP"));
    EXPECT_EQ(first.defaultExtension, QStringLiteral("*.BMP"));
    EXPECT_TRUE(first.fileMustExist);
    EXPECT_EQ(QDir(first.initialFolder), QDir(env.workDir()));

    // The next dialog starts where the chosen file lies; cancelling changes nothing.
    dialogs.cancelFileDialog();
    edit.browse();
    EXPECT_EQ(edit.text(), picture);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(QDir(dialogs.fileDialogs()[1].request.initialFolder), QDir(env.workDir() + "Bilder"));
    EXPECT_EQ(dialogs.fileDialogs()[1].request.fileName, QStringLiteral("logo.bmp"));

    // Quotes around the text are stripped by fileName.
    edit.setText(QLatin1Char('"') + picture + QLatin1Char('"'));
    EXPECT_EQ(edit.fileName(), picture);
}

TEST_F(BrowseEditTest, DroppedFilesAndFoldersBecomeTheText)
{
    const QString file = env.writeFile(QStringLiteral("Medien/spiel.bmp"), "BM");
    const QString folder = env.workDir() + QStringLiteral("Medien");
    TFilenameEdit fileEdit;
    TDirectoryEdit folderEdit;
    QSignalSpy fileChanges(&fileEdit, &QLineEdit::textChanged);

    drop(fileEdit, {QUrl::fromLocalFile(file)});
    EXPECT_EQ(fileEdit.text(), file);
    drop(fileEdit, {QUrl::fromLocalFile(folder)}); // a folder is no file name
    EXPECT_EQ(fileEdit.text(), file);
    // A URL that is no local file is ignored too; one change in total.
    drop(fileEdit, {QUrl(QStringLiteral("https://example.org/bild.bmp"))});
    EXPECT_EQ(fileEdit.text(), file);
    EXPECT_EQ(fileChanges.size(), 1);
    fileEdit.setAcceptFiles(false);
    drop(fileEdit, {QUrl::fromLocalFile(env.workDir())});
    EXPECT_EQ(fileEdit.text(), file);

    drop(folderEdit, {QUrl::fromLocalFile(folder)});
    EXPECT_EQ(folderEdit.text(), folder);
    drop(folderEdit, {QUrl::fromLocalFile(file)}); // a file gives its folder
    EXPECT_EQ(folderEdit.text(), folder);
}

TEST_F(BrowseEditTest, FolderEditBrowsesFromItsFolderOrItsInitialDir)
{
    ScriptedDialogs dialogs;
    TDirectoryEdit edit;
    edit.setObjectName(QStringLiteral("DatenbankPfadEdit"));
    // The initial dir is used while the edit holds no folder.
    edit.setInitialDir(env.dataDir());
    dialogs.answerFolderDialog(env.workDir());
    edit.browse();
    EXPECT_EQ(QDir(edit.text()), QDir(env.workDir()));
    EXPECT_EQ(dialogs.folderDialogs()[0].request.initialFolder, env.dataDir());

    dialogs.cancelFolderDialog();
    edit.browse();
    EXPECT_EQ(QDir(edit.text()), QDir(env.workDir()));
    // Once a folder is set, the next dialog starts there instead of at the initial dir.
    EXPECT_EQ(QDir(dialogs.folderDialogs()[1].request.initialFolder), QDir(env.workDir()));

    edit.setReadOnly(true); // a read-only edit does not browse
    edit.browse();
    // Still two requests: a read-only edit opens no dialog.
    EXPECT_EQ(dialogs.folderDialogs().size(), 2);
}

} // namespace
} // namespace kv::test
