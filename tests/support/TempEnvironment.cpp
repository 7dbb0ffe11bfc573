/*
 * Gives each test its own folders by pointing four environment variables at subfolders of one
 * TempDir. The earlier values are saved first and restored when the object is destroyed. The
 * TempDir member is destroyed after the destructor body runs, so the folders are removed only once
 * the variables are back. The accessors build paths that end in "/". writeFile and the two reading
 * helpers work on files below those folders.
 */
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace kv::test {
namespace {

// Entry i of variables goes with entry i of folders, so both arrays must keep the same length and
// order.
const char *const variables[] = {"KV32_CONFIG_DIR", "KV32_PROGRAM_DIR", "KV32_DATA_DIR", "KV32_TEMP_DIR"};
const char *const folders[] = {"config", "program", "data", "temp"};

} // namespace

TempEnvironment::TempEnvironment()
{
    if (!m_root.isValid())
        throw std::runtime_error("cannot create a temporary folder for the test");
    for (size_t i = 0; i < std::size(variables); ++i) {
        // qgetenv returns a null array for an unset variable. The destructor uses that to unset
        // the variable again rather than set it to empty.
        m_saved.append({variables[i], qgetenv(variables[i])});
        const QString folder = m_root.path() + QLatin1Char('/') + QLatin1String(folders[i]);
        QDir().mkpath(folder);
        qputenv(variables[i], QFile::encodeName(folder));
    }
    QDir().mkpath(workDir());
}

TempEnvironment::~TempEnvironment()
{
    for (const auto &[name, value] : m_saved) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QString TempEnvironment::configDir() const
{
    return m_root.path() + QStringLiteral("/config/");
}
QString TempEnvironment::programDir() const
{
    return m_root.path() + QStringLiteral("/program/");
}
QString TempEnvironment::dataDir() const
{
    return m_root.path() + QStringLiteral("/data/");
}
QString TempEnvironment::tempDir() const
{
    return m_root.path() + QStringLiteral("/temp/");
}
QString TempEnvironment::workDir() const
{
    return m_root.path() + QStringLiteral("/work/");
}

QString TempEnvironment::writeFile(const QString &relativePath, const QByteArray &contents) const
{
    const QString path = workDir() + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write test file");
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray readFileOnceWritten(const QString &path, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    QByteArray contents = readFile(path);
    // Polls every 20 ms until the last byte is a newline or time runs out. A missing file reads as
    // empty and keeps the loop waiting.
    while (!contents.endsWith('\n') && waited.elapsed() < timeoutMs) {
        QThread::msleep(20);
        contents = readFile(path);
    }
    return contents;
}

} // namespace kv::test
