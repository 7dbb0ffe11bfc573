// Exports into real files: a failed export leaves every file it names as it was and no trace of its
// own, a complete one replaces the old files.
#include "tests/cataloguer/support/CatalogueFixture.h"

#include "cataloguer/export/DbaseExport.h"
#include "cataloguer/export/ExportFile.h"
#include "cataloguer/export/ExportRows.h"
#include "cataloguer/export/HtmlPagesExport.h"
#include "cataloguer/export/TextExport.h"
#include "engine/Table.h"
#include "platform/Error.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

namespace kv::test {
namespace {

// The child side (disabled in ordinary runs): an export file started at KV32_EXPORT_TARGET and written
// on until the child is killed.
TEST(ExportChild, DISABLED_Run)
{
    const QString target = qEnvironmentVariable("KV32_EXPORT_TARGET");
    ASSERT_FALSE(target.isEmpty()) << "started by the export file tests only";
    ExportFile file(target);
    file.write(QByteArray(100000, 'x'));
    file.close();
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

// An export of this test program in a child process, stopped halfway: its temporary file lies beside
// the target while it runs, and stays when the child is killed.
class ExportChild {
public:
    explicit ExportChild(const QString &target)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KV32_EXPORT_TARGET"), target);
        m_child.setProcessEnvironment(environment);
        m_child.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=ExportChild.DISABLED_Run"),
                       QStringLiteral("--gtest_also_run_disabled_tests")});
        EXPECT_TRUE(m_child.waitForStarted(10000));
        QByteArray seen;
        while (!(seen += m_child.readAllStandardOutput()).contains("ready")) {
            if (!m_child.waitForReadyRead(20000)) {
                ADD_FAILURE() << m_child.readAllStandardError().toStdString();
                return;
            }
        }
    }
    ~ExportChild() { kill(); }
    void kill()
    {
        if (m_child.state() == QProcess::NotRunning)
            return;
        m_child.kill();
        m_child.waitForFinished(10000);
    }

private:
    QProcess m_child;
};

class ExportFiles : public IsolatedTest {
protected:
    void SetUp() override
    {
        CatalogueText text;
        text.fields = {QStringLiteral("Name"), QStringLiteral("Kategorie"), QStringLiteral("Memo")};
        // Names over many initial letters, and enough text that the pages outgrow any buffer.
        for (int i = 0; i < 2000; ++i)
            text.records.append({QStringLiteral("%1 Programm %2").arg(QChar(u'A' + i % 26)).arg(i),
                                 QStringLiteral("Kategorie"), QString(200, u'm')});
        createCatalogueFrom(env.workDir() + QStringLiteral("db/kat.db"), text);
        table.setTableName(env.workDir() + QStringLiteral("db/kat.db"));
        table.open();
        out = env.workDir() + QStringLiteral("out/");
        QDir().mkpath(out);
    }

    // Runs an export and returns its failure's message (empty when it went through).
    static QString failureOf(const std::function<void()> &exportRun)
    {
        try {
            exportRun();
        } catch (const Error &error) {
            return error.message();
        }
        return {};
    }

    Table table;
    QString out;
};

struct Kind {
    const char *title;
    const char *file;
    std::function<void(ExportRows &, const QString &)> run;
};

std::ostream &operator<<(std::ostream &stream, const Kind &kind)
{
    return stream << kind.title;
}

ExportSections withMemo()
{
    ExportSections sections;
    sections.memo = true;
    return sections;
}

const Kind Kinds[] = {
    {"text", "liste.TXT",
     [](ExportRows &rows, const QString &path) {
         exportText(rows, {}, TextExportWriter::Source::Table, path);
     }},
    {"html", "kat.HTML",
     [](ExportRows &rows, const QString &path) { exportHtml(rows, withMemo(), false, path); }},
    {"html_split", "kat.HTML",
     [](ExportRows &rows, const QString &path) { exportHtml(rows, withMemo(), true, path); }},
    {"dbase", "kat.DBF", [](ExportRows &rows, const QString &path) { exportDbase(rows, path); }},
};

class EveryExport : public ExportFiles, public ::testing::WithParamInterface<Kind> {};

// The medium fills up part of the way: the export says so, and the old files stay as they were.
TEST_P(EveryExport, AFullMediumKeepsTheOldFilesAndLeavesNoTrace)
{
    const Kind kind = GetParam();
    const QString path = out + QLatin1String(kind.file);
    QStringList oldFiles = {QLatin1String(kind.file)};
    env.writeFile(QStringLiteral("out/") + QLatin1String(kind.file), "alte Ausgabe");
    if (QByteArray(kind.title) == "html_split") {
        // Letter pages of an earlier export, whose letters come again.
        env.writeFile(QStringLiteral("out/kat_A.HTML"), "alte Seite A");
        env.writeFile(QStringLiteral("out/kat_B.HTML"), "alte Seite B");
        oldFiles = QStringList{"kat.HTML", "kat_A.HTML", "kat_B.HTML"};
    }
    QString message;
    {
        const FileSizeLimit limit(40 * 1024);
        message = failureOf([&] {
            ExportRows rows(table);
            kind.run(rows, path);
        });
    }
    EXPECT_TRUE(message.endsWith(QStringLiteral("kann nicht geschrieben werden: Die Datei wird zu groß.")))
        << message.toStdString();
    EXPECT_EQ(filesIn(out), oldFiles);
    EXPECT_EQ(readFile(path), "alte Ausgabe");
    if (QByteArray(kind.title) == "html_split") {
        EXPECT_EQ(readFile(out + QStringLiteral("kat_B.HTML")), "alte Seite B");
    }
}

// A complete export replaces the old file and keeps who may read it.
TEST_P(EveryExport, ACompleteExportReplacesTheOldFile)
{
    const Kind kind = GetParam();
    const QString path = env.writeFile(QStringLiteral("out/") + QLatin1String(kind.file), "alte Ausgabe");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(failureOf([&] {
                  ExportRows rows(table);
                  kind.run(rows, path);
              }),
              QString());
    // The single files hold every record; the split index links 26 letter pages.
    EXPECT_GT(QFileInfo(path).size(), QByteArray(kind.title) == "html_split" ? 3000 : 100000);
    if (QByteArray(kind.title) != "dbase") {
        EXPECT_EQ(QFile::permissions(path),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
    for (const QString &name : filesIn(out))
        EXPECT_FALSE(name.endsWith(u".tmp")) << name.toStdString();
}

// Exports killed halfway leave their temporary files; the next export into that folder removes them,
// but not the one of an export still running, nor a file of the user's that looks alike.
TEST_P(EveryExport, WhatAKilledExportLeftGoesAtTheNextExportIntoThatFolder)
{
    const Kind kind = GetParam();
    const auto temporaryFiles = [this] { return filesIn(out).filter(QStringLiteral(".tmp")); };
    const QStringList usersFiles = {QStringLiteral(".kv32-export-.tmp"),
                                    QStringLiteral(".kv32-export-1@anderer-abc.tmp"),
                                    QStringLiteral("liste.TXT.x1y2.tmp")};
    for (const QString &name : usersFiles)
        env.writeFile(QStringLiteral("out/") + name, "gehört dem Benutzer");
    ExportChild running(out + QStringLiteral("laeuft.TXT"));
    QStringList runningFile = temporaryFiles();
    for (const QString &name : usersFiles)
        runningFile.removeAll(name);
    ASSERT_EQ(runningFile.size(), 1) << "the running export's file";
    {
        ExportChild killed(out + QStringLiteral("alt.TXT"));
        killed.kill();
    }
    ASSERT_EQ(temporaryFiles().size(), usersFiles.size() + 2) << "and the killed export's file";

    EXPECT_EQ(failureOf([&] {
                  ExportRows rows(table);
                  kind.run(rows, out + QLatin1String(kind.file));
              }),
              QString());
    QStringList kept = temporaryFiles();
    for (const QString &name : usersFiles)
        EXPECT_TRUE(kept.removeAll(name) == 1) << name.toStdString();
    EXPECT_EQ(kept, runningFile);
    running.kill();
}

// A target that is a symbolic link is written through: the file it leads to gets the export (made when
// the link leads nowhere yet), and the link stays.
TEST_P(EveryExport, ATargetThatIsALinkIsWrittenThroughAndStays)
{
    const Kind kind = GetParam();
    QDir().mkpath(out + QStringLiteral("echt"));
    const QString real = env.writeFile(QStringLiteral("out/echt/") + QLatin1String(kind.file), "alt");
    const QString newReal = out + QStringLiteral("echt/neu_") + QLatin1String(kind.file);
    for (const auto &[link, leadsTo] : {std::pair{out + QLatin1String(kind.file), real},
                                        {out + QStringLiteral("neu_") + QLatin1String(kind.file), newReal}}) {
        SCOPED_TRACE(link.toStdString());
        ASSERT_TRUE(QFile::link(QStringLiteral("echt/") + QFileInfo(leadsTo).fileName(), link));
        EXPECT_EQ(failureOf([&] {
                      ExportRows rows(table);
                      kind.run(rows, link);
                  }),
                  QString());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), leadsTo);
        EXPECT_GT(QFileInfo(leadsTo).size(), 3000);
    }
    EXPECT_TRUE(filesIn(out + QStringLiteral("echt")).filter(QStringLiteral(".tmp")).isEmpty());
}

TEST_P(EveryExport, AMissingFolderIsReportedBeforeAnythingIsWritten)
{
    const Kind kind = GetParam();
    const QString path = out + QStringLiteral("fehlt/") + QLatin1String(kind.file);
    const QString message = failureOf([&] {
        ExportRows rows(table);
        kind.run(rows, path);
    });
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("kann nicht angelegt werden: Der Ordner existiert nicht.")))
        << message.toStdString();
    EXPECT_TRUE(filesIn(out).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryExport, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                             return std::string(info.param.title);
                         });

TEST_F(ExportFiles, ATargetThatIsAFolderFailsAtTheEndAndLeavesNothing)
{
    QDir().mkpath(out + QStringLiteral("liste.TXT"));
    const QString message = failureOf([&] {
        ExportRows rows(table);
        exportText(rows, {}, TextExportWriter::Source::Table, out + QStringLiteral("liste.TXT"));
    });
    EXPECT_TRUE(message.endsWith(QStringLiteral("Unter diesem Namen gibt es einen Ordner.")))
        << message.toStdString();
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("liste.TXT")).isDir());
    EXPECT_TRUE(filesIn(out).isEmpty());
}

// A page that was left can be written on later; what was written stays, the rest follows it.
TEST_F(ExportFiles, AFileLeftAndTakenUpAgainKeepsEverything)
{
    const QString path = out + QStringLiteral("seite.HTML");
    {
        ExportFile file(path);
        file.write("erster Teil, ");
        file.close();
        file.write("zweiter Teil");
        EXPECT_FALSE(QFileInfo::exists(path)) << "not in place before commit";
        file.commit();
    }
    EXPECT_EQ(readFile(path), "erster Teil, zweiter Teil");
    EXPECT_EQ(filesIn(out), QStringList{"seite.HTML"});
}

} // namespace
} // namespace kv::test
