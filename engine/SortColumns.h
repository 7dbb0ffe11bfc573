#pragma once

#include "engine/FieldDef.h"
#include "engine/RecordOrder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3_stmt;

namespace kv {

class SqliteConnection;
class SqliteStatement;

// How a table file keeps the engine's text order in indexes that every SQLite program can use.
//
// A text field that an index sorts has a sort column beside it ("kv_sort_<field>"): null where SQLite's
// NOCASE order of the text itself is the engine's order (every text of printable ASCII), else the text's
// sort text (SortCollation::sortText). An index sorts such a field by ifnull(sort column, field) COLLATE
// NOCASE and then by the field itself (its exact order breaks the tie), a case-insensitive index by the
// first alone; numbers by themselves. Only SQLite's own functions and orders appear in the file, so the
// sqlite3 shell can count, check, sort and change a table.
//
// Rows that other programs write: triggers (never run on the engine's own connections, which keep the
// sort columns themselves) empty the sort columns of such a row, so its texts sort by NOCASE (a text of
// printable ASCII rightly at once), and list a row with any other text in a small table (kv_marked), whose
// rows the engine gives their sort texts at the next writable opening or refresh. The unique index keeps
// ASCII keys unique for every program; a trigger refuses another program's row whose key, holding other
// letters, is taken already (the exact texts compared).
namespace sortColumns {

QString columnOf(const QString &field); // the sort column's name (not quoted)
bool isSortColumn(const QString &column);

// The sort column's value for a field value: the sort text of a text, null where the text needs none
// (and for every value that is no text).
QByteArray valueFor(const QVariant &value);
QByteArray valueFor(const char *utf8, qsizetype size);
// Binds the value an index's sort-text part is compared with: the text's sort text, or the text itself.
void bindSortText(SqliteStatement &statement, int parameter, const QVariant &value);
// The same for the bytes of a text (UTF-8); a null array binds NULL.
void bindSortText(sqlite3_stmt *statement, int parameter, const QByteArray &utf8);
// Binds a sort column's value (null binds NULL).
void bindValue(sqlite3_stmt *statement, int parameter, const QByteArray &value);

} // namespace sortColumns

// One part of an index's key, in the order SQLite sorts the index.
struct KeyPart {
    enum class Kind : quint8 {
        Value,    // the field itself
        SortText, // the field's sort text (its text where it has none), compared with NOCASE
        Collated, // the field through a collation of the engine (files of earlier versions)
    };
    Kind kind = Kind::Value;
    int field = -1;     // the file's field it comes from
    QString expression; // as the index names it
    SortKey::Collation collation = SortKey::Collation::Binary;
};

namespace sortColumns {

// The parts of an index's key in the file's form. fields: the file's fields; sortFields: those that have a
// sort column (a text field without one is sorted through the engine's collation).
QList<KeyPart> keyParts(const IndexDef &index, const QList<FieldDef> &fields, const QStringList &sortFields);
// The same with what the index holds after them, and sorts by: in a non-unique index the sort columns.
QList<KeyPart> indexParts(const IndexDef &index, const QList<FieldDef> &fields,
                          const QStringList &sortFields);

// The name an index has in the file.
QString sqlNameOf(const IndexDef &index);
// The text fields of an index: those that sort through a sort column in the file's form.
QStringList textFieldsOf(const IndexDef &index, const QList<FieldDef> &fields);

// A part of the file as the engine makes it.
struct FilePart {
    QString name; // as SQLite lists it
    QString sql;  // the statement that makes it, which SQLite keeps as its text
};
// What makes an index in the file's form: the index, and the partial index that keeps one empty key of a
// one-field unique index.
QList<FilePart> indexStatements(const IndexDef &index, const QList<FieldDef> &fields,
                                const QStringList &sortFields);
// Whether the file holds these indexes as the statements make them (another program may have made others
// under their names): by the statements SQLite keeps, compared as the triggers are, since SQLite tells an
// index's expressions by their text alone and the engine reads its sort texts' fields from it (TableSchema).
// An index made in another spelling counts as another.
bool holdsAsMade(SqliteConnection &db, const QList<FilePart> &indexes);

// What the engine writes to a table file, each within the caller's transaction (none of them commits).
// Adds the sort columns that fields lack (sortFields: the fields that have one, updated) and fills them.
void addColumns(SqliteConnection &db, const QStringList &fields, QStringList &sortFields);
// Makes an index in the file's form (indexStatements).
void createIndex(SqliteConnection &db, const IndexDef &index, const QList<FieldDef> &fields,
                 const QStringList &sortFields);
// Drops an index of that name, whatever made it, and the partial index of its empty key.
void dropIndex(SqliteConnection &db, const IndexDef &index);
// Makes anew what keeps other programs' rows right: the triggers and the index of marked rows.
void writeCompanions(SqliteConnection &db, const QList<FieldDef> &fields, const QStringList &sortFields,
                     const QList<IndexDef> &indexes);
// How the parts that keep other programs' rows right stand in a file (another program may drop or change
// them): the triggers and the table of marked rows against what writeCompanions makes.
struct CompanionCheck {
    bool intact = true;
    // A sort trigger or the marked table was missing or other: rows may lack their sort texts or keep old
    // ones.
    bool sortTextsInDoubt = false;
    // The name of an object that stands where the marked table belongs and is not the engine's (a view, a
    // table of other columns): nothing of the engine's may go there.
    QString foreign;
};
CompanionCheck checkCompanions(SqliteConnection &db, const QList<FieldDef> &fields,
                               const QStringList &sortFields, const QList<IndexDef> &indexes);
// Whether indexes of the file sort through the engine's collations (a file of an earlier version).
bool hasCollatedIndexes(const QList<IndexDef> &indexes);
// Makes the collated indexes anew with sort columns; indexes and sortFields are updated.
void upgrade(SqliteConnection &db, const QList<FieldDef> &fields, QStringList &sortFields,
             QList<IndexDef> &indexes);
// Whether other programs marked rows.
bool anyMarked(SqliteConnection &db);
// Writes the sort texts of the rows other programs marked; the rows whose key another row holds by now
// (a program that ran without triggers) stay marked.
void repairMarked(SqliteConnection &db, const QStringList &sortFields);
// Writes every row's sort texts anew.
void rewriteAll(SqliteConnection &db, const QStringList &sortFields);

} // namespace sortColumns
} // namespace kv
