/*
 * Reads rows through SQLite's C interface into a QStandardItemModel that a QTableView shows and
 * paints, and makes the plain SQLite copy those reads run on. plainCopy builds the copy once
 * beside the table file; a PlainGrid opens it read-only, and show and number each prepare, step
 * and finalize a statement of their own.
 */
#include "PlainGrid.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace bench {

namespace {

sqlite3_stmt *prepared(sqlite3 *db, const QString &sql, const QStringList &parameters)
{
    sqlite3_stmt *statement = nullptr;
    // Each parameter is bound as text at index i + 1, since SQLite counts parameters from 1;
    // SQLITE_TRANSIENT makes SQLite copy the temporary UTF-8 bytes.
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    for (int i = 0; i < parameters.size(); ++i)
        sqlite3_bind_text(statement, i + 1, parameters[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
    return statement;
}

} // namespace

QString plainCopy(const QString &tablePath, const QStringList &indexes)
{
    const QString path = tablePath + QStringLiteral(".plain");
    // An existing copy is returned as it is, so later runs reuse it.
    if (QFile::exists(path))
        return path;
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    QString script = QStringLiteral("ATTACH DATABASE '%1' AS source; BEGIN;"
                                    "CREATE TABLE records AS SELECT * FROM source.records;")
                         .arg(QString(tablePath).replace(u'\'', QStringLiteral("''")));
    for (int i = 0; i < indexes.size(); ++i)
        script += QStringLiteral("CREATE INDEX plain_%1 ON records (%2);").arg(i).arg(indexes[i]);
    script += QStringLiteral("COMMIT; DETACH DATABASE source;");
    sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

PlainGrid::PlainGrid(const QString &databasePath, QSize size)
{
    sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    m_view.setModel(&m_model);
    m_view.resize(size);
}

PlainGrid::~PlainGrid()
{
    sqlite3_close(m_db);
}

void PlainGrid::show(const QString &sql, const QStringList &parameters)
{
    sqlite3_stmt *statement = prepared(m_db, sql, parameters);
    const int columns = sqlite3_column_count(statement);
    m_model.clear();
    m_model.setColumnCount(columns);
    // At most ScreenRows (40) rows are read, even when the statement yields 100,000; a shorter
    // result fills fewer rows.
    for (int row = 0; row < ScreenRows && sqlite3_step(statement) == SQLITE_ROW; ++row) {
        QList<QStandardItem *> items;
        for (int column = 0; column < columns; ++column)
            items.append(new QStandardItem(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)))));
        m_model.appendRow(items);
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(m_view.grab());
}

qint64 PlainGrid::number(const QString &sql, const QStringList &parameters)
{
    sqlite3_stmt *statement = prepared(m_db, sql, parameters);
    // A statement with no row gives -1.
    const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

} // namespace bench
