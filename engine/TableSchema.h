#pragma once

#include "engine/FieldDef.h"
#include "engine/TableFile.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kv {

class SqliteConnection;

// How the engine lays a table out in its SQLite file, and the checks a file passes before it is used.
// None of them writes to the file.
namespace tableSchema {

extern const QString primaryIndexSqlName; // the SQLite name of the primary index
// SQLite lets any number of NULLs through a unique index; a partial index of this prefix beside a unique
// one-field index holds its empty keys and lets only one through. Never listed as an index of its own.
extern const QString blankKeyPrefix;
extern const QString inner; // the inner table, quoted for statements
// The table of the rows whose sort texts other programs left to the engine (SortColumns.h).
extern const QString markedTableName;

QString quoted(const QString &name);
QString declType(const FieldDef &def);
bool isTextType(FieldType type);
// The statement that counts a table's records along its narrowest b-tree: the table itself where its
// fields are short texts and numbers (every index holds a text twice, as its sort text and itself; SQLite
// would count along an index, whose width it cannot tell), else the index SQLite picks.
QString countSql(const QList<FieldDef> &fields);

// Opens a table file for use: read-only or as it lies where it cannot be written (or readOnly asks for
// it), its use taken when asked for (FileUse), its header checked through SQLite's own file handle (a second
// descriptor would drop SQLite's locks), the inner table required. A file that is refused is left byte for
// byte as it was. kv::Error naming the file and saying why. The connection runs no triggers: the engine
// keeps the sort columns itself (SortColumns.h).
struct Opened {
    std::unique_ptr<tableFiles::FileUse> use;
    std::unique_ptr<SqliteConnection> db; // closed before the use ends
    tableFiles::Access access = tableFiles::Access::Writable;
    bool readOnly = false;  // nothing is written (asked for, or the file cannot be written)
    bool wal = false;       // the file is in WAL mode already
    QList<FieldDef> fields; // the sort columns left out
    QStringList sortFields; // the fields that have a sort column
    QList<IndexDef> indexes;
};
// Without a use, the file is only looked at (its indexes, its count, a copy of it).
Opened open(const QString &path, std::optional<tableFiles::FileUse::Kind> use, bool readOnly);
// Makes an opened writable file ready for posting: WAL with synced commits, so posted records survive
// a crash of the program. Changes the header of a file not in WAL mode yet: only after the checks.
void prepareForWriting(SqliteConnection &db, bool wal = false);

// The fields of the inner table; its sort columns are not fields (their fields go to sortFields).
QList<FieldDef> readFieldDefs(SqliteConnection &db, QStringList *sortFields = nullptr);
// The field a column of the declared SQL type stands for; an undeclared type (an expression) is text.
FieldDef fieldFromDeclared(const QString &name, const QString &declared);
QList<IndexDef> readIndexDefs(SqliteConnection &db);

} // namespace tableSchema
} // namespace kv
