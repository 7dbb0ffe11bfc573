#pragma once

#include <QByteArray>
#include <QVariantList>
#include <vector>

struct sqlite3_stmt;

namespace kv {

// The rows of a query result fetched so far, kept in an unnamed temporary file (nothing is left behind,
// even after a crash) rather than in memory: a result of a million rows costs its file, and memory holds
// one buffer and the place of every 64th row. Rows are read back in runs from a place.
class ResultSpool {
public:
    // columns: the statement's columns that make a row.
    explicit ResultSpool(std::vector<int> columns);
    ~ResultSpool();
    ResultSpool(const ResultSpool &) = delete;
    ResultSpool &operator=(const ResultSpool &) = delete;

    qint64 size() const { return m_rows; }
    void append(sqlite3_stmt *statement); // the row the statement stands on
    // Up to count rows from first on (fewer at the end).
    std::vector<QVariantList> read(qint64 first, qint64 count);

private:
    void flush();

    std::vector<int> m_columns;
    int m_fd = -1;
    std::vector<char> m_buffer; // written rows not in the file yet
    qint64 m_flushed = 0;       // bytes in the file
    qint64 m_rows = 0;
    std::vector<qint64> m_marks; // where every 64th row starts
};

} // namespace kv
