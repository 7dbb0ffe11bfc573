// kv32 itself on a display of its own, worked as a user works it: F9 runs a user statement that never
// ends, and the program still answers and ends when the session asks it to.
#include "SearchFixture.h"

#include "cataloguer/settings/Settings.h"
#include "platform/Registry.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/VirtualDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>

namespace {

struct EndlessCase {
    const char *title;
    const char *sql;
    const char *shows; // the title of the window that comes up meanwhile
};

std::ostream &operator<<(std::ostream &out, const EndlessCase &c)
{
    return out << c.title;
}

class UserStatementProcess : public kv::test::IsolatedTest,
                             public ::testing::WithParamInterface<EndlessCase> {
protected:
    void TearDown() override
    {
        if (kv32.state() != QProcess::NotRunning) {
            kv32.kill();
            kv32.waitForFinished(5000);
        }
    }
    QProcess kv32;
};

// The overview shows the first rows of a result that never ends; a statement that never gives a row
// waits in the wait box. Either way SIGTERM ends kv32 at once, with status 0.
TEST_P(UserStatementProcess, SessionEndStopsAStatementThatNeverEnds)
{
    const EndlessCase &c = GetParam();
    kv::test::VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    const QString catalogue = env.dataDir() + QStringLiteral("Spiele.db");
    QList<QByteArray> names;
    for (int i = 0; i < 10; ++i)
        names.append("Spiel " + QByteArray::number(i));
    QList<kv::test::CatalogueRow> rows;
    for (const QByteArray &name : std::as_const(names))
        rows.append(kv::test::CatalogueRow{.name = name.constData(), .category = "Spiel"});
    kv::test::writeCatalogue(catalogue, rows);
    {
        kv::Registry registry;
        ASSERT_TRUE(registry.openKey(kv::settings::key(), true));
        registry.writeString(QStringLiteral("FileToLoad"), catalogue);
        registry.writeString(QStringLiteral("UserSQL"), QString::fromUtf8(c.sql));
    }
    const QString runtime = env.workDir() + QStringLiteral("run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    kv32.setProcessEnvironment(environment);
    kv32.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kv32.start(QStringLiteral(KV32_BIN_DIR "/kv32"), {});
    ASSERT_TRUE(kv32.waitForStarted(10000));

    ASSERT_TRUE(display.keysTo(kv32.processId(), QStringLiteral("[Spiele.db]"), {QStringLiteral("F9")}))
        << "kv32 did not open the catalogue";
    ASSERT_FALSE(display.windowOf(kv32.processId(), QString::fromUtf8(c.shows)).isEmpty())
        << c.shows << " did not come up";
    ASSERT_EQ(kv32.state(), QProcess::Running);

    ::kill(pid_t(kv32.processId()), SIGTERM);
    ASSERT_TRUE(kv32.waitForFinished(20000)) << "kv32 did not end on SIGTERM";
    EXPECT_EQ(kv32.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kv32.exitCode(), 0);
}

const EndlessCase EndlessCases[] = {
    {"RowsWithoutEnd",
     "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x AS Name FROM c",
     "Datenbank Übersicht"},
    {"NoRowEver",
     "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x AS Name FROM c WHERE x < 0",
     "Form1"},
    // Ten records joined ten times over: 10^10 rows, the first at once.
    {"CrossJoin", "SELECT a.Name FROM %1 a, %1 b, %1 c, %1 d, %1 e, %1 f, %1 g, %1 h, %1 i, %1 j",
     "Datenbank Übersicht"},
    // The same sorted: no row before all are sorted.
    {"SortedCrossJoin",
     "SELECT a.Name FROM %1 a, %1 b, %1 c, %1 d, %1 e, %1 f, %1 g, %1 h, %1 i, %1 j ORDER BY random()",
     "Form1"},
};

INSTANTIATE_TEST_SUITE_P(Statements, UserStatementProcess, ::testing::ValuesIn(EndlessCases),
                         [](const auto &info) { return std::string(info.param.title); });

} // namespace
