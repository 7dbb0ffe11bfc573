#include "cataloguer/shell/ExplorerRegistration.h"

#include "platform/Error.h"
#include "platform/Registry.h"

namespace kv::explorerRegistration {
namespace {

void writeDefault(Registry &registry, const QString &key, const QString &value)
{
    registry.closeKey();
    if (!registry.openKey(key, true))
        throw Error(QStringLiteral("Der Registry-Schlüssel „%1“ kann nicht angelegt werden.").arg(key));
    registry.writeString(QString(), value);
}

} // namespace

void write(Registry &registry, const QString &programDir)
{
    const QString program = programDir + QStringLiteral("kv32");
    const QString fileClass = QStringLiteral("Kelvarimondex/32");
    const QString openCommand = fileClass + QStringLiteral("\\shell\\open\\command");
    const QString defaultIcon = fileClass + QStringLiteral("\\DefaultIcon");

    registry.closeKey();
    registry.setRootKey(RootKey::ClassesRoot);
    writeDefault(registry, QStringLiteral("Drive\\shell\\Add to KV32\\command"),
                 program + QStringLiteral(" drive \"%1\" close"));
    writeDefault(registry, QStringLiteral("Directory\\shell\\Add to KV32\\command"),
                 program + QStringLiteral(" dir \"%1\" close"));
    writeDefault(registry, QStringLiteral(".kv"), fileClass);
    writeDefault(registry, QStringLiteral(".db"), fileClass);
    // The class serves both extensions and is written once: its description is the catalogue files'.
    writeDefault(registry, fileClass, QStringLiteral("Kelvarimondex/32 DB-Datei"));
    writeDefault(registry, openCommand, program + QStringLiteral(" %1"));
    writeDefault(registry, defaultIcon, program + QStringLiteral(", 1"));
    registry.closeKey();
}

} // namespace kv::explorerRegistration
