#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/files/FileSearchQuery.h"
#include "cataloguer/files/FoundFile.h"
#include "cataloguer/files/FoundFileLaunch.h"
#include "cataloguer/files/MediumRecords.h"
#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "platform/DriveTable.h"
#include "platform/Registry.h"
#include "platform/StoredFileName.h"
#include "tests/cataloguer/support/Media.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using namespace kv;

// The built kv32 started from a script's command line, without a display, in the test's own folders.
class CommandLineProcessTest : public test::IsolatedTest {
protected:
    void SetUp() override
    {
        medium = drives.add('E', "SPIELE1", "1A2B-3C4D");
        test::makeFile(medium + "README.TXT", "Hallo");
        test::makeFile(medium + "SPIELE/doom.exe", "MZ");
        test::makeFile(medium + "BBS/FILES.BBS", "TOOLS.ZIP  Packer\r\n");
        drives.addEmpty('F');
        setting("DatenbankPfad", env.dataDir());
        setting("ReadFilesBBS", "1");
        setting("SekIndexActive", "1");
        runtime = env.workDir() + "runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        if (kv32.state() != QProcess::NotRunning) {
            kv32.kill();
            kv32.waitForFinished(5000);
        }
    }

    void setting(const QString &name, const QString &value)
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey("\\Software\\Kelvarimondex/32 für Windows\\Settings", true));
        registry.writeString(name, value);
    }
    // adjust: changes to the environment of the start, after the test's own.
    void start(const QStringList &arguments, const std::function<void(QProcessEnvironment &)> &adjust = {})
    {
        startProgram(QStringLiteral(KV32_BIN_DIR "/kv32"), arguments, adjust);
    }
    // Starts kv32 through the shell, which runs the script with kv32 as $0 and the arguments as $1...: a
    // script can hand kv32 arguments that are bytes and not text (printf '\344').
    void startThroughShell(const QString &script, const QStringList &arguments)
    {
        startProgram(QStringLiteral("/bin/sh"),
                     QStringList({QStringLiteral("-c"), script, QStringLiteral(KV32_BIN_DIR "/kv32")}) +
                         arguments);
    }
    void startProgram(const QString &program, const QStringList &arguments,
                      const std::function<void(QProcessEnvironment &)> &adjust = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // A lock folder of its own: kv32 runs once per user.
        environment.insert("XDG_RUNTIME_DIR", runtime);
        if (adjust)
            adjust(environment);
        kv32.setProcessEnvironment(environment);
        kv32.setWorkingDirectory(env.workDir());
        kv32.start(program, arguments);
        ASSERT_TRUE(kv32.waitForStarted(10000));
    }
    // Runs kv32 to its end; its exit status.
    int run(const QStringList &arguments, const std::function<void(QProcessEnvironment &)> &adjust = {})
    {
        start(arguments, adjust);
        return waitForEnd();
    }
    int waitForEnd()
    {
        EXPECT_TRUE(kv32.waitForFinished(60000)) << "kv32 did not end by itself";
        EXPECT_EQ(kv32.exitStatus(), QProcess::NormalExit);
        return kv32.exitCode();
    }
    static QStringList logLinesOf(const QString &path)
    {
        QStringList lines;
        for (QByteArray line : test::readFile(path).split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (!line.isEmpty())
                lines.append(QString::fromUtf8(line).section(' ', 2));
        }
        return lines;
    }
    // A KV file of "Doom" and "Quake" written by the program's own export from the catalogue Quelle.db,
    // which stays.
    void writeKvFile(const QString &path)
    {
        test::ScriptedDialogs dialogs;
        TKelvarimondex32Main writer;
        test::createCatalogue(env.workDir() + "Quelle.db", {"Doom", "Quake"});
        writer.KV32.setTableName(env.workDir() + "Quelle.db");
        writer.KV32.open();
        writer.state().setCatalogueOpen(true);
        writer.ExportToKV(path);
        writer.KV32.close();
        writer.state().setCatalogueOpen(false);
    }
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < timeoutMs && kv32.state() == QProcess::Running)
            QThread::msleep(20);
        return condition();
    }

    QStringList logLines() const { return logLinesOf(env.programDir() + "kv32.log"); }

    // Two folders of 300 files each on the medium, for two runs at once.
    void makeTwoFolders()
    {
        for (const QString &folder : twoFolders) {
            for (int i = 0; i < 300; ++i)
                test::makeFile(medium + QStringLiteral("%1/D%2/%3.TXT").arg(folder).arg(i / 30).arg(i));
        }
    }
    // Where a second installation of kv32 keeps its settings, program folder and temporary files.
    QString secondRoot() const { return env.workDir() + "zweiter/"; }
    enum class Installation { Own, Second, SecondInTheSameProgramFolder };
    // Starts "kv32 DIR <folder> CLOSE" as the test's own installation, or as a second one with settings
    // of its own (a copy of the test's) and the same database folder: kv32 runs once per installation.
    void startScan(QProcess &process, const QString &folder, Installation installation)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        if (installation != Installation::Own) {
            const QString root = secondRoot();
            if (!QFileInfo::exists(root)) {
                for (const char *sub : {"config", "program", "temp", "runtime"})
                    QDir().mkpath(root + sub);
                QFile::setPermissions(root + "runtime",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                for (const char *file : {"HKEY_CURRENT_USER.reg", "drives.conf"})
                    QFile::copy(env.configDir() + file, root + "config/" + file);
            }
            environment.insert("XDG_RUNTIME_DIR", root + "runtime");
            environment.insert("KV32_CONFIG_DIR", root + "config");
            environment.insert("KV32_TEMP_DIR", root + "temp");
            if (installation == Installation::Second)
                environment.insert("KV32_PROGRAM_DIR", root + "program");
        }
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KV32_BIN_DIR "/kv32"), {"DIR", medium + folder, "CLOSE"});
    }
    // Runs a script under /bin/sh, kv32 as $0 and the arguments as $1 and on, in a mount namespace of its
    // own in which the folder "$1" is a file system of the given size ("3m"): the device a test fills,
    // which goes with the namespace. Its exit status, or none where no such namespace can be made here.
    std::optional<int> runOnFileSystemOfItsOwn(const QString &size, const QString &script,
                                               const QStringList &arguments)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            return std::nullopt;
        const QString made = env.workDir() + ".namensraum";
        QFile::remove(made);
        const QString mounting = QStringLiteral(": > \"$KV32TEST_MADE\"\n"
                                                "mount -t tmpfs -o size=%1 kv32test \"$1\" || exit 77\n")
                                     .arg(size);
        startProgram(QStringLiteral("unshare"),
                     QStringList({"--user", "--map-root-user", "--mount", "/bin/sh", "-c", mounting + script,
                                  KV32_BIN_DIR "/kv32"}) +
                         arguments,
                     [&](QProcessEnvironment &environment) { environment.insert("KV32TEST_MADE", made); });
        const int status = waitForEnd();
        if (!QFileInfo::exists(made) || status == 77)
            return std::nullopt;
        return status;
    }

    test::FolderDrives drives{env};
    QString medium;
    QString runtime;
    QProcess kv32;
    const QStringList twoFolders = {"ERSTER", "ZWEITER"};
};

TEST_F(CommandLineProcessTest, DirCloseScansTheFolderAndEndsByItselfWithStatusZero)
{
    EXPECT_EQ(run({"DIR", medium, "CLOSE"}), 0) << kv32.readAllStandardError().toStdString();
    QStringList rows = test::fileListRows(env.dataDir());
    rows.sort();
    EXPECT_EQ(rows, QStringList({"E:\\BBS\\|FILES.BBS|BBS|19|SPIELE1|1A2B3C4D",
                                 "E:\\SPIELE\\|doom.exe|exe|2|SPIELE1|1A2B3C4D",
                                 "E:\\|README.TXT|TXT|5|SPIELE1|1A2B3C4D"}));
    EXPECT_EQ(logLines(),
              QStringList({"Scanne folgendes Verzeichnis: E:\\", "Verzeichnis E:\\ erfolgreich gescannt."}));
    EXPECT_EQ(test::namesIn(env.programDir() + "drivescan.db"), QStringList{"TOOLS.ZIP"});
    Table fileList;
    fileList.setTableName(env.dataDir() + "KV32LIST.DB");
    EXPECT_TRUE(fileList.hasIndex("DateinameIndex"));
    EXPECT_FALSE(QFileInfo::exists(env.programDir() + "kv32list.chk"));
    EXPECT_FALSE(QFileInfo::exists(env.programDir() + "Undo.db"));

    // Again, now with drivescan.db opened at the start as the last catalogue: it takes the
    // descriptions as the scan catalogue would.
    test::makeFile(medium + "SPIELE/quake.exe", "MZ");
    EXPECT_EQ(run({"dir", medium + "SPIELE", "close"}), 0);
    EXPECT_EQ(test::fileListRows(env.dataDir()).size(), 4);
    EXPECT_EQ(logLines().mid(2), QStringList({"Fehler bei Tabellenoperationen: Erzeugen fuer Explorer",
                                              "Scanne folgendes Verzeichnis: E:\\SPIELE",
                                              "Verzeichnis E:\\SPIELE\\ erfolgreich gescannt."}));

    // A rescan that finds nothing new is a success too.
    EXPECT_EQ(run({"DIR", medium + "SPIELE", "CLOSE"}), 0) << kv32.readAllStandardError().toStdString();
    EXPECT_EQ(logLines().last(), "Verzeichnis E:\\SPIELE\\ erfolgreich gescannt.");
}

// From cron there is no display at all and nothing says to run without a screen: a run that ends by
// itself scans all the same.
TEST_F(CommandLineProcessTest, AScriptWithoutAnyDisplayScansWithoutAScreen)
{
    const auto noDisplay = [](QProcessEnvironment &environment) {
        for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            environment.remove(variable);
    };
    EXPECT_EQ(run({"DIR", medium, "CLOSE"}, noDisplay), 0) << kv32.readAllStandardError().toStdString();
    EXPECT_EQ(test::fileListRows(env.dataDir()).size(), 3);
    EXPECT_EQ(run({"scanall"}, noDisplay), 0) << kv32.readAllStandardError().toStdString();
    EXPECT_EQ(logLines().last(), "Laufwerksscan beendet.");
}

// Standard error is for kv32's own words: what Qt says in every run without a screen is left out, a
// warning of Qt that means something (here a setting of Qt that it cannot use, read while the application
// is made) is passed on.
TEST_F(CommandLineProcessTest, StandardErrorHoldsNoChatterOfQt)
{
    const struct {
        const char *name;
        QByteArray variable;
        QString said;
    } cases[] = {
        {"plain", {}, {}},
        {"with a warning", "QT_SCALE_FACTOR_ROUNDING_POLICY",
         "Unknown scale factor rounding policy: Kaputt. Supported values are: Round, Ceil, Floor, "
         "RoundPreferFloor, PassThrough.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto noDisplay = [&](QProcessEnvironment &environment) {
            for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
                environment.remove(variable);
            if (!c.variable.isEmpty())
                environment.insert(c.variable, "Kaputt");
        };
        EXPECT_EQ(run({"DIR", medium, "CLOSE"}, noDisplay), 0);
        EXPECT_EQ(QString::fromUtf8(kv32.readAllStandardError()), c.said);
    }
}

// On a console, or from a script that leaves CLOSE out, a run that keeps its window has no screen to show
// it on: it says so in German and ends with status 1, having scanned nothing. So does a run whose display
// does not answer.
TEST_F(CommandLineProcessTest, ARunThatKeepsItsWindowWithoutADisplaySaysItCannotShowIt)
{
    int silent = 4711;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(silent)))
        ++silent;
    const QString noDisplay =
        "kv32: Das Fenster kann nicht angezeigt werden: Es gibt keine Anzeige (weder DISPLAY "
        "noch WAYLAND_DISPLAY ist gesetzt). Ohne Fenster scannt „kv32 DIR <Verzeichnis> "
        "CLOSE“.\n";
    const struct {
        QStringList arguments;
        QString display;
        QString said;
    } cases[] = {
        {{"DIR", medium}, {}, noDisplay},
        {{}, {}, noDisplay},
        {{"DIR", medium},
         QStringLiteral(":%1").arg(silent),
         QStringLiteral("kv32: Das Fenster kann nicht angezeigt werden: Die Anzeige „:%1“ antwortet nicht.\n")
             .arg(silent)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.arguments.join(' ') + " DISPLAY=" + c.display).toStdString());
        const auto display = [&](QProcessEnvironment &environment) {
            for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                environment.remove(variable);
            if (!c.display.isEmpty())
                environment.insert("DISPLAY", c.display);
        };
        EXPECT_EQ(run(c.arguments, display), 1);
        EXPECT_EQ(QString::fromUtf8(kv32.readAllStandardError()), c.said);
    }
    EXPECT_FALSE(QFileInfo::exists(env.dataDir() + "KV32LIST.DB"));
}

// With a screen the window stays when the folder of "DIR" or "DRIVE" cannot be scanned, and the log and
// standard error say why, in German.
TEST_F(CommandLineProcessTest, ARunThatKeepsItsWindowSaysWhyItScannedNothing)
{
    const struct {
        QStringList arguments;
        QString logged;
        QString said;
    } cases[] = {
        {{"DIR", medium + "fehlt"}, "Das Verzeichnis „" + medium + "fehlt“ gibt es nicht.", {}},
        {{"DIR", medium + "README.TXT"},
         "Kein Zugriff auf Verzeichnis E:\\README.TXT\\ möglich!",
         " Das Verzeichnis " + medium +
             "README.TXT/ kann nicht gelesen werden: Ein Teil des Pfades ist kein Ordner."},
        {{"drive", "F:\\"}, "Kein Datenträger in Laufwerk F:\\!", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(env.programDir() + "kv32.log");
        start(c.arguments);
        QByteArray said;
        const QByteArray expected = "kv32: " + (c.logged + c.said).toUtf8() + '\n';
        EXPECT_TRUE(waitFor([&] {
            kv32.waitForReadyRead(20);
            said += kv32.readAllStandardError();
            return said.contains(expected) && logLines().contains(c.logged);
        })) << said.toStdString()
            << logLines().join('\n').toStdString();
        ASSERT_EQ(kv32.state(), QProcess::Running) << "the window stays";
        ::kill(pid_t(kv32.processId()), SIGTERM);
        ASSERT_TRUE(kv32.waitForFinished(10000));
        EXPECT_EQ(kv32.exitCode(), 0);
    }
    EXPECT_TRUE(test::fileListRows(env.dataDir()).isEmpty());
}

// A start folder that cannot be listed (not there, a file) is a failure: no success line, the failure in
// the log, the reason on standard error and exit status 1.
TEST_F(CommandLineProcessTest, AStartFolderThatCannotBeListedIsAFailure)
{
    const struct {
        QStringList arguments;
        QStringList log;
    } cases[] = {
        {{"DRIVE", medium + "fehlt", "CLOSE"},
         {"Scanne folgendes Laufwerk: E:\\FEHLT", "Problem bei: Prompt this Drive",
          "Kein Zugriff auf Laufwerk E:\\fehlt\\ möglich!"}},
        {{"DIR", medium + "README.TXT", "CLOSE"},
         {"Scanne folgendes Verzeichnis: E:\\README.TXT", "Problem bei: Prompt this Drive",
          "Kein Zugriff auf Verzeichnis E:\\README.TXT\\ möglich!"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(env.programDir() + "kv32.log");
        EXPECT_EQ(run(c.arguments), 1);
        const QByteArray said = kv32.readAllStandardError();
        EXPECT_TRUE(said.contains("kv32: " + c.log.last().toUtf8())) << said.toStdString();
        // The run before made drivescan.db the last catalogue, which now opens at the start.
        const QStringList log = logLines();
        EXPECT_EQ(log.mid(log.size() - c.log.size()), c.log);
        EXPECT_TRUE(log.filter("erfolgreich").isEmpty());
    }
    EXPECT_TRUE(test::fileListRows(env.dataDir()).isEmpty());
}

// File names are bytes: a folder whose name is not UTF-8 is scanned like any other, also as the start
// folder, and the file list keeps each name byte for byte.
TEST_F(CommandLineProcessTest, AStartFolderWhoseNameIsNotUtf8IsScanned)
{
    test::makeNativeFile(QFile::encodeName(medium) + "Spiele\xe4/Unter\xfc/datei.txt", "x");
    startThroughShell(R"sh(exec "$0" DIR "$(printf '%sSpiele\344' "$1")" CLOSE)sh", {medium});
    EXPECT_EQ(waitForEnd(), 0) << kv32.readAllStandardError().toStdString();
    const QString start =
        QStringLiteral("E:\\") + storedFileName::fromNative("Spiele\xe4") + QLatin1Char('\\');
    EXPECT_EQ(test::fileListRows(env.dataDir()),
              QStringList(
                  {start + storedFileName::fromNative("Unter\xfc") + "\\|datei.txt|txt|1|SPIELE1|1A2B3C4D"}));
    EXPECT_EQ(logLines().last(), "Verzeichnis " + start + " erfolgreich gescannt.");
}

// On Linux a backslash is a character of a name: "DIR" scans such a folder under its own name, and the file
// list keeps it apart from the nested folders its name reads like, so the file search finds both files,
// "Ausführen" opens each from its own folder, and the removal of the medium takes both records.
TEST_F(CommandLineProcessTest, AFolderNamedWithABackslashIsScannedAndFoundAgain)
{
    test::makeFile(medium + "a\\b/in\\ner/datei.txt", "eins");
    test::makeFile(medium + "a/b/in/ner/datei.txt", "zwei!");
    EXPECT_EQ(run({"DIR", medium + "a\\b", "CLOSE"}), 0) << kv32.readAllStandardError().toStdString();
    EXPECT_EQ(run({"DIR", medium + "a", "CLOSE"}), 0) << kv32.readAllStandardError().toStdString();
    const QString escaped(QChar(0xEF5C)); // a backslash inside a name, as the file list keeps it
    const QString named = "E:\\a" + escaped + "b\\in" + escaped + "ner\\";
    QStringList rows = test::fileListRows(env.dataDir());
    rows.sort();
    EXPECT_EQ(rows, QStringList({"E:\\a\\b\\in\\ner\\|datei.txt|txt|5|SPIELE1|1A2B3C4D",
                                 named + "|datei.txt|txt|4|SPIELE1|1A2B3C4D"}));
    EXPECT_TRUE(logLines().contains("Verzeichnis E:\\a" + escaped + "b\\ erfolgreich gescannt."))
        << logLines().join('\n').toStdString();

    // The file search's query, and the host file "Ausführen" hands to the desktop for each row it finds.
    Table fileList;
    fileList.setTableName(env.dataDir() + "KV32LIST.DB");
    fileList.setReadOnly(true);
    fileList.open();
    Query search;
    search.setDatabaseName(env.dataDir());
    filesearch::prepareSubstringQuery(search, "datei", filesearch::QueryOrder::Verzeichnis, fileList);
    search.open();
    QStringList found;
    for (search.first(); !search.eof(); search.next()) {
        const FoundFile file = FoundFile::current(search);
        const QString host = FoundFileLaunch::hostFolder(DriveTable::load(), file.folder) + file.name;
        found.append(file.folder + "|" + host + "|" + QString::fromUtf8(test::readFile(host)));
    }
    search.close();
    fileList.close();
    found.sort();
    EXPECT_EQ(found, QStringList({"E:\\a\\b\\in\\ner\\|" + medium + "a/b/in/ner/datei.txt|zwei!",
                                  named + "|" + medium + "a\\b/in\\ner/datei.txt|eins"}));

    EXPECT_EQ(mediumrecords::deleteMediumRecords(env.dataDir(), "SPIELE1", "1A2B3C4D", {}), 2);
    EXPECT_TRUE(test::fileListRows(env.dataDir()).isEmpty());
}

// A folder name with a line break cannot forge a line of the log: the scan's success is one line, which
// shows the line break.
TEST_F(CommandLineProcessTest, AFolderNameWithALineBreakForgesNoLogLine)
{
    const QString forged = "01.01.1999 00:00:00 Verzeichnis C:\\fake\\ erfolgreich gescannt.";
    test::makeFile(medium + "ev\n" + forged + "/datei.txt", "x");
    EXPECT_EQ(run({"DIR", medium + "ev\n" + forged, "CLOSE"}), 0)
        << kv32.readAllStandardError().toStdString();
    const QByteArray log = test::readFile(env.programDir() + "kv32.log");
    EXPECT_EQ(log.count('\n'), 2) << log.toStdString();
    EXPECT_FALSE(log.contains("\n01.01.1999")) << log.toStdString();
    // The backslashes of the name as the file list keeps them.
    const QString shown = "E:\\ev␊" + QString(forged).replace(u'\\', QChar(0xEF5C));
    EXPECT_EQ(logLines(), QStringList({"Scanne folgendes Verzeichnis: " + shown.toUpper(),
                                       "Verzeichnis " + shown + "\\ erfolgreich gescannt."}));
}

// Standard error names a folder whose name is not UTF-8 by its own bytes, as a script gave it: one that is
// not there, and one that cannot be read (a file).
TEST_F(CommandLineProcessTest, AFolderWhoseNameIsNotUtf8IsNamedByItsBytesOnStandardError)
{
    const QByteArray root = QFile::encodeName(medium);
    test::makeNativeFile(root + "Datei\xe4", "x");
    const struct {
        const char *name;
        QByteArray said;
    } cases[] = {
        {"Fehlt\xe4", "kv32: Das Verzeichnis „" + root + "Fehlt\xe4“ gibt es nicht.\n"},
        {"Datei\xe4", "kv32: Kein Zugriff auf Verzeichnis E:\\Datei\xe4\\ möglich! Das Verzeichnis " + root +
                          "Datei\xe4/ kann nicht gelesen werden: Ein Teil des Pfades ist kein Ordner.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startThroughShell(
            R"sh(exec "$0" DIR "$(printf '%s%b' "$1" "$2")" CLOSE)sh",
            {medium, QString::fromLatin1(c.name).replace(QChar(0xe4), QLatin1String("\\0344"))});
        EXPECT_EQ(waitForEnd(), 1);
        EXPECT_EQ(kv32.readAllStandardError().toStdString(), c.said.toStdString());
    }
}

// Another program (here the sqlite3 shell, as well another kv32 with settings of its own) writes the file
// list while a script scans: the new file's record cannot be written meanwhile. The run stops at the first
// write it cannot begin, says why, and ends with status 1; it never says that the folder was scanned.
TEST_F(CommandLineProcessTest, ARecordTheFileListRefusesIsNoSuccess)
{
    setting("SekIndexActive", "0");
    ASSERT_EQ(run({"DIR", medium, "CLOSE"}), 0);
    test::makeFile(medium + "NEU/neu.txt", "neu");
    QFile::remove(env.programDir() + "kv32.log");
    test::SqliteShell other(env.dataDir() + "KV32LIST.DB");
    other.run("BEGIN IMMEDIATE; INSERT INTO records (Verzeichnis, Dateiname) VALUES ('X:\\', 'fremd.txt');");

    EXPECT_EQ(run({"DIR", medium + "NEU", "CLOSE"}), 1);
    const QString said = QString::fromUtf8(kv32.readAllStandardError());
    EXPECT_TRUE(said.contains(QRegularExpression("kv32: [^\n]*Die Tabelle wird bereits verwendet.")))
        << said.toStdString();
    EXPECT_TRUE(logLines().filter("erfolgreich").isEmpty()) << logLines().join('\n').toStdString();
    EXPECT_TRUE(other.finish("COMMIT;").isEmpty());
    EXPECT_TRUE(test::fileListRows(env.dataDir()).filter("neu.txt").isEmpty());
}

TEST_F(CommandLineProcessTest, ScanAllScansEveryDriveAndEndsByItselfWithStatusZero)
{
    const QString g = drives.add('G', "ARCHIV", "00000007");
    test::makeFile(g + "alt.txt", "alt");
    EXPECT_EQ(run({"scanall"}), 0) << kv32.readAllStandardError().toStdString();
    EXPECT_EQ(logLines(),
              QStringList({"Scanne folgende Laufwerke: E:\\ F:\\ G:\\ ",
                           "Laufwerk E:\\ erfolgreich gescannt.", "Kein Datenträger in Laufwerk F:\\!",
                           "Laufwerk G:\\ erfolgreich gescannt.", "Laufwerksscan beendet."}));
    EXPECT_EQ(test::fileListRows(env.dataDir()).size(), 4);
    EXPECT_FALSE(QFileInfo::exists(env.programDir() + "drivescan.db"));
}

TEST_F(CommandLineProcessTest, ARunThatCannotScanSaysWhyAndEndsWithStatusOneWithoutAScreen)
{
    struct Case {
        QStringList arguments;
        QByteArray message;
    };
    const Case cases[] = {
        {{"DIR", env.workDir() + "fehlt", "CLOSE"},
         "kv32: Das Verzeichnis „" + QFile::encodeName(env.workDir()) + "fehlt“ gibt es nicht.\n"},
        {{"DIR", "", "CLOSE"}, "kv32: Kein Verzeichnis angegeben.\n"},
        {{"drive", "F:\\", "close"}, "kv32: Kein Datenträger in Laufwerk F:\\!\n"},
        {{"DIR", "/", "CLOSE"}, "kv32: Das Verzeichnis „/“ liegt auf keinem Laufwerk.\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.arguments), 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(kv32.readAllStandardError().contains(c.message)) << c.message.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(env.dataDir() + "KV32LIST.DB"));
}

// While kv32 runs in a desktop session, a second one from a script (cron: no XDG_RUNTIME_DIR) is refused
// and never waits: it says "Der Kelvarimondex/32 läuft bereits!" on standard error and ends, with status
// 1 when it was asked to scan. Nothing is scanned.
TEST_F(CommandLineProcessTest, ASecondInstanceNeverWaitsAndFailsWhenAskedToScan)
{
    start({});
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(env.programDir() + "Undo.db"); }));
    const struct {
        QStringList arguments;
        int status;
    } cases[] = {
        {{"DIR", medium, "CLOSE"}, 1},
        {{"drive", "E:\\", "close"}, 1},
        {{"SCANALL"}, 1},
        {{"DIR", medium}, 1},
        {{}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("XDG_RUNTIME_DIR");
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(KV32_BIN_DIR "/kv32"), c.arguments);
        if (!second.waitForFinished(30000)) {
            second.kill();
            second.waitForFinished(5000);
            ADD_FAILURE() << "the second kv32 waits";
            continue;
        }
        EXPECT_EQ(second.exitCode(), c.status);
        EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                        .contains(QStringLiteral("Der Kelvarimondex/32 läuft bereits!")));
    }
    EXPECT_FALSE(QFileInfo::exists(env.dataDir() + "KV32LIST.DB"));
    EXPECT_EQ(kv32.state(), QProcess::Running) << "the running kv32 goes on";
}

// Without a screen, a run that ends by itself shows no box that would wait for nobody: what a box at the
// start says (a damaged settings file, an unusable line of the drive table, an undo table another
// program holds) goes to standard error and, while the log is on, to the log; the box takes its answer,
// and the scan is done.
TEST_F(CommandLineProcessTest, BoxesOfARunWithoutAScreenNeverWait)
{
    const QString settings = env.configDir() + "HKEY_CURRENT_USER.reg";
    const QString driveTable = env.configDir() + "drives.conf";
    const QByteArray soundSettings = test::readFile(settings);
    const QByteArray soundDrives = test::readFile(driveTable);
    const auto append = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    };
    const struct {
        const char *name;
        QString says;
        bool logOn;
    } cases[] = {
        {"settings", "Die Einstellungen sind beschädigt:", true},
        {"drives", "Diese Zeilen der Laufwerkstabelle", true},
        {"undo", "Fehler beim Erzeugen der Undo Tabelle! Ein anderes Programm verwendet die Datei", true},
        {"undo", "Fehler beim Erzeugen der Undo Tabelle! Ein anderes Programm verwendet die Datei", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.logOn ? "" : ", log off"));
        test::makeFile(settings, soundSettings);
        test::makeFile(driveTable, soundDrives);
        if (!c.logOn)
            setting("CreateLogFile", "0");
        Table undo;
        if (c.name == std::string("settings"))
            append(settings, "@=kaputt\n");
        if (c.name == std::string("drives"))
            append(driveTable, "\n[Q:]\nlabel=X\n");
        if (c.name == std::string("undo")) {
            undo.setFieldDefs(catalogueFieldDefs());
            undo.setTableName(env.programDir() + "Undo.db");
            undo.createTable();
            undo.setExclusive(true);
            undo.open();
        }
        QFile::remove(env.programDir() + "kv32.log");
        EXPECT_EQ(run({"DIR", medium, "CLOSE"}), 0);
        const QString said = QString::fromUtf8(kv32.readAllStandardError());
        EXPECT_TRUE(said.contains("kv32: " + c.says)) << said.toStdString();
        if (c.logOn) {
            EXPECT_FALSE(logLines().filter(c.says).isEmpty()) << logLines().join('\n').toStdString();
            EXPECT_TRUE(logLines().contains("Verzeichnis E:\\ erfolgreich gescannt."));
        } else {
            EXPECT_FALSE(QFileInfo::exists(env.programDir() + "kv32.log"));
        }
    }
}

// The sqlite3 shell holds an Undo.db in the program folder, in the middle of a transaction, with a table
// of its own committed before: the run leaves the file to it, says so, and scans all the same; the shell's
// commits are all there afterwards.
TEST_F(CommandLineProcessTest, AnUndoTableAnotherProgramHoldsStaysWithEveryCommit)
{
    const QString undo = env.programDir() + "Undo.db";
    {
        test::SqliteShell other(undo);
        other.run("CREATE TABLE Notiz(Text); INSERT INTO Notiz VALUES('Fremd');"
                  "BEGIN EXCLUSIVE; INSERT INTO Notiz VALUES('Offen');");
        EXPECT_EQ(run({"DIR", medium, "CLOSE"}), 0);
        const QString said = QString::fromUtf8(kv32.readAllStandardError());
        EXPECT_TRUE(
            said.contains("kv32: Fehler beim Erzeugen der Undo Tabelle! Ein anderes Programm verwendet "
                          "die Datei „" +
                          undo + "“; sie bleibt, wie sie ist."))
            << said.toStdString();
        EXPECT_TRUE(logLines().contains("Verzeichnis E:\\ erfolgreich gescannt."));
        EXPECT_EQ(other.finish("COMMIT;").toStdString(), "");
    }
    const test::ShellRun notes = test::runSqliteShell(undo, "SELECT Text FROM Notiz;");
    EXPECT_TRUE(notes.ok) << notes.error.toStdString();
    EXPECT_EQ(notes.output, "Fremd\nOffen");
    EXPECT_EQ(test::fileListRows(env.dataDir()).size(), 3);
}

TEST_F(CommandLineProcessTest, AKvFileOnTheCommandLineOpensAsItsCatalogue)
{
    QDir().mkpath(env.workDir() + "Kataloge");
    writeKvFile(env.workDir() + "Kataloge/Alt.KV");
    start({"Kataloge/Alt.KV"});
    const QString catalogue = env.workDir() + "Kataloge/Alt.db";
    EXPECT_TRUE(waitFor([&] {
        return test::readFile(env.configDir() + "HKEY_CURRENT_USER.reg").contains("Alt.db");
    })) << "the catalogue made from the KV file is not in the recent-file list";
    ASSERT_EQ(kv32.state(), QProcess::Running) << "kv32 ended on its own";
    ::kill(pid_t(kv32.processId()), SIGTERM);
    ASSERT_TRUE(kv32.waitForFinished(10000));
    EXPECT_EQ(kv32.exitCode(), 0);
    EXPECT_EQ(test::namesIn(catalogue), QStringList({"Doom", "Quake"}));
}

// A catalogue or KV file whose name is not UTF-8 is taken by its bytes, as any other: it opens (a KV file
// through the catalogue made beside it), and not the catalogue of the run before.
TEST_F(CommandLineProcessTest, ACatalogueArgumentWhoseNameIsNotUtf8Opens)
{
    test::createCatalogue(env.workDir() + "Letzter.db", {"Alt"});
    writeKvFile(env.workDir() + "Quelle.KV");
    const QByteArray folder = QFile::encodeName(QDir(env.workDir()).canonicalPath()) + '/';
    const struct {
        QString source;
        QByteArray argument;
        QByteArray catalogue;
    } cases[] = {
        {"Quelle.db", "kat\xff.db", "kat\xff.db"},
        {"Quelle.KV", "alt\xff.KV", "alt\xff.db"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument.toHex().toStdString());
        ASSERT_EQ(::rename(QFile::encodeName(env.workDir() + c.source).constData(),
                           (folder + c.argument).constData()),
                  0);
        setting("FileToLoad", env.workDir() + "Letzter.db");
        const QString catalogue = storedFileName::fromNative(folder + c.catalogue);
        startThroughShell(R"sh(exec "$0" "$(printf "$1")")sh",
                          {QString::fromLatin1(c.argument).replace(QChar(0xff), QLatin1String("\\377"))});
        EXPECT_TRUE(waitFor([&] {
            return test::readFile(env.configDir() + "HKEY_CURRENT_USER.reg")
                .contains("\"File1\"=\"" + catalogue.toUtf8() + "\"");
        })) << "the catalogue is not the first of the recent-file list";
        ASSERT_EQ(kv32.state(), QProcess::Running) << "kv32 ended on its own";
        ::kill(pid_t(kv32.processId()), SIGTERM);
        ASSERT_TRUE(kv32.waitForFinished(10000));
        EXPECT_EQ(kv32.exitCode(), 0);
        EXPECT_EQ(test::namesIn(catalogue), QStringList({"Doom", "Quake"}));
    }
}

// A termination signal in the middle of a scan from a script ends the program normally, with the files
// walked until then in the file list; the log says the scan was stopped, and the exit status that it did
// not finish.
TEST_F(CommandLineProcessTest, ATerminationSignalDuringAScanEndsItAndKeepsWhatItListed)
{
    for (int i = 0; i < 20000; ++i)
        test::makeFile(medium + QStringLiteral("VIELE/T%1/D%2.TXT").arg(i / 200).arg(i));
    start({"DIR", medium + "VIELE", "CLOSE"});
    ASSERT_TRUE(waitFor([&] { return logLines().contains("Scanne folgendes Verzeichnis: E:\\VIELE"); }));
    ::kill(pid_t(kv32.processId()), SIGTERM);
    ASSERT_TRUE(kv32.waitForFinished(20000));
    EXPECT_EQ(kv32.exitStatus(), QProcess::NormalExit);
    const qsizetype listed = test::fileListRows(env.dataDir()).size();
    EXPECT_GT(listed, 0);
    const bool finished = listed == 20000;
    EXPECT_EQ(kv32.exitCode(), finished ? 0 : 1);
    EXPECT_EQ(logLines().contains("Verzeichnis E:\\VIELE\\ erfolgreich gescannt."), finished);
    EXPECT_EQ(
        logLines().contains("Der Scan von Verzeichnis E:\\VIELE\\ wurde abgebrochen: Prompt this Drive"),
        !finished);
    EXPECT_EQ(kv32.readAllStandardError().contains("kv32: Der Scan wurde abgebrochen.\n"), !finished);
}

// A long FILES.BBS keeps a scan busy writing descriptions, each a catalogue record of its own: a
// termination signal stops it there too, long before the list's end, with the records written until then
// in the catalogue, in the list's order, and both tables sound.
TEST_F(CommandLineProcessTest, ATerminationSignalWhileDescriptionsAreWrittenStopsTheScan)
{
    constexpr int entries = 60000;
    QByteArray list;
    QStringList names;
    for (int i = 0; i < entries; ++i) {
        names.append(QStringLiteral("P%1.ZIP").arg(i, 7, 10, QLatin1Char('0')));
        list += names.last().toLatin1() + "  Beschreibung Nummer " + QByteArray::number(i) + "\r\n";
    }
    test::makeFile(medium + "LANG/FILES.BBS", list);
    const QString catalogue = env.programDir() + "drivescan.db";
    const auto written = [&] {
        // The shell would make an empty file where there is none yet.
        if (!QFileInfo::exists(catalogue))
            return 0;
        const test::ShellRun count = test::runSqliteShell(catalogue, "SELECT count(*) FROM records;");
        return count.ok ? count.output.toInt() : 0;
    };
    start({"DIR", medium + "LANG", "CLOSE"});
    ASSERT_TRUE(waitFor([&] { return written() > 0; })) << "no description was written";
    ::kill(pid_t(kv32.processId()), SIGTERM);
    ASSERT_TRUE(kv32.waitForFinished(30000)) << "the signal was not heeded";
    EXPECT_EQ(kv32.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kv32.exitCode(), 1);
    EXPECT_TRUE(kv32.readAllStandardError().contains("kv32: Der Scan wurde abgebrochen.\n"));
    EXPECT_TRUE(
        logLines().contains("Der Scan von Verzeichnis E:\\LANG\\ wurde abgebrochen: Prompt this Drive"));
    for (const QString &table : {catalogue, env.dataDir() + "KV32LIST.DB"}) {
        const test::ShellRun check = test::runSqliteShell(table, "PRAGMA integrity_check;");
        EXPECT_EQ(check.output, "ok") << table.toStdString() << check.error.toStdString();
    }
    const QStringList kept = test::namesIn(catalogue);
    EXPECT_GT(kept.size(), 0);
    EXPECT_LT(kept.size(), entries);
    EXPECT_EQ(kept, names.mid(0, kept.size()));
}

// A scan whose file list fills its device: a file system of 3 MB as the data folder, 20,000 files to
// list. The log and standard error name the full disk in the system's German words, the run ends with
// status 1 and no success line, and the file list keeps what was committed before, whole, with nothing
// beside it.
TEST_F(CommandLineProcessTest, AScanThatFillsTheDataFolderSaysSoAndLeavesTheFileListWhole)
{
    for (int i = 0; i < 20000; ++i)
        test::makeFile(medium + QStringLiteral("VIELE/T%1/D%2.TXT").arg(i / 200).arg(i));
    const QString after = env.workDir() + "danach/";
    QDir().mkpath(after);
    // $1 the data folder, $2 a folder scanned before, $3 the folder that fills it, $4 where the data
    // folder's files are kept for the test.
    const std::optional<int> status =
        runOnFileSystemOfItsOwn("3m", R"sh(
"$0" DIR "$2" CLOSE 2>/dev/null || exit 78
"$0" DIR "$3" CLOSE
status=$?
cp -a "$1/." "$4/"
exit $status
)sh",
                                {env.dataDir(), medium + "SPIELE", medium + "VIELE", after});
    if (!status)
        GTEST_SKIP() << "no mount namespace with a file system of its own here";
    ASSERT_NE(*status, 78) << "the scan before failed";

    EXPECT_EQ(*status, 1);
    const QString full = scanText::recordNotWritten() +
                         " Auf dem Datenträger ist kein Platz mehr frei. Datei: " + env.dataDir() +
                         "KV32LIST.DB";
    const QString said = QString::fromUtf8(kv32.readAllStandardError());
    EXPECT_TRUE(said.contains("kv32: " + full + "\n")) << said.toStdString();
    const QStringList log = logLines();
    EXPECT_EQ(log.mid(log.indexOf("Scanne folgendes Verzeichnis: E:\\VIELE")),
              QStringList({"Scanne folgendes Verzeichnis: E:\\VIELE", full}));
    EXPECT_EQ(QDir(after).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"KV32LIST.DB"});
    const test::ShellRun check = test::runSqliteShell(after + "KV32LIST.DB", "PRAGMA integrity_check;");
    EXPECT_EQ(check.output, "ok") << check.error.toStdString();
    EXPECT_EQ(test::fileListRows(after).filter("doom.exe"),
              QStringList{"E:\\SPIELE\\|doom.exe|exe|2|SPIELE1|1A2B3C4D"});
}

// "CLOSE" after a folder with a FILES.BBS whose descriptions cannot go into the scan catalogue: another
// program writes drivescan.db, or the program folder's device is full. The files are listed, but the run
// ends with status 1, the log and standard error say why, and no success line is logged for the folder.
TEST_F(CommandLineProcessTest, DescriptionsTheCatalogueCannotTakeAreNoSuccess)
{
    setting("SekIndexActive", "0");
    const QString catalogue = env.programDir() + "drivescan.db";
    const QString descriptionsLost = "Nicht alle Beschreibungen konnten in den Katalog geschrieben werden. ";
    const QString full = "Auf dem Datenträger ist kein Platz mehr frei. Datei: " + catalogue;
    const struct {
        const char *name;
        QString said; // on standard error and in the log
    } cases[] = {
        {"another program writes drivescan.db", descriptionsLost + engineMessages::tableInUse(catalogue)},
        {"the program folder is full", full},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        int status = 0;
        if (c.name == std::string("the program folder is full")) {
            // $1 the program folder, $2 a folder without descriptions scanned before, $3 the folder with
            // the FILES.BBS, $4 where the log is kept for the test.
            const QString kept = env.workDir() + "log/";
            QDir().mkpath(kept);
            const std::optional<int> result =
                runOnFileSystemOfItsOwn("1m", R"sh(
"$0" DIR "$2" CLOSE 2>/dev/null || exit 78
dd if=/dev/zero of="$1/voll" bs=4k 2>/dev/null
"$0" DIR "$3" CLOSE
status=$?
cp "$1/kv32.log" "$4/"
exit $status
)sh",
                                        {env.programDir(), medium + "SPIELE", medium + "BBS", kept});
            if (!result) {
                std::cout << "[ SKIPPED  ] " << c.name
                          << ": no mount namespace with a file system of its own\n";
                continue;
            }
            ASSERT_NE(*result, 78) << "the scan before failed";
            status = *result;
            log = logLinesOf(kept + "kv32.log");
        } else {
            ASSERT_EQ(run({"DIR", medium + "SPIELE", "CLOSE"}), 0);
            test::SqliteShell other(catalogue);
            other.run("BEGIN IMMEDIATE; INSERT INTO records (Name) VALUES ('Fremd');");
            status = run({"DIR", medium + "BBS", "CLOSE"});
            EXPECT_TRUE(other.finish("COMMIT;").isEmpty());
            EXPECT_EQ(test::namesIn(catalogue), QStringList{"Fremd"});
            log = logLines();
        }
        EXPECT_EQ(status, 1);
        const QString said = QString::fromUtf8(kv32.readAllStandardError());
        EXPECT_TRUE(said.contains("kv32: " + c.said + "\n")) << said.toStdString();
        EXPECT_TRUE(log.contains(c.said)) << log.join('\n').toStdString();
        EXPECT_TRUE(said.contains("kv32: " + descriptionsLost)) << said.toStdString();
        EXPECT_FALSE(log.filter(QRegularExpression("^" + descriptionsLost)).isEmpty());
        const QStringList scan = log.mid(log.indexOf("Scanne folgendes Verzeichnis: E:\\BBS"));
        EXPECT_FALSE(scan.isEmpty());
        EXPECT_TRUE(scan.filter("erfolgreich gescannt").isEmpty()) << scan.join('\n').toStdString();
        EXPECT_EQ(test::fileListRows(env.dataDir()).filter("FILES.BBS").size(), 1);
        QFile::remove(env.programDir() + "kv32.log");
    }
}

// Two scripts scan at the same moment into one empty data folder, each kv32 with settings and a program
// folder of its own (as two users sharing a database folder): the one that makes the file list second
// waits for the first, and both lists end up in it with its indexes, each run with status 0. Again and
// again, so that their steps meet in different places.
TEST_F(CommandLineProcessTest, TwoScansAtTheSameMomentIntoANewFileListBothSucceed)
{
    makeTwoFolders();
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        for (const QString &leftover : QDir(env.dataDir()).entryList(QDir::Files))
            QFile::remove(env.dataDir() + leftover);
        QProcess first;
        QProcess second;
        startScan(first, twoFolders[0], Installation::Own);
        startScan(second, twoFolders[1], Installation::Second);
        for (QProcess *process : {&first, &second}) {
            ASSERT_TRUE(process->waitForFinished(60000));
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        }
        const QStringList rows = test::fileListRows(env.dataDir());
        for (const QString &folder : twoFolders)
            EXPECT_EQ(rows.filter("E:\\" + folder + "\\").size(), 300) << folder.toStdString();
        EXPECT_TRUE(filelist::secondaryIndexesExist(env.dataDir()));
        for (const QString &log : {env.programDir() + "kv32.log", secondRoot() + "program/kv32.log"}) {
            EXPECT_EQ(logLinesOf(log).filter("erfolgreich gescannt").size(), round) << log.toStdString();
            EXPECT_EQ(logLinesOf(log).filter("Problem").size(), 0) << log.toStdString();
        }
    }
}

// Two runs with settings of their own share one program folder and start at the same moment: each
// makes the undo table "Undo.db" there. The one that finds the other's says so truthfully and leaves it
// alone, also at its end; both scan.
TEST_F(CommandLineProcessTest, TwoRunsSharingAProgramFolderLeaveEachOthersUndoTableAlone)
{
    setting("ReadFilesBBS", "0");
    makeTwoFolders();
    const QString undo = env.programDir() + "Undo.db";
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        QProcess first;
        QProcess second;
        startScan(first, twoFolders[0], Installation::Own);
        startScan(second, twoFolders[1], Installation::SecondInTheSameProgramFolder);
        for (QProcess *process : {&first, &second}) {
            ASSERT_TRUE(process->waitForFinished(60000));
            const QString said = QString::fromUtf8(process->readAllStandardError());
            EXPECT_EQ(process->exitCode(), 0) << said.toStdString();
            for (const QString &line : said.split(u'\n', Qt::SkipEmptyParts)) {
                if (line.contains("Undo")) {
                    EXPECT_EQ(line, "kv32: Fehler beim Erzeugen der Undo Tabelle! Ein anderes Programm "
                                    "verwendet die Datei „" +
                                        undo + "“; sie bleibt, wie sie ist.");
                }
            }
        }
        EXPECT_FALSE(QFileInfo::exists(undo));
        EXPECT_EQ(test::fileListRows(env.dataDir()).size(), 600);
    }
}
