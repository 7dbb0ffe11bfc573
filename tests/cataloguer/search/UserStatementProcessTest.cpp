// kv32 itself on a display of its own, worked as a user works it: F9 runs a user statement that never
// ends, and the program still answers and ends when the session asks it to; a statement refused is said
// on a painted box, with no overview left behind.
#include "SearchFixture.h"

#include "cataloguer/settings/Settings.h"
#include "platform/Registry.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/VirtualDisplay.h"

#include <QProcess>
#include <QThread>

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

class UserStatementProcess : public kv::test::IsolatedTest {
protected:
    void TearDown() override
    {
        if (kv32.state() != QProcess::NotRunning) {
            kv32.kill();
            kv32.waitForFinished(5000);
        }
    }
    // kv32 on the display with the catalogue Spiele.db of these rows open and sql as the user's
    // statement.
    void start(const kv::test::VirtualDisplay &display, const QList<kv::test::CatalogueRow> &rows,
               const QString &sql)
    {
        const QString catalogue = env.dataDir() + QStringLiteral("Spiele.db");
        kv::test::writeCatalogue(catalogue, rows);
        {
            kv::Registry registry;
            ASSERT_TRUE(registry.openKey(kv::settings::key(), true));
            registry.writeString(QStringLiteral("FileToLoad"), catalogue);
            registry.writeString(QStringLiteral("UserSQL"), sql);
        }
        ASSERT_TRUE(
            display.start(kv32, QStringLiteral(KV32_BIN_DIR "/kv32"), env.workDir() + QStringLiteral("run")));
    }
    QProcess kv32;
};

class EndlessStatement : public UserStatementProcess, public ::testing::WithParamInterface<EndlessCase> {};

// The overview shows the first rows of a result that never ends; a statement that never gives a row
// waits in the wait box. Either way SIGTERM ends kv32 at once, with status 0.
TEST_P(EndlessStatement, SessionEndStopsAStatementThatNeverEnds)
{
    const EndlessCase &c = GetParam();
    kv::test::VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    QList<QByteArray> names;
    for (int i = 0; i < 10; ++i)
        names.append("Spiel " + QByteArray::number(i));
    QList<kv::test::CatalogueRow> rows;
    for (const QByteArray &name : std::as_const(names))
        rows.append(kv::test::CatalogueRow{.name = name.constData(), .category = "Spiel"});
    start(display, rows, QString::fromUtf8(c.sql));
    ASSERT_FALSE(HasFatalFailure());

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

INSTANTIATE_TEST_SUITE_P(Statements, EndlessStatement, ::testing::ValuesIn(EndlessCases),
                         [](const auto &info) { return std::string(info.param.title); });

// The visible window of the process with exactly this title, or empty.
QString windowTitled(const kv::test::VirtualDisplay &display, qint64 pid, const QString &title)
{
    const QStringList windows = display
                                    .xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--pid"), QString::number(pid)})
                                    .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &window : windows)
        if (display.xdotool({QStringLiteral("getwindowname"), window}) == title)
            return window;
    return {};
}

// The windows of the process with this title that the window manager holds, shown or minimised.
QStringList managedWindows(const kv::test::VirtualDisplay &display, qint64 pid, const QString &title)
{
    const QStringList windows =
        display.xdotool({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)})
            .split(u'\n', Qt::SkipEmptyParts);
    QStringList managed;
    for (const QString &window : windows)
        if (display.xdotool({QStringLiteral("getwindowname"), window}) == title &&
            QStringList{QStringLiteral("Normal"), QStringLiteral("Iconic")}.contains(
                display.windowState(window)))
            managed.append(window);
    return managed;
}

// How many colours the window shows on screen: a box that was never painted shows one.
int coloursOf(const kv::test::VirtualDisplay &display, const QString &window)
{
    QProcess import;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    import.setProcessEnvironment(environment);
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("-format"),
                                            QStringLiteral("%k"), QStringLiteral("info:")});
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return 0;
    return QString::fromLatin1(import.readAllStandardOutput()).trimmed().toInt();
}

// Whether the window is painted soon after it came (one left blank stays blank).
bool paintedSoon(const kv::test::VirtualDisplay &display, const QString &window)
{
    for (int waited = 0; coloursOf(display, window) <= 8; waited += 100) {
        if (waited >= 10000)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// A statement that would write is refused with the German message on a painted box, and the overview
// does not come, not even minimised: neither the first time nor after it was shown and closed (it then
// came back to the screen unpainted, with a blank box over it).
TEST_F(UserStatementProcess, ARefusedStatementIsSaidOnAPaintedBoxWithoutAnOverview)
{
    kv::test::VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    ASSERT_TRUE(display.startWindowManager()) << "openbox did not start";
    start(display, {kv::test::CatalogueRow{.name = "Zebra", .category = "Spiel"}},
          QStringLiteral("DELETE FROM %1 WHERE Name='Zebra'"));
    ASSERT_FALSE(HasFatalFailure());
    const qint64 pid = kv32.processId();
    const QString mainTitle = QStringLiteral("[Spiele.db]");
    const QString overviewTitle = QStringLiteral("Datenbank Übersicht");
    const QString boxTitle = QStringLiteral("Kelvarimondex/32");
    ASSERT_FALSE(display.windowOf(pid, mainTitle).isEmpty()) << "kv32 did not open the catalogue";

    for (const char *before : {"first", "after the overview was shown"}) {
        SCOPED_TRACE(before);
        if (std::string(before) != "first") {
            // "Bearbeiten › &DB-Übersicht", then Esc in the overview.
            ASSERT_TRUE(display.keysTo(pid, mainTitle, {QStringLiteral("alt+b"), QStringLiteral("d")}));
            ASSERT_TRUE(display.keysTo(pid, overviewTitle, {QStringLiteral("Escape")}));
            for (int waited = 0; !display.windowOf(pid, overviewTitle, 0).isEmpty(); waited += 100) {
                ASSERT_LT(waited, 20000) << "the overview stayed on screen";
                QThread::msleep(100);
            }
        }
        ASSERT_TRUE(display.keysTo(pid, mainTitle, {QStringLiteral("F9")}));
        QString box;
        for (int waited = 0; (box = windowTitled(display, pid, boxTitle)).isEmpty(); waited += 100) {
            ASSERT_LT(waited, 20000) << "no error box came";
            QThread::msleep(100);
        }
        EXPECT_TRUE(paintedSoon(display, box)) << "the box is blank";
        ASSERT_TRUE(display.windowManagerCaughtUp());
        EXPECT_TRUE(managedWindows(display, pid, overviewTitle).isEmpty()) << "an overview came";
        display.keysTo(box, {QStringLiteral("Return")});
        for (int waited = 0; !windowTitled(display, pid, boxTitle).isEmpty(); waited += 100) {
            ASSERT_LT(waited, 20000) << "the box stayed";
            QThread::msleep(100);
        }
        ASSERT_TRUE(display.windowManagerCaughtUp());
        EXPECT_TRUE(managedWindows(display, pid, overviewTitle).isEmpty()) << "an overview stayed";
    }
    // The overview opens as ever afterwards, in its normal state.
    ASSERT_TRUE(display.keysTo(pid, mainTitle, {QStringLiteral("alt+b"), QStringLiteral("d")}));
    const QString overview = display.windowOf(pid, overviewTitle);
    ASSERT_FALSE(overview.isEmpty()) << "the overview did not come";
    EXPECT_EQ(display.windowState(overview), QStringLiteral("Normal"));
    EXPECT_TRUE(paintedSoon(display, overview)) << "the overview is blank";
    EXPECT_EQ(kv32.state(), QProcess::Running);
}

} // namespace
