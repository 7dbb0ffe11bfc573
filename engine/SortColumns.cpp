/*
 * Keeps a sort column ("kv_sort_" plus the field name) beside some text fields of the records
 * table, so that plain SQLite indexes can order and compare records in the engine's KVSORT order.
 * An index key takes a field's sort text, or the field itself where it has none, under NOCASE, and
 * then the field itself under BINARY. A sort column holds the value valueFor gives, which is null
 * for null and plain texts, so plain rows carry no sort text. Other programs may write the file
 * too: triggers then empty the sort columns of their rows, list the rows that need a sort text in
 * the marked table, and check uniqueness where a unique index keys by sort texts. repairMarked and
 * rewriteAll later write the sort texts from the engine. addColumns must run before an index that
 * names a new sort column is made, and writeCompanions after the sort fields or indexes change, as
 * upgrade does.
 */
#include "engine/SortColumns.h"

#include "engine/EngineError.h"
#include "engine/SortCollation.h"
#include "engine/SqliteConnection.h"
#include "engine/TableSchema.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace kv::sortColumns {

using tableSchema::inner;
using tableSchema::isTextType;
using tableSchema::quoted;

namespace {

// Every sort column's name starts with this: columnOf puts it in front of a field name, and
// isSortColumn tests for it without regard to case.
const QString prefix = QStringLiteral("kv_sort_");

// True for a value whose NOCASE order is the engine's for certain: null, or a text of printable ASCII
// only. The test runs in other programs' triggers, so it uses SQLite's own functions alone; length()
// counts characters and stops at a NUL, GLOB sees every byte beyond ASCII as a character of its own.
QString plainSql(const QString &value)
{
    // The byte count equals the character count only for ASCII without a NUL: 'a' || char(0) ||
    // 'b' has 3 bytes but length 1. The GLOB class then admits only space through tilde. typeof
    // excludes numbers and blobs, so a number in a text field counts as not plain.
    return QStringLiteral("(%1 IS NULL OR (typeof(%1) = 'text' AND length(CAST(%1 AS BLOB)) = length(%1) AND "
                          "%1 NOT GLOB '*[^ -~]*'))")
        .arg(value);
}

QString sortTextExpression(const QString &field)
{
    // The first part of an index key on a text field: the sort text where the row has one, else
    // the field itself. For example, 'Apple' with a null sort column keys as 'Apple' under NOCASE,
    // equal to 'APPLE'.
    return QStringLiteral("ifnull(%1,%2) COLLATE NOCASE").arg(quoted(columnOf(field)), quoted(field));
}

// A text whose sort text is the text itself, seen without converting it: ASCII without NUL.
bool isPlain(const QString &text)
{
    for (const QChar c : text) {
        // The unsigned subtraction turns 0 into a huge value, so one comparison refuses NUL and
        // everything above 0x7F. 'A' (0x41) gives 0x40 and passes; 0x80 gives 0x7F and fails.
        if (c.unicode() - 1u >= 0x7Fu)
            return false;
    }
    return true;
}

int fieldIndex(const QList<FieldDef> &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i) {
        // The asked name is trimmed and matched without regard to case, so " name" finds "Name";
        // callers then use fields[i].name, the schema's own spelling.
        if (fields[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool hasSortColumn(const QStringList &sortFields, const QString &field)
{
    // The same trimmed, case-insensitive test, run against the fields that already have a sort
    // column.
    return sortFields.contains(field.trimmed(), Qt::CaseInsensitive);
}

// A column's value as SQLite holds it: the bytes of a text, else null.
QByteArray textAt(sqlite3_stmt *statement, int column)
{
    // Numbers, blobs and nulls all give a null array, so only stored texts get a sort text or
    // compare with one.
    if (sqlite3_column_type(statement, column) != SQLITE_TEXT)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QByteArray(text, sqlite3_column_bytes(statement, column));
}

// One row's computed sort texts, one per sort field in sortFields' order, null where the field
// needs none.
struct RowSortTexts {
    qint64 rowid;
    std::vector<QByteArray> values;
};

// Writes the sort texts of rows, where they differ from what the rows hold when compareStored: those
// that meet a condition (every row when it is empty), or those other programs listed in the marked table
// (whose entries go once they are written). In steps along the rowids, so a large table needs no more
// memory than a small one.
enum class Rows { Meeting, Marked };
void writeSortTexts(SqliteConnection &db, const QStringList &sortFields, Rows which, const QString &condition,
                    bool compareStored)
{
    const bool marked = which == Rows::Marked;
    const QString row = marked ? QStringLiteral("r.") : QString();
    QStringList columns;
    QStringList assignments;
    for (const QString &field : sortFields) {
        columns.append(row + quoted(field));
        assignments.append(quoted(columnOf(field)) + QStringLiteral("=?"));
    }
    // The select names every field first and then every sort column, so result column 1+i holds
    // field i and column 1+n+i its stored sort text.
    for (const QString &field : sortFields)
        columns.append(row + quoted(columnOf(field)));
    constexpr int step = 4096;
    // Listed rows come from the marked table LEFT JOINed to the records, so a listed rowid whose
    // record is gone still reads, as nulls. Its update then changes nothing, and its entry is
    // removed all the same.
    const QString select =
        marked
            ? QStringLiteral("SELECT m.row, %1 FROM %2 m LEFT JOIN %3 r ON r.rowid = m.row WHERE m.row > ? "
                             "ORDER BY m.row LIMIT %4")
                  .arg(columns.join(u','), quoted(tableSchema::markedTableName), inner)
                  .arg(step)
            : QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?%3 ORDER BY rowid LIMIT %4")
                  .arg(columns.join(u','), inner,
                       condition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condition))
                  .arg(step);
    SqliteStatement read(db, select);
    SqliteStatement update(
        db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(inner, assignments.join(u',')));
    std::unique_ptr<SqliteStatement> done;
    if (marked)
        done = std::make_unique<SqliteStatement>(
            db, QStringLiteral("DELETE FROM %1 WHERE row=?").arg(quoted(tableSchema::markedTableName)));
    const int n = int(sortFields.size());
    // Paging starts below any rowid. Each pass reads at most step rows with a rowid above the last
    // one read.
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        std::vector<RowSortTexts> rows;
        int seen = 0;
        read.rewind();
        read.bind(1, after);
        while (read.step()) {
            ++seen;
            RowSortTexts texts{read.columnInt(0), {}};
            after = texts.rowid;
            // Without compareStored every row read is written. With it, a row is written only when
            // some sort column differs in nullness or in bytes from the computed one: a stored
            // null where a sort text is now due, a stored text where none is due, or other bytes.
            bool differs = !compareStored;
            for (int i = 0; i < n; ++i) {
                const QByteArray value = textAt(read.handle(), 1 + i);
                texts.values.push_back(value.isNull() ? QByteArray()
                                                      : valueFor(value.constData(), value.size()));
                const bool stored = sqlite3_column_type(read.handle(), 1 + n + i) != SQLITE_NULL;
                differs = differs || stored != !texts.values.back().isNull() ||
                          (stored && textAt(read.handle(), 1 + n + i) != texts.values.back());
            }
            if (differs)
                rows.push_back(std::move(texts));
        }
        // The read is reset before any update, so no statement is still walking the table while
        // its rows change; the next pass starts again from after.
        read.rewind();
        for (const RowSortTexts &texts : rows) {
            update.rewind();
            for (size_t i = 0; i < texts.values.size(); ++i)
                bindValue(update.handle(), int(i) + 1, texts.values[i]);
            // The rowid is the last parameter, after one parameter per sort column.
            update.bind(int(texts.values.size()) + 1, texts.rowid);
            try {
                update.step();
            } catch (const KeyViolation &) {
                // Another row holds the key (written by a program without the triggers): this one keeps
                // its place by NOCASE and stays listed.
                continue;
            }
            // Only a row written without a key clash leaves the marked table. A refused row keeps
            // its entry, but after has already passed it, so this call does not try it again.
            if (done) {
                done->rewind();
                done->bind(1, texts.rowid);
                done->step();
            }
        }
        // seen counts every row read, whether written or not, so the walk ends on a short page,
        // not on a page with nothing to write.
        if (seen < step)
            return;
    }
}

// Builds a BEFORE INSERT or BEFORE UPDATE trigger for a unique index whose key holds a sort text.
// It refuses a row whose key fields all equal those of a row already there. It tests exact
// equality of the fields, which is what equal keys mean under KVSORT with its exact tie-break, and
// so does not depend on the rows' sort columns.
FilePart uniqueTrigger(const QString &sqlName, const IndexDef &index, const QList<FieldDef> &fields,
                       bool update)
{
    const QString row = QStringLiteral("NEW.");
    QStringList plainTexts;
    QStringList present;
    QStringList equal;
    QStringList names;
    for (const QString &name : index.fields) {
        const int i = fieldIndex(fields, name);
        const QString field = i >= 0 ? fields[i].name : name.trimmed();
        if (i >= 0 && isTextType(fields[i].type))
            plainTexts.append(plainSql(row + quoted(field)));
        present.append(row + quoted(field) + QStringLiteral(" IS NOT NULL"));
        equal.append(QStringLiteral("%1 = %2%1").arg(quoted(field), row));
        names.append(QStringLiteral("records.") + field);
    }
    // The trigger runs only when some text key field of the new row is neither null nor printable
    // ASCII. companionTriggers asks for it only when a key part is a sort text, which needs a text
    // field, so this list is never empty.
    QString when = QStringLiteral("NOT (%1)").arg(plainTexts.join(QStringLiteral(" AND ")));
    // SQLite lets keys with an empty field through a unique index on several fields.
    if (index.fields.size() > 1)
        when += QStringLiteral(" AND ") + present.join(QStringLiteral(" AND "));
    // An updated row must not count as its own duplicate.
    if (update)
        equal.append(QStringLiteral("rowid <> OLD.rowid"));
    QString message = QStringLiteral("UNIQUE constraint failed: ") + names.join(QStringLiteral(", "));
    // The message goes inside a quoted SQL literal, so its quotes are doubled.
    message.replace(u'\'', QStringLiteral("''"));
    // Each step aborts the statement when guard holds and some record meets every condition; guard
    // carries its own trailing AND, or is empty.
    const auto refuse = [&](const QString &guard, const QStringList &conditions) {
        return QStringLiteral("SELECT RAISE(ABORT, '%1') WHERE %2EXISTS (SELECT 1 FROM %3 WHERE %4);")
            .arg(message, guard, inner, conditions.join(QStringLiteral(" AND ")));
    };
    QString body;
    const int first = fieldIndex(fields, index.fields.front());
    // The two guards exclude each other, so for a text first field exactly one search runs:
    // through the index's first part when the new value is plain, else by comparing the fields
    // alone.
    if (first >= 0 && isTextType(fields[first].type)) {
        // A first field of printable ASCII has no sort text in any row: the index finds the candidates.
        const QString field = fields[first].name;
        body += refuse(
            plainSql(row + quoted(field)) + QStringLiteral(" AND "),
            QStringList{QStringLiteral("%1 = %2%3").arg(sortTextExpression(field), row, quoted(field))} +
                equal);
        body +=
            refuse(QStringLiteral("NOT ") + plainSql(row + quoted(field)) + QStringLiteral(" AND "), equal);
    } else {
        body += refuse(QString(), equal);
    }
    QStringList columns;
    for (const QString &name : index.fields)
        columns.append(quoted(name.trimmed()));
    // The update trigger fires only when a statement sets one of the key columns.
    const QString event =
        update ? QStringLiteral("UPDATE OF %1").arg(columns.join(u',')) : QStringLiteral("INSERT");
    const QString name = QStringLiteral("kv_unique_") +
                         (update ? QStringLiteral("update_") : QStringLiteral("insert_")) + sqlName;
    return {name, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN %5 END")
                      .arg(quoted(name), event, inner, when, body)};
}

// companionTriggers and checkCompanions both use these names; checkCompanions judges from them
// whether sort texts may be stale.
const QString sortInsertTrigger = QStringLiteral("kv_sort_insert");
const QString sortUpdateTrigger = QStringLiteral("kv_sort_update");

// The triggers a file with these sort columns and indexes has: none without sort columns.
QList<FilePart> companionTriggers(const QList<FieldDef> &fields, const QStringList &sortFields,
                                  const QList<IndexDef> &indexes)
{
    if (sortFields.isEmpty())
        return {};
    const QString markedTable = quoted(tableSchema::markedTableName);

    // Another program's row: its sort columns are emptied (its texts sort by NOCASE meanwhile, a text of
    // printable ASCII rightly) and, where a text is more than that, it is listed for the engine.
    QStringList untouched;
    QStringList plainTexts;
    QStringList empty;
    QStringList columns;
    QStringList unchanged;
    QStringList emptyChanged;
    for (const QString &field : sortFields) {
        const QString value = quoted(field);
        const QString sort = quoted(columnOf(field));
        const QString plain = plainSql(QStringLiteral("NEW.") + value);
        plainTexts.append(plain);
        // A field leaves an insert alone when its value is plain and its sort column empty; the
        // insert trigger fires unless every sort field does.
        untouched.append(QStringLiteral("%1 AND NEW.%2 IS NULL").arg(plain, sort));
        empty.append(sort + QStringLiteral(" = NULL"));
        columns << value << sort;
        const QString same = QStringLiteral("NEW.%1 IS OLD.%1 AND NEW.%2 IS OLD.%2").arg(value, sort);
        unchanged.append(same);
        // On update a sort column is kept only when neither it nor its field changed, and is
        // emptied otherwise. For example, setting Name from 'Bob' to 'Bøb' leaves kv_sort_Name
        // null and lists the row.
        emptyChanged.append(QStringLiteral("%1 = CASE WHEN %2 THEN NEW.%1 END").arg(sort, same));
    }
    // A row is listed when any sort field holds more than printable ASCII. OR IGNORE is used
    // because the row may already be listed, and row is the marked table's primary key.
    const QString list = QStringLiteral("INSERT OR IGNORE INTO %1 (row) SELECT NEW.rowid WHERE NOT (%2);")
                             .arg(markedTable, plainTexts.join(QStringLiteral(" AND ")));
    QList<FilePart> triggers{
        {sortInsertTrigger,
         QStringLiteral("CREATE TRIGGER \"%1\" AFTER INSERT ON %2 WHEN NOT (%3) BEGIN "
                        "UPDATE %2 SET %4 WHERE rowid = NEW.rowid; %5 END")
             .arg(sortInsertTrigger, inner, untouched.join(QStringLiteral(" AND ")), empty.join(u','), list)},
        {sortUpdateTrigger,
         QStringLiteral("CREATE TRIGGER \"%1\" AFTER UPDATE OF %2 ON %3 WHEN NOT (%4) BEGIN "
                        "UPDATE %3 SET %5 WHERE rowid = NEW.rowid; %6 END")
             .arg(sortUpdateTrigger, columns.join(u','), inner, unchanged.join(QStringLiteral(" AND ")),
                  emptyChanged.join(u','), list)},
    };

    for (const IndexDef &index : indexes) {
        // Only a primary or unique index that is neither collated nor case-insensitive and has a
        // sort-text key part gets the uniqueness triggers.
        if (!(index.primary || index.unique) || index.collated || index.caseInsensitive)
            continue;
        const QList<KeyPart> parts = keyParts(index, fields, sortFields);
        if (std::none_of(parts.begin(), parts.end(),
                         [](const KeyPart &part) { return part.kind == KeyPart::Kind::SortText; }))
            continue;
        const QString sqlName = sqlNameOf(index);
        triggers.append(uniqueTrigger(sqlName, index, fields, false));
        triggers.append(uniqueTrigger(sqlName, index, fields, true));
    }
    return triggers;
}

QString markedTableSql()
{
    // IF NOT EXISTS keeps any table already under that name, whatever its shape; checkCompanions
    // is what inspects that shape.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (row INTEGER PRIMARY KEY)")
        .arg(quoted(tableSchema::markedTableName));
}

// Whether the marked table is the engine's: one column, the row's rowid.
bool isOwnMarkedTable(SqliteConnection &db)
{
    SqliteStatement info(db,
                         QStringLiteral("PRAGMA table_info(%1)").arg(quoted(tableSchema::markedTableName)));
    int columns = 0;
    bool own = true;
    while (info.step()) {
        ++columns;
        own = own && info.column(1).toString().compare(QLatin1String("row"), Qt::CaseInsensitive) == 0 &&
              info.column(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 &&
              info.columnInt(5) == 1;
    }
    return own && columns == 1;
}

} // namespace

QString columnOf(const QString &field)
{
    // The field is trimmed, so " Name" and "Name" share one sort column, kv_sort_Name.
    return prefix + field.trimmed();
}

bool isSortColumn(const QString &column)
{
    return column.startsWith(prefix, Qt::CaseInsensitive);
}

QString sqlNameOf(const IndexDef &index)
{
    return index.primary ? tableSchema::primaryIndexSqlName : index.name;
}

QByteArray valueFor(const char *utf8, qsizetype size)
{
    return SortCollation::sortText(utf8, size);
}

QByteArray valueFor(const QVariant &value)
{
    // Blobs, nulls and plain strings have no sort text, and a plain string is recognised without
    // converting it. Anything else goes by its text form, so the number 42 is taken as "42".
    if (!value.isValid() || value.isNull() || value.typeId() == QMetaType::QByteArray)
        return {};
    if (value.typeId() == QMetaType::QString && isPlain(*static_cast<const QString *>(value.constData())))
        return {};
    const QByteArray text = value.toString().toUtf8();
    return valueFor(text.constData(), text.size());
}

void bindValue(sqlite3_stmt *statement, int parameter, const QByteArray &value)
{
    // A null array binds SQL NULL, meaning no sort text. SQLITE_TRANSIENT has SQLite copy the
    // bytes, so value need not outlive the call.
    if (value.isNull())
        sqlite3_bind_null(statement, parameter);
    else
        sqlite3_bind_text64(statement, parameter, value.constData(), sqlite3_uint64(value.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
}

void bindSortText(sqlite3_stmt *statement, int parameter, const QByteArray &utf8)
{
    // Binds what ifnull(sort column, field) would hold for this text, so a search key compares
    // with the index's first part as the stored rows do. A null text binds NULL.
    const QByteArray sortText = utf8.isNull() ? QByteArray() : valueFor(utf8.constData(), utf8.size());
    bindValue(statement, parameter, sortText.isNull() ? utf8 : sortText);
}

void bindSortText(SqliteStatement &statement, int parameter, const QVariant &value)
{
    // Nulls and plain strings are their own sort text and are bound with their own type; anything
    // else is bound as the UTF-8 of its text form.
    if (!value.isValid() || value.isNull() ||
        (value.typeId() == QMetaType::QString && isPlain(*static_cast<const QString *>(value.constData())))) {
        statement.bind(parameter, value);
        return;
    }
    bindSortText(statement.handle(), parameter, value.toString().toUtf8());
}

// Gives an index's key parts, field by field, in order. For an index on Name (text with a sort
// column) and Age (number), not case-insensitive, the parts are ifnull(kv_sort_Name, Name) COLLATE
// NOCASE, then Name as BINARY, then Age. A case-insensitive index drops the BINARY Name, so texts
// equal apart from case share one key. A field unknown to the schema becomes a plain value part.
QList<KeyPart> keyParts(const IndexDef &index, const QList<FieldDef> &fields, const QStringList &sortFields)
{
    QList<KeyPart> parts;
    for (const QString &name : index.fields) {
        const int i = fieldIndex(fields, name);
        const QString field = i >= 0 ? fields[i].name : name.trimmed();
        if (i < 0 || !isTextType(fields[i].type)) {
            parts.append({KeyPart::Kind::Value, i, quoted(field), SortKey::Collation::Binary});
        } else if (index.collated || !hasSortColumn(sortFields, field)) {
            parts.append(
                index.caseInsensitive
                    ? KeyPart{KeyPart::Kind::Collated, i, quoted(field) + QStringLiteral(" COLLATE KVNOCASE"),
                              SortKey::Collation::Fold}
                    : KeyPart{KeyPart::Kind::Collated, i, quoted(field) + QStringLiteral(" COLLATE KVSORT"),
                              SortKey::Collation::Sort});
        } else {
            parts.append({KeyPart::Kind::SortText, i, sortTextExpression(field), SortKey::Collation::Nocase});
            if (!index.caseInsensitive)
                parts.append({KeyPart::Kind::Value, i, quoted(field), SortKey::Collation::Binary});
        }
    }
    return parts;
}

QList<KeyPart> indexParts(const IndexDef &index, const QList<FieldDef> &fields, const QStringList &sortFields)
{
    QList<KeyPart> parts = keyParts(index, fields, sortFields);
    // A screen of records read along an index needs no look-up in the table when the index holds every
    // column the statement names, the sort columns of its order included; they follow the fields (and so
    // order nothing, as a sort text follows from its field). Not in a unique index: a null there would let
    // equal keys through.
    if (index.primary || index.unique)
        return parts;
    // Only the field parts are scanned, so the parts appended here are not walked again.
    // parts[p].field is valid here, because a sort-text part comes only from a known text field.
    const qsizetype fieldParts = parts.size();
    for (qsizetype p = 0; p < fieldParts; ++p) {
        if (parts[p].kind == KeyPart::Kind::SortText)
            parts.append({KeyPart::Kind::Value, parts[p].field, quoted(columnOf(fields[parts[p].field].name)),
                          SortKey::Collation::Binary});
    }
    return parts;
}

void addColumns(SqliteConnection &db, const QStringList &fields, QStringList &sortFields)
{
    QStringList added;
    for (const QString &field : fields) {
        if (hasSortColumn(sortFields, field) || hasSortColumn(added, field))
            continue;
        // Each new column starts null in every row, which is already right for plain texts; only
        // rows with a non-plain value in a new field are written next.
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(inner, quoted(columnOf(field))));
        added.append(field.trimmed());
    }
    if (added.isEmpty())
        return;
    QStringList unplain;
    for (const QString &field : std::as_const(added))
        unplain.append(QStringLiteral("NOT ") + plainSql(quoted(field)));
    // The condition picks exactly the rows that need a text, so nothing is compared. sortFields
    // gains the new fields only after they are written.
    writeSortTexts(db, added, Rows::Meeting, unplain.join(QStringLiteral(" OR ")), false);
    sortFields += added;
}

QList<FilePart> indexStatements(const IndexDef &index, const QList<FieldDef> &fields,
                                const QStringList &sortFields)
{
    QStringList columns;
    for (const KeyPart &part : indexParts(index, fields, sortFields))
        columns.append(part.expression);
    const bool unique = index.primary || index.unique;
    const QString sqlName = sqlNameOf(index);
    QList<FilePart> statements{
        {sqlName, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(sqlName), inner,
                           columns.join(QStringLiteral(", ")))}};
    // SQLite lets any number of nulls through a unique index. This partial index maps every null
    // key to '', so a second record with a null key is refused.
    if (unique && index.fields.size() == 1) {
        const int i = fieldIndex(fields, index.fields.first());
        const QString column = quoted(i >= 0 ? fields[i].name : index.fields.first().trimmed());
        const QString blank = tableSchema::blankKeyPrefix + sqlName;
        // Kept when the index alone is made anew (upgrade).
        statements.append(
            {blank,
             QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (ifnull(%3, '')) WHERE %3 IS NULL")
                 .arg(quoted(blank), inner, column)});
    }
    return statements;
}

void createIndex(SqliteConnection &db, const IndexDef &index, const QList<FieldDef> &fields,
                 const QStringList &sortFields)
{
    for (const FilePart &statement : indexStatements(index, fields, sortFields))
        db.exec(statement.sql);
}

// Tells whether each index exists under its name, case aside, with exactly the given statement.
// The first one missing or different gives false, and an empty list gives true.
bool holdsAsMade(SqliteConnection &db, const QList<FilePart> &indexes)
{
    SqliteStatement stored(
        db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"));
    for (const FilePart &index : indexes) {
        // SQLite keeps the statement as it was given, without the words that only ask whether to make it.
        QString made = index.sql;
        made.replace(QLatin1String("INDEX IF NOT EXISTS "), QLatin1String("INDEX "));
        stored.rewind();
        stored.bind(1, index.name);
        if (!stored.step() || stored.column(0).toString() != made)
            return false;
    }
    return true;
}

void dropIndex(SqliteConnection &db, const IndexDef &index)
{
    const QString sqlName = sqlNameOf(index);
    // The null-key index goes too; IF EXISTS lets either of the two be absent.
    db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(sqlName)));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(tableSchema::blankKeyPrefix + sqlName)));
}

// The index's known text fields in the schema's spelling and the index's order; upgrade gives
// these sort columns.
QStringList textFieldsOf(const IndexDef &index, const QList<FieldDef> &fields)
{
    QStringList texts;
    for (const QString &name : index.fields) {
        const int i = fieldIndex(fields, name);
        if (i >= 0 && isTextType(fields[i].type))
            texts.append(fields[i].name);
    }
    return texts;
}

void writeCompanions(SqliteConnection &db, const QList<FieldDef> &fields, const QStringList &sortFields,
                     const QList<IndexDef> &indexes)
{
    {
        // Every trigger on records whose name starts with kv_ is dropped first; the underscore is
        // escaped because LIKE would otherwise match any character there. The triggers are then
        // made anew from the current fields and indexes.
        QStringList triggers;
        SqliteStatement list(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger' AND "
                                                "tbl_name='records' AND name LIKE 'kv\\_%' ESCAPE '\\'"));
        while (list.step())
            triggers.append(list.column(0).toString());
        for (const QString &trigger : std::as_const(triggers))
            db.exec(QStringLiteral("DROP TRIGGER %1").arg(quoted(trigger)));
    }
    if (sortFields.isEmpty())
        return;
    // The marked table has to exist before the triggers that insert into it are made.
    db.exec(markedTableSql());
    for (const FilePart &trigger : companionTriggers(fields, sortFields, indexes))
        db.exec(trigger.sql);
}

CompanionCheck checkCompanions(SqliteConnection &db, const QList<FieldDef> &fields,
                               const QStringList &sortFields, const QList<IndexDef> &indexes)
{
    CompanionCheck check;
    QHash<QString, QString> triggers; // by their names in small letters
    bool marked = false;
    // One pass reads whatever bears the marked table's name, of any type and in any case, together
    // with the engine's triggers on records.
    SqliteStatement objects(db,
                            QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name = ? COLLATE "
                                           "NOCASE OR (type = 'trigger' AND tbl_name = 'records' AND "
                                           "name LIKE 'kv\\_%' ESCAPE '\\')"));
    objects.bind(1, tableSchema::markedTableName);
    while (objects.step()) {
        const QString type = objects.column(0).toString();
        const QString name = objects.column(1).toString();
        if (type == QLatin1String("trigger")) {
            triggers.insert(name.toLower(), objects.column(2).toString());
            continue;
        }
        // Anything under the marked table's name that is not a table of the engine's shape is
        // reported in foreign.
        marked = type == QLatin1String("table") && isOwnMarkedTable(db);
        if (!marked)
            check.foreign = name;
    }
    if (sortFields.isEmpty()) {
        check.intact = triggers.isEmpty();
        check.foreign.clear(); // nothing of the engine's goes there
        return check;
    }
    const QList<FilePart> expected = companionTriggers(fields, sortFields, indexes);
    // Intact needs the engine's marked table, exactly as many kv_ triggers as expected, and each
    // expected trigger stored with the same statement; the count catches an extra trigger.
    check.intact = marked && triggers.size() == expected.size();
    check.sortTextsInDoubt = !marked;
    for (const FilePart &trigger : expected) {
        if (triggers.value(trigger.name.toLower()) == trigger.sql)
            continue;
        check.intact = false;
        // Sort texts are in doubt when the marked table is missing or not the engine's, or when
        // the insert or update sort trigger differs, since those two are what empty and list other
        // programs' rows. A differing uniqueness trigger alone does not put them in doubt.
        check.sortTextsInDoubt =
            check.sortTextsInDoubt || trigger.name == sortInsertTrigger || trigger.name == sortUpdateTrigger;
    }
    return check;
}

bool hasCollatedIndexes(const QList<IndexDef> &indexes)
{
    return std::any_of(indexes.begin(), indexes.end(), [](const IndexDef &index) { return index.collated; });
}

// Turns every collated index into one keyed by sort texts. The order matters: the remade index
// names the sort columns, so they must exist and hold their texts first, and the triggers depend
// on the cleared flags and the grown sortFields. Only the main index is dropped; its null-key
// index stays, kept by IF NOT EXISTS.
void upgrade(SqliteConnection &db, const QList<FieldDef> &fields, QStringList &sortFields,
             QList<IndexDef> &indexes)
{
    QStringList texts;
    std::vector<size_t> remade;
    for (size_t n = 0; n < size_t(indexes.size()); ++n) {
        IndexDef &index = indexes[qsizetype(n)];
        if (!index.collated)
            continue;
        db.exec(QStringLiteral("DROP INDEX %1").arg(quoted(sqlNameOf(index))));
        index.collated = false;
        remade.push_back(n);
        texts += textFieldsOf(index, fields);
    }
    // addColumns skips fields that already have a sort column, and fields that appear twice in
    // texts.
    addColumns(db, texts, sortFields);
    for (const size_t n : remade)
        createIndex(db, indexes[qsizetype(n)], fields, sortFields);
    writeCompanions(db, fields, sortFields, indexes);
}

bool anyMarked(SqliteConnection &db)
{
    // Whether any row still waits in the marked table for its sort texts.
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)")
                         .arg(quoted(tableSchema::markedTableName))) != 0;
}

void repairMarked(SqliteConnection &db, const QStringList &sortFields)
{
    // Every listed row is written whether or not it differs, and leaves the list unless a key
    // clash keeps it there.
    if (!sortFields.isEmpty())
        writeSortTexts(db, sortFields, Rows::Marked, QString(), false);
}

void rewriteAll(SqliteConnection &db, const QStringList &sortFields)
{
    // Every row is read, but only rows whose stored sort texts differ from the computed ones are
    // written.
    if (!sortFields.isEmpty())
        writeSortTexts(db, sortFields, Rows::Meeting, QString(), true);
}

} // namespace kv::sortColumns
