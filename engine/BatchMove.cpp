/*
 * Copies every record of the source data set into the destination table through two SQLite
 * statements, an INSERT and an UPDATE by rowid, each prepared once from the field pairs. execute
 * opens whichever side was closed and closes it again when the copy succeeds. It pairs target
 * columns with source fields and, in AppendUpdate mode, looks each record's primary key up with a
 * SELECT prepared once for each pattern of empty key fields. Values pass through FieldRules before
 * binding, and sort columns are bound after the plain ones. Rows are committed in groups of
 * m_rowsPerCommit unless the table is already inside a batch.
 */
#include "engine/BatchMove.h"

#include "engine/EngineError.h"
#include "engine/FieldRules.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"

#include <map>
#include <memory>

namespace kv {

namespace {

// Makes an SQL identifier by doubling each double quote and wrapping the whole in double quotes,
// so a field named a"b becomes "a""b" and cannot end the identifier early.
QString quoted(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace

int BatchMove::execute()
{
    if (!m_source || !m_destination)
        throw Error(engineMessages::notActive());
    // Reset on entry so a second run counts only its own records; the same number is returned at
    // the end.
    m_moved = 0;
    // Remembered so that only a side this call opened is closed afterwards; a side the caller
    // already had open stays open.
    const bool openedSource = !m_source->active();
    const bool openedDestination = !m_destination->active();
    m_source->open();
    m_destination->open();
    Table &target = *m_destination;
    // The target is written directly, past the data set's own check.
    if (!target.canModify()) {
        // Undoes this call's own opens before refusing, leaving both sides as they were found.
        if (openedSource)
            m_source->close();
        if (openedDestination)
            target.close();
        throw Error(engineMessages::writeProtected(target.filePath()));
    }

    // Pairs of (target column, source field).
    QList<QPair<int, int>> pairs;
    // Without mappings, columns pair by position up to the shorter field list: a source of 5
    // fields and a target of 3 gives the pairs (0,0), (1,1) and (2,2).
    if (m_mappings.isEmpty()) {
        for (int i = 0; i < std::min<int>(m_source->fieldCount(), int(target.m_fileDefs.size())); ++i)
            pairs.append({i, i});
    } else {
        for (const QString &mapping : std::as_const(m_mappings)) {
            // A mapping "Name = Cust" gives target Name and source Cust; a mapping without '='
            // uses the same trimmed name on both sides. An unknown target raises fieldNotFound,
            // and an unknown source raises whatever fieldByName throws.
            const QString targetName = mapping.section(u'=', 0, 0).trimmed();
            const QString sourceName =
                mapping.contains(u'=') ? mapping.section(u'=', 1).trimmed() : targetName;
            const int column = target.fileFieldIndex(targetName);
            if (column < 0)
                throw Error(engineMessages::fieldNotFound(targetName));
            pairs.append({column, m_source->fieldByName(sourceName).index()});
        }
    }
    QList<int> keyColumns;
    // Collects the target columns of every primary index, in index field order; AppendUpdate on a
    // table without a primary index is refused before any statement is prepared.
    if (m_mode == Mode::AppendUpdate) {
        for (const IndexDef &index : std::as_const(target.m_indexes)) {
            if (!index.primary)
                continue;
            for (const QString &field : index.fields)
                keyColumns.append(target.fileFieldIndex(field));
        }
        if (keyColumns.isEmpty())
            throw Error(engineMessages::noPrimaryIndex());
    }

    QStringList columns;
    QStringList marks;
    QStringList assignments;
    // The three lists stay parallel: the n-th column, placeholder and assignment belong to
    // pairs[n], which is also the order in which values is bound for each record.
    for (const auto &pair : std::as_const(pairs)) {
        columns.append(quoted(target.m_fileDefs[pair.first].name));
        marks.append(QStringLiteral("?"));
        assignments.append(quoted(target.m_fileDefs[pair.first].name) + QStringLiteral("=?"));
    }
    // The sort columns of the fields written, after them.
    QList<int> sorted;
    // sorted holds positions in pairs, not target columns, so values[sorted[k]] is the value whose
    // sort text fills the k-th extra placeholder.
    for (int i = 0; i < pairs.size(); ++i) {
        if (!target.hasSortColumn(pairs[i].first))
            continue;
        sorted.append(i);
        const QString column = quoted(sortColumns::columnOf(target.m_fileDefs[pairs[i].first].name));
        columns.append(column);
        marks.append(QStringLiteral("?"));
        assignments.append(column + QStringLiteral("=?"));
    }
    SqliteConnection &db = *target.m_db;
    // Both statements are prepared before the loop; each record only resets and rebinds them.
    SqliteStatement insert(
        db,
        QStringLiteral("INSERT INTO \"records\" (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')));
    SqliteStatement update(
        db, QStringLiteral("UPDATE \"records\" SET %1 WHERE rowid=?").arg(assignments.join(u',')));

    // A pending edit on either side is posted or cancelled first, so the copy reads and writes
    // stored records only.
    target.checkBrowseMode();
    m_source->checkBrowseMode();
    // When the table is already inside a batch, that caller owns the transaction, and this run
    // neither opens nor commits one.
    const bool ownTransaction = !target.inBatch();
    if (ownTransaction)
        target.beginWriteTransaction();
    // Controls are held back during the walk, and the source position is saved so the cursor can
    // return to that record afterwards.
    m_source->disableControls();
    const Bookmark position = m_source->bookmark();
    // Lives for this run only and is keyed by the WHERE text, so the prepared finders are freed
    // when execute returns or throws.
    std::map<QString, std::unique_ptr<SqliteStatement>> finders;
    int inGroup = 0;
    try {
        for (m_source->first(); !m_source->eof(); m_source->next()) {
            QVariantList values;
            // row is indexed by target column, with unmapped columns left null, so key columns can
            // be read by their column number; values keeps the pair order used for binding.
            QVariantList row(target.m_fileDefs.size());
            for (const auto &pair : std::as_const(pairs)) {
                const QVariant value =
                    FieldRules::apply(target.m_fileDefs[pair.first],
                                      m_source->fields()[size_t(pair.second)]->value(), m_keepLongTexts);
                values.append(value);
                row[pair.first] = value;
            }
            qint64 existing = -1;
            if (m_mode == Mode::AppendUpdate) {
                QStringList conditions;
                QVariantList keys;
                QList<bool> sortTexts; // for each key: compared through its sort text first
                for (int column : std::as_const(keyColumns)) {
                    const FieldDef &def = target.m_fileDefs[column];
                    // An empty key value matches only a NULL column and adds neither a placeholder
                    // nor a key, which keeps keys, sortTexts and the placeholders aligned.
                    if (FieldRules::isEmpty(row[column])) {
                        conditions.append(quoted(def.name) + QStringLiteral(" IS NULL"));
                        continue;
                    }
                    // Text and memo keys use the table's exact text condition; when such a column
                    // has a sort column, the binding below supplies its sort text before the value
                    // itself.
                    const bool text = def.type == FieldType::Text || def.type == FieldType::Memo;
                    conditions.append(text ? target.exactTextCondition(column)
                                           : quoted(def.name) + QStringLiteral(" = ?"));
                    keys.append(row[column]);
                    sortTexts.append(text && target.hasSortColumn(column));
                }
                // One statement for each pattern of empty key fields, prepared once.
                const QString where = conditions.join(QStringLiteral(" AND "));
                // With numeric keys A and B and only B empty, the WHERE text is "A" = ? AND "B" IS
                // NULL, which differs from the text with both keys filled, so each pattern gets
                // its own finder.
                std::unique_ptr<SqliteStatement> &find = finders[where];
                if (!find)
                    find = std::make_unique<SqliteStatement>(
                        db, QStringLiteral("SELECT rowid FROM \"records\" WHERE %1 LIMIT 1").arg(where));
                find->reset();
                int bound = 0;
                for (int k = 0; k < keys.size(); ++k) {
                    if (sortTexts[k])
                        sortColumns::bindSortText(*find, ++bound, keys[k]);
                    find->bind(++bound, keys[k]);
                }
                // existing is the rowid of the first match, or -1 when there is none, and it
                // chooses between UPDATE and INSERT; the second reset ends the read before the
                // write.
                existing = find->step() ? find->columnInt(0) : -1;
                find->reset();
            }
            // Placeholders are the values first (1..n), then the sort texts (n+1..n+s), then, for
            // UPDATE only, the rowid at n+s+1; with 3 values and 1 sort column, the rowid is bound
            // at 5.
            SqliteStatement &statement = existing >= 0 ? update : insert;
            statement.reset();
            statement.bindAll(values);
            for (int k = 0; k < sorted.size(); ++k)
                sortColumns::bindValue(statement.handle(), int(values.size()) + k + 1,
                                       sortColumns::valueFor(values[sorted[k]]));
            if (existing >= 0)
                statement.bind(int(values.size() + sorted.size()) + 1, existing);
            statement.step();
            statement.reset();
            ++m_moved;
            // Commits after every m_rowsPerCommit records and opens the next transaction; a
            // setting of 0 or less counts as 1, committing after each record.
            if (ownTransaction && ++inGroup >= std::max(1, m_rowsPerCommit)) {
                db.exec(QStringLiteral("COMMIT"));
                target.beginNextWriteTransaction();
                inGroup = 0;
            }
        }
        if (ownTransaction)
            db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (ownTransaction)
            db.exec(QStringLiteral("COMMIT")); // keep what was copied before the failure
        // Controls are enabled again and the target is re-read even on failure, and then the
        // exception passes on unchanged.
        m_source->enableControls();
        target.refresh();
        throw;
    }
    // The saved position is used only when that record still exists, because gotoBookmark throws
    // for a record that is gone.
    if (position.isValid() && m_source->bookmarkValid(position))
        m_source->gotoBookmark(position);
    m_source->enableControls();
    // The target is refreshed because the rows were written past its cursor.
    target.refresh();
    if (openedSource)
        m_source->close();
    if (openedDestination)
        target.close();
    return m_moved;
}

} // namespace kv
