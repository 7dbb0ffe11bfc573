#pragma once

#include "platform/Error.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kv {

// A posted record whose primary key (or another unique index) is taken already. columns: the key's
// columns as SQLite named them, when it did.
class KeyViolation : public Error {
public:
    explicit KeyViolation(const QString &message, const QStringList &columns = {});
    const QStringList &columns() const { return m_columns; }

private:
    QStringList m_columns;
};

// The engine's own German messages, in one place so that callers and tests name them and never retype.
namespace engineMessages {
QString keyViolation(); // "Schlüsselverletzung."
// The same, naming the key the record takes: each field as the user sees it (its label) with its value.
QString keyTaken(const QList<QPair<QString, QString>> &labelledValues);
QString notANumber(const QString &text); // "'x' ist kein gültiger Integerwert"
QString outOfRange(qint64 value, const QString &field, qint64 min, qint64 max);
QString fieldNotFound(const QString &field); // "Feld 'x' nicht gefunden"
QString indexNotFound(const QString &index);
QString indexExists(const QString &index);
QString tableNotFound(const QString &path);
QString tableInUse(const QString &path);
QString notExclusive(const QString &path);
QString notATable(const QString &path);
QString tableDamaged(const QString &path); // a table file whose contents are broken
// Why the user's file could not be used, each naming it: reason is a German sentence (systemErrorText).
QString cannotOpen(const QString &path, const QString &reason);
QString cannotRead(const QString &path, const QString &reason);
QString cannotWrite(const QString &path, const QString &reason);
QString cannotCreate(const QString &path, const QString &reason);
QString diskFull(const QString &path);
QString writeProtected(const QString &path); // a table opened for reading only (read-only media)
QString duplicateKey(const QString &index, const QString &value, const QString &path);
// The parts of a table file that keep other programs' records in their places (its triggers and the table
// kv_marked) cannot be made anew: an object of that name that is not the engine's, or why it failed.
QString foreignPart(const QString &path, const QString &name);
QString partsNotMended(const QString &path, const QString &reason);
QString notActive();
QString alreadyActive();
QString notEditing();
QString readOnly();
QString emptyDataSet();
QString recordNotFound();
QString noPrimaryIndex();
QString missingParameter(const QString &name);
QString noResultSet();
QString oneStatementOnly();
QString queryStillRunning();                   // a query asked to start anew while its statement still runs
QString onlyReading(const QString &tableFile); // a confined statement that would do more than read it
QString onlyReadingFolder(const QString &folder); // the same for the table files of a folder
QString sqlError(const QString &engineText);      // a mistake in an SQL statement the user wrote
} // namespace engineMessages

} // namespace kv
