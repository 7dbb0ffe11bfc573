/*
 * Checks the program's log writer and its drive lookup. WriteLog writes nothing while
 * CreateLogFile is off, creates the log file on the first line and appends to it afterwards, and
 * drops a line it cannot write without throwing. log::line puts a date and time in front of each
 * message and shows control characters as visible symbols, so one entry stays one line. The tests
 * set the globals CreateLogFile and ProgramDir directly and read back through SettingsTest's
 * logFile and logLines. The last test writes a drive table into the config folder and asks
 * MediumPresent about letters in it, letters not in it, and characters that are not drive IDs.
 */
#include "cataloguer/core/Log.h"
#include "cataloguer/core/MediumPresent.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/settings/Settings.h"
#include "platform/Error.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace kv;

class LogTest : public test::SettingsTest {};

TEST_F(LogTest, WritesNothingWhileCreateLogFileIsOff)
{
    // With logging off and no file yet, the call must not create one.
    WriteLog(QStringLiteral("Laufwerksscan beendet."));
    EXPECT_FALSE(QFile::exists(logFile()));

    // A file that already exists is left byte for byte as it was, so logging that is off does not
    // even truncate it.
    QFile file(logFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("alt\r\n");
    file.close();
    WriteLog(QStringLiteral("Laufwerksscan beendet."));
    EXPECT_EQ(test::readFile(logFile()), QByteArray("alt\r\n"));
}

TEST_F(LogTest, TheFirstLineCreatesTheFileAndLaterOnesAreAppended)
{
    // From here on every WriteLog call in this test writes.
    CreateLogFile = true;
    WriteLog(QStringLiteral("Laufwerksscan beendet."));
    WriteLog(QStringLiteral("Fehler bei der automatischen Sicherung: AutoSaving"));
    // A line is "dd.mm.yyyy hh:mm:ss " followed by the message, which the one group captures; for
    // example "04.12.2024 09:05:07 Laufwerksscan beendet." captures "Laufwerksscan beendet.".
    const QRegularExpression dated(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d (.*)$"));
    QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(dated.match(lines[0]).captured(1), QStringLiteral("Laufwerksscan beendet."))
        << qPrintable(lines[0]);
    EXPECT_EQ(dated.match(lines[1]).captured(1),
              QStringLiteral("Fehler bei der automatischen Sicherung: AutoSaving"));

    // A later run appends to what an earlier one left.
    WriteLog(QStringLiteral("Prüfung läuft"));
    // A third line after the first two shows that later calls append rather than replace the file.
    lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(dated.match(lines[2]).captured(1), QStringLiteral("Prüfung läuft"));

    // Day and month are zero-padded and the year has four digits: 4 December 2024 at 9:05:07 gives
    // "04.12.2024 09:05:07 ".
    EXPECT_EQ(
        log::line(QDateTime(QDate(2024, 12, 4), QTime(9, 5, 7)), QStringLiteral("Laufwerksscan beendet.")),
        QStringLiteral("04.12.2024 09:05:07 Laufwerksscan beendet."));
}

// A name may hold any character but "/": its line breaks and other control characters are shown, never
// obeyed, so one entry is one line.
TEST(LogLine, ControlCharactersAreShownNotObeyed)
{
    // Characters below space and DEL become the Unicode control pictures, such as ␊ for a line
    // feed. C1 controls and the line and paragraph separators become <U+XXXX>. Other text,
    // including an already shown ␊, a backslash, a no-break space and private-use characters,
    // comes through unchanged. In the first case the newline would otherwise start a second line
    // that looks like its own dated entry.
    const struct {
        QString message;
        QString shown;
    } cases[] = {
        {QStringLiteral("ev\n01.01.1999 00:00:00 x"), QStringLiteral("ev␊01.01.1999 00:00:00 x")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a␍␊b")},
        {QString(QChar(0)) + QStringLiteral("\t\x1b\x1f\x7f"), QStringLiteral("␀␉␛␟␡")},
        {QStringLiteral("a\u0085b\u009fc"), QStringLiteral("a<U+0085>b<U+009F>c")},
        {QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a<U+2028>b<U+2029>c")},
        {QStringLiteral("Grüße, ␊ \\ \u00a0\uef5c\uefff"), QStringLiteral("Grüße, ␊ \\ \u00a0\uef5c\uefff")},
    };
    // One fixed time for every case, so only the message part can differ from the expected line.
    const QDateTime when(QDate(2024, 12, 4), QTime(9, 5, 7));
    for (const auto &c : cases)
        EXPECT_EQ(log::line(when, c.message), QStringLiteral("04.12.2024 09:05:07 ") + c.shown)
            << c.message.toStdString();
}

TEST_F(LogTest, LinesFromSeveralThreadsNeverInterleave)
{
    CreateLogFile = true;
    // Eight threads each write 200 lines, so 1600 lines are expected in the file.
    constexpr int threads = 8;
    constexpr int linesEach = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Thread t writes 3000 copies of one letter, 'a' for t = 0 up to 'h' for t = 7, after a
        // running counter.
        workers.emplace_back([t] {
            // Long lines, so that unserialised writes would be split and mixed.
            const QString body = QString(3000, QChar(u'a' + t));
            for (int i = 0; i < linesEach; ++i)
                WriteLog(QStringLiteral("%1 %2").arg(i).arg(body));
        });
    }
    for (std::thread &w : workers)
        w.join();

    const QStringList lines = logLines();
    // A lost or merged line changes this count before any line is matched.
    ASSERT_EQ(lines.size(), threads * linesEach);
    // The pattern is two space-free tokens (date and time), the counter, then one letter in [a-h]
    // repeated 3000 times in all. A line cut short or mixing two threads' letters does not match.
    const QRegularExpression whole(QStringLiteral("^\\S+ \\S+ \\d+ ([a-h])\\1{2999}$"));
    for (const QString &line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << qPrintable(line.left(80));
}

TEST_F(LogTest, ALineThatCannotBeWrittenIsDropped)
{
    CreateLogFile = true;
    // The program folder is pointed at a folder that does not exist.
    ProgramDir = env.workDir() + QStringLiteral("fehlt/");
    // A log line that cannot be written must not throw out of WriteLog.
    EXPECT_NO_THROW(WriteLog(QStringLiteral("Laufwerksscan beendet.")));
    // Writing the line must not create the missing program folder either.
    EXPECT_FALSE(QDir(ProgramDir).exists());
}

TEST_F(LogTest, MediumPresentAsksTheDriveTable)
{
    const QString present = env.workDir() + QStringLiteral("CD1");
    ASSERT_TRUE(QDir().mkpath(present));
    QFile table(env.configDir() + QStringLiteral("drives.conf"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // The table turns "mounttable" off and maps E: to a folder that exists and F: to one that does
    // not.
    table.write(QStringLiteral("mounttable=no\n[E:]\nfolder=%1\n[F:]\nfolder=%2\n")
                    .arg(present, env.workDir() + QStringLiteral("fehlt"))
                    .toUtf8());
    table.close();

    EXPECT_TRUE(MediumPresent(QLatin1Char('E')));
    // The drive letter is matched without regard to case: 'e' finds the [E:] section.
    EXPECT_TRUE(MediumPresent(QLatin1Char('e')));
    EXPECT_FALSE(MediumPresent(QLatin1Char('F')));
    // A letter with no section in the table counts as not present rather than as an error.
    EXPECT_FALSE(MediumPresent(QLatin1Char('z')));
    // A digit, a backslash and a non-ASCII letter are not drive IDs, and each must throw
    // ConversionError.
    for (const QChar bad : {QChar(u'1'), QChar(u'\\'), QChar(u'ä')}) {
        try {
            MediumPresent(bad);
            // Reached only when MediumPresent returned for a character it should have rejected.
            ADD_FAILURE() << "no error for " << QString(bad).toStdString();
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Not a valid drive ID"));
        }
    }
}
