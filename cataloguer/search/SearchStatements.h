#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace kv {
class Query;
}

namespace kv::search {

// A statement over the open catalogue's table with the values the user typed, which always go in bound,
// never into the text.
struct SearchStatement {
    QString sql;
    QMap<QString, QVariant> params;
    // The user's own statement may read every table file of the catalogue's folder; the searches read
    // the catalogue alone.
    bool readsDatabaseFolder = false;

    // Gives the query this statement and these values in place of its own.
    void applyTo(Query &query) const;
};

// How a statement names the catalogue's table file: its file name between double quotes (a quote in the
// name doubled), so that names with blanks work.
QString quotedTableFile(const QString &fileName);

// The media search's ten criteria as typed; an empty one sets no condition. Sizes are in KByte.
struct MediaCriteria {
    QString name = {};         // "Name" contains it
    QString mediumNumber = {}; // "DatentraegerNr" equals it
    QString drive = {};        // "Laufwerk" contains it
    QString medium = {};       // "Datentraeger" contains it
    QString label = {};        // "Label" contains it
    QString serial = {};       // "Serien_Nr" contains it
    QString totalSize = {};    // "Gesamte_Groesse" is below it
    QString freeSpace = {};    // "Freier_Speicher" is below it
    QString category = {};     // "Kategorie" contains it
    QString status = {};       // "Status" contains it

    bool isEmpty() const;
};

// Every record that meets all the conditions of the non-empty criteria. "Contains" ignores the case of
// a to z, and % and _ in the typed text stand for any run of characters and any one character. A size
// condition reads the stored text as a whole number of bytes; a text that is no whole number never meets
// it.
SearchStatement mediaSearch(const QString &tableFile, const MediaCriteria &criteria);

enum class SizeComparison { MoreThan, Exactly, LessThan };

// The free-space search: "Freier_Speicher" compared with the typed KByte times 1000; withoutZero leaves out
// the records whose free space is 0.
SearchStatement freeSpaceSearch(const QString &tableFile, SizeComparison comparison, const QString &kbytes,
                                bool withoutZero);

// The medium-number range from..to (both included); a medium kind, when given, must be contained in
// "Datentraeger".
SearchStatement mediumRangeSearch(const QString &tableFile, const QString &from, const QString &to,
                                  const QString &medium);
// Whether the range dialog's two numbers are in order (the right one not below the left one).
bool rangeInOrder(const QString &from, const QString &to);

// The user's own statement as it runs: every "%1" replaced by the quoted table file, read from left to
// right; any other "%" stays.
QString userStatement(const QString &sql, const QString &tableFile);

} // namespace kv::search
