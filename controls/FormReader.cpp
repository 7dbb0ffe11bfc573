/*
 * Applies a parsed form description to an existing root object: it sets the root's properties,
 * creates nested components under it, binds events to the root's methods and links references
 * between components. read parses the whole text first, so a syntax error stops everything before
 * the root is touched. Reading::run then applies the root's properties and creates the children
 * depth-first. Last, it resolves references that named components created later. Properties are
 * accepted only from the class's published list or its Persistent filer definitions, and setValue
 * converts them by meta-type. Any failure throws kv::Error and deletes the components this reading
 * created, newest first.
 */
#include "controls/FormReader.h"

#include "controls/ComponentClasses.h"
#include "controls/ControlTypes.h"
#include "controls/EventTypes.h"
#include "controls/FormDescription.h"
#include "controls/FormResources.h"
#include "controls/LoadingScope.h"
#include "controls/OwnedComponents.h"
#include "controls/Persistent.h"
#include "platform/Error.h"

#include <QMetaProperty>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace kv {
namespace {

// Walks from the most derived class towards its bases and returns the list of the first class that
// declares "Published" itself, because classInfoOffset skips inherited entries. A derived list
// therefore replaces its base's list instead of extending it, and with none every property must
// come from the filer.
QStringList publishedOrder(const QMetaObject *metaObject)
{
    for (; metaObject; metaObject = metaObject->superClass()) {
        for (int i = metaObject->classInfoOffset(); i < metaObject->classInfoCount(); ++i) {
            if (qstrcmp(metaObject->classInfo(i).name(), "Published") == 0)
                return QString::fromLatin1(metaObject->classInfo(i).value())
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
    }
    return {};
}

// The search ignores case and the first match wins. A result of -1 tells applyProperties to look
// in the filer.
qsizetype indexIgnoringCase(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The most derived property of that name; an invalid one when there is none.
QMetaProperty findProperty(const QObject *object, const QString &name)
{
    const QMetaObject *metaObject = object->metaObject();
    // Counting down finds a property redeclared in a subclass, which has the higher index, before
    // the base one.
    for (int i = metaObject->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty property = metaObject->property(i);
        if (QString::fromLatin1(property.name()).compare(name, Qt::CaseInsensitive) == 0)
            return property;
    }
    return {};
}

QString describe(const FormValue &value)
{
    switch (value.kind) {
    case FormValue::Integer:
        return QString::number(value.integer);
    case FormValue::String:
        return QLatin1Char('"') + value.text + QLatin1Char('"');
    case FormValue::Identifier:
        return value.text;
    // Lists are shortened to a placeholder in error messages.
    case FormValue::List:
        break;
    }
    return QStringLiteral("[...]");
}

class Reading {
public:
    Reading(QObject *root, const QString &source) : m_root(root), m_source(source) {}

    void run(const FormObject &description)
    {
        // finish() runs only when everything succeeded; a throw leaves the scope through its
        // destructor alone.
        LoadingScope scope;
        LoadingScope::add(m_root);
        try {
            // A name from the description is used only when the root has none yet, so a name the
            // caller already set wins.
            if (!description.name.isEmpty() && m_root->objectName().isEmpty())
                m_root->setObjectName(description.name);
            applyProperties(m_root, description.properties);
            createChildren(m_root, description.children);
            resolveFixups();
        } catch (...) {
            // Deleting newest first removes children before their parents. An object already
            // destroyed with its parent has a null QPointer, and deleting null does nothing, so no
            // object is deleted twice.
            for (auto it = m_created.crbegin(); it != m_created.crend(); ++it)
                delete it->data();
            throw;
        }
        scope.finish();
    }

private:
    struct Fixup {
        // A QPointer, so a target destroyed before resolveFixups is skipped instead of written to.
        QPointer<QObject> target;
        QMetaProperty property;
        QString name;
        int line;
    };

    [[noreturn]] void fail(int line, const QString &what) const
    {
        throw Error(QStringLiteral("Fehler in der Formularbeschreibung %1, Zeile %2: %3")
                        .arg(m_source)
                        .arg(line)
                        .arg(what));
    }

    static QString className(const QObject *object)
    {
        return ComponentClasses::shortName(*object->metaObject());
    }

    void applyProperties(QObject *object, const QList<FormProperty> &properties)
    {
        const QStringList published = publishedOrder(object->metaObject());
        Filer filer;
        if (auto *persistent = dynamic_cast<Persistent *>(object))
            persistent->defineProperties(filer);

        // rank is a published property's index in the published list, or published.size() plus the
        // index of the filer definition.
        struct Step {
            qsizetype rank;
            const FormProperty *property;
            const Filer::Definition *definition;
        };
        std::vector<Step> steps;
        for (const FormProperty &property : properties) {
            const QString top = property.name.section(QLatin1Char('.'), 0, 0);
            const qsizetype rank = indexIgnoringCase(published, top);
            if (rank >= 0) {
                steps.push_back({rank, &property, nullptr});
                continue;
            }
            // A dotted name whose top part is not published can never be a filer definition, so it
            // is reported as unknown.
            const Filer::Definition *definition =
                property.name.contains(QLatin1Char('.')) ? nullptr : filer.find(top);
            if (!definition)
                fail(property.line, QStringLiteral("Eigenschaft %1 existiert in %2 nicht")
                                        .arg(property.name, className(object)));
            // Example: with published "Left Top Width", a text listing Width, Left and the filer
            // definition at index 1 gives ranks 2, 0 and 4, so the order becomes Left, Width,
            // definition.
            const qsizetype position = definition - filer.definitions().data();
            steps.push_back({published.size() + position, &property, definition});
        }
        // A stable sort keeps the text's order among equal ranks, so "Font.Name" and "Font.Size"
        // are applied in the order written.
        std::stable_sort(steps.begin(), steps.end(),
                         [](const Step &a, const Step &b) { return a.rank < b.rank; });

        for (const Step &step : steps) {
            if (step.definition)
                step.definition->read(step.property->value);
            else
                assign(object, step.property->name, step.property->value, step.property->line);
        }
    }

    void assign(QObject *object, const QString &path, const FormValue &value, int line)
    {
        const QStringList parts = path.split(QLatin1Char('.'));
        QObject *target = object;
        // Each part except the last must be a QObject-pointer property with a non-null value. A
        // missing or null step is reported as an unknown property, naming the whole path.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const QMetaProperty property = findProperty(target, parts[i]);
            QObject *inner = property.isValid() && (property.metaType().flags() & QMetaType::PointerToQObject)
                                 ? property.read(target).value<QObject *>()
                                 : nullptr;
            if (!inner)
                fail(line,
                     QStringLiteral("Eigenschaft %1 existiert in %2 nicht").arg(path, className(object)));
            target = inner;
        }
        const QMetaProperty property = findProperty(target, parts.last());
        // A read-only property is reported the same way as a missing one.
        if (!property.isValid() || !property.isWritable())
            fail(line, QStringLiteral("Eigenschaft %1 existiert in %2 nicht").arg(path, className(object)));
        setValue(target, property, value, line);
    }

    [[noreturn]] void invalid(const QMetaProperty &property, const FormValue &value, int line) const
    {
        fail(line, QStringLiteral("Ungültiger Wert %1 für die Eigenschaft %2")
                       .arg(describe(value), QString::fromLatin1(property.name())));
    }

    void write(QObject *target, const QMetaProperty &property, const QVariant &variant,
               const FormValue &value, int line) const
    {
        // QMetaProperty::write returns false when the variant cannot be converted to the
        // property's type, and that becomes an invalid-value error.
        if (!property.write(target, variant))
            invalid(property, value, line);
    }

    int enumValue(const QMetaProperty &property, const FormValue &value, int line) const
    {
        const QMetaEnum enumerator = property.enumerator();
        // Flags take a list of key names OR-ed together, so "[]" gives 0. keyToValue compares keys
        // case-sensitively and returns -1 for an unknown key. Integers are never accepted for
        // enumerations.
        if (enumerator.isFlag()) {
            if (value.kind != FormValue::List)
                invalid(property, value, line);
            int flags = 0;
            for (const FormValue &item : value.items) {
                const int flag =
                    item.kind == FormValue::Identifier ? enumerator.keyToValue(item.text.toLatin1()) : -1;
                if (flag < 0)
                    invalid(property, item, line);
                flags |= flag;
            }
            return flags;
        }
        const int number =
            value.kind == FormValue::Identifier ? enumerator.keyToValue(value.text.toLatin1()) : -1;
        if (number < 0)
            invalid(property, value, line);
        return number;
    }

    void setValue(QObject *target, const QMetaProperty &property, const FormValue &value, int line)
    {
        // The checks run in a fixed order: enumerations, then event types known to EventTypes,
        // then object references, then plain types by meta-type id. A type that fits none of these
        // fails at the default case.
        const QMetaType type = property.metaType();
        if (property.isEnumType()) {
            write(target, property, enumValue(property, value, line), value, line);
            return;
        }
        if (const EventTypes::Binding *binding = EventTypes::find(type)) {
            if (value.kind != FormValue::Identifier)
                invalid(property, value, line);
            // The method is always looked up in the root's class, whichever object owns the event
            // property.
            write(target, property, binding->make(m_root, methodIndex(*binding, value.text, property, line)),
                  value, line);
            return;
        }
        if (type.flags() & QMetaType::PointerToQObject) {
            if (value.kind != FormValue::Identifier)
                invalid(property, value, line);
            // "nil", in any case, clears the reference. The null pointer is wrapped in the
            // property's own meta-type so that write() accepts it.
            if (value.text.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0) {
                QObject *none = nullptr;
                write(target, property, QVariant(type, &none), value, line);
                return;
            }
            QObject *component = findComponent(value.text);
            // A component that does not exist yet, such as one listed later, is stored as a fixup
            // and bound after all children exist.
            if (component)
                setReference(target, property, component, value.text, line);
            else
                m_fixups.append({target, property, value.text, line});
            return;
        }
        switch (type.id()) {
        case QMetaType::Bool:
            // Only the identifiers True and False, in any case, are accepted as booleans; integers
            // such as 1 are rejected.
            if (value.kind == FormValue::Identifier &&
                value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                write(target, property, true, value, line);
            else if (value.kind == FormValue::Identifier &&
                     value.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                write(target, property, false, value, line);
            else
                invalid(property, value, line);
            return;
        case QMetaType::Int:
            // Integers outside the int range fail here instead of being truncated by the cast.
            if (value.kind != FormValue::Integer || value.integer < INT_MIN || value.integer > INT_MAX)
                invalid(property, value, line);
            write(target, property, int(value.integer), value, line);
            return;
        case QMetaType::QString:
            if (value.kind != FormValue::String)
                invalid(property, value, line);
            write(target, property, value.text, value, line);
            return;
        case QMetaType::QStringList: {
            if (value.kind != FormValue::List)
                invalid(property, value, line);
            QStringList lines;
            for (const FormValue &item : value.items) {
                if (item.kind != FormValue::String)
                    invalid(property, item, line);
                lines.append(item.text);
            }
            write(target, property, lines, value, line);
            return;
        }
        case QMetaType::QColor: {
            std::optional<QColor> color;
            // The parser keeps magnitudes at or below 0xFFFFFFFF, so the quint32 cast keeps every
            // value that reaches it.
            if (value.kind == FormValue::Identifier)
                color = ctl::colorByName(value.text);
            else if (value.kind == FormValue::Integer && value.integer >= 0)
                color = ctl::colorFromBgr(quint32(value.integer));
            if (!color)
                invalid(property, value, line);
            write(target, property, *color, value, line);
            return;
        }
        case QMetaType::QPixmap: {
            if (value.kind != FormValue::String)
                invalid(property, value, line);
            // The string serves as the pixmap's path. A picture that fails to load throws an error
            // naming the resource but not the description line.
            const QPixmap picture(value.text);
            if (picture.isNull())
                throw Error(QStringLiteral("Ressource %1 nicht gefunden").arg(value.text));
            write(target, property, picture, value, line);
            return;
        }
        default:
            fail(line, QStringLiteral("Die Eigenschaft %1 kann nicht aus einer Beschreibung gelesen werden")
                           .arg(QString::fromLatin1(property.name())));
        }
    }

    int methodIndex(const EventTypes::Binding &binding, const QString &name, const QMetaProperty &property,
                    int line) const
    {
        const QMetaObject *metaObject = m_root->metaObject();
        bool nameFound = false;
        // The search covers base-class methods too, and the returned index is absolute. Signals
        // are skipped, and parameter meta-types must equal the binding's exactly.
        for (int i = 0; i < metaObject->methodCount(); ++i) {
            const QMetaMethod method = metaObject->method(i);
            if (QString::fromLatin1(method.name()).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            nameFound = true;
            if (method.methodType() == QMetaMethod::Signal ||
                method.parameterCount() != binding.parameters.size())
                continue;
            bool matches = true;
            for (int p = 0; p < method.parameterCount(); ++p)
                matches = matches && method.parameterMetaType(p) == binding.parameters[p];
            if (matches)
                return i;
        }
        // The error differs by case: the name exists but no method of that name fits the event, or
        // no method has the name at all.
        if (nameFound)
            fail(line, QStringLiteral("Die Methode %1 passt nicht zum Ereignis %2")
                           .arg(name, QString::fromLatin1(property.name())));
        fail(line, QStringLiteral("Methode %1 in %2 nicht gefunden").arg(name, className(m_root)));
    }

    QObject *findComponent(const QString &name) const
    {
        // The root matches its own object name, ignoring case, before the owned components are
        // searched.
        if (m_root->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return m_root;
        return OwnedComponents::find(m_root, name);
    }

    void setReference(QObject *target, const QMetaProperty &property, QObject *component, const QString &name,
                      int line)
    {
        const QMetaObject *wanted = property.metaType().metaObject();
        // When the property's pointee type has a meta-object, the component must inherit it, so a
        // wrong class is reported before any write.
        if (wanted && !component->metaObject()->inherits(wanted))
            fail(line, QStringLiteral("Die Komponente %1 passt nicht zur Eigenschaft %2")
                           .arg(name, QString::fromLatin1(property.name())));
        // Every class that can be referenced has QObject as its first base, so the pointer is the same.
        if (!property.write(target, QVariant(property.metaType(), &component)))
            fail(line, QStringLiteral("Die Komponente %1 passt nicht zur Eigenschaft %2")
                           .arg(name, QString::fromLatin1(property.name())));
    }

    void resolveFixups()
    {
        // Runs after all children exist, so a name still not found here is an error.
        for (const Fixup &fixup : std::as_const(m_fixups)) {
            if (!fixup.target)
                continue;
            QObject *component = findComponent(fixup.name);
            if (!component)
                fail(fixup.line, QStringLiteral("Komponente %1 nicht gefunden").arg(fixup.name));
            setReference(fixup.target, fixup.property, component, fixup.name, fixup.line);
        }
    }

    void createChildren(QObject *parent, const QList<FormObject> &children)
    {
        for (const FormObject &child : children) {
            const QMetaObject *metaObject = ComponentClasses::find(child.className);
            if (!metaObject)
                fail(child.line, QStringLiteral("Klasse %1 nicht gefunden").arg(child.className));
            auto *parentWidget = qobject_cast<QWidget *>(parent);
            // Only a control can hold a control. Other components may sit under any parent and get
            // a null parentWidget.
            if (metaObject->inherits(&QWidget::staticMetaObject) && !parentWidget)
                fail(child.line,
                     QStringLiteral("%1 kann kein Steuerelement enthalten").arg(className(parent)));
            // A duplicate name is rejected across the whole root, the root's own name included,
            // before anything is created.
            if (!child.name.isEmpty() && findComponent(child.name))
                fail(child.line,
                     QStringLiteral("Eine Komponente namens %1 existiert bereits").arg(child.name));

            QObject *object = ComponentClasses::create(child.className, parentWidget, m_root);
            // Recorded at once, before anything else can throw, so the rollback in run also
            // deletes this object.
            m_created.append(object);
            object->setObjectName(child.name);
            OwnedComponents::add(m_root, object);
            LoadingScope::add(object);
            // Properties are applied before this object's children exist, so references to them
            // become fixups.
            applyProperties(object, child.properties);
            createChildren(object, child.children);
        }
    }

    QObject *m_root;
    QString m_source;
    QList<QPointer<QObject>> m_created;
    QList<Fixup> m_fixups;
};

} // namespace

void FormReader::read(QObject *root, const QByteArray &text, const QString &sourceName)
{
    const FormObject description = FormDescription::parse(text, sourceName);
    Reading(root, sourceName).run(description);
}

void FormReader::readResource(QObject *root, const QString &resourceName)
{
    const std::optional<QByteArray> text = FormResources::find(resourceName);
    if (!text)
        throw Error(QStringLiteral("Ressource %1 nicht gefunden").arg(resourceName));
    // The resource name also serves as the source name in error messages.
    read(root, *text, resourceName);
}

} // namespace kv
