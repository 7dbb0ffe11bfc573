#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kv {

// Lines of the program's byte text files, after decoding (see CodePage).
class TextLines {
public:
    // Splits at CR LF, at a lone CR and at a lone LF. A NUL character ends the text. A last line without
    // a line end is still a line; a text that ends with a line end yields no empty last line, and an
    // empty line inside the text yields an empty line.
    static QStringList split(QStringView text);

    // Each line followed by CR LF, the last one included.
    static QString join(const QStringList &lines);
};

} // namespace kv
