#pragma once

// The plain reference of a step that shows rows in a grid: plain SQLite reads the rows the screen shows
// (by a statement of the caller's) and a plain QTableView of the same size shows them from a
// QStandardItemModel, painted. It works on a plain copy of the table (plainCopy): the same rows with
// plain indexes on the same columns, ordered as SQLite orders them by itself.
#include <QSize>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTableView>

struct sqlite3;

namespace bench {

// A plain SQLite file beside the table file, made once: its table "records" with the same rows, and an
// index on each list of columns (comma-separated) given.
QString plainCopy(const QString &tablePath, const QStringList &indexes);

class PlainGrid {
public:
    explicit PlainGrid(const QString &databasePath, QSize size = {800, 600});
    ~PlainGrid();
    PlainGrid(const PlainGrid &) = delete;
    PlainGrid &operator=(const PlainGrid &) = delete;

    // Runs the statement with the parameters bound in order as texts, shows up to ScreenRows rows of
    // every column and paints the grid.
    void show(const QString &sql, const QStringList &parameters = {});
    // The first column of the statement's first row as a number (a count, a position).
    qint64 number(const QString &sql, const QStringList &parameters = {});

    static constexpr int ScreenRows = 40;

private:
    sqlite3 *m_db = nullptr;
    QStandardItemModel m_model;
    QTableView m_view;
};

} // namespace bench
