#include "components/CompForm.h"

#include "components/ComponentRegistration.h"
#include "controls/ComponentClasses.h"
#include "controls/FormReader.h"
#include "controls/LoadingScope.h"
#include "controls/OwnedComponents.h"

#include <QTimer>

namespace kv {

TComponentForm::TComponentForm(QWidget *parent) : TPanel(parent)
{
    readDescription();
}

TComponentForm::TComponentForm(QWidget *parent, ReadLaterTag) : TPanel(parent) {}

void TComponentForm::readDescription()
{
    registerComponents();
    const QString resourceName = ComponentClasses::shortName(*metaObject()).toUpper();
    if (LoadingScope::isActive()) {
        FormReader::readResource(this, resourceName);
        return;
    }
    // Made by code: the Loaded steps wait until the constructors have finished.
    LoadingScope scope;
    FormReader::readResource(this, resourceName);
    const QList<QPointer<QObject>> pending = scope.takePending();
    QTimer::singleShot(0, this, [pending] { runLoaded(pending); });
}

void TComponentForm::defineProperties(Filer &filer)
{
    TPanel::defineProperties(filer);
    // A description designed as a form carries these two; the panel has no use for them.
    filer.defineProperty(
        QStringLiteral("PixelsPerInch"), [](const FormValue &) {}, false);
    filer.defineProperty(
        QStringLiteral("TextHeight"), [](const FormValue &) {}, false);
}

QList<QObject *> TComponentForm::components() const
{
    return OwnedComponents::of(this);
}

} // namespace kv
