#include "BenchmarkSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <iostream>
#include <map>
#include <unistd.h>

namespace bench {

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir folder([] {
        const QString chosen = qEnvironmentVariable("KV32_BENCH_DIR");
        const QString base = !chosen.isEmpty()                                    ? chosen
                             : QFileInfo(QStringLiteral("/var/tmp")).isWritable() ? QStringLiteral("/var/tmp")
                                                                                  : QDir::tempPath();
        return base + QStringLiteral("/kv32-bench-XXXXXX");
    }());
    return folder;
}

// Reads every file of a tree once.
void readTree(const QByteArray &folder)
{
    QDir dir(QFile::decodeName(folder));
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.isDir())
            readTree(QFile::encodeName(entry.filePath()));
    }
}

} // namespace

QString scratchPath(const QString &name)
{
    return scratch().filePath(name);
}

QString scratchFolder(const QString &name)
{
    const QString folder = scratchPath(name) + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

void useScratchFolders()
{
    for (const char *name : {"KV32_CONFIG_DIR", "KV32_PROGRAM_DIR", "KV32_DATA_DIR", "KV32_TEMP_DIR"})
        qputenv(name, QFile::encodeName(scratchFolder(QLatin1String(name))));
}

QString mediumTree(int files)
{
    static std::map<int, QString> built;
    if (auto known = built.find(files); known != built.end())
        return known->second;
    const QString root = scratchFolder(QStringLiteral("medium/baum_%1").arg(files));
    for (int i = 0; i < files; ++i) {
        const int folder = i / 40;
        const QByteArray path =
            QFile::encodeName(root) +
            QStringLiteral("Paket%1/Teil%2/").arg(folder / 100).arg(folder % 100).toUtf8();
        if (i % 40 == 0)
            QDir().mkpath(QFile::decodeName(path));
        const QByteArray file = path + QStringLiteral("Datei%1.dat").arg(i % 40).toUtf8();
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (::ftruncate(fd, off_t(i % 5000)) != 0)
                std::cerr << "cannot size " << file.constData() << '\n';
            ::close(fd);
        }
    }
    readTree(QFile::encodeName(root));
    built[files] = root;
    return root;
}

} // namespace bench
