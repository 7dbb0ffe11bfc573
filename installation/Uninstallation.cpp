/*
 * Removes what the install manifest lists, kind by kind in removalOrder. It keeps the uninstaller,
 * skips any entry outside setup's places or naming user data, and removes each remaining item
 * through safeRemoval. Every item reports one step, and the items that failed become the rewritten
 * manifest. deleteProductKey separately prunes the product's key from the current user's registry
 * hive.
 */
#include "installation/Uninstallation.h"

#include "installation/InstalledPlaces.h"
#include "installation/SafeRemoval.h"
#include "platform/Paths.h"
#include "platform/Product.h"
#include "platform/RegistryHive.h"

#include <algorithm>

namespace kv {
namespace {

using safeRemoval::Outcome;

// Files before the folders that hold them; within a kind, folders deepest first.
const InstalledKind removalOrder[] = {InstalledKind::ProgramFile, InstalledKind::ProgramFolder,
                                      InstalledKind::MenuEntry,   InstalledKind::MenuFolder,
                                      InstalledKind::DesktopFile, InstalledKind::DesktopFolder,
                                      InstalledKind::SharedFolder};

bool isFolderKind(InstalledKind kind)
{
    // Folder kinds are removed with removeFolder and sorted deepest first; every other kind is a
    // file, removed only if it still matches its recorded sha256.
    return kind == InstalledKind::ProgramFolder || kind == InstalledKind::MenuFolder ||
           kind == InstalledKind::DesktopFolder || kind == InstalledKind::SharedFolder;
}

} // namespace

// m_manifest needs m_programFolder with its separator; this works because the members are declared
// in that order. The manifest is read once here, and stepCount counts these items.
Uninstallation::Uninstallation(const QString &programFolder, const QString &groupFolder)
    : m_programFolder(paths::includeTrailingSeparator(programFolder)), m_groupFolder(groupFolder),
      m_manifest(m_programFolder), m_items(m_manifest.read())
{
}

QString Uninstallation::selfName()
{
    return QStringLiteral("uninstall");
}

int Uninstallation::stepCount() const
{
    return int(m_items.size());
}

UninstallProblems Uninstallation::removeAll(const std::function<void()> &step)
{
    UninstallProblems problems;
    // Without a manifest nothing is removed and no step is reported.
    if (!m_manifest.exists()) {
        problems.manifestMissing = true;
        return problems;
    }
    const QStringList desktopBases = installedPlaces::baseFolders();
    QList<InstalledItem> left;
    // Items are gathered per kind in manifest order, so removal follows removalOrder first and the
    // manifest second.
    for (const InstalledKind kind : removalOrder) {
        QList<InstalledItem> ofKind;
        std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(ofKind),
                     [&](const InstalledItem &item) { return item.kind == kind; });
        if (isFolderKind(kind))
            std::stable_sort(ofKind.begin(), ofKind.end(),
                             [](const InstalledItem &a, const InstalledItem &b) {
                                 // Depth is the count of slashes: "a/b/c" (2) goes before "a/b"
                                 // (1). stable_sort keeps manifest order among equal depths.
                                 return a.path.count(QLatin1Char('/')) > b.path.count(QLatin1Char('/'));
                             });
        for (const InstalledItem &item : ofKind) {
            // NotOurs remains when an item in setup's places lies neither in the program folder
            // nor below a desktop base folder; it is then neither removed nor kept in the
            // manifest.
            Outcome outcome = Outcome::NotOurs;
            QString base = m_programFolder;
            QString relative = item.path;
            const bool inProgramFolder = InstallManifest::isProgramFolderKind(kind);
            // Marked Failed so the uninstaller stays in the rewritten manifest and sets
            // folderKept.
            if (kind == InstalledKind::ProgramFile && item.path == selfName()) {
                outcome = Outcome::Failed; // kept on purpose, and listed as still installed
            } else if (!installedPlaces::isSetupsPlace(item, m_groupFolder) ||
                       installedPlaces::isUsersData(item.path)) {
                // Foreign entries still report their step, so progress reaches stepCount, but they
                // are dropped from the manifest.
                problems.foreignListed = true;
                step();
                continue;
            } else if (inProgramFolder ||
                       safeRemoval::splitBelow(desktopBases, item.path, &base, &relative)) {
                outcome = isFolderKind(kind) ? safeRemoval::removeFolder(base, relative)
                                             : safeRemoval::removeFile(base, relative, item.sha256);
            }
            if (outcome == Outcome::Failed)
                left.append(item);
            // A folder that came back NotOurs still raises its kept flag, while a file that did so
            // raises none; neither is kept in the manifest.
            if (outcome == Outcome::Failed || (outcome == Outcome::NotOurs && isFolderKind(kind))) {
                if (kind == InstalledKind::ProgramFolder)
                    problems.folderKept = true;
                else if (kind == InstalledKind::MenuEntry || kind == InstalledKind::MenuFolder)
                    problems.menuKept = true;
                else if (kind == InstalledKind::DesktopFile)
                    problems.desktopKept = true;
            }
            step();
        }
    }
    try {
        m_manifest.rewrite(left);
    } catch (const std::exception &) {
        // The old list stays: a later run finds the removed items missing, which is nothing to do.
    }
    // After this, m_items and stepCount reflect only what is left, so a second removeAll works on
    // that.
    m_items = left;
    return problems;
}

bool deleteProductKey()
{
    // The key path is split on backslashes: "A\B\C" gives the parent A, B and the name C.
    QStringList parent = product::registryKey().split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    const QString name = parent.takeLast();
    try {
        RegistryHive(RootKey::CurrentUser).update([&](RegistryNode &root) {
            RegistryNode *key = root.find(parent);
            // A missing parent or child returns false to update. The function still returns true,
            // because only a thrown exception counts as failure.
            if (!key || !key->removeChild(name))
                return false;
            // Parents emptied by the removal are pruned too.
            root.removeEmptyKeys(parent);
            return true;
        });
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace kv
