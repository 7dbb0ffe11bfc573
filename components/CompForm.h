#pragma once

#include "controls/TPanel.h"

namespace kv {

// A panel whose children come from a form description (FormReader) named after its most derived class
// in upper case: a TMyPanel reads "TMYPANEL". The description's root stands for the panel; its nested
// objects become components owned by the panel, in the order listed (components()). Its root may carry
// the form values PixelsPerInch and TextHeight, which are read and dropped and never stored.
//
// A descendant constructs the base with ReadLater and calls readDescription() first thing in its own
// constructor body, where the instance already is of its class. Loaded steps: inside a reading (a form
// being loaded, or a LoadingScope the caller holds) they run when the outermost reading finishes, after
// the form's own values for the panel; a panel made by code outside any reading gets them from the
// event loop, after its constructor.
class TComponentForm : public TPanel {
    Q_OBJECT
    Q_CLASSINFO("Published", "Left Top Width Height Cursor Hint Font")

public:
    // An instance of the base class itself, read from "TCOMPONENTFORM".
    explicit TComponentForm(QWidget *parent = nullptr);

    void defineProperties(Filer &filer) override;
    // The components the description created, in creation order.
    QList<QObject *> components() const;

protected:
    enum ReadLaterTag { ReadLater };
    TComponentForm(QWidget *parent, ReadLaterTag);

    // Reads the description named after the class whose constructor is running; raises kv::Error
    // "Ressource <NAME> nicht gefunden" when there is none.
    void readDescription();
};

} // namespace kv
