#pragma once

#include <QString>

#include <functional>

namespace kv {

// What one description extraction came to.
struct UnpackResult {
    enum class Status {
        Extracted,     // the description was extracted: descriptionFile names it
        NoDescription, // the archive was read, but holds no member of that name
        NotStarted,    // the command line names no known unpacker, or lsar/unar could not be started
        Failed,   // the archive is missing or unreadable (its listing too), or the unpacker reported an error
        TimedOut, // the unpacker overran the limit and was ended before the description was whole
        Cancelled, // the caller asked to stop (a cancelled scan); the unpacker was ended
    };

    Status status = Status::NotStarted;
    // Where the extracted description lies now (inside extractionFolder): only after Extracted. What an
    // unpacker ended at the limit wrote is handed back only when it is whole (the size the archive lists).
    QString descriptionFile;
    // The fresh folder below the private temporary folder that holds what was extracted; empty when
    // nothing is left to clean up.
    QString extractionFolder;
    QString message; // German, empty after Extracted
};

// Stands in for the five DOS unpackers the cataloguer runs to get an archive's FILE_ID.DIZ. It takes the
// cataloguer's command line as built, recognises the program and the archive argument, and extracts the
// member with lsar/unar (package unar), started from argument vectors, into a fresh folder below
// folders::privateTempDir(): never into the scanned medium, whatever target the line names. The member
// name matches without regard to case, as on DOS; a member whose name climbs out of the archive
// ("../", absolute paths), a link or a folder is never taken.
class Unpacker {
public:
    // The largest description extracted. FILE_ID.DIZ holds a few lines by convention; a member of that
    // name listed larger is not extracted (the reader of an extracted one reads no further either).
    static constexpr qint64 DescriptionSizeLimit = 64 * 1024;

    // commandLine: one of the five forms of UnpackerCommand. workingFolder: the archive's folder; the
    // argument names the archive in it. archivePath: the full path of the archive when the caller knows
    // it; it settles which file a cut argument (the first 12 characters of a longer name, as DOS short
    // names were) means, and must agree with the argument. timeoutMs bounds the whole run; cancelled,
    // when given, is asked every few milliseconds and ends the run at once when it turns true.
    static UnpackResult extractDescription(const QString &commandLine, const QString &workingFolder,
                                           int timeoutMs, const QString &archivePath = QString(),
                                           const std::function<bool()> &cancelled = {});

    // Removes what extractDescription() left (the extraction folder with everything in it) and clears
    // the result's paths. Does nothing for a folder outside the private temporary folder.
    static void cleanUp(UnpackResult &result);
};

} // namespace kv
