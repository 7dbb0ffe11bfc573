/*
 * Helpers shared by the KV tests for the fixture tree and for moving catalogue data between
 * fixture text, tables and hand-built KV bytes. Fixture text is parsed into rows of strings.
 * Tables are read back into rows in the fixed column order of FixtureFields. Rows given with their
 * field names are appended to an open table inside one batch. kvFileOf builds a small KV file: a
 * 23-byte header whose five count bytes hold one decimal digit each, then one record per name in
 * the format-14 layout or, for any other format, a shorter one.
 */
#include "tests/cataloguer/kv/KvFixtures.h"

#include "engine/Table.h"

#include <QDir>

namespace kv::test {

namespace {

// Column order of every row rowsOf returns, so expected.txt files compared against those rows must
// list their values in this order.
const QStringList FixtureFields = {
    "Name",      "DatentraegerNr",  "Datentraeger_Anzahl", "von",    "Datentraeger",  "Laufwerk",  "Label",
    "Serien_Nr", "Gesamte_Groesse", "Freier_Speicher",     "Status", "Datum_Uhrzeit", "Kategorie", "Memo"};

QString unescape(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 >= text.size()) {
            out.append(text[i]);
            continue;
        }
        if (text[i + 1] == u'u') {
            out.append(QChar(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 5;
        } else {
            out.append(text[i + 1]);
            ++i;
        }
    }
    return out;
}

} // namespace

QString kvFixtureDir()
{
    // KV32_SOURCE_DIR is joined to the rest of the path at compile time by string-literal
    // concatenation.
    return QStringLiteral(KV32_SOURCE_DIR "/tests/cataloguer/kv/fixtures/");
}

QStringList kvFixtureCases(const QString &kind)
{
    // Only subfolder names, sorted by name; a folder that does not exist gives an empty list.
    return QDir(kvFixtureDir() + kind).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

CatalogueRows parseCatalogueText(const QByteArray &text, QStringList *fieldNames)
{
    // Trailing empty lines are dropped so a final newline adds no empty record; the header line is
    // split on TAB but not unescaped.
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (fieldNames != nullptr)
        *fieldNames = lines.value(0).split(u'\t');
    CatalogueRows rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList values;
        for (const QString &value : lines[i].split(u'\t'))
            values.append(unescape(value));
        rows.append(values);
    }
    return rows;
}

CatalogueRows rowsOf(Table &table)
{
    CatalogueRows rows;
    // Clears the index name before walking from first to eof, then reads each FixtureFields column
    // as a string.
    table.setIndexName(QString());
    for (table.first(); !table.eof(); table.next()) {
        QStringList values;
        for (const QString &field : FixtureFields)
            values.append(table.fieldByName(field).asString());
        rows.append(values);
    }
    return rows;
}

void appendRows(Table &table, const QStringList &fieldNames, const CatalogueRows &rows)
{
    table.beginBatch();
    for (const QStringList &row : rows) {
        table.append();
        // Values are matched to fieldNames by position; a row shorter than fieldNames leaves the
        // missing fields as empty strings through value(i).
        for (qsizetype i = 0; i < fieldNames.size(); ++i)
            table.fieldByName(fieldNames[i]).setAsString(row.value(i));
        table.post();
    }
    table.endBatch();
}

QByteArray kvFileOf(const QStringList &names, int headerCount, quint8 format)
{
    // A negative headerCount stands for the number of names; any other value lets the header
    // disagree with the records.
    const int count = headerCount < 0 ? int(names.size()) : headerCount;
    QByteArray bytes = QByteArray::fromRawData("\x03\x02\x00\x0e\x0c\x1a\x12\x1e\x05", 9);
    // A count of 2 becomes "00002", so the header gets the five bytes 0, 0, 0, 0, 2 after the nine
    // fixed ones; 8 zero bytes follow, and then the format byte at offset 22.
    const QByteArray digits = QByteArray::number(count).rightJustified(5, '0');
    for (char digit : digits)
        bytes.append(char(digit - '0'));
    bytes.append(QByteArray(8, '\0'));
    bytes.append(char(format));
    for (const QString &name : names) {
        const QByteArray latin = name.toLatin1();
        // One length byte, then the Latin-1 name.
        bytes.append(char(latin.size()));
        bytes.append(latin);
        if (format == 14) {
            bytes.append('\x01');
            bytes.append("    1");
            bytes.append(QByteArray(8, '\0')); // memo, counts, serial, label, sizes, category: empty
            bytes.append('\0');                // no drive
            bytes.append(QByteArray(2, '\0')); // status, date and time: empty
        } else {
            bytes.append("DISKETTE  ");
            bytes.append("    1");
            bytes.append('\0');
        }
    }
    return bytes;
}

} // namespace kv::test
