/*
 * Runs Unpacker::extractDescription against real archives built with the host's zip, arj, lha (or
 * jlha) and arc, and against zips crafted through Python's zipfile module, to check where the
 * description lands and what is left afterwards. UnpackerTest gives each test a medium folder
 * under the isolated work folder and a helper that records every file below a folder with its
 * bytes. A test takes such a snapshot, runs the extraction with a command line built as the
 * cataloguer builds it, then compares the snapshots. expectExtracted and expectNothingExtracted
 * check the result's status, message and paths, call Unpacker::cleanUp after a success, and
 * require the private temporary folder to be empty at the end.
 */
#include "platform/Unpacker.h"
#include "platform/ChildProcess.h"
#include "platform/Folders.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

using namespace kv;
using Status = UnpackResult::Status;

namespace {

// Only these four packers are run to build archives; no rar archive is made here.
enum class Packer { Zip, Arj, Lzh, Arc };

using Members = QList<QPair<QString, QByteArray>>;

// A description as a DOS program ships it: code page 437 ("für" with 0x81), CR LF line ends.
const QByteArray description("Tolles Tool 1.0\r\nPacker f\x81r DOS\r\n  mit Hilfe  \r\n");

// Gives the file extension for each packer, used both for the staging archive and for the names
// put on the medium.
const char *extensionOf(Packer packer)
{
    switch (packer) {
    case Packer::Zip:
        return "zip";
    case Packer::Arj:
        return "arj";
    case Packer::Lzh:
        return "lzh";
    case Packer::Arc:
        return "arc";
    }
    return "";
}

// The command line exactly as the cataloguer builds it for the archive argument.
QString commandLine(Packer packer, const QString &argument)
{
    // Only pkunzip's line names a target folder; the argument goes in unquoted, so a name with
    // blanks, quotes or dashes reaches the parser as is.
    switch (packer) {
    case Packer::Zip:
        return QStringLiteral("pkunzip.exe -e -o ") + argument + QStringLiteral(" file_id.diz c:\\temp");
    case Packer::Arj:
        return QStringLiteral("arj.exe e -y ") + argument + QStringLiteral(" file_id.diz");
    case Packer::Lzh:
        return QStringLiteral("lha.exe e ") + argument + QStringLiteral(" file_id.diz");
    case Packer::Arc:
        return QStringLiteral("arc.exe eo ") + argument + QStringLiteral(" file_id.diz");
    }
    return {};
}

// Every file below a folder with its bytes, to show that a folder stayed as it was.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keys are full paths, so two snapshots are equal only when the same entries exist with the
    // same bytes; folders are listed too, and Hidden and System make dot-files and special entries
    // count.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, test::readFile(path));
    }
    return files;
}

// Sets PATH for the lifetime of the object and puts the previous value back in the destructor, so
// a test can hide or shadow programs; copying is deleted so the saved value is put back exactly
// once.
class PathOverride {
public:
    explicit PathOverride(const QByteArray &path) : m_saved(qgetenv("PATH")) { qputenv("PATH", path); }
    ~PathOverride() { qputenv("PATH", m_saved); }
    PathOverride(const PathOverride &) = delete;
    PathOverride &operator=(const PathOverride &) = delete;

private:
    QByteArray m_saved;
};

// m_archives numbers the staging folders, so several archives made in one test never share one.
class UnpackerTest : public test::IsolatedTest {
protected:
    // Packs the members with the real packer and puts the archive into the medium under the given name.
    QString makeArchive(Packer packer, const QString &name, const Members &members)
    {
        // The prefix increment gives each archive a fresh staging folder, so members of an earlier
        // archive cannot slip into this one.
        const QString staging = env.workDir() + QStringLiteral("staging%1/").arg(++m_archives);
        QStringList names;
        for (const auto &[member, bytes] : members) {
            env.writeFile(QStringLiteral("staging%1/").arg(m_archives) + member, bytes);
            names.append(member);
        }
        const QString archive = QStringLiteral("archive.") + QLatin1String(extensionOf(packer));
        QString program;
        QStringList arguments;
        switch (packer) {
        case Packer::Zip:
            program = QStringLiteral("zip");
            arguments = {QStringLiteral("-q"), QStringLiteral("-X"), archive};
            break;
        case Packer::Arj:
            program = QStringLiteral("arj");
            arguments = {QStringLiteral("a"), QStringLiteral("-y"), archive};
            break;
        case Packer::Lzh:
            // Uses jlha when findProgram finds no lha.
            program = ChildProcess::findProgram(QStringLiteral("lha")).isEmpty() ? QStringLiteral("jlha")
                                                                                 : QStringLiteral("lha");
            arguments = {QStringLiteral("a"), archive};
            break;
        case Packer::Arc:
            program = QStringLiteral("arc");
            arguments = {QStringLiteral("a"), archive};
            break;
        }
        // The packer runs inside the staging folder, so the archive and the member names it gets
        // are relative to that folder and are stored as given.
        const ProcessResult packed = ChildProcess::run(program, arguments + names, {staging, 30000, false});
        EXPECT_TRUE(packed.succeeded()) << program.toStdString() << ": " << packed.message.toStdString();
        const QString target = medium() + name;
        // The archive is moved onto the medium under the wanted name afterwards, so names with
        // blanks, quotes or a leading dash never appear on a packer's command line.
        EXPECT_TRUE(QFile::rename(staging + archive, target));
        QDir(staging).removeRecursively();
        return target;
    }

    // A zip whose member names no ordinary packer writes; made with Python's zipfile module. A member
    // whose bytes start with "->" becomes a symbolic link to the rest.
    QString makeCraftedZip(const QString &name, const Members &members)
    {
        // The script takes the archive path, then name and content pairs; create_system 3 (Unix)
        // with mode 0o120777 in the upper 16 bits of external_attr marks an entry as a symbolic
        // link whose target is the stored data.
        QStringList arguments{QStringLiteral("-c"),
                              QStringLiteral("import sys, zipfile\n"
                                             "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                             "for n, d in zip(sys.argv[2::2], sys.argv[3::2]):\n"
                                             "    i = zipfile.ZipInfo(n)\n"
                                             "    if d.startswith('->'):\n"
                                             "        i.create_system = 3\n"
                                             "        i.external_attr = 0o120777 << 16\n"
                                             "        d = d[2:]\n"
                                             "    z.writestr(i, d)\n"
                                             "z.close()\n"),
                              medium() + name};
        for (const auto &[member, bytes] : members)
            arguments << member << QString::fromUtf8(bytes);
        const ProcessResult made =
            ChildProcess::run(QStringLiteral("python3"), arguments, {{}, 30000, false});
        EXPECT_TRUE(made.succeeded()) << made.message.toStdString();
        return medium() + name;
    }

    // Creates the folder on every call, so a test may use it before any archive has been made.
    QString medium() const
    {
        const QString folder = env.workDir() + QStringLiteral("medium/");
        QDir().mkpath(folder);
        return folder;
    }

    // The private temporary folder holds nothing once a run left nothing behind or was cleaned up.
    void expectTempEmpty() const
    {
        // On failure the message lists whatever was left behind in the private temporary folder.
        EXPECT_TRUE(
            QDir(folders::privateTempDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << snapshot(folders::privateTempDir()).keys().join(QLatin1Char(' ')).toStdString();
    }

    // On success the description must lie inside the extraction folder and inside the private
    // temporary folder; cleanUp must then clear both paths and leave that folder empty, which is
    // why result is taken by non-const reference.
    void expectExtracted(UnpackResult &result, const QByteArray &bytes) const
    {
        ASSERT_EQ(result.status, Status::Extracted) << result.message.toStdString();
        EXPECT_TRUE(result.message.isEmpty());
        EXPECT_TRUE(result.descriptionFile.startsWith(folders::privateTempDir()));
        EXPECT_TRUE(result.descriptionFile.startsWith(result.extractionFolder));
        EXPECT_EQ(test::readFile(result.descriptionFile), bytes);
        Unpacker::cleanUp(result);
        EXPECT_TRUE(result.descriptionFile.isEmpty());
        EXPECT_TRUE(result.extractionFolder.isEmpty());
        expectTempEmpty();
    }

    // A failure must carry a message, give no paths and leave the private temporary folder empty.
    void expectNothingExtracted(const UnpackResult &result, Status status) const
    {
        EXPECT_EQ(result.status, status) << result.message.toStdString();
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_TRUE(result.descriptionFile.isEmpty());
        EXPECT_TRUE(result.extractionFolder.isEmpty());
        expectTempEmpty();
    }

private:
    int m_archives = 0;
};

// A packer and the spelling in which the member is stored, so that the lower-case member in the
// command line is shown to match either spelling.
struct KindCase {
    Packer packer;
    const char *memberName;
};

std::ostream &operator<<(std::ostream &out, const KindCase &c)
{
    return out << extensionOf(c.packer) << '/' << c.memberName;
}

class UnpackerKinds : public UnpackerTest, public ::testing::WithParamInterface<KindCase> {};

} // namespace

// The archive also holds README.TXT, so only the one member may be taken; the FILE_ID.DIZ placed
// on the medium checks that extraction never goes to the medium.
TEST_P(UnpackerKinds, ExtractsTheDescriptionIntoThePrivateFolderAndLeavesTheMediumAlone)
{
    const KindCase &c = GetParam();
    const QString name = QStringLiteral("TOOLS.") + QString::fromLatin1(extensionOf(c.packer)).toUpper();
    makeArchive(
        c.packer, name,
        {{QStringLiteral("README.TXT"), "lies mich\r\n"}, {QString::fromLatin1(c.memberName), description}});
    // A description lying beside the archive must be neither read nor overwritten nor deleted.
    env.writeFile(QStringLiteral("medium/FILE_ID.DIZ"), "schon da\r\n");
    // Taken after the decoy description is written, so the comparison also covers it.
    const QMap<QString, QByteArray> before = snapshot(medium());

    UnpackResult result = Unpacker::extractDescription(commandLine(c.packer, name), medium(), 2000);

    EXPECT_EQ(snapshot(medium()), before);
    expectExtracted(result, description);
}

INSTANTIATE_TEST_SUITE_P(
    RealPackers, UnpackerKinds,
    ::testing::Values(KindCase{Packer::Zip, "FILE_ID.DIZ"}, KindCase{Packer::Zip, "file_id.diz"},
                      KindCase{Packer::Arj, "FILE_ID.DIZ"}, KindCase{Packer::Arj, "file_id.diz"},
                      KindCase{Packer::Lzh, "FILE_ID.DIZ"}, KindCase{Packer::Lzh, "file_id.diz"},
                      KindCase{Packer::Arc, "FILE_ID.DIZ"}, KindCase{Packer::Arc, "file_id.diz"}));

// Each name becomes a zip on the medium and goes into the command line; the whole work folder must
// stay unchanged, so no name may act as an option, a shell command or a path to another file.
TEST_F(UnpackerTest, ArchiveNamesNeverTurnIntoOptionsOrOtherFiles)
{
    const struct {
        const char *name; // the archive's name on the medium
        bool cut;         // whether the cataloguer cuts it and therefore also passes the full path
    } cases[] = {
        {"my tool.zip", false},
        {"-rf.zip", false},
        {"-o ..zip", false},
        {"\"q\".zip", false},
        {"Grüße.zip", false},
        {"a;rm x.zip", false},
        {"$(id).zip", false},
        // Longer names reach the command line cut to 12 characters, as DOS short names were.
        {"Mein Programm -o x.zip", true},
        {"-i --help x.zip", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString archive =
            makeArchive(Packer::Zip, name, {{QStringLiteral("FILE_ID.DIZ"), QByteArray(c.name) + "\r\n"}});
        const QMap<QString, QByteArray> before = snapshot(env.workDir());

        UnpackResult result =
            Unpacker::extractDescription(commandLine(Packer::Zip, c.cut ? name.left(12) : name), medium(),
                                         2000, c.cut ? archive : QString());

        EXPECT_EQ(snapshot(env.workDir()), before);
        expectExtracted(result, QByteArray(c.name) + "\r\n");
        // Removes the archive so that each later case finds only its own archive on the medium.
        QFile::remove(archive);
    }
}

TEST_F(UnpackerTest, AQuotedArgumentNamesTheFileInsideTheQuotes)
{
    // The argument carries quotes, and the file named inside them, MY TOOL.LZH, is expected to be
    // opened.
    makeArchive(Packer::Lzh, QStringLiteral("MY TOOL.LZH"), {{QStringLiteral("FILE_ID.DIZ"), description}});
    UnpackResult result = Unpacker::extractDescription(
        commandLine(Packer::Lzh, QStringLiteral("\"MY TOOL.LZH\"")), medium(), 2000);
    expectExtracted(result, description);
}

TEST_F(UnpackerTest, ErrorsLeaveNothingBehind)
{
    // Lines that do not parse give NotStarted, a readable zip without the member gives
    // NoDescription, and a missing, broken, empty, folder-naming or mismatching archive gives
    // Failed.
    makeArchive(Packer::Zip, QStringLiteral("NODIZ.ZIP"), {{QStringLiteral("README.TXT"), "nur Text\r\n"}});
    const QString longName = makeArchive(Packer::Zip, QStringLiteral("Langer Archivname.zip"),
                                         {{QStringLiteral("FILE_ID.DIZ"), "x"}});
    // Neither of these two files is an archive, so the unpacker must fail rather than report a
    // missing description.
    env.writeFile(QStringLiteral("medium/KAPUTT.ZIP"), "kein Archiv");
    env.writeFile(QStringLiteral("medium/LEER.ARJ"), "");

    const struct {
        QString line;
        QString archivePath;
        Status status;
    } cases[] = {
        {QStringLiteral("pkzip.exe -e -o NODIZ.ZIP file_id.diz c:\\temp"), {}, Status::NotStarted},
        {QStringLiteral("pkunzip.exe -e -o NODIZ.ZIP readme.txt c:\\temp"), {}, Status::NotStarted},
        {commandLine(Packer::Zip, QStringLiteral("NODIZ.ZIP")), {}, Status::NoDescription},
        {commandLine(Packer::Zip, QStringLiteral("FEHLT.ZIP")), {}, Status::Failed},
        {commandLine(Packer::Zip, QStringLiteral("KAPUTT.ZIP")), {}, Status::Failed},
        {commandLine(Packer::Arj, QStringLiteral("LEER.ARJ")), {}, Status::Failed},
        // The argument names a folder, not a file in the working folder.
        {commandLine(Packer::Zip, QStringLiteral("..")), {}, Status::Failed},
        {commandLine(Packer::Zip, QStringLiteral("../medium/NODIZ.ZIP")), {}, Status::Failed},
        // A cut name without the full path names no file; a full path that disagrees is refused.
        {commandLine(Packer::Zip, QStringLiteral("Langer Archi")), {}, Status::Failed},
        {commandLine(Packer::Zip, QStringLiteral("NODIZ.ZIP")), longName, Status::Failed},
    };
    // Taken once before all cases and compared once at the end, so no case may add, change or
    // remove a file on the medium.
    const QMap<QString, QByteArray> before = snapshot(medium());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        expectNothingExtracted(Unpacker::extractDescription(c.line, medium(), 2000, c.archivePath), c.status);
    }
    EXPECT_EQ(snapshot(medium()), before);
}

TEST_F(UnpackerTest, MissingUnpackerCouldNotStart)
{
    makeArchive(Packer::Zip, QStringLiteral("TOOLS.ZIP"), {{QStringLiteral("FILE_ID.DIZ"), description}});
    // PATH points at a folder that is never created, so the unpacker can't be found; the line
    // parses, yet the result is NotStarted and the message is expected to name lsar.
    const PathOverride path(QFile::encodeName(env.workDir() + QStringLiteral("empty")));
    const UnpackResult result =
        Unpacker::extractDescription(commandLine(Packer::Zip, QStringLiteral("TOOLS.ZIP")), medium(), 2000);
    expectNothingExtracted(result, Status::NotStarted);
    EXPECT_TRUE(result.message.contains(QStringLiteral("lsar"))) << result.message.toStdString();
}

// Crafted zips hold FILE_ID.DIZ entries that climb out with .., sit at an absolute path, or are a
// link to geheim.txt outside the archive; none may be taken. A matching member in a subfolder is
// taken when nothing else qualifies, and a root-level one wins over it even when listed second.
TEST_F(UnpackerTest, MembersOutsideTheArchiveTreeAndLinksAreNeverTaken)
{
    const QString secret = env.writeFile(QStringLiteral("geheim.txt"), "geheim");
    const Members hostile{{QStringLiteral("../FILE_ID.DIZ"), "oben"},
                          {QStringLiteral("/tmp/kv32-absolute/FILE_ID.DIZ"), "absolut"},
                          {QStringLiteral("sub/../../file_id.diz"), "hoch"},
                          {QStringLiteral("FILE_ID.DIZ"), "->" + QFile::encodeName(secret)}};
    const struct {
        const char *name;
        Members members;
        Status status;
        QByteArray bytes;
    } cases[] = {
        {"hostile.zip", hostile, Status::NoDescription, {}},
        {"nested.zip", hostile + Members{{QStringLiteral("sub/file_id.diz"), "unten"}}, Status::Extracted,
         "unten"},
        {"rootfirst.zip",
         Members{{QStringLiteral("sub/FILE_ID.DIZ"), "unten"}, {QStringLiteral("File_Id.Diz"), "oben"}},
         Status::Extracted, "oben"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeCraftedZip(QString::fromLatin1(c.name), c.members);
        const QMap<QString, QByteArray> before = snapshot(env.workDir());

        UnpackResult result = Unpacker::extractDescription(
            commandLine(Packer::Zip, QString::fromLatin1(c.name)), medium(), 2000);

        if (c.status == Status::Extracted)
            expectExtracted(result, c.bytes);
        else
            expectNothingExtracted(result, c.status);
        EXPECT_EQ(snapshot(env.workDir()), before);
        // The member with the absolute path must not have been created at that path.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/kv32-absolute")));
        // Nor may the member climbing out with .. have landed beside the private temporary folder.
        EXPECT_FALSE(QFileInfo::exists(
            QDir::cleanPath(folders::privateTempDir() + QStringLiteral("/../FILE_ID.DIZ"))));
    }
}

// An unpacker that overruns the limit is ended; a description it wrote whole before is taken, a part of
// one is not.
TEST_F(UnpackerTest, AnUnpackerOverrunningTheLimitIsEndedAndOnlyAWholeDescriptionIsTaken)
{
    makeArchive(Packer::Arj, QStringLiteral("TOOLS.ARJ"), {{QStringLiteral("FILE_ID.DIZ"), description}});
    // The real unar is looked up before PATH changes, so the third script can still call it.
    const QByteArray realUnar = QFile::encodeName(ChildProcess::findProgram(QStringLiteral("unar")));
    ASSERT_FALSE(realUnar.isEmpty());
    const QString fakes = env.workDir() + QStringLiteral("fakes/");
    // The fakes folder goes before the existing PATH, so a script named unar there runs instead of
    // the real one.
    const PathOverride path(QFile::encodeName(fakes) + ':' + qgetenv("PATH"));
    // The first script finds the folder after -o, writes part of a description there and hangs;
    // the second hangs at once; the third runs the real unar with the same arguments, then hangs.
    // Only the third leaves a whole description before the limit, so only it may give Extracted.
    const struct {
        QByteArray script;
        Status status;
    } cases[] = {
        // Writes a part of the description into its output folder, then hangs.
        {"#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
         "printf halb > \"$out/FILE_ID.DIZ\"\nexec sleep 60\n",
         Status::TimedOut},
        {"#!/bin/sh\nexec sleep 60\n", Status::TimedOut},
        // Unpacks the description, then hangs.
        {"#!/bin/sh\n" + realUnar + " \"$@\"\nexec sleep 60\n", Status::Extracted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        // The same path is overwritten in each case; owner execute rights make the script
        // runnable.
        const QString unar = env.writeFile(QStringLiteral("fakes/unar"), c.script);
        QFile::setPermissions(unar, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        UnpackResult result = Unpacker::extractDescription(
            commandLine(Packer::Arj, QStringLiteral("TOOLS.ARJ")), medium(), 2000);

        if (c.status == Status::Extracted) {
            expectExtracted(result, description);
        } else {
            expectNothingExtracted(result, c.status);
            EXPECT_FALSE(result.message.isEmpty());
        }
    }
}

// A member of that name listed larger than a description can be is not extracted at all.
TEST_F(UnpackerTest, AMemberTooLargeForADescriptionIsNotExtracted)
{
    // One byte over DescriptionSizeLimit, and the refusal message is expected to contain "zu
    // groß".
    const QByteArray huge(Unpacker::DescriptionSizeLimit + 1, 'x');
    makeArchive(Packer::Zip, QStringLiteral("RIESIG.ZIP"), {{QStringLiteral("FILE_ID.DIZ"), huge}});
    UnpackResult refused =
        Unpacker::extractDescription(commandLine(Packer::Zip, QStringLiteral("RIESIG.ZIP")), medium(), 2000);
    expectNothingExtracted(refused, Status::Failed);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("zu groß"))) << refused.message.toStdString();
}
