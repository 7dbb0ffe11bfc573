#include "cataloguer/export/ExportBytes.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <charconv>

namespace kv {

void ExportBytes::addAnsi(QStringView text)
{
    // Most values are plain ASCII, which is the same in code page 1252.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        addBytes(CodePage::encode(CodePage::Windows1252, text));
        return;
    }
    const size_t at = m_bytes.size();
    m_bytes.resize(at + size_t(text.size()));
    std::transform(text.begin(), text.end(), m_bytes.begin() + qsizetype(at),
                   [](QChar c) { return char(c.unicode()); });
}

void ExportBytes::addNumber(qint64 number, int width)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    if (end - digits < width)
        m_bytes.append(size_t(width - (end - digits)), ' ');
    m_bytes.append(digits, size_t(end - digits));
}

} // namespace kv
