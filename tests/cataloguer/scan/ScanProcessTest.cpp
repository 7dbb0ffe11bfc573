/*
 * Runs a whole main window as a child process of this same test binary, interrupts it in the
 * middle of a scan, and checks the file list the scan leaves behind. The child prints "scanning"
 * once files go in and, at its end, "ended N idle" or "ended N running". The parent reads these
 * lines with waitForLine, then sends a signal and compares N and the stored record count.
 * fileListCount opens KV32LIST.DB directly, so it needs no running program.
 */
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/scan/ScanRunner.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDriveComboBox.h"
#include "engine/Table.h"
#include "platform/Application.h"
#include "tests/cataloguer/scan/Archives.h"
#include "tests/cataloguer/scan/RecordingScanView.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"
#include "tests/support/NamedControls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <gtest/gtest.h>
#include <iostream>

using namespace kv;

namespace {

// The kill test calls this while the child is still writing, and it catches any std::exception
// thrown here.
int fileListCount(const QString &folder)
{
    Table table;
    table.setFieldDefs(fileListFieldDefs());
    table.setTableName(folder + "KV32LIST.DB");
    table.open();
    return table.recordCountFast();
}

} // namespace

// The child side (disabled in ordinary runs): a whole main window in this test program started again,
// scanning drive E: of the parent's folders from the scan window. KV32_SCAN_CHILD names what the parent
// does to it: "term" (descriptions on, the unpackers hang, so the scan is busy when the signal comes) or
// "kill" (a big medium). It reports "scanning" once files go in, and on its end the files it added.
TEST(ScanProcessChild, DISABLED_Run)
{
    const QString mode = qEnvironmentVariable("KV32_SCAN_CHILD");
    ASSERT_FALSE(mode.isEmpty()) << "started by the process tests only";
    prepareApplication(*qApp);
    test::ScriptedDialogs dialogs;
    auto main = std::make_unique<TKelvarimondex32Main>();
    test::clearSettingsGlobals();
    // The slash is appended because paths are built by plain concatenation, as in DatenbankPfad +
    // "KV32LIST.DB".
    DatenbankPfad = qEnvironmentVariable("KV32_DATA_DIR") + '/';
    CreateLogFile = true;
    // Turning descriptions on makes the scan hand archives to the unpackers, which the parent test
    // makes hang.
    if (mode == "term") {
        test::createCatalogue(qEnvironmentVariable("KV32_SCAN_CATALOGUE"), {});
        main->KV32.setTableName(qEnvironmentVariable("KV32_SCAN_CATALOGUE"));
        main->KV32.open();
        main->state().setCatalogueOpen(true);
        ReadFileIDDIZ = true;
    }
    main->ScanBtnClick();
    test::findNamed<TDriveComboBox>(Programmdateneinlesen, "DriveComboBox1")->setDrive('E');
    test::findNamed<QToolButton>(Programmdateneinlesen, "scanbtn")->click();
    // Polls every 5 ms and prints "scanning" only once, then stops; the parent sends its signal
    // after that line.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (main->state().NewFileCount() > 0) {
            std::cout << "scanning" << std::endl;
            watch.stop();
        }
    });
    watch.start(5);
    QApplication::exec();
    // After exec returns, "idle" tells the parent that no foreground scan was left running.
    std::cout << "ended " << main->state().NewFileCount()
              << (main->state().ForegroundScanRunning() ? " running" : " idle") << std::endl;
}

class ScanProcessTest : public test::ScanTest {
protected:
    void SetUp() override { medium = drives.add('E', "GROSS", "0000BEEF"); }
    void TearDown() override
    {
        // A child still running after a failed assertion is killed, so it cannot outlive the test.
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
        }
    }
    void startChild(const QString &mode)
    {
        // The child gets this process's current environment plus the mode and the catalogue path.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KV32_SCAN_CHILD", mode);
        environment.insert("KV32_SCAN_CATALOGUE", env.workDir() + "Beschreibungen.db");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=ScanProcessChild.DISABLED_Run", "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(child.waitForStarted(10000));
    }
    // Output is kept across calls, so a line read earlier still counts. Once the child has exited,
    // the last read output is checked one final time.
    bool waitForLine(const QByteArray &line, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (output.contains(line))
                return true;
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
            if (child.state() == QProcess::NotRunning)
                return output.contains(line);
        }
        return false;
    }

    QString medium;
    QProcess child;
    QByteArray output;
};

// A termination signal during a foreground scan stops the walk (also an unpacker that hangs), asks
// nothing, keeps every file it walked and ends the program normally.
TEST_F(ScanProcessTest, ATerminationSignalEndsTheScanAndKeepsItsRecords)
{
    // 30 text files and 10 ZIPs give 40 files at most. The fake lsar sleeps 60 s and is put first
    // on PATH, so any unpacker call hangs.
    for (int i = 0; i < 30; ++i)
        test::makeFile(medium + QStringLiteral("DATEI%1.TXT").arg(i), "x");
    for (int i = 0; i < 10; ++i)
        test::makeFile(medium + QStringLiteral("ARCHIV%1.ZIP").arg(i), "PK");
    const QString fakes = env.workDir() + "fakes/";
    test::writeScript(fakes + "lsar", "#!/bin/sh\nexec sleep 60\n");
    const test::PathFirst path(fakes);

    startChild("term");
    ASSERT_TRUE(waitForLine("scanning")) << output.toStdString();
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(15000));
    output += child.readAllStandardOutput();
    EXPECT_LT(clock.elapsed(), 1500) << "the hanging unpacker was not ended";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << child.readAllStandardError().toStdString();
    const QRegularExpressionMatch ended =
        QRegularExpression("ended (\\d+) idle").match(QString::fromUtf8(output));
    ASSERT_TRUE(ended.hasMatch()) << output.toStdString();
    // N between 1 and 39 shows the walk stopped before all 40 files. A file-list count equal to N
    // shows that every counted file was written.
    const int added = ended.captured(1).toInt();
    EXPECT_GT(added, 0);
    EXPECT_LT(added, 40);
    EXPECT_EQ(fileListCount(DatenbankPfad), added);
    // The check file holds the medium's label followed by its serial.
    EXPECT_EQ(checkFileLines(), QStringList{"GROSS0000BEEF"});
}

// kill -9 in the middle of a scan leaves a file list that opens, with every record that was written.
TEST_F(ScanProcessTest, AKillDuringAScanLeavesTheWrittenRecords)
{
    // 100 folders times 300 files gives 30000, so fewer than 30000 records after the kill shows
    // the scan was cut short.
    for (int folder = 0; folder < 100; ++folder)
        for (int i = 0; i < 300; ++i)
            test::makeFile(medium + QStringLiteral("ORDNER%1/datei%2.dat").arg(folder).arg(i));
    startChild("kill");
    ASSERT_TRUE(waitForLine("scanning")) << output.toStdString();
    int written = 0;
    QElapsedTimer clock;
    clock.start();
    // Exceptions from opening a list that is being written are ignored, and the poll repeats until
    // a record shows up or 20 s pass.
    while (written == 0 && clock.elapsed() < 20000 && child.state() == QProcess::Running) {
        try {
            written = fileListCount(DatenbankPfad);
        } catch (const std::exception &) {
        }
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_GT(written, 0) << "nothing was written before the scan ended";
    // Records counted before the kill must still be there after it.
    EXPECT_GE(fileListCount(DatenbankPfad), written);
    EXPECT_LT(fileListCount(DatenbankPfad), 30000) << "the scan ended before the kill";
}
