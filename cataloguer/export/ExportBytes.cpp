/*
 * Appends values converted to code page 1252, and decimal numbers padded on the left with spaces,
 * to the bytes being built.
 */
#include "cataloguer/export/ExportBytes.h"

#include "platform/CodePage.h"

#include <charconv>

namespace kv {

void ExportBytes::addAnsi(QStringView text)
{
    CodePage::append(CodePage::Windows1252, text, m_bytes);
}

void ExportBytes::addNumber(qint64 number, int width)
{
    // 24 characters hold any qint64: at most 19 digits plus a sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // For example, 42 with width 5 gives three spaces and then "42". A number wider than width is
    // written in full, never cut.
    if (end - digits < width)
        m_bytes.append(size_t(width - (end - digits)), ' ');
    m_bytes.append(digits, size_t(end - digits));
}

} // namespace kv
