/*
 * One table for the whole process maps lower-cased short class names to a meta-object and a
 * factory. find and create first add the four built-in classes, then look names up without regard
 * to case.
 */
#include "controls/ComponentClasses.h"

#include "controls/TDBNavigator.h"
#include "controls/TLabel.h"
#include "controls/TPanel.h"
#include "controls/TToolbarButton97.h"

#include <QHash>

namespace kv {
namespace {

struct Entry {
    const QMetaObject *metaObject;
    ComponentClasses::Factory factory;
};

QHash<QString, Entry> &classes()
{
    static QHash<QString, Entry> table;
    return table;
}

void addBuiltIns()
{
    // A static local is initialised only once, so the built-ins are added a single time even
    // though both find and create call this.
    static const bool done = [] {
        ComponentClasses::add<TPanel>();
        ComponentClasses::add<TLabel>();
        ComponentClasses::add<TToolbarButton97>();
        ComponentClasses::add<TDBNavigator>();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

void ComponentClasses::insert(const QString &name, const QMetaObject *metaObject, Factory factory)
{
    // A second class with the same lower-cased name replaces the first.
    classes().insert(name.toLower(), {metaObject, std::move(factory)});
}

QString ComponentClasses::shortName(const QMetaObject &metaObject)
{
    const QString name = QString::fromLatin1(metaObject.className());
    // For "kv::TPanel", lastIndexOf finds the last colon and mid gives "TPanel". A name without a
    // colon gets -1, so mid(0) keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

const QMetaObject *ComponentClasses::find(const QString &className)
{
    addBuiltIns();
    const auto found = classes().constFind(className.toLower());
    return found == classes().constEnd() ? nullptr : found->metaObject;
}

QObject *ComponentClasses::create(const QString &className, QWidget *parent, QObject *owner)
{
    addBuiltIns();
    const auto found = classes().constFind(className.toLower());
    return found == classes().constEnd() ? nullptr : found->factory(parent, owner);
}

} // namespace kv
