#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// One stored record of a KV file, its texts decoded from code page 1252. A format-13 record carries only
// the name, the medium type (as ten characters), the medium number and the memo.
struct KvRecord {
    QString name;
    quint8 mediumCode = 0;   // format 14
    QString mediumTypeText;  // format 13: the ten stored characters
    QByteArray mediumNumber; // the five stored characters
    QString memo;
    QString mediaCount; // "Datentraeger_Anzahl"
    QString placeInSet; // "von"
    QString serial;
    QString label;
    QString totalSize;
    QString freeSpace;
    QString category;
    quint8 drive = 0; // the drive letter's byte, 0 for none
    QString status;
    QString dateTime;
};

} // namespace kv
