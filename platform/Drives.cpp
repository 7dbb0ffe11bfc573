#include "platform/Drives.h"

#include "platform/DriveTable.h"
#include "platform/Error.h"

#include <mutex>

namespace kv::drives {

QChar checkedLetter(QChar letter)
{
    // Only the Latin letters: "ı" and "ſ" would otherwise become "I" and "S".
    const QChar upper = letter.unicode() < 128 ? letter.toUpper() : QChar();
    if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
        throw ConversionError(QStringLiteral("Not a valid drive ID"));
    return upper;
}

bool mediumPresent(QChar letter)
{
    const QChar upper = checkedLetter(letter);
    static std::mutex testing;
    const std::lock_guard lock(testing);
    return DriveTable::load().mediumPresent(upper);
}

} // namespace kv::drives
