/*
 * Builds a sorted list of the catalogue's names once and uses it to delete the catalogue record
 * that each result row stands for. The constructor settles the catalogue's mode, reads the names
 * and puts the result on its first row. Each deleteCurrentRow reads the row, moves the result on,
 * and narrows the candidates by name prefix. It then places the catalogue on each candidate and
 * checks all key values before deleting one. Names found gone are marked in the list, so later
 * rows skip them.
 */
#include "cataloguer/search/ResultDeletion.h"

#include "cataloguer/catalogue/Undo.h"
#include "cataloguer/search/SearchStatements.h"
#include "engine/FieldRules.h"
#include "engine/Query.h"
#include "engine/RecordStream.h"
#include "engine/SortCollation.h"
#include "engine/Table.h"
#include "platform/Error.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace kv::search {

namespace {

const QString NameField = QStringLiteral("Name");

} // namespace

QString caseFoldKey(const QString &text)
{
    // Character by character, as a comparison without regard to case folds them, so a text that begins
    // with another without regard to case has a key that begins with the other's key.
    QString key(text.size(), Qt::Uninitialized);
    QChar *out = key.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        // A valid surrogate pair is folded as one code point; a lone surrogate goes through the
        // else branch unchanged.
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[i + 1]));
            if (QChar::requiresSurrogates(folded)) {
                *out++ = QChar(QChar::highSurrogate(folded));
                *out++ = QChar(QChar::lowSurrogate(folded));
            } else {
                *out++ = QChar(char16_t(folded));
            }
            ++i;
        } else {
            *out++ = c.toCaseFolded();
        }
    }
    // Each input unit gives at most one output unit, and each pair gives at most two, so the key
    // is never longer than the text; truncate trims off the unused end.
    key.truncate(out - key.constData());
    return key;
}

ResultDeletion::ResultDeletion(Table &catalogue, DataSet &result, const std::function<bool()> &whileReading)
    : m_catalogue(catalogue), m_result(result)
{
    // Done before the names are read, so a pending record is posted or dropped first and does not
    // leave out or add a name.
    m_catalogue.checkBrowseMode();
    if (!readNames(whileReading))
        return;
    m_result.first();
    // If the reading was stopped, this line is never reached and m_rowsRemain stays false, so the
    // walk ends at once.
    m_rowsRemain = !m_result.eof();
}

bool ResultDeletion::readNames(const std::function<bool()> &whileReading)
{
    const QFileInfo file(m_catalogue.filePath());
    Query names;
    names.setDatabaseName(file.absolutePath());
    names.confineTo(file.absoluteFilePath());
    names.setSql(QStringLiteral("SELECT Name FROM ") + quotedTableFile(file.fileName()));
    names.open();
    const std::unique_ptr<RecordStream> records =
        names.recordsInOrder({names.fieldByName(NameField).index()});
    for (QList<QString> texts; records->nextTexts(texts);) {
        m_names.push_back({caseFoldKey(texts[0]), texts[0]});
        // whileReading is asked once every 1024 names, so for 5000 names it is called four times.
        if (whileReading && m_names.size() % 1024 == 0 && !whileReading())
            return false;
    }
    names.close();
    // Sorting by key alone would put every name with the same prefix next to each other; the name
    // then breaks ties, so equal keys keep a fixed order.
    std::sort(m_names.begin(), m_names.end(),
              [](const Name &a, const Name &b) { return a.key != b.key ? a.key < b.key : a.name < b.name; });
    return true;
}

bool ResultDeletion::rowsRemain() const
{
    return m_rowsRemain;
}

// The names still in the catalogue that begin with the row's name without regard to case; an empty
// row name reaches the empty name only.
std::vector<ResultDeletion::Name *> ResultDeletion::reachableFrom(const QString &rowName)
{
    const QString key = caseFoldKey(rowName);
    // In a sorted list, all keys that begin with key follow each other from the first key not less
    // than it. For key "abc" and keys "abc", "abcd", "abd", the walk takes the first two and stops
    // at "abd".
    auto it = std::lower_bound(m_names.begin(), m_names.end(), key,
                               [](const Name &entry, const QString &wanted) { return entry.key < wanted; });
    std::vector<Name *> reachable;
    for (; it != m_names.end() && it->key.startsWith(key); ++it) {
        // Every key begins with the empty key, so the walk stops at the first key that is not
        // empty.
        if (key.isEmpty() && !it->key.isEmpty())
            break;
        if (!it->gone)
            reachable.push_back(&*it);
    }
    return reachable;
}

// The catalogue's current record against a row's thirteen values, by the rule of a case-insensitive,
// partial-key search.
bool ResultDeletion::catalogueRecordMatches(const QVariantList &row) const
{
    const QStringList &fields = kv::undo::keyFields();
    for (int i = 0; i < fields.size(); ++i) {
        const Field &field = m_catalogue.fieldByName(fields[i]);
        const QVariant &value = row[i];
        // The row's values follow keyFields' order: row[0] is the name, which is also why
        // reachableFrom gets row[0].
        if (FieldRules::isEmpty(value)) {
            if (!field.isNull())
                return false;
            continue;
        }
        if (field.isNull())
            return false;
        if (field.isNumeric()) {
            bool isNumber = false;
            const qint64 number = value.toLongLong(&isNumber);
            if (!isNumber || field.asInteger() != number)
                return false;
        } else if (!SortCollation::textMatches(field.asString(), value.toString(), true, true)) {
            return false;
        }
    }
    return true;
}

bool ResultDeletion::deleteCurrentRow()
{
    QVariantList row;
    for (const QString &field : kv::undo::keyFields())
        row.append(m_result.fieldByName(field).value());
    // Moved on before any deletion, so rowsRemain is already right if locate or deleteRecord
    // throws.
    m_result.next();
    m_rowsRemain = !m_result.eof();

    std::vector<Name *> matching;
    Name *positionedOn = nullptr;
    for (Name *candidate : reachableFrom(row[0].toString())) {
        if (!m_catalogue.locate(QStringList{NameField}, {candidate->name})) {
            candidate->gone = true; // deleted meanwhile by someone else
            continue;
        }
        // Remembers where the catalogue's cursor was last placed, so the final locate can be
        // skipped when it already sits on the chosen record.
        positionedOn = candidate;
        if (catalogueRecordMatches(row))
            matching.push_back(candidate);
    }
    if (matching.empty())
        return false;

    // Several records match: the first in the catalogue's current order is the one.
    Name *chosen = matching.front();
    if (matching.size() > 1) {
        int first = INT_MAX;
        for (Name *candidate : matching) {
            if (!m_catalogue.locate(QStringList{NameField}, {candidate->name}))
                continue;
            positionedOn = candidate;
            // Placed on each match in turn, for example at recNo 7 and then 3: the match at 3 is
            // chosen and the cursor is left there.
            const int place = m_catalogue.recNo();
            if (place < first) {
                first = place;
                chosen = candidate;
            }
        }
    }
    if (positionedOn != chosen && !m_catalogue.locate(QStringList{NameField}, {chosen->name}))
        return false;
    m_catalogue.deleteRecord();
    // Marked so that a later row with the same prefix never reaches this name again.
    chosen->gone = true;
    ++m_deleted;
    return true;
}

} // namespace kv::search
