#include "tests/cataloguer/support/SavingFixture.h"

#include "platform/Application.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <iostream>
#include <memory>

namespace kv::test {
namespace {

// The child side (disabled in ordinary runs): this test program started again with
// KV32_SESSION_CATALOGUE naming a catalogue. Like kv32 it quits on SIGTERM; its window holds a record
// being entered and, when KV32_SESSION_SCAN names a file, a running scan (a hold on the end, as scans
// make them) that takes a moment to stop and writes there whether the record was still being entered
// when it was asked to. It says "ready" once all is in place.
TEST(SessionEndChild, DISABLED_Run)
{
    const QString path = qEnvironmentVariable("KV32_SESSION_CATALOGUE");
    ASSERT_FALSE(path.isEmpty()) << "started by the session tests only";
    kv::prepareApplication(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    ScriptedDialogs dialogs;
    TKelvarimondex32Main main;
    main.KV32.setTableName(path);
    main.KV32.open();
    main.state().setCatalogueOpen(true);
    main.KV32.append();
    main.KV32.fieldByName(QStringLiteral("Name")).setAsString(qEnvironmentVariable("KV32_SESSION_NAME"));
    main.state().setCatalogueSaved(false);
    const QString scanReport = qEnvironmentVariable("KV32_SESSION_SCAN");
    std::unique_ptr<kv::SessionEndHold> scan;
    if (!scanReport.isEmpty()) {
        main.state().setBackgroundScanRunning(true);
        scan = std::make_unique<kv::SessionEndHold>([&] {
            QFile report(scanReport);
            if (report.open(QIODevice::WriteOnly))
                report.write(main.KV32.isEditing() ? "gestoppt vor dem Schreiben" : "zu spät");
            // The scan ends a moment later, on the main thread as its thread's end is reported.
            QTimer::singleShot(200, &main, [&] {
                main.state().setBackgroundScanRunning(false);
                scan.reset();
            });
        });
    }
    main.show();
    std::cout << "ready" << std::endl;
    EXPECT_EQ(QApplication::exec(), 0);
}

struct SessionCase {
    const char *title;
    const char *pendingName;
    bool scanRunning;
    QStringList kept; // the names in the catalogue afterwards
};

std::ostream &operator<<(std::ostream &out, const SessionCase &c)
{
    return out << c.title;
}

class SessionEnd : public IsolatedTest, public ::testing::WithParamInterface<SessionCase> {
protected:
    void TearDown() override
    {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
        }
    }
    QProcess child;
};

// SIGTERM ends the program with exit code 0 after the running scan has stopped and the record being
// entered is written, unless it has no name or a name the catalogue holds already.
TEST_P(SessionEnd, StopsTheScanAndKeepsThePendingRecord)
{
    const SessionCase &c = GetParam();
    const QString path = env.workDir() + QStringLiteral("Programme.db");
    const QString scanReport = env.workDir() + QStringLiteral("scan.txt");
    createCatalogue(path, {QStringLiteral("Alpha"), QStringLiteral("Gamma")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KV32_SESSION_CATALOGUE"), path);
    environment.insert(QStringLiteral("KV32_SESSION_NAME"), QString::fromUtf8(c.pendingName));
    if (c.scanRunning)
        environment.insert(QStringLiteral("KV32_SESSION_SCAN"), scanReport);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SessionEndChild.DISABLED_Run"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("ready")) {
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        output += child.readAllStandardOutput();
    }
    ::kill(pid_t(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(30000));
    output += child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << child.readAllStandardError().toStdString();
    EXPECT_EQ(namesIn(path), c.kept);
    EXPECT_EQ(readFile(scanReport), c.scanRunning ? QByteArray("gestoppt vor dem Schreiben") : QByteArray());
}

const SessionCase SessionCases[] = {
    {"NamedRecord",
     "Beta",
     false,
     {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}},
    {"NamedRecordDuringAScan",
     "Beta",
     true,
     {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}},
    {"RecordWithoutName", "", false, {QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
    {"NameTakenAlready", "Gamma", false, {QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
};

INSTANTIATE_TEST_SUITE_P(Ends, SessionEnd, ::testing::ValuesIn(SessionCases),
                         [](const auto &info) { return std::string(info.param.title); });

} // namespace
} // namespace kv::test
