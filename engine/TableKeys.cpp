// Look-ups along the table's current order: locating a record by field values, exact keys, the nearest
// key and the spellings stored for equal keys.
#include "engine/Table.h"

#include "engine/EngineError.h"
#include "engine/SortCollation.h"
#include "engine/SqliteConnection.h"
#include "engine/TableSchema.h"
#include "engine/TableStatements.h"

#include <QVarLengthArray>
#include <algorithm>

namespace kv {

using tableSchema::inner;
using tableSchema::isTextType;
using tableSchema::quoted;

bool Table::cursorLocate(const QList<int> &fields, const QVariantList &values, LocateOptions options)
{
    // The statement depends on the fields, on which values are empty and on the options: built once for
    // each such shape (scans look the same six fields up for every file).
    const int textMode = (options.caseInsensitive ? 1 : 0) | (options.partialKey ? 2 : 0);
    QVarLengthArray<char, 3 * 16> shapeBytes(fields.size() * 3);
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant &value = values[i];
        const bool empty = !value.isValid() || value.isNull();
        shapeBytes[3 * i] = char(fields[i] & 0xff);
        shapeBytes[3 * i + 1] = char(fields[i] >> 8);
        shapeBytes[3 * i + 2] = char(empty ? 'e' : '0' + textMode);
    }
    // Looked up without a copy of the shape; a new one is kept as a copy.
    const QByteArray shape = QByteArray::fromRawData(shapeBytes.constData(), shapeBytes.size());
    auto known = m_statements->locate.find(shape);
    if (known == m_statements->locate.end())
        known = m_statements->locate.insert(QByteArray(shape.constData(), shape.size()), nullptr);
    std::shared_ptr<SqliteStatement> &slot = known.value();
    QString sql;
    if (!slot) {
        QStringList conditions;
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef &def = m_fileDefs[fields[i]];
            const QString column = quoted(def.name);
            const QVariant &value = values[i];
            if (!value.isValid() || value.isNull()) {
                conditions.append(isTextType(def.type) ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column)
                                                       : QStringLiteral("%1 IS NULL").arg(column));
            } else if (!isTextType(def.type)) {
                conditions.append(column + QStringLiteral(" = ?"));
            } else if (textMode == 0) {
                // Equal under the sort order means the same text, and the index can answer it.
                conditions.append(exactTextCondition(fields[i]));
            } else {
                conditions.append(QStringLiteral("kv_match(%1, ?, %2)").arg(column).arg(textMode));
            }
        }
        sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                  .arg(inner, conditions.join(QStringLiteral(" AND ")), orderClause());
    }
    const qint64 found = m_statements->use(slot, sql, [&](SqliteStatement &s) {
        int bound = 0;
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant &value = values[i];
            if (!value.isValid() || value.isNull())
                continue;
            if (textMode == 0 && hasSortColumn(fields[i]))
                sortColumns::bindSortText(s, ++bound, value);
            s.bind(++bound, value);
        }
        return s.step() ? s.columnInt(0) : qint64(-1);
    });
    if (found < 0)
        return false;
    if (found != m_current)
        m_pos = -1;
    m_current = found;
    return true;
}

QString Table::exactTextCondition(int field) const
{
    const QString column = quoted(m_fileDefs[field].name);
    if (!hasSortColumn(field))
        return column + QStringLiteral(" COLLATE KVSORT = ?");
    // The sort text first, so that an index sorting the field finds the record.
    return QStringLiteral("ifnull(%1,%2) COLLATE NOCASE = ? AND %2 = ?")
        .arg(quoted(sortColumns::columnOf(m_fileDefs[field].name)), column);
}

bool Table::findKey(const QVariantList &values)
{
    requireActive();
    checkBrowseMode();
    const QStringList keys = indexFieldNames();
    if (keys.isEmpty())
        throw Error(engineMessages::noPrimaryIndex());
    const int n = std::min<int>(int(values.size()), int(keys.size()));
    QList<int> fields;
    QVariantList converted;
    for (int i = 0; i < n; ++i) {
        Field &field = fieldByName(keys[i]);
        fields.append(field.index());
        converted.append(field.isNumeric() ? normalizedValue(field, values[i]) : values[i]);
    }
    if (!cursorLocate(fields, converted, {}))
        return false;
    setBofEof(false, false);
    resyncAfterMove(true);
    return true;
}

void Table::findNearest(const QVariantList &values)
{
    requireActive();
    checkBrowseMode();
    const IndexDef *index = currentIndex();
    if (!index)
        throw Error(engineMessages::noPrimaryIndex());
    const QList<KeyPart> &parts = keyParts();
    QList<KeyValue> left;
    const int n = std::min<int>(int(values.size()), int(index->fields.size()));
    int p = 0; // the first part of field i
    for (int i = 0; i < n && p < parts.size(); ++i) {
        const KeyPart &part = parts[p];
        const bool paired = part.kind == KeyPart::Kind::SortText && p + 1 < parts.size() &&
                            parts[p + 1].field == part.field && parts[p + 1].kind == KeyPart::Kind::Value;
        Field &field = fieldByName(index->fields[i]);
        const QVariant value = field.isNumeric() ? normalizedValue(field, values[i]) : values[i];
        if (!value.isValid() || value.isNull() || value.toString().isEmpty())
            break; // an empty key part is the smallest: the search ends there
        const bool last = i + 1 == n;
        if (field.isNumeric() || (part.kind != KeyPart::Kind::Collated && !paired) ||
            (part.kind == KeyPart::Kind::Collated && index->caseInsensitive)) {
            left.append({part, value});
        } else {
            // Texts are compared without regard to case. The index keeps the spellings of one text
            // apart (exact order as the tie-break), so a leading field takes the spelling stored with
            // the fields before it: the one typed, else the first; the last field takes the smallest
            // spelling, so typing a prefix lands on its first record.
            const QString typed = value.toString();
            QString spelling = SortCollation::lowestOfFold(typed);
            if (!last) {
                const QString stored = storedSpelling(left, part, paired ? &parts[p + 1] : nullptr, typed);
                if (!stored.isNull())
                    spelling = stored;
            }
            if (!paired) {
                left.append({part, spelling});
            } else {
                left.append({part, last ? typed : spelling});
                if (!last)
                    left.append({parts[p + 1], spelling});
            }
        }
        p += paired ? 2 : 1;
    }
    if (left.isEmpty()) {
        first();
        return;
    }
    QStringList expressions;
    for (const KeyValue &key : std::as_const(left))
        expressions.append(key.part.expression);
    const QString placeholders = QStringList(QList<QString>(left.size(), QStringLiteral("?"))).join(u',');
    const QString condition = left.size() == 1
                                  ? expressions.front() + QStringLiteral(" >= ?")
                                  : QStringLiteral("(%1) >= (%2)").arg(expressions.join(u','), placeholders);
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                            .arg(inner, condition, orderClause());
    const qint64 found = m_statements->use(sql, [&](SqliteStatement &s) {
        for (int k = 0; k < left.size(); ++k)
            bindKeyValue(s, k + 1, left[k].part, left[k].value);
        return s.step() ? s.columnInt(0) : qint64(-1);
    });
    if (found < 0) { // past every key: the last record
        const bool has = cursorLast();
        setBofEof(!has, true);
        resyncAfterMove(has);
        return;
    }
    if (found != m_current)
        m_pos = -1;
    m_current = found;
    setBofEof(false, false);
    resyncAfterMove(true);
}

QString Table::storedSpelling(const QList<KeyValue> &equal, const KeyPart &part, const KeyPart *exact,
                              const QString &typed)
{
    QStringList conditions;
    for (const KeyValue &key : equal)
        conditions.append(key.part.expression + QStringLiteral(" = ?"));
    const QString column = quoted(m_fileDefs[part.field].name);
    // The first spelling among the records equal on the parts before whose part compares so with value.
    const auto firstFrom = [&](const QStringList &tests, const QList<KeyValue> &values) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                .arg(column, inner, (conditions + tests).join(QStringLiteral(" AND ")),
                                     exact ? part.expression + u',' + exact->expression : part.expression);
        return m_statements->use(sql, [&](SqliteStatement &s) {
            int bound = 0;
            for (const KeyValue &key : equal + values)
                bindKeyValue(s, ++bound, key.part, key.value);
            return s.step() ? s.column(0).toString() : QString();
        });
    };
    if (exact) {
        // The sort text finds the spellings of the text; the field itself the one typed.
        if (!firstFrom({part.expression + QStringLiteral(" = ?"), exact->expression + QStringLiteral(" = ?")},
                       {{part, typed}, {*exact, typed}})
                 .isNull())
            return typed;
        return firstFrom({part.expression + QStringLiteral(" = ?")}, {{part, typed}});
    }
    if (!firstFrom({part.expression + QStringLiteral(" = ?")}, {{part, typed}}).isNull())
        return typed;
    const QString first =
        firstFrom({part.expression + QStringLiteral(" >= ?")}, {{part, SortCollation::lowestOfFold(typed)}});
    if (!first.isNull() && SortCollation::compareFolded(first.toUtf8(), typed.toUtf8()) == 0)
        return first;
    return {};
}

} // namespace kv
