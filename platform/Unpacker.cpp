/*
 * Extracts the description member from an archive named by a DOS unpacker command line.
 * UnpackerCommand parses the line, and the archive is resolved against the caller's path or the
 * working folder. lsar lists the archive as JSON, and unar then extracts only the chosen entry
 * into a fresh mkdtemp folder below the private temporary folder. Both children share one time
 * budget, counted from the start of the call, and the same cancel check. A run that ends without a
 * description file removes its folder itself; after Extracted the caller must call cleanUp.
 */
#include "platform/Unpacker.h"

#include "platform/ChildProcess.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/UnpackerCommand.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace kv {
namespace {

// DOS short names held at most 12 characters; the cataloguer cuts longer names to that.
constexpr qsizetype shortNameLength = 12;

UnpackResult failure(UnpackResult::Status status, const QString &message)
{
    UnpackResult result;
    result.status = status;
    result.message = message;
    return result;
}

// Only NotStarted, TimedOut and Cancelled keep their own status; an exit with an error code, or
// any other outcome, counts as Failed.
UnpackResult::Status statusOf(const ProcessResult &process)
{
    switch (process.outcome) {
    case ProcessResult::Outcome::NotStarted:
        return UnpackResult::Status::NotStarted;
    case ProcessResult::Outcome::TimedOut:
        return UnpackResult::Status::TimedOut;
    case ProcessResult::Outcome::Cancelled:
        return UnpackResult::Status::Cancelled;
    default:
        return UnpackResult::Status::Failed;
    }
}

// The names the argument may stand for: itself, and without surrounding quotes.
QStringList spellings(const QString &argument)
{
    // A quoted argument such as "A B.ZIP" also yields A B.ZIP; the size check keeps a bare pair of
    // quotes from becoming an empty name.
    QStringList names{argument};
    if (argument.size() > 2 && argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
        names.append(argument.mid(1, argument.size() - 2));
    return names;
}

bool isPlainName(const QString &name)
{
    // Only a bare name inside the working folder is accepted, so the argument cannot reach another
    // folder through a slash or a dot entry.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// The archive the command line means, as an absolute path, or empty.
QString resolveArchive(const QString &argument, const QString &workingFolder, const QString &archivePath)
{
    const QStringList names = spellings(argument);
    // With a known path, the argument only confirms it, case-sensitively. A file LONGARCHIVE1.ZIP
    // agrees with the argument LONGARCHIVE1, its first 12 characters. A path that disagrees, or is
    // no regular file, gives empty and never falls back to the working folder.
    if (!archivePath.isEmpty()) {
        const QString name = paths::extractFileName(archivePath);
        const bool agrees = std::any_of(names.begin(), names.end(), [&](const QString &spelling) {
            return name == spelling || name.left(shortNameLength) == spelling;
        });
        const QFileInfo info(archivePath);
        return agrees && info.isFile() ? info.absoluteFilePath() : QString();
    }
    for (const QString &name : names) {
        if (!isPlainName(name))
            continue;
        const QFileInfo info(paths::includeTrailingSeparator(workingFolder) + name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

// A negative budget is passed on as -1. Otherwise the rest is never below 0: 10000 ms with 7500
// elapsed leaves 2500 for the next child.
int remaining(int timeoutMs, const QElapsedTimer &clock)
{
    if (timeoutMs < 0)
        return -1;
    return int(std::max<qint64>(0, timeoutMs - clock.elapsed()));
}

bool truthy(const QJsonValue &value)
{
    // A flag counts whether it is a JSON boolean or a number; a missing flag reads as 0, so false.
    return value.isBool() ? value.toBool() : value.toInt() != 0;
}

// The index selects the entry for unar. The size is checked against DescriptionSizeLimit and
// against what a timed-out unar left.
struct Member {
    int index = 0;
    qint64 size = 0; // as listed
};

// The member to extract: a file whose last name component matches, that stays inside the archive's own
// tree; the one nearest the root first, then the first listed.
std::optional<Member> findMember(const QJsonDocument &listing, const QString &member)
{
    std::optional<Member> best;
    qsizetype bestDepth = 0;
    const QJsonArray contents = listing.object().value(QLatin1String("lsarContents")).toArray();
    for (const QJsonValue &entry : contents) {
        const QJsonObject item = entry.toObject();
        const QJsonValue name = item.value(QLatin1String("XADFileName"));
        const QJsonValue index = item.value(QLatin1String("XADIndex"));
        if (!name.isString() || !index.isDouble() || truthy(item.value(QLatin1String("XADIsDirectory"))) ||
            truthy(item.value(QLatin1String("XADIsLink"))))
            continue;
        QString path = name.toString();
        // Backslashes become slashes so DOS-style names split like the others; absolute names are
        // dropped.
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (path.startsWith(QLatin1Char('/')))
            continue;
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Empty parts are skipped, so "a//b" has depth 2. Any ".." part drops the entry, and the
        // last part must equal the member ignoring case.
        if (parts.isEmpty() || parts.contains(QLatin1String("..")) ||
            parts.last().compare(member, Qt::CaseInsensitive) != 0)
            continue;
        // Strict less-than keeps the first listed entry among equal depths: FILE_ID.DIZ beats
        // DOCS/FILE_ID.DIZ.
        if (!best || parts.size() < bestDepth) {
            best = Member{index.toInt(), qint64(item.value(QLatin1String("XADFileSize")).toDouble())};
            bestDepth = parts.size();
        }
    }
    return best;
}

// The extracted member inside the folder: a regular file, never a link, matched without regard to case.
QString findExtracted(const QString &folder, const QString &member)
{
    // Subfolders are searched too, so a member extracted with its folder path is still found; the
    // first match in iteration order wins.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo info(files.next());
        if (!info.isSymLink() && info.isFile() && info.fileName().compare(member, Qt::CaseInsensitive) == 0)
            return info.filePath();
    }
    return {};
}

QString makeExtractionFolder()
{
    // mkdtemp replaces XXXXXX in place and creates the folder, so the pattern buffer becomes the
    // new folder's path; empty is returned on failure.
    QByteArray pattern = QFile::encodeName(folders::privateTempDir() + QStringLiteral("diz-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return {};
    return paths::includeTrailingSeparator(QFile::decodeName(pattern));
}

bool insidePrivateTemp(const QString &folder)
{
    const QString root = QFileInfo(folders::privateTempDir()).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // Both paths are canonical, so a link cannot make an outside folder pass as inside. The
    // appended slash keeps a sibling such as tmp2 from passing as tmp, and the root itself never
    // passes.
    return !root.isEmpty() && !canonical.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

} // namespace

UnpackResult Unpacker::extractDescription(const QString &commandLine, const QString &workingFolder,
                                          int timeoutMs, const QString &archivePath,
                                          const std::function<bool()> &cancelled)
{
    // The clock starts before parsing, so timeoutMs bounds the whole call, both children included.
    QElapsedTimer clock;
    clock.start();
    const std::optional<UnpackerCommand> command = UnpackerCommand::parse(commandLine);
    if (!command)
        return failure(UnpackResult::Status::NotStarted,
                       QStringLiteral("Unbekanntes Entpackprogramm: %1").arg(commandLine));

    const QString archive = resolveArchive(command->argument(), workingFolder, archivePath);
    if (archive.isEmpty())
        return failure(UnpackResult::Status::Failed,
                       QStringLiteral("Das Archiv %1 wurde nicht gefunden.").arg(command->argument()));

    UnpackResult result;
    // The folder is made only after the command and the archive are settled, so those early
    // failures leave nothing to remove.
    result.extractionFolder = makeExtractionFolder();
    if (result.extractionFolder.isEmpty())
        return failure(UnpackResult::Status::Failed,
                       QStringLiteral("Der temporäre Ordner in %1 konnte nicht angelegt werden.")
                           .arg(folders::privateTempDir()));

    // Both children work in the fresh folder, so nothing they might write lands on the medium.
    ChildProcess::Options options;
    options.workingFolder = result.extractionFolder;
    options.captureOutput = true;
    options.timeoutMs = remaining(timeoutMs, clock);
    const ProcessResult listing =
        ChildProcess::run(QStringLiteral("lsar"), {QStringLiteral("-j"), archive}, options, cancelled);

    std::optional<Member> found;
    if (listing.succeeded()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(listing.output, &error);
        if (error.error != QJsonParseError::NoError) {
            result.status = UnpackResult::Status::Failed;
            result.message =
                QStringLiteral("Das Inhaltsverzeichnis von %1 konnte nicht gelesen werden.").arg(archive);
        } else {
            found = findMember(document, command->member());
            if (!found) {
                result.status = UnpackResult::Status::NoDescription;
                result.message = QStringLiteral("Das Archiv %1 enthält keine Datei %2.")
                                     .arg(archive, command->member().toUpper());
            } else if (found->size > DescriptionSizeLimit) {
                result.status = UnpackResult::Status::Failed;
                result.message = QStringLiteral("%1 in %2 ist mit %3 Bytes zu groß für eine Beschreibung.")
                                     .arg(command->member().toUpper(), archive)
                                     .arg(found->size);
                found.reset();
            }
        }
    } else {
        result.status = statusOf(listing);
        // A plain error exit gets the archive message; a start failure, timeout or cancel keeps
        // ChildProcess's own message.
        result.message = listing.outcome == ProcessResult::Outcome::Exited
                             ? QStringLiteral("Das Archiv %1 konnte nicht gelesen werden.").arg(archive)
                             : listing.message;
    }

    if (found) {
        options.captureOutput = false;
        options.timeoutMs = remaining(timeoutMs, clock);
        // The member goes to unar by its listing index after -i, so only that one entry is
        // extracted, not others of the same name.
        const ProcessResult unpacking = ChildProcess::run(
            QStringLiteral("unar"),
            {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-D"), QStringLiteral("-nr"),
             QStringLiteral("-k"), QStringLiteral("skip"), QStringLiteral("-o"), result.extractionFolder,
             QStringLiteral("-i"), archive, QString::number(found->index)},
            options, cancelled);
        // What an unpacker that failed wrote is a part at best and is not taken. One stopped at its limit
        // may have written the description whole before: it counts when it has the size the archive lists.
        if (unpacking.succeeded() || unpacking.outcome == ProcessResult::Outcome::TimedOut)
            result.descriptionFile = findExtracted(result.extractionFolder, command->member());
        // Example: a timed-out run whose file has the listed 812 bytes is kept, while 400 bytes
        // written is discarded.
        if (!unpacking.succeeded() && QFileInfo(result.descriptionFile).size() != found->size)
            result.descriptionFile.clear();
        if (!result.descriptionFile.isEmpty()) {
            result.status = UnpackResult::Status::Extracted;
        } else if (unpacking.succeeded()) {
            result.status = UnpackResult::Status::Failed;
            result.message =
                QStringLiteral("%1 wurde aus %2 nicht entpackt.").arg(command->member().toUpper(), archive);
        } else {
            result.status = statusOf(unpacking);
            result.message = unpacking.message;
        }
    }

    // Every outcome without a description file removes the folder here, so the caller cleans up
    // only after Extracted.
    if (result.descriptionFile.isEmpty())
        cleanUp(result);
    return result;
}

void Unpacker::cleanUp(UnpackResult &result)
{
    // The inside check keeps a result whose folder lies elsewhere from deleting anything; the
    // paths are cleared either way.
    if (!result.extractionFolder.isEmpty() && insidePrivateTemp(result.extractionFolder))
        QDir(result.extractionFolder).removeRecursively();
    result.extractionFolder.clear();
    result.descriptionFile.clear();
}

} // namespace kv
