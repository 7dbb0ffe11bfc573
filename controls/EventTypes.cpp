/*
 * Bindings are keyed by the metatype id of the std::function event type. find adds the four
 * built-in signatures once (sender only, mouse, mouse move and navigator button), then returns the
 * binding or null.
 */
#include "controls/EventTypes.h"

#include "controls/ControlTypes.h"

#include <QHash>

namespace kv {
namespace {

QHash<int, EventTypes::Binding> &bindings()
{
    static QHash<int, EventTypes::Binding> table;
    return table;
}

void addBuiltIns()
{
    static const bool done = [] {
        EventTypes::add<QObject *>();
        EventTypes::add<QObject *, ctl::TMouseButton, ctl::TShiftState, int, int>();
        EventTypes::add<QObject *, ctl::TShiftState, int, int>();
        EventTypes::add<QObject *, ctl::TNavigateBtn>();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

void EventTypes::insert(QMetaType eventType, Binding binding)
{
    // A later add with the same signature replaces the earlier binding.
    bindings().insert(eventType.id(), std::move(binding));
}

const EventTypes::Binding *EventTypes::find(QMetaType eventType)
{
    addBuiltIns();
    const auto found = bindings().constFind(eventType.id());
    return found == bindings().constEnd() ? nullptr : &*found;
}

} // namespace kv
