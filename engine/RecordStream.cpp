/*
 * Implements two ways of reading records in order. WindowStream asks the DataSet for 256 places at
 * a time and picks the requested fields out of each row. StatementStream steps a SQLite statement
 * and may enlarge its connection's page cache until it is destroyed. The base nextTexts turns the
 * values from next into texts. StatementStream replaces nextTexts to read SQLite's column types
 * directly and decode into the caller's existing strings, so no QVariant is built for each field.
 */
#include "engine/RecordStream.h"

#include "engine/DataSet.h"
#include "engine/SqliteConnection.h"

#include <QLocale>
#include <QStringDecoder>
#include <charconv>
#include <sqlite3.h>

namespace kv {

namespace {

// A missing or null value gives the empty text, bytes are read as UTF-8, and anything else uses
// QVariant's own conversion to text.
QString textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

// UTF-8 decoded into a string's own memory, which grows only when the text is longer than it ever was.
void decodeInto(QString &text, QByteArrayView utf8)
{
    // A UTF-8 text never needs more UTF-16 units than it has bytes, so this size is enough for the
    // decoder; the string is then cut to what was actually written.
    text.resize(utf8.size());
    QStringDecoder toUtf16(QStringDecoder::Utf8);
    const QChar *end = toUtf16.appendToBuffer(text.data(), utf8);
    text.resize(end - text.constData());
}

class WindowStream : public RecordStream {
public:
    WindowStream(DataSet &data, const QList<int> &fields) : m_data(data), m_fields(fields) {}
    bool next(QVariantList &values) override
    {
        constexpr int windowRows = 256;
        // The first call finds the window empty, so m_first stays 0 and places 0 to 255 are read;
        // after a full window m_first becomes 256. A window that comes back empty ends the stream.
        if (m_at >= m_window.size()) {
            m_first += int(m_window.size());
            m_window = m_data.recordsAt(m_first, windowRows);
            m_at = 0;
            if (m_window.isEmpty())
                return false;
        }
        const QVariantList &row = m_window[m_at++];
        values.clear();
        // QList::value gives an invalid QVariant for a field beyond the row's length.
        for (const int field : m_fields)
            values.append(row.value(field));
        return true;
    }

private:
    DataSet &m_data;
    QList<int> m_fields;
    QList<QVariantList> m_window;
    qsizetype m_at = 0;
    int m_first = 0;
};

class StatementStream : public RecordStream {
public:
    StatementStream(std::unique_ptr<SqliteStatement> statement, int cacheKiB)
        : m_statement(std::move(statement))
    {
        SqliteConnection &db = m_statement->connection();
        // A negative size is in KiB, a positive one in pages: kept as it was given.
        m_cacheBefore = db.scalar(QStringLiteral("PRAGMA cache_size"));
        if (cacheKiB > 0)
            db.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKiB));
    }
    ~StatementStream() override
    {
        // The statement is released before the cache size is put back on its connection.
        m_statement.reset();
        try {
            // The connection's own statement cannot fail here but for a closed file; nothing to do then.
            m_db.exec(QStringLiteral("PRAGMA cache_size=%1").arg(m_cacheBefore));
        } catch (...) {
        }
    }
    bool next(QVariantList &values) override
    {
        if (!m_statement->step())
            return false;
        values.clear();
        for (int i = 0; i < m_statement->columnCount(); ++i)
            values.append(m_statement->column(i));
        return true;
    }
    bool nextTexts(QList<QString> &texts) override
    {
        if (!m_statement->step())
            return false;
        sqlite3_stmt *row = m_statement->handle();
        const int columns = m_statement->columnCount();
        // Strings already in the list are kept, so decodeInto can reuse their memory.
        texts.resize(columns);
        for (int i = 0; i < columns; ++i) {
            QString &text = texts[i];
            switch (sqlite3_column_type(row, i)) {
            case SQLITE_NULL:
                text.resize(0);
                break;
            case SQLITE_INTEGER: {
                // Room for any qint64 in decimal, sign included, which takes at most 20
                // characters.
                char digits[24];
                const char *end =
                    std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(row, i)).ptr;
                decodeInto(text, QByteArrayView(digits, end - digits));
                break;
            }
            case SQLITE_FLOAT:
                // FloatingPointShortest gives the fewest digits that read back to the same double,
                // so 0.1 is written rather than 0.10000000000000001.
                text = QString::number(sqlite3_column_double(row, i), 'g', QLocale::FloatingPointShortest);
                break;
            default: {
                // Text, and bytes read as UTF-8: SQLite hands both as they are stored.
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(row, i));
                decodeInto(text, QByteArrayView(bytes, sqlite3_column_bytes(row, i)));
            }
            }
        }
        return true;
    }

private:
    std::unique_ptr<SqliteStatement> m_statement;
    // m_statement is declared first, so it is already set when this reference is bound; the
    // destructor reaches the connection through this reference after the statement is gone.
    SqliteConnection &m_db = m_statement->connection();
    qint64 m_cacheBefore = 0;
};

} // namespace

// Fallback for streams that only give values: each record is read through next and each value is
// converted by textOf.
bool RecordStream::nextTexts(QList<QString> &texts)
{
    QVariantList values;
    if (!next(values))
        return false;
    texts.resize(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        texts[i] = textOf(values[i]);
    return true;
}

std::unique_ptr<RecordStream> RecordStream::inWindows(DataSet &data, const QList<int> &fields)
{
    return std::make_unique<WindowStream>(data, fields);
}

std::unique_ptr<RecordStream> RecordStream::ofStatement(std::unique_ptr<SqliteStatement> statement,
                                                        int cacheKiB)
{
    return std::make_unique<StatementStream>(std::move(statement), cacheKiB);
}

} // namespace kv
