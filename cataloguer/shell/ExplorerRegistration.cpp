#include "cataloguer/shell/ExplorerRegistration.h"

#include "platform/Product.h"
#include "platform/Registry.h"

namespace kv::explorerRegistration {

void write(Registry &registry, const QString &programDir)
{
    registry.closeKey();
    registry.setRootKey(RootKey::ClassesRoot);
    // One change of the hive for all of them.
    registry.writeDefaultStrings(product::explorerEntries(programDir));
}

} // namespace kv::explorerRegistration
