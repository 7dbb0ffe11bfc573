#include "engine/TableSchema.h"

#include "engine/EngineError.h"
#include "engine/SortColumns.h"
#include "engine/SqliteConnection.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>
#include <sys/stat.h>

namespace kv::tableSchema {

const QString primaryIndexSqlName = QStringLiteral("kv_primary");
const QString blankKeyPrefix = QStringLiteral("kv_blank_");
const QString inner = QStringLiteral("\"records\"");
const QString markedTableName = QStringLiteral("kv_marked");

namespace {

qint64 companionSize(const QByteArray &openName, const char *suffix)
{
    struct stat info;
    return ::stat((openName + suffix).constData(), &info) == 0 ? qint64(info.st_size) : 0;
}

// Looks at the file's header before SQLite reads anything of it: a file that is no SQLite database at
// all, or one shorter than its own header says, is refused without being touched. Read through SQLite's
// own file handle: opening and closing a descriptor of our own would drop SQLite's locks on the file.
// True when the file is in WAL mode.
bool checkFileShape(SqliteConnection &db)
{
    const QString &path = db.path();
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        throw Error(engineMessages::cannotOpen(path, QStringLiteral("Sie ist nicht zugänglich.")));
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        db.fail();
    unsigned char header[100] = {};
    const int read = file->pMethods->xRead(file, header, sizeof header, 0);
    if (read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ)
        db.failWith(read);
    if (size < qint64(sizeof header) ||
        QByteArray(reinterpret_cast<const char *>(header), 16) != QByteArrayLiteral("SQLite format 3\0"))
        throw Error(engineMessages::notATable(path));
    auto big = [&](int offset, int bytes) {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | header[offset + i];
        return value;
    };
    const quint64 pageSize = big(16, 2) == 1 ? 65536 : big(16, 2);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        throw Error(engineMessages::tableDamaged(path));
    // The page count in the header holds when it was written together with the change counter, unless
    // a log beside the file still has to be played back (a copy into the file was cut short).
    const quint64 pages = big(28, 4);
    const QByteArray openName = db.openName();
    const bool logPending = companionSize(openName, "-wal") > 0 || companionSize(openName, "-journal") > 0;
    if (!logPending && pages > 0 && big(24, 4) == big(92, 4) && quint64(size) < pages * pageSize)
        throw Error(engineMessages::tableDamaged(path));
    return header[18] == 2 && header[19] == 2; // WAL mode
}

void requireTable(SqliteConnection &db)
{
    bool found = false;
    try {
        found = db.scalar(QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='records'")) == 1;
    } catch (const Error &e) {
        if (e.message() == engineMessages::tableDamaged(db.path()) ||
            e.message() == engineMessages::tableInUse(db.path()) ||
            e.message() == engineMessages::diskFull(db.path()))
            throw;
    }
    if (!found)
        throw Error(engineMessages::notATable(db.path()));
}

SqliteConnection::Mode modeFor(tableFiles::Access access)
{
    switch (access) {
    case tableFiles::Access::ReadOnly:
        return SqliteConnection::Mode::ReadOnly;
    case tableFiles::Access::Immutable:
        return SqliteConnection::Mode::Immutable;
    case tableFiles::Access::Writable:
        break;
    }
    return SqliteConnection::Mode::ReadWrite;
}

} // namespace

QString quoted(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString declType(const FieldDef &def)
{
    switch (def.type) {
    case FieldType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(def.size > 0 ? def.size : 255);
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Binary:
        return QStringLiteral("BLOB");
    case FieldType::Float:
        return QStringLiteral("DOUBLE");
    }
    return QStringLiteral("TEXT");
}

QString countSql(const QList<FieldDef> &fields)
{
    const bool narrowRows = std::none_of(fields.begin(), fields.end(), [](const FieldDef &def) {
        return def.type == FieldType::Memo || def.type == FieldType::Binary;
    });
    return QStringLiteral("SELECT count(*) FROM %1%2")
        .arg(inner, narrowRows ? QStringLiteral(" NOT INDEXED") : QString());
}

bool isTextType(FieldType type)
{
    return type == FieldType::Text || type == FieldType::Memo;
}

Opened open(const QString &path, std::optional<tableFiles::FileUse::Kind> use, bool readOnly)
{
    Opened opened;
    opened.access = tableFiles::accessFor(path);
    // A file that could be written but is only looked at is opened as usual (so SQLite tidies its
    // companion files away on closing) and simply never written.
    opened.readOnly = readOnly || opened.access != tableFiles::Access::Writable;
    if (use)
        opened.use = std::make_unique<tableFiles::FileUse>(path, *use);
    opened.db = std::make_unique<SqliteConnection>(path, modeFor(opened.access));
    SqliteConnection &db = *opened.db;
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    opened.wal = checkFileShape(db);
    // One read transaction for the whole layout: one round of locks instead of one per statement.
    db.exec(QStringLiteral("BEGIN"));
    try {
        requireTable(db);
        opened.fields = readFieldDefs(db, &opened.sortFields);
        opened.indexes = readIndexDefs(db);
    } catch (...) {
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    db.exec(QStringLiteral("COMMIT"));
    return opened;
}

void prepareForWriting(SqliteConnection &db, bool wal)
{
    db.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // In WAL mode every connection also holds a shared lock on the file for as long as it is open, so no
    // other program takes the file for itself (or believes it the last user) while a table is open.
    if (!wal)
        db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

namespace {

// The digits of the first "(digits)" in a declared type ("VARCHAR(255)"); 0 without them. Read by hand:
// every table that opens reads its fields' types.
int declaredWidth(const QString &type)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype open = type.indexOf(u'('); open >= 0; open = type.indexOf(u'(', open + 1)) {
        qsizetype end = open + 1;
        while (end < type.size() && isDigit(type[end]))
            ++end;
        if (end > open + 1 && end < type.size() && type[end] == u')')
            return type.mid(open + 1, end - open - 1).toInt();
    }
    return 0;
}

} // namespace

FieldDef fieldFromDeclared(const QString &name, const QString &declared)
{
    FieldDef def;
    def.name = name;
    const QString type = declared.toUpper();
    if (type.startsWith(QLatin1String("VARCHAR")) || type.startsWith(QLatin1String("CHAR"))) {
        def.type = FieldType::Text;
        def.size = declaredWidth(type);
    } else if (type == QLatin1String("SMALLINT")) {
        def.type = FieldType::SmallInt;
    } else if (type.contains(QLatin1String("INT"))) {
        def.type = FieldType::Integer;
    } else if (type == QLatin1String("TEXT") || type == QLatin1String("CLOB") ||
               type == QLatin1String("MEMO")) {
        def.type = FieldType::Memo;
    } else if (type == QLatin1String("BLOB")) {
        def.type = FieldType::Binary;
    } else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
               type.contains(QLatin1String("DOUB"))) {
        def.type = FieldType::Float;
    } else {
        def.type = FieldType::Text;
    }
    return def;
}

QList<FieldDef> readFieldDefs(SqliteConnection &db, QStringList *sortFields)
{
    QList<FieldDef> defs;
    QStringList sortColumns;
    SqliteStatement info(db, QStringLiteral("PRAGMA table_info(\"records\")"));
    while (info.step()) {
        const QString name = info.column(1).toString();
        if (sortColumns::isSortColumn(name))
            sortColumns.append(name);
        else
            defs.append(fieldFromDeclared(name, info.column(2).toString()));
    }
    if (sortFields) {
        sortFields->clear();
        for (const QString &column : std::as_const(sortColumns)) {
            for (const FieldDef &def : std::as_const(defs)) {
                if (sortColumns::columnOf(def.name).compare(column, Qt::CaseInsensitive) == 0)
                    sortFields->append(def.name);
            }
        }
    }
    return defs;
}

namespace {

struct IndexColumn {
    bool expression;
    QString name;
    QString collation;
};

// The fields whose sort texts an index's expressions sort by, in their order in its statement: the
// expressions themselves are known only by their text.
QStringList sortTextFields(SqliteConnection &db, const QString &sqlName)
{
    SqliteStatement statement(db,
                              QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name=?"));
    statement.bind(1, sqlName);
    const QString sql = statement.step() ? statement.column(0).toString() : QString();
    static const QRegularExpression sortText(
        QStringLiteral("ifnull\\(\\s*\"%1((?:[^\"]|\"\")*)\"").arg(sortColumns::columnOf(QString())));
    QStringList fields;
    for (auto it = sortText.globalMatch(sql); it.hasNext();)
        fields.append(it.next().captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
    return fields;
}

// An index sorting through sort columns: a field's sort text is followed by the field itself, unless the
// index is case-insensitive; sort columns at the end only make it hold what a screen reads.
void readSortedIndex(SqliteConnection &db, const QString &sqlName, const QList<IndexColumn> &columns,
                     IndexDef &def)
{
    const QStringList sorted = sortTextFields(db, sqlName);
    int expression = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const IndexColumn &column = columns[i];
        if (column.expression) {
            const QString field = sorted.value(expression++);
            def.fields.append(field);
            if (i + 1 < columns.size() && !columns[i + 1].expression &&
                columns[i + 1].name.compare(field, Qt::CaseInsensitive) == 0)
                ++i;
            else
                def.caseInsensitive = true;
        } else if (!sortColumns::isSortColumn(column.name)) {
            def.fields.append(column.name);
        }
    }
}

} // namespace

QList<IndexDef> readIndexDefs(SqliteConnection &db)
{
    QList<IndexDef> indexes;
    SqliteStatement list(db, QStringLiteral("PRAGMA index_list(\"records\")"));
    QList<QPair<QString, bool>> names;
    while (list.step()) {
        const QString sqlName = list.column(1).toString();
        if (list.column(3).toString() == QLatin1String("c") &&
            !sqlName.startsWith(blankKeyPrefix, Qt::CaseInsensitive))
            names.append({sqlName, list.column(2).toLongLong() != 0});
    }
    for (const auto &[sqlName, unique] : names) {
        IndexDef def;
        def.primary = sqlName.compare(primaryIndexSqlName, Qt::CaseInsensitive) == 0;
        def.name = def.primary ? QString() : sqlName;
        def.unique = unique;
        QList<IndexColumn> columns;
        SqliteStatement info(db, QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoted(sqlName)));
        while (info.step()) {
            if (info.column(5).toLongLong() == 0)
                continue; // the rowid SQLite keeps at the end
            columns.append({info.columnInt(1) == -2, info.column(2).toString(), info.column(4).toString()});
        }
        if (std::any_of(columns.begin(), columns.end(), [](const IndexColumn &c) { return c.expression; })) {
            readSortedIndex(db, sqlName, columns, def);
        } else {
            for (const IndexColumn &column : std::as_const(columns)) {
                def.fields.append(column.name);
                const bool folded =
                    column.collation.compare(QLatin1String("KVNOCASE"), Qt::CaseInsensitive) == 0;
                def.caseInsensitive = def.caseInsensitive || folded;
                def.collated = def.collated || folded ||
                               column.collation.compare(QLatin1String("KVSORT"), Qt::CaseInsensitive) == 0;
            }
        }
        indexes.append(def);
    }
    return indexes;
}

} // namespace kv::tableSchema
