/*
 * Copies one file through a QSaveFile, which writes beside the destination and renames only on
 * commit. Any step that fails returns its text before commit, so the old destination stays as it
 * was.
 */
#include "installation/FileCopy.h"

#include <QFile>
#include <QSaveFile>

namespace kv::fileCopy {

QString replaceFile(const QString &source, const QString &destination, const Transform &transform)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return source + QStringLiteral(": ") + input.errorString();
    QSaveFile output(destination);
    if (!output.open(QIODevice::WriteOnly))
        return destination + QStringLiteral(": ") + output.errorString();
    // With a transform, the whole file is read into memory at once; without one, it is streamed in
    // 64 KiB pieces.
    if (transform) {
        const QByteArray contents = transform(input.readAll());
        // readAll reports no failure of its own, so the input's error is checked once the
        // transform has run.
        if (input.error() != QFileDevice::NoError)
            return source + QStringLiteral(": ") + input.errorString();
        // A short write counts as a failure, the same as an error.
        if (output.write(contents) != contents.size())
            return destination + QStringLiteral(": ") + output.errorString();
    } else {
        char buffer[64 * 1024];
        for (;;) {
            const qint64 got = input.read(buffer, sizeof buffer);
            if (got < 0)
                return source + QStringLiteral(": ") + input.errorString();
            // A read of 0 bytes means the end of the file.
            if (got == 0)
                break;
            if (output.write(buffer, got) != got)
                return destination + QStringLiteral(": ") + output.errorString();
        }
    }
    // Set before the rename, so the file never shows up with other rights.
    if (!output.setPermissions(input.permissions()))
        return destination + QStringLiteral(": ") + output.errorString();
    if (!output.commit())
        return destination + QStringLiteral(": ") + output.errorString();
    return {};
}

} // namespace kv::fileCopy
