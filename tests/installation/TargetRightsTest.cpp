#include "tests/installation/InstallationFixture.h"

#include "installation/Setup_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>

#include "controls/TDirectoryEdit.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace kv::test {
namespace {

// Set in the child that runs the refusals as a user other than the folder's owner.
const char *const foreignFolderVariable = "KV32_TEST_FOREIGN_FOLDER";

class TargetRights : public InstallationTest {
protected:
    // Tries to install into folder itself and into a new folder below it; both must be refused and
    // nothing be installed.
    void expectRefusals(const QString &folder)
    {
        makeSet();
        auto setup = createSetup();
        struct Case {
            QString target;
            QString message;
        };
        const Case cases[] = {
            {folder + "/",
             QStringLiteral("Das Zielverzeichnis „%1/“ gehört nicht Ihnen oder ist für Sie "
                            "schreibgeschützt.\r\nBitte wählen Sie ein eigenes Verzeichnis, zum "
                            "Beispiel in Ihrem persönlichen Ordner.")
                 .arg(folder)},
            {folder + "/neu/KV32/",
             QStringLiteral("Fehler bei der Erstellung des Zielverzeichnisses!!\r\nIn „%1/“ "
                            "dürfen Sie keine Ordner anlegen. Bitte wählen Sie ein eigenes "
                            "Verzeichnis, zum Beispiel in Ihrem persönlichen Ordner.")
                 .arg(folder)},
        };
        for (const Case &c : cases) {
            setup->DirectoryEdit1->setText(c.target);
            dialogs.expectExactBox(MessageBoxKind::WarningOk, c.message, MessageBoxButton::Ok);
            setup->start_btn->click();
            dialogs.verifyAllUsed();
        }
        EXPECT_EQ(filesBelow(folder), QStringList());
        EXPECT_FALSE(QFileInfo::exists(env.configDir() + "HKEY_CURRENT_USER.reg"));
    }
};

TEST_F(TargetRights, AFolderThatIsNotTheUsersToWriteIsRefusedWithoutInstallingAnything)
{
    const QByteArray inChild = qgetenv(foreignFolderVariable);
    if (!inChild.isEmpty()) {
        expectRefusals(QFile::decodeName(inChild));
        return;
    }
    // Everything the child uses lies where the user it runs as can reach it.
    TempDir shared(folderOthersCanReach());
    ASSERT_TRUE(shared.isValid());
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(shared.path(), open);
    const QString foreign = shared.path() + "/fremd";
    QDir().mkpath(foreign);
    QFile::setPermissions(foreign, open);
    if (::geteuid() != 0) {
        // Our own folder, but not writable: the same refusal as for another user's.
        QFile::setPermissions(foreign, QFile::ReadOwner | QFile::ExeOwner);
        expectRefusals(foreign);
        QFile::setPermissions(foreign, open);
        return;
    }
    // As root every folder is writable: run the case as an unprivileged user in a child, from a copy of
    // this program that the user can reach, against a folder that root owns.
    const QString program = shared.path() + "/test_installation";
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    const QString childTemp = shared.path() + "/tmp";
    QDir().mkpath(childTemp);
    ASSERT_EQ(::chown(QFile::encodeName(childTemp).constData(), 65534, 65534), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(foreignFolderVariable), foreign);
    environment.insert("TMPDIR", childTemp);
    environment.remove("XDG_RUNTIME_DIR");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory("/");
    child.start(
        "setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", program,
         "--gtest_filter=TargetRights.AFolderThatIsNotTheUsersToWriteIsRefusedWithoutInstallingAnything"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
} // namespace kv::test
