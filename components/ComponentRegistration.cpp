#include "components/ComponentRegistration.h"

#include "components/CompForm.h"
#include "components/Label3d.h"
#include "components/MyDbNav97.h"
#include "components/Mydbnav.h"
#include "components/RUrllabel.h"
#include "controls/ComponentClasses.h"
#include "controls/EventTypes.h"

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
        ComponentClasses::add<TMyDBNavigator>();
        ComponentClasses::add<TExtendedDBNavigator>();
        ComponentClasses::add<TMyDBNavigator97>();
        EventTypes::add<QObject *, TMyNavigateBtn97>();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace kv
