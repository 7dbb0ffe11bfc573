/*
 * Encodes the file header and decodes its record count, and maps medium types and medium numbers
 * between their stored and shown forms.
 */
#include "cataloguer/kv/KvFormat.h"

#include <array>

namespace kv::kvformat {

namespace {

// A medium code is its index here plus one.
const std::array<const char *, 6> MediumTypes = {"DISKETTE", "CDROM/CD-R", "FESTPLATTE",
                                                 "STREAMER", "MO/ZIP/JAZ", "NETZWERK"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QByteArray encodeHeader(const QDateTime &when, qint64 recordCount)
{
    QByteArray header(HeaderSize, '\0');
    header[0] = 3;
    header[1] = 2;
    header[2] = 0;
    const QDate date = when.date();
    const QTime time = when.time();
    header[3] = char(date.day());
    header[4] = char(date.month());
    header[5] = char(date.year() % 100);
    header[6] = char(time.hour());
    header[7] = char(time.minute());
    header[8] = char(time.second());
    // The count is right-aligned in five characters, and blanks become zero bytes: 42 gives the
    // values 0,0,0,4,2. For a longer count only the first five characters are used: 1234567 gives
    // 1,2,3,4,5.
    const QByteArray count = QByteArray::number(recordCount).rightJustified(CountDigits, ' ');
    for (int i = 0; i < CountDigits; ++i)
        header[CountOffset + i] = isDigit(count[i]) ? char(count[i] - '0') : char(0);
    header[FormatOffset] = char(CurrentFormat);
    return header;
}

qint64 decodeRecordCount(QByteArrayView header)
{
    // Five values of at most three digits each fit a 64-bit number.
    qint64 count = 0;
    for (int i = 0; i < CountDigits; ++i) {
        const int digit = quint8(header[CountOffset + i]);
        // Each value shifts the count by as many decimal places as it has digits. The values
        // 0,0,0,12,3 trace as follows: 12 with scale 100 gives 12, then 3 with scale 10 gives 123.
        const qint64 scale = digit >= 100 ? 1000 : digit >= 10 ? 100 : 10;
        count = count * scale + digit;
    }
    return count;
}

std::optional<QString> mediumTextOf(quint8 code)
{
    // Codes 0 and 7 to 255 have no text.
    if (code < 1 || code > MediumTypes.size())
        return std::nullopt;
    return QString::fromLatin1(MediumTypes[code - 1]);
}

quint8 mediumCodeOf(const QString &mediumType)
{
    // Only a to z are upper-cased: "Festplatte extern" is cut to "Festplatte", becomes
    // "FESTPLATTE" and gives 3.
    QString head = mediumType.left(OldMediumTypeWidth);
    for (QChar &c : head)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    for (size_t i = 0; i < MediumTypes.size(); ++i)
        if (head == QLatin1String(MediumTypes[i]))
            return quint8(i + 1);
    return 1;
}

qint64 parseMediumNumber(QByteArrayView stored)
{
    qsizetype i = 0;
    while (i < stored.size() && stored[i] == ' ')
        ++i;
    bool negative = false;
    if (i < stored.size() && (stored[i] == '-' || stored[i] == '+'))
        negative = stored[i++] == '-';
    qint64 number = 0;
    // Reading stops at the first non-digit: "  -12" gives -12, and " 4x  " gives 4.
    for (; i < stored.size() && isDigit(stored[i]); ++i)
        number = number * 10 + (stored[i] - '0');
    return negative ? -number : number;
}

QByteArray formatMediumNumber(qint64 number)
{
    // "-12345" becomes "-1234", and 7 becomes "    7".
    return QByteArray::number(number).rightJustified(MediumNumberWidth, ' ').left(MediumNumberWidth);
}

qint64 parseSetNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // An empty text fails the conversion and also gives 0.
    return ok ? number : 0;
}

} // namespace kv::kvformat
