/*
 * Keeps setup's manifest as a text file with one line per installed item: the kind's word, the
 * percent-encoded path and, for files, the hex SHA-256. add appends one line, writing the header
 * first into an absent or empty file. read parses the complete lines, skipping comments and
 * malformed lines, and merges repeats. rewrite replaces the whole file with the header and the
 * given items. kindNames maps each InstalledKind to its word in both directions.
 */
#include "installation/InstallManifest.h"

#include "platform/Error.h"
#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <optional>

namespace kv {
namespace {

const QByteArray headerLine = "# Von setup installiert; uninstall entfernt nur, was hier steht.\n";

struct KindName {
    InstalledKind kind;
    const char *name;
};

// A kind missing here would get an empty word from nameOf, and kindOf could never find it, so its
// lines would be dropped on read.
const std::array<KindName, 7> kindNames = {{
    {InstalledKind::ProgramFile, "file"},
    {InstalledKind::ProgramFolder, "folder"},
    {InstalledKind::MenuEntry, "menu"},
    {InstalledKind::MenuFolder, "menufolder"},
    {InstalledKind::DesktopFile, "desktop"},
    {InstalledKind::DesktopFolder, "desktopfolder"},
    {InstalledKind::SharedFolder, "sharedfolder"},
}};

QByteArray nameOf(InstalledKind kind)
{
    for (const KindName &k : kindNames)
        if (k.kind == kind)
            return k.name;
    return {};
}

std::optional<InstalledKind> kindOf(const QByteArray &name)
{
    for (const KindName &k : kindNames)
        if (name == k.name)
            return k.kind;
    return std::nullopt;
}

// Every file is listed with its contents as setup wrote them: a file changed since is no longer setup's.
bool hasHash(InstalledKind kind)
{
    return kind == InstalledKind::ProgramFile || kind == InstalledKind::MenuEntry ||
           kind == InstalledKind::DesktopFile;
}

// File names are bytes: percent-encoding keeps every name, blanks and line breaks included, on one line.
QByteArray lineOf(const InstalledItem &item)
{
    // Only "/" is left unencoded, so a blank becomes "%20" and the split on ' ' in itemOf sees two
    // or three fields. For example, folder "Mein Ordner" becomes "folder Mein%20Ordner".
    QByteArray line = nameOf(item.kind) + ' ' + QFile::encodeName(item.path).toPercentEncoding("/");
    if (hasHash(item.kind))
        line += ' ' + item.sha256.toHex();
    return line + '\n';
}

std::optional<InstalledItem> itemOf(const QByteArray &line)
{
    const QList<QByteArray> parts = line.split(' ');
    // A line is rejected if it has too few fields, an unknown kind, or a field count that does not
    // fit the kind, such as a file line without a hash.
    if (parts.size() < 2)
        return std::nullopt;
    const std::optional<InstalledKind> kind = kindOf(parts[0]);
    if (!kind || parts.size() != (hasHash(*kind) ? 3 : 2))
        return std::nullopt;
    InstalledItem item{*kind, QFile::decodeName(QByteArray::fromPercentEncoding(parts[1])), {}};
    // An empty path is rejected: "folder " splits into "folder" and an empty field.
    if (item.path.isEmpty())
        return std::nullopt;
    if (hasHash(*kind)) {
        item.sha256 = QByteArray::fromHex(parts[2]);
        // A hash of any length other than 32 bytes, for example one cut short, rejects the line.
        if (item.sha256.size() != 32)
            return std::nullopt;
    }
    return item;
}

} // namespace

QString InstallManifest::fileName()
{
    return QStringLiteral("install.manifest");
}

InstallManifest::InstallManifest(const QString &programFolder)
    : m_path(paths::includeTrailingSeparator(programFolder) + fileName())
{
}

QString InstallManifest::path() const
{
    return m_path;
}

bool InstallManifest::exists() const
{
    return QFileInfo(m_path).isFile();
}

bool InstallManifest::isProgramFolderKind(InstalledKind kind)
{
    return kind == InstalledKind::ProgramFile || kind == InstalledKind::ProgramFolder;
}

QByteArray InstallManifest::sha256Of(const QString &file)
{
    QFile input(file);
    // An unreadable file yields an empty hash, which add turns into an Error.
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&input);
    return hash.result();
}

void InstallManifest::add(InstalledKind kind, const QString &path)
{
    InstalledItem item{kind, path, {}};
    if (hasHash(kind)) {
        // Program-folder kinds are stored relative, so they are hashed at the manifest's folder
        // plus path; the other kinds are absolute.
        const QString file = isProgramFolderKind(kind) ? paths::extractFilePath(m_path) + path : path;
        item.sha256 = sha256Of(file);
        if (item.sha256.isEmpty())
            throw Error(QStringLiteral("„%1“ kann nicht gelesen werden.").arg(file));
    }
    QFile file(m_path);
    // The header goes in only when the file is absent or empty, so repeated adds write it once.
    const bool fresh = !file.exists() || file.size() == 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Error(QStringLiteral("„%1“ kann nicht geschrieben werden: %2").arg(m_path, file.errorString()));
    const QByteArray text = (fresh ? headerLine : QByteArray()) + lineOf(item);
    // Flushing after each line means a crash later in the run keeps every item added so far.
    if (file.write(text) != text.size() || !file.flush())
        throw Error(QStringLiteral("„%1“ kann nicht geschrieben werden: %2").arg(m_path, file.errorString()));
}

QList<InstalledItem> InstallManifest::read() const
{
    QFile file(m_path);
    QList<InstalledItem> items;
    if (!file.open(QIODevice::ReadOnly))
        return items;
    QList<QByteArray> lines = file.readAll().split('\n');
    // The split leaves a final part after the last "\n": empty for a complete file, or the
    // unfinished line after a crash. Both are dropped.
    lines.removeLast(); // the text after the last line end: empty, or a line cut short
    for (const QByteArray &line : lines) {
        if (line.startsWith('#'))
            continue;
        const std::optional<InstalledItem> item = itemOf(line);
        if (!item)
            continue;
        // A linear search keeps the order of first appearance. A later line for the same kind and
        // path only updates the hash, so reinstalling moves nothing.
        auto same = std::find_if(items.begin(), items.end(), [&](const InstalledItem &known) {
            return known.kind == item->kind && known.path == item->path;
        });
        if (same != items.end())
            same->sha256 = item->sha256;
        else
            items.append(*item);
    }
    return items;
}

void InstallManifest::rewrite(const QList<InstalledItem> &items) const
{
    QByteArray text = headerLine;
    for (const InstalledItem &item : items)
        text += lineOf(item);
    QSaveFile file(m_path);
    // QSaveFile renames only on commit, so a failed write leaves the previous manifest in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Error(QStringLiteral("„%1“ kann nicht geschrieben werden: %2").arg(m_path, file.errorString()));
}

} // namespace kv
