#include "cataloguer/shell/ExplorerRegistration.h"

#include "platform/Registry.h"

namespace kv::explorerRegistration {

void write(Registry &registry, const QString &programDir)
{
    const QString program = programDir + QStringLiteral("kv32");
    const QString fileClass = QStringLiteral("Kelvarimondex/32");

    registry.closeKey();
    registry.setRootKey(RootKey::ClassesRoot);
    // One change of the hive for all of them.
    registry.writeDefaultStrings({
        {QStringLiteral("Drive\\shell\\Add to KV32\\command"),
         program + QStringLiteral(" drive \"%1\" close")},
        {QStringLiteral("Directory\\shell\\Add to KV32\\command"),
         program + QStringLiteral(" dir \"%1\" close")},
        {QStringLiteral(".kv"), fileClass},
        {QStringLiteral(".db"), fileClass},
        // The class serves both extensions and is written once: its description is the catalogue files'.
        {fileClass, QStringLiteral("Kelvarimondex/32 DB-Datei")},
        {fileClass + QStringLiteral("\\shell\\open\\command"), program + QStringLiteral(" %1")},
        {fileClass + QStringLiteral("\\DefaultIcon"), program + QStringLiteral(", 1")},
    });
}

} // namespace kv::explorerRegistration
