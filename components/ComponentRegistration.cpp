#include "components/ComponentRegistration.h"

#include "components/CompForm.h"
#include "components/Label3d.h"
#include "components/RUrllabel.h"
#include "controls/ComponentClasses.h"

#include <QtGlobal>

// Resources of a static library are registered by hand; the macro must stand outside any namespace.
static void initFormResources()
{
    Q_INIT_RESOURCE(forms);
}

namespace kv {

void registerComponents()
{
    static const bool done = [] {
        initFormResources();
        ComponentClasses::add<TComponentForm>();
        ComponentClasses::add<TLabel3D>();
        ComponentClasses::add<TRUrllabel>();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace kv
