// What the user reads about a table file that cannot be used: every message is German, names the user's
// own file (never a temporary one) and says what went wrong; files that are refused stay byte for byte;
// names of any bytes and of the longest length open, save and go.
#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "platform/StoredFileName.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <dirent.h>
#include <functional>
#include <unistd.h>

namespace kv::test {
namespace {

// The names in a folder as the file system holds them, sorted.
QList<QByteArray> namesIn(const QString &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QString openError(const QString &path)
{
    Table table;
    table.setTableName(path);
    try {
        table.open();
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

class FileMessagesTest : public IsolatedTest {
protected:
    QString work = env.workDir();
    QString catalogue = work + QStringLiteral("KATALOG.db");

    void SetUp() override
    {
        createTable(catalogue, catalogueFields(), QStringLiteral("Name"));
        Table table;
        table.setTableName(catalogue);
        table.open();
        appendCatalogue(table, QStringLiteral("Doom"), 1);
        appendCatalogue(table, QStringLiteral("Anno"), 2);
    }

    // A catalogue made by another program: no primary index, a name twice, the file in the journal mode
    // SQLite starts with.
    QString foreignCatalogue(const QString &name)
    {
        const QString path = work + name;
        SqliteConnection db(path, SqliteConnection::Mode::Create);
        QStringList columns;
        for (const FieldDef &def : catalogueFields())
            columns.append(def.name + u' ' +
                           (def.type == FieldType::SmallInt ? QStringLiteral("SMALLINT")
                                                            : QStringLiteral("VARCHAR(255)")));
        db.exec(QStringLiteral("CREATE TABLE records (%1)").arg(columns.join(u',')));
        db.exec(QStringLiteral("INSERT INTO records (Name, DatentraegerNr) VALUES ('Doom', 1), ('Anno', 2), "
                               "('Doom', 3)"));
        return path;
    }
};

TEST_F(FileMessagesTest, EveryCannotOpenSaysWhy)
{
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("Ordner.db")));
    const QString tooLong = work + QString(300, u'x') + QStringLiteral(".db");
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {work + QStringLiteral("Fehlt.db"),
         QStringLiteral("Tabelle nicht gefunden. Tabelle: ") + work + QStringLiteral("Fehlt.db")},
        {work + QStringLiteral("Ordner.db"),
         QStringLiteral(
             "Die Datei kann nicht geöffnet werden. Unter diesem Namen gibt es einen Ordner. Datei: ") +
             work + QStringLiteral("Ordner.db")},
        {catalogue + QStringLiteral("/KATALOG.db"),
         QStringLiteral(
             "Die Datei kann nicht geöffnet werden. Ein Teil des Pfades ist kein Ordner. Datei: ") +
             catalogue + QStringLiteral("/KATALOG.db")},
        {tooLong,
         QStringLiteral("Die Datei kann nicht geöffnet werden. Der Name ist zu lang. Datei: ") + tooLong},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(openError(c.path), c.message);
    }
}

// A catalogue with a name twice cannot get its primary index: the message says so, and the file is not
// touched, neither by the attempt nor by looking at it.
TEST_F(FileMessagesTest, DuplicateNamesAreNamedAndTheFileStaysAsItWas)
{
    const QString path = foreignCatalogue(QStringLiteral("Fremd.db"));
    const QByteArray before = readFile(path);
    Table look;
    look.setTableName(path);
    look.setReadOnly(true);
    EXPECT_EQ(look.duplicateKey({QStringLiteral("Name")}), QVariantList({QStringLiteral("Doom")}));
    look.open();
    EXPECT_EQ(look.recordCount(), 3);
    look.close();

    Table table;
    table.setTableName(path);
    table.setExclusive(true);
    try {
        table.addIndex({QString(), {QStringLiteral("Name")}, true, true, false});
        ADD_FAILURE() << "a unique index over a name that is there twice";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Der Index Primärindex kann nicht angelegt werden: Der Wert „Doom“ "
                                 "kommt mehrfach vor. Tabelle: ") +
                      path);
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(namesIn(work), QList<QByteArray>({"Fremd.db", "KATALOG.db"}));

    // Refused while the table is open exclusively, the table goes on as before: a record posted then is
    // written.
    table.open();
    EXPECT_THROW(table.addIndex({QString(), {QStringLiteral("Name")}, true, true, false}), Error);
    appendCatalogue(table, QStringLiteral("Neu"));
    table.close();
    table.setExclusive(false);
    table.open();
    EXPECT_EQ(table.recordCount(), 4);
}

// A failed copy names the target the user chose, in German, never a temporary file of its own.
TEST_F(FileMessagesTest, AFailedCopyNamesItsTarget)
{
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("Ordner.db")));
    const struct {
        QString target;
        QString reason;
    } cases[] = {
        {work + QStringLiteral("fehlt/Sicherung.db"), QStringLiteral("Der Ordner existiert nicht.")},
        {work + QStringLiteral("Ordner.db"), QStringLiteral("Unter diesem Namen gibt es einen Ordner.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        try {
            Table::copyTable(catalogue, c.target);
            ADD_FAILURE() << "copied";
        } catch (const Error &e) {
            EXPECT_EQ(
                e.message(),
                QStringLiteral("Die Datei kann nicht angelegt werden. %1 Datei: %2").arg(c.reason, c.target));
        }
        EXPECT_EQ(namesIn(work), QList<QByteArray>({"KATALOG.db", "Ordner.db"}));
    }
}

// Copies cut short by a crash leave temporary files; the next copy into that folder removes those of
// processes that are gone and leaves those of running ones.
TEST_F(FileMessagesTest, LeftoverCopiesGoAtTheNextCopy)
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted(10000));
    const QByteArray deadPid = QByteArray::number(gone.processId());
    ASSERT_TRUE(gone.waitForFinished(10000));
    const QByteArray livePid = QByteArray::number(::getppid());
    for (const QByteArray &name : {".kv32-copy-" + deadPid + "-0.db", ".kv32-copy-" + deadPid + "-0.db-wal",
                                   ".kv32-copy-" + livePid + "-3.db"})
        env.writeFile(QFile::decodeName(name), "halb");
    Table::copyTable(catalogue, work + QStringLiteral("Sicherung.db"));
    EXPECT_EQ(namesIn(work),
              QList<QByteArray>({".kv32-copy-" + livePid + "-3.db", "KATALOG.db", "Sicherung.db"}));
}

// A write that does not fit on the device is reported in German, naming the file; what was posted
// before stays.
TEST_F(FileMessagesTest, AFullDeviceIsReportedWithTheFile)
{
    Table table;
    table.setTableName(catalogue);
    table.open();
    const QString memo(200000, u'x');
    QString message;
    {
        const FileSizeLimit limit(QFile(catalogue).size() + 100000);
        try {
            for (int i = 0; i < 50; ++i) {
                table.append();
                table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Groß %1").arg(i));
                table.fieldByName(QStringLiteral("Memo")).setAsString(memo);
                table.post();
            }
        } catch (const Error &e) {
            message = e.message();
        }
    }
    // A real full device gives the first; the file size limit standing in for it here, the second.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.")) ||
                message.startsWith(QStringLiteral("Die Datei kann nicht geschrieben werden.")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(" Datei: ") + catalogue)) << message.toStdString();
    table.cancel();
    table.close();
    table.open();
    EXPECT_EQ(table.recordCount(), 2);
}

// Names the file system allows: bytes that are no UTF-8, and the longest names (too long for SQLite's
// companion files, which then live beside a short second name that goes with the table).
struct FileName {
    const char *label;
    QByteArray bytes;
};

class FileNameTest : public IsolatedTest, public ::testing::WithParamInterface<FileName> {};

TEST_P(FileNameTest, TablesOpenSaveAndGoUnderEveryName)
{
    const QString folder = env.workDir();
    const QString path = folder + storedFileName::fromNative(GetParam().bytes);
    const QString copy = folder + storedFileName::fromNative("2" + GetParam().bytes.mid(1));
    createTable(path, catalogueFields(), QStringLiteral("Name"));
    {
        Table table;
        table.setTableName(path);
        table.open();
        appendCatalogue(table, QStringLiteral("Doom"), 1);
        Table::copyTable(path, copy);
        EXPECT_TRUE(Table::tableFileExists(path));
    }
    EXPECT_EQ(namesIn(folder), QList<QByteArray>({"2" + GetParam().bytes.mid(1), GetParam().bytes}));
    Table saved;
    saved.setTableName(copy);
    saved.open();
    EXPECT_EQ(namesInOrder(saved), QStringList({QStringLiteral("Doom")}));
    saved.close();
    Table::deleteTableFile(path);
    Table::deleteTableFile(copy);
    EXPECT_TRUE(namesIn(folder).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         ::testing::Values(FileName{"notUtf8", "Kat\xe4log-\xff.db"},
                                           FileName{"longest", QByteArray(252, 'L') + ".db"}),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace kv::test
