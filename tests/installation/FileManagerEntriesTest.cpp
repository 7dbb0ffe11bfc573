#include "tests/installation/InstallationFixture.h"

#include "engine/Table.h"
#include "installation/Setup_main.h"
#include "platform/Registry.h"

#include "controls/TDirectoryEdit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// The set the build lays out: build/installation-set/Kelvarimondex32-<version>/.
QString builtSet()
{
    const QDir parent(QStringLiteral(KV32_BINARY_DIR "/installation-set"));
    const QStringList sets = parent.entryList({"Kelvarimondex32-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    return sets.size() == 1 ? parent.filePath(sets.first()) + "/" : QString();
}

// The value of key in a desktop file's group, as written.
QString keyIn(const QString &file, const QString &group, const QString &key)
{
    QString current;
    for (const QByteArray &line : readFile(file).split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith('['))
            current = text.mid(1, text.size() - 2);
        else if (current == group && text.startsWith(key + '='))
            return text.mid(key.size() + 1);
    }
    return {};
}

// An Exec value as a desktop launcher splits it, by the freedesktop rules for desktop entries: backslash
// escapes of the string type first, then blanks separating arguments, double quotes with \" \` \$ and
// \\ inside; %f is replaced by the file.
QStringList execArguments(const QString &exec, const QString &file)
{
    QString unescaped;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const QChar next = exec[++i];
            unescaped += next == 's' ? QChar(' ') : next == 'n' ? QChar('\n') : next;
        } else {
            unescaped += exec[i];
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any || !current.isEmpty())
                arguments.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        arguments.append(current);
    for (QString &argument : arguments)
        if (argument == "%f")
            argument = file;
    return arguments;
}

class FileManagerEntries : public InstallationTest {
protected:
    void SetUp() override
    {
        const QString set = builtSet();
        ASSERT_FALSE(set.isEmpty()) << "no installation set in the build";
        useSourceFolder(set);
        auto setup = createSetup();
        folder = home.home() + "Kelvarimondex32/";
        install(*setup, setup->DirectoryEdit1->text(), false);

        // A medium pinned as drive E:, and the file list in the data folder.
        medium = env.workDir() + "medium/";
        for (const char *file : {"README.TXT", "SPIELE/doom.exe", "MUSIK/lied.ogg"})
            env.writeFile(QStringLiteral("medium/") + file, "x");
        QFile conf(env.configDir() + "drives.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(("mounttable=no\n[E:]\nfolder=" + medium + "\nlabel=MEDIUM\nserial=0000BEEF\n").toUtf8());
        conf.close();
        Registry settings;
        ASSERT_TRUE(settings.openKey("\\Software\\Kelvarimondex/32 für Windows\\Settings", false));
        settings.writeString("DatenbankPfad", env.dataDir());
        settings.writeString("CreateLogFile", "1");

        runtime = env.workDir() + "runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Runs a program as the file manager starts it: the installed kv32 finds its own folder.
    int runAsFileManager(const QStringList &command, const QString &currentFolder)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("KV32_PROGRAM_DIR");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(currentFolder);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(command.first(), command.mid(1));
        EXPECT_TRUE(process.waitForStarted(10000));
        EXPECT_TRUE(process.waitForFinished(60000));
        return process.exitCode();
    }
    QStringList logLines() const
    {
        QStringList lines;
        for (QByteArray line : readFile(folder + "kv32.log").split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (!line.isEmpty())
                lines.append(QString::fromUtf8(line).section(' ', 2));
        }
        return lines;
    }
    QStringList folders() const
    {
        Table table;
        table.setTableName(env.dataDir() + "KV32LIST.DB");
        table.open();
        QStringList rows;
        for (table.first(); !table.eof(); table.next())
            rows.append(table.fieldByName("Verzeichnis").asString() +
                        table.fieldByName("Dateiname").asString());
        rows.sort();
        return rows;
    }

    QString folder;
    QString medium;
    QString runtime;
};

TEST_F(FileManagerEntries, SetupInstallsTheFileManagersAddToKv32AndUninstallTakesItAway)
{
    const QString data = home.dataHome();
    const QString script = data + "nautilus/scripts/Add to KV32";
    const QString serviceMenu = data + "kio/servicemenus/kelvarimondex32-add.desktop";
    const QString deviceAction = data + "solid/actions/kelvarimondex32-add.desktop";
    for (const QString &file : {script, serviceMenu, deviceAction}) {
        ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        EXPECT_FALSE(readFile(file).contains("@PROGRAMDIR@") || readFile(file).contains("@KV32_EXEC@"))
            << "a placeholder left in " << file.toStdString();
    }
    // Nautilus runs only executable scripts, Dolphin only executable service menus of the user.
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    EXPECT_TRUE(QFileInfo(serviceMenu).isExecutable());
    EXPECT_EQ(keyIn(serviceMenu, "Desktop Action addToKv32", "Name"), "Add to KV32");
    EXPECT_EQ(keyIn(serviceMenu, "Desktop Entry", "MimeType"), "inode/directory;");
    EXPECT_EQ(keyIn(deviceAction, "Desktop Action addToKv32", "Name"), "Add to KV32");

    // kv32 becomes the program of no file type: nothing lands among the applications, and the one
    // type named (the folders of the service menu) only adds the command to the folders' menu.
    QDirIterator files(data, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString types = keyIn(file, "Desktop Entry", "MimeType");
        EXPECT_TRUE(types.isEmpty() || file == serviceMenu) << file.toStdString();
        if (file.startsWith(data + "applications/")) {
            EXPECT_TRUE(types.isEmpty()) << file.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(data + "mime"));

    // GNOME Files: the selected folder's name, the current folder being its parent.
    EXPECT_EQ(runAsFileManager({script, "SPIELE"}, medium), 0);
    // Dolphin: the service menu's command for a folder.
    EXPECT_EQ(runAsFileManager(
                  execArguments(keyIn(serviceMenu, "Desktop Action addToKv32", "Exec"), medium + "MUSIK"),
                  home.home()),
              0);
    EXPECT_EQ(folders(), QStringList({"E:\\MUSIK\\lied.ogg", "E:\\SPIELE\\doom.exe"}));
    // The device notifier: the command for a drive, given its mount point.
    EXPECT_EQ(runAsFileManager(execArguments(keyIn(deviceAction, "Desktop Action addToKv32", "Exec"), medium),
                               home.home()),
              0);
    EXPECT_EQ(folders(), QStringList({"E:\\MUSIK\\lied.ogg", "E:\\README.TXT", "E:\\SPIELE\\doom.exe"}));
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains("Verzeichnis E:\\SPIELE\\ erfolgreich gescannt."))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("Verzeichnis E:\\MUSIK\\ erfolgreich gescannt."));
    EXPECT_TRUE(log.contains("Laufwerk E:\\ erfolgreich gescannt."));

    uninstall(folder);
    for (const char *left : {"nautilus", "kio", "solid"})
        EXPECT_FALSE(QFileInfo::exists(data + left)) << left;
}

} // namespace
} // namespace kv::test
