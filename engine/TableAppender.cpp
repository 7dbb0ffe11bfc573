/*
 * Writes records into an open Table with multi-row INSERT statements instead of the cursor. The
 * caller fills one record through the setters, which keep numbers in place and texts and bytes as
 * slices of a record buffer. append moves the record into the held rows and writes them once a
 * group is full. flush and finish write what is left, and finish reports the change to the data
 * set. appendIfAbsent writes a single record only when no equal one is stored. A failing row is
 * either raised or dropped and counted with its reason, and the statements are cached in the
 * table's Statements under the field places and the statement's shape.
 */
#include "engine/TableAppender.h"

#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/FieldRules.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "engine/TableSchema.h"
#include "engine/TableStatements.h"

#include <QStringEncoder>
#include <algorithm>
#include <sqlite3.h>

namespace kv {

using tableSchema::inner;
using tableSchema::isTextType;
using tableSchema::quoted;

namespace {

// Rows written by one statement: enough to spread a statement's own cost thin, few enough to keep its
// parameters well below SQLite's limit for any table of the engine.
constexpr int groupRows = 64;

} // namespace

// Needs the table active, writable and browsing. Names are trimmed and resolved through the data
// set, so its ranges and labels apply. m_uniqueOnFields is set only when the file has exactly one
// primary or unique index, that index is not case-insensitive, it has as many fields as given, and
// each of its fields is among them. INSERT OR IGNORE can then stand for the look-up in
// appendIfAbsent.
TableAppender::TableAppender(Table &table, const QStringList &fields, Failures failures)
    : m_table(table), m_failures(failures)
{
    m_table.requireActive();
    m_table.requireWritable();
    m_table.checkBrowseMode();
    // The fields' rules as the data set applies them: the program's ranges and labels included.
    for (const QString &name : fields) {
        const Field &field = m_table.fieldByName(name.trimmed());
        m_columns.append(field.index());
        m_defs.append(&field.def());
    }
    m_record.resize(size_t(m_columns.size()));
    for (int place = 0; place < m_columns.size(); ++place) {
        if (m_table.hasSortColumn(m_columns[place]))
            m_sortPlaces.append(place);
    }
    const auto isUnique = [](const IndexDef &index) { return index.primary || index.unique; };
    const auto uniques = std::count_if(m_table.m_indexes.begin(), m_table.m_indexes.end(), isUnique);
    const auto unique = std::find_if(m_table.m_indexes.begin(), m_table.m_indexes.end(), isUnique);
    // unique is dereferenced only when uniques is 1, so find_if found that index.
    if (uniques == 1 && !unique->caseInsensitive && unique->fields.size() == fields.size()) {
        m_uniqueOnFields =
            std::all_of(unique->fields.begin(), unique->fields.end(), [&](const QString &field) {
                return m_columns.contains(m_table.fileFieldIndex(field));
            });
    }
}

TableAppender::~TableAppender() = default;

void TableAppender::clearRecord()
{
    // Every place goes back to null and the byte buffer is emptied, ready for the next record.
    std::fill(m_record.begin(), m_record.end(), Value{});
    m_recordBytes.clear();
}

// The place keeps an offset rather than a pointer, so a later append that moves the buffer leaves
// earlier values valid.
void TableAppender::storeBytes(int place, Value::Kind kind, const char *data, qsizetype length)
{
    Value &value = m_record[size_t(place)];
    value.kind = kind;
    value.offset = m_recordBytes.size();
    value.length = length;
    m_recordBytes.append(data, length);
}

// A field that is not a text type goes through setValue and the field rules. An empty text is
// stored as null, which lookUpSql matches by treating null and '' alike. Only FieldType::Text is
// cut to its width.
void TableAppender::setText(int place, const QString &text)
{
    const FieldDef &def = *m_defs[place];
    if (!isTextType(def.type)) {
        setValue(place, text);
        return;
    }
    if (text.isEmpty()) {
        m_record[size_t(place)] = Value{};
        return;
    }
    const QString &kept =
        def.type == FieldType::Text && text.size() > def.size ? FieldRules::cutToWidth(text, def.size) : text;
    // Converted straight behind the record's other texts.
    Value &value = m_record[size_t(place)];
    value.kind = Value::Text;
    value.offset = m_recordBytes.size();
    // Room for three bytes per UTF-16 unit covers any UTF-8 result (a surrogate pair of two units
    // needs four), so the encoder never writes past the end. Afterwards the buffer is cut to the
    // bytes written: "Äb" reserves 6 and keeps 3.
    m_recordBytes.resize(value.offset + kept.size() * 3);
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    char *end = toUtf8.appendToBuffer(m_recordBytes.data() + value.offset, kept);
    value.length = end - (m_recordBytes.constData() + value.offset);
    m_recordBytes.resize(value.offset + value.length);
}

// Only SmallInt and Integer take this direct path with its range check; any other kind goes
// through the field rules.
void TableAppender::setInteger(int place, qint64 number)
{
    const FieldDef &def = *m_defs[place];
    if (def.type != FieldType::SmallInt && def.type != FieldType::Integer) {
        setValue(place, number);
        return;
    }
    FieldRules::requireInRange(def, number);
    m_record[size_t(place)] = Value{Value::Integer, number};
}

void TableAppender::setValue(int place, const QVariant &value)
{
    store(place, FieldRules::apply(*m_defs[place], value));
}

// Invalid or null becomes Null; integral kinds, Bool included, become Integer; Double and Float
// become Real; QByteArray becomes Blob; anything else is stored as its string in UTF-8.
void TableAppender::store(int place, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        m_record[size_t(place)] = Value{};
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        m_record[size_t(place)] = Value{Value::Integer, value.toLongLong()};
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        m_record[size_t(place)] = Value{Value::Real, 0, value.toDouble()};
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        storeBytes(place, Value::Blob, bytes.constData(), bytes.size());
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        storeBytes(place, Value::Text, text.constData(), text.size());
    }
    }
}

// The record's bytes go after the held bytes and its offsets move by base, so all held rows share
// one buffer. m_held is flat: with two fields, the second row sits at places 2 and 3.
// m_lastWritten stays false until writeHeld writes this row's group.
void TableAppender::append()
{
    const qsizetype base = m_heldBytes.size();
    m_heldBytes.append(m_recordBytes);
    for (Value value : m_record) {
        value.offset += base;
        m_held.push_back(value);
    }
    ++m_heldRows;
    clearRecord();
    m_lastHeld = true;
    m_lastWritten = false;
    if (m_heldRows >= rowsPerGroup())
        writeHeld();
}

// A statement never crosses the table's next batch commit. With 10 rows until the commit, groups
// hold 10 rows; outside a batch (INT_MAX) they hold 64.
int TableAppender::rowsPerGroup() const
{
    return std::clamp(m_table.rowsUntilCommit(), 1, groupRows);
}

// Held rows are written first so that the look-up sees them. The record is then swapped in as held
// row 0 for present, writeRows and bindHeld. Restore swaps back and clears the record on any exit,
// exceptions included.
bool TableAppender::appendIfAbsent()
{
    writeHeld();
    m_lastWritten = false;
    // The record stands as the one held row while it is looked up and written.
    std::swap(m_held, m_record);
    std::swap(m_heldBytes, m_recordBytes);
    struct Restore {
        TableAppender &appender;
        ~Restore()
        {
            std::swap(appender.m_held, appender.m_record);
            std::swap(appender.m_heldBytes, appender.m_recordBytes);
            appender.clearRecord();
        }
    } restore{*this};
    // A null place rules out the OR IGNORE path: SQLite's unique indexes take nulls as distinct,
    // so a duplicate would not be ignored.
    const bool complete = std::none_of(m_held.begin(), m_held.end(),
                                       [](const Value &value) { return value.kind == Value::Null; });
    try {
        // Looked up and written in one step: rows other programs listed are found by their keys.
        m_table.writeStep([&] {
            if (m_uniqueOnFields && complete)
                m_lastWritten = writeRows(0, 1, true) == 1;
            else
                m_lastWritten = !present() && writeRows(0, 1) == 1;
        });
    } catch (const WriteFailure &failure) {
        if (m_failures == Failures::Raise)
            std::rethrow_exception(failure.error);
        drop(failure.error);
    } catch (const Error &) {
        if (m_failures == Failures::Raise)
            throw;
        drop(std::current_exception());
    }
    return m_lastWritten;
}

// Rethrowing the stored exception reaches its message. The reason kept is that of the latest drop.
void TableAppender::drop(const std::exception_ptr &failure)
{
    ++m_dropped;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        m_dropReason = messageOf(error);
    }
}

// Bit i of empty marks a null place i, and each mask has its own cached look-up, since nulls
// change the conditions. Parameters follow the non-null places in order. A text place with a sort
// column binds its sort text before the text, matching exactTextCondition's two parameters.
// Example: A (text with sort column) set and B null gives mask 0b10 and parameters sort(A), A.
bool TableAppender::present()
{
    quint64 empty = 0;
    for (size_t i = 0; i < m_held.size(); ++i) {
        if (m_held[i].kind == Value::Null)
            empty |= quint64(1) << i;
    }
    Table::Statements &statements = *m_table.m_statements;
    std::shared_ptr<SqliteStatement> &slot = statements.appending[m_columns].lookUp[empty];
    return statements.use(slot, slot ? QString() : lookUpSql(empty), [&](SqliteStatement &s) {
        int bound = 0;
        for (int place = 0; place < int(m_held.size()); ++place) {
            const Value &value = m_held[size_t(place)];
            if (value.kind == Value::Null)
                continue;
            if (value.kind == Value::Text && m_sortPlaces.contains(place))
                sortColumns::bindSortText(s.handle(), ++bound, heldText(value));
            bindHeld(s.handle(), ++bound, value);
        }
        return s.step();
    });
}

// A null text place matches NULL or '', since setText stores an empty text as null; other kinds
// match only NULL.
QString TableAppender::lookUpSql(quint64 empty) const
{
    QStringList conditions;
    for (int i = 0; i < m_columns.size(); ++i) {
        const FieldDef &def = *m_defs[i];
        const QString column = quoted(def.name);
        if (empty & (quint64(1) << i))
            conditions.append(isTextType(def.type) ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column)
                                                   : column + QStringLiteral(" IS NULL"));
        else
            conditions.append(isTextType(def.type) ? m_table.exactTextCondition(m_columns[i])
                                                   : column + QStringLiteral(" = ?"));
    }
    return QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
        .arg(inner, conditions.join(QStringLiteral(" AND ")));
}

// Returns SQLite's result code; writeRows fails the connection on anything but SQLITE_OK.
int TableAppender::bindHeld(sqlite3_stmt *statement, int parameter, const Value &value) const
{
    // Texts and bytes are read where they are held, until the held rows are released.
    const char *bytes = m_heldBytes.constData() + value.offset;
    switch (value.kind) {
    case Value::Null:
        return sqlite3_bind_null(statement, parameter);
    case Value::Integer:
        return sqlite3_bind_int64(statement, parameter, value.integer);
    case Value::Real:
        return sqlite3_bind_double(statement, parameter, value.real);
    case Value::Text:
        return sqlite3_bind_text64(statement, parameter, bytes, sqlite3_uint64(value.length), SQLITE_STATIC,
                                   SQLITE_UTF8);
    case Value::Blob:
        return sqlite3_bind_blob64(statement, parameter, bytes, sqlite3_uint64(value.length), SQLITE_STATIC);
    }
    return SQLITE_OK;
}

// A view of the held bytes without copying, valid only while m_heldBytes is unchanged.
QByteArray TableAppender::heldText(const Value &value) const
{
    return QByteArray::fromRawData(m_heldBytes.constData() + value.offset, value.length);
}

// The columns are the fields in their places, then one sort column for each sort place, and the
// placeholder row repeats once per record. Example: two fields, one of them sorted, and three rows
// give "(?,?,?)" three times, nine parameters.
QString TableAppender::insertSql(int rows, bool orIgnore, bool sortTexts) const
{
    QStringList columns;
    for (const FieldDef *def : m_defs)
        columns.append(quoted(def->name));
    if (sortTexts) {
        for (const int place : m_sortPlaces)
            columns.append(quoted(sortColumns::columnOf(m_defs[place]->name)));
    }
    const QString row =
        u'(' + QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(u',') + u')';
    // A failing row ends the statement and keeps the rows before it (OR FAIL): SQLite then needs no
    // statement journal, which would copy every page the statement touches.
    return QStringLiteral("INSERT %1 INTO %2 (%3) VALUES %4")
        .arg(orIgnore ? QStringLiteral("OR IGNORE") : QStringLiteral("OR FAIL"), inner, columns.join(u','),
             QStringList(QList<QString>(rows, row)).join(u','));
}

// valueFor yields a null array for a text that needs no sort text. The cached statement is chosen
// by row count, OR IGNORE and whether any sort text exists, so the binding order here has to match
// insertSql's column order.
int TableAppender::writeRows(int first, int count, bool orIgnore)
{
    const int fields = int(m_columns.size());
    // The rows' sort texts; a group of texts that need none (plain ASCII) is written without the sort
    // columns, which then stay null.
    std::vector<QByteArray> sortTexts;
    bool anySortText = false;
    if (!m_sortPlaces.isEmpty()) {
        sortTexts.reserve(size_t(count) * size_t(m_sortPlaces.size()));
        for (int row = first; row < first + count; ++row) {
            for (const int place : m_sortPlaces) {
                const Value &value = m_held[size_t(row) * size_t(fields) + size_t(place)];
                sortTexts.push_back(
                    value.kind == Value::Text
                        ? sortColumns::valueFor(m_heldBytes.constData() + value.offset, value.length)
                        : QByteArray());
                anySortText = anySortText || !sortTexts.back().isNull();
            }
        }
    }
    Table::Statements &statements = *m_table.m_statements;
    std::shared_ptr<SqliteStatement> &slot =
        statements.appending[m_columns].insert[{count, orIgnore, anySortText}];
    int written = 0;
    m_table.writeStep([&] {
        written = statements.use(
            slot, slot ? QString() : insertSql(count, orIgnore, anySortText), [&](SqliteStatement &s) {
                sqlite3_stmt *statement = s.handle();
                int parameter = 0;
                size_t sortText = 0;
                for (int row = first; row < first + count; ++row) {
                    const Value *values = &m_held[size_t(row) * size_t(fields)];
                    for (int place = 0; place < fields; ++place) {
                        if (bindHeld(statement, ++parameter, values[place]) != SQLITE_OK)
                            s.connection().fail();
                    }
                    if (!anySortText)
                        continue;
                    for (qsizetype k = 0; k < m_sortPlaces.size(); ++k)
                        sortColumns::bindValue(statement, ++parameter, sortTexts[sortText++]);
                }
                try {
                    s.step();
                } catch (const Error &) {
                    // The rows before the failing one are written.
                    const int before = s.connection().changes();
                    m_written += before;
                    m_table.noteAppended(before);
                    throw WriteFailure{before, std::current_exception()};
                }
                // With OR IGNORE, changes() leaves out ignored duplicates, so 0 means the key was
                // already stored.
                return orIgnore ? s.connection().changes() : count;
            });
    });
    // Counts toward finish's report, and the table reads its places again and counts the rows
    // toward the batch.
    m_written += written;
    m_table.noteAppended(written);
    return written;
}

// The counters are reset before writing and Release clears the buffers on any exit, so a raised
// failure leaves nothing held. Example: in Drop mode, if row 10 of 64 fails, rows 0 to 9 are
// written, row 10 is dropped, and the loop goes on from 11. m_lastWritten ends false only if the
// last row itself failed.
void TableAppender::writeHeld()
{
    if (m_heldRows == 0)
        return;
    const int rows = std::exchange(m_heldRows, 0);
    const bool lastHeld = std::exchange(m_lastHeld, false);
    struct Release {
        TableAppender &appender;
        ~Release()
        {
            appender.m_held.clear();
            appender.m_heldBytes.clear();
        }
    } release{*this};
    for (int first = 0; first < rows;) {
        try {
            writeRows(first, rows - first);
            m_lastWritten = lastHeld;
            return;
        } catch (const WriteFailure &failure) {
            m_lastWritten = false;
            if (m_failures == Failures::Raise)
                std::rethrow_exception(failure.error);
            // The row that failed is dropped; the ones after it are written still.
            drop(failure.error);
            first += failure.written + 1;
        }
    }
}

void TableAppender::flush()
{
    writeHeld();
}

// The table is told of a change only when this appender wrote at least one row over its lifetime.
void TableAppender::finish()
{
    writeHeld();
    if (m_written > 0)
        m_table.reportDataSetChanged();
}

} // namespace kv
