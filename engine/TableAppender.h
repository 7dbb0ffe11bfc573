#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <vector>

struct sqlite3_stmt;

namespace kv {

class Table;
struct FieldDef;

// Appends records to an open table in bulk, past the data set's record buffer, cursor, events and change
// reports: the path for long runs of new records (scans, a catalogue made from another file). Each value
// meets the same field rules as a posted one (texts cut to their width, empty texts stored as null,
// numbers within their range). Records handed over are held and written together, several in one
// statement; inside a batch (Table::beginBatch) each group counts toward the batch's commits, and no group
// crosses a commit. The table's cursor stays where it was; bound controls hear of the new records when
// the appender is finished. Records still held when the appender goes without finish() are discarded, as
// closing a table discards a record being edited.
class TableAppender {
public:
    // What a record that cannot be written does: stop the run with the engine's error, or be dropped
    // (counted in droppedCount()) so the records after it are still written.
    enum class Failures { Raise, DropRecord };

    // fields: the fields each record gives values for, by name; the others stay empty.
    TableAppender(Table &table, const QStringList &fields, Failures failures = Failures::Raise);
    ~TableAppender();
    TableAppender(const TableAppender &) = delete;
    TableAppender &operator=(const TableAppender &) = delete;

    // The values of the record being made, by the place of their field in the list given. A value not
    // set is empty.
    void setText(int place, const QString &text);
    void setInteger(int place, qint64 value);
    void setValue(int place, const QVariant &value);

    // Hands the record over: it is written with its group.
    void append();
    // Writes the record now unless the table holds a record with the same values in every field given (an
    // empty value matching an empty field, texts compared exactly). True when it was written. The records
    // held are written first, so a record handed over just before is found.
    bool appendIfAbsent();
    // Writes every record held.
    void flush();
    // Writes every record held and tells the table's controls of the new records.
    void finish();

    int droppedCount() const { return m_dropped; }
    // Why the last record dropped could not be written (the engine's message); empty while none was.
    const QString &dropReason() const { return m_dropReason; }
    // Whether the last record handed over (append or appendIfAbsent) is written; false while it is held.
    bool lastRecordWritten() const { return m_lastWritten; }

private:
    struct Value {
        enum Kind : quint8 { Null, Integer, Real, Text, Blob } kind = Null;
        qint64 integer = 0;
        double real = 0;
        qsizetype offset = 0; // Text, Blob: in the bytes of the record or of the held rows
        qsizetype length = 0;
    };
    void clearRecord();
    void store(int place, const QVariant &value);
    void storeBytes(int place, Value::Kind kind, const char *data, qsizetype length);
    // Writes rows [first, first + count) of the held rows in one statement; orIgnore: a row whose key is
    // taken is skipped. Returns the rows written; a row that cannot be written ends the statement with a
    // WriteFailure, the rows before it written.
    struct WriteFailure {
        int written;
        std::exception_ptr error;
    };
    int writeRows(int first, int count, bool orIgnore = false);
    void writeHeld();
    // A record that could not be written is counted as dropped, with why.
    void drop(const std::exception_ptr &failure);
    bool present();
    // Binds a held value (a record's field among the held rows); an SQLite result code.
    int bindHeld(sqlite3_stmt *statement, int parameter, const Value &value) const;
    // The statements' texts, made when the table has not prepared them yet (Table::Statements).
    QString insertSql(int rows, bool orIgnore, bool sortTexts) const;
    QString lookUpSql(quint64 empty) const;        // empty: a bit for each field without a value
    QByteArray heldText(const Value &value) const; // a held text's bytes, where they are held
    int rowsPerGroup() const;

    Table &m_table;
    Failures m_failures;
    QList<int> m_columns; // the file's field index of each place
    QList<const FieldDef *> m_defs;
    QList<int> m_sortPlaces; // the places whose fields have a sort column, written after the fields
    // The record being made.
    std::vector<Value> m_record;
    QByteArray m_recordBytes;
    // The records held, field after field.
    std::vector<Value> m_held;
    QByteArray m_heldBytes;
    int m_heldRows = 0;
    // The table's one unique index covers exactly the fields given, with exact text comparison: a
    // record whose values are all given is absent when the index takes it.
    bool m_uniqueOnFields = false;
    int m_written = 0;
    int m_dropped = 0;
    QString m_dropReason;
    bool m_lastWritten = false;
    bool m_lastHeld = false; // the last record handed over is among the held rows
};

} // namespace kv
