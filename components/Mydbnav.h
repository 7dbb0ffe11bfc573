#pragma once

#include "controls/TDBNavigator.h"
#include "engine/DataLink.h"

#include <QPointer>

#include <array>
#include <memory>

namespace kv {

class TExtendedDBNavigator;

// A navigator that announces every button press through BeforeProcessClick (Sender, Button) before the
// action; a handler refuses the action by throwing (kv::Abort stops it silently).
class TMyDBNavigator : public TDBNavigator {
    Q_OBJECT
    Q_PROPERTY(kv::ENavClick BeforeProcessClick READ beforeProcessClick WRITE setBeforeProcessClick)
    Q_CLASSINFO("Published", "Left Top Width Height Align BeforeProcessClick ConfirmDelete Cursor Enabled "
                             "Hints ShowHint VisibleButtons Visible OnClick OnDblClick OnResize")

public:
    explicit TMyDBNavigator(QWidget *parent = nullptr);

    ENavClick beforeProcessClick() const { return m_beforeProcessClick; }
    void setBeforeProcessClick(const ENavClick &handler) { m_beforeProcessClick = handler; }

    // The click handler of the ten inner buttons: announce, then act and fire OnClick.
    void buttonClick(QObject *Sender);

private:
    ENavClick m_beforeProcessClick;
};

// Reports the data set's changes to an extended navigator (outside controls first, then its event).
class TMyNavDataLink : public DataLink {
public:
    explicit TMyNavDataLink(TExtendedDBNavigator *navigator);
    ~TMyNavDataLink() override;

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void editingChanged() override;

private:
    TExtendedDBNavigator *m_navigator;
};

// A navigator whose ten buttons can each be stood for by a control outside it: a click on that control
// performs the button's action and then calls the control's own former click handler; the control is
// enabled and disabled together with the button. Taking a control over saves its OnClick; giving the
// index another control (or none) gives it back. A control that is destroyed only loses its index.
// Also reports the data set's active, data-set and editing changes through three events.
class TExtendedDBNavigator : public TMyDBNavigator {
    Q_OBJECT
    Q_PROPERTY(kv::Control *ButtonFirst READ buttonFirst WRITE setButtonFirst)
    Q_PROPERTY(kv::Control *ButtonPrior READ buttonPrior WRITE setButtonPrior)
    Q_PROPERTY(kv::Control *ButtonNext READ buttonNext WRITE setButtonNext)
    Q_PROPERTY(kv::Control *ButtonLast READ buttonLast WRITE setButtonLast)
    Q_PROPERTY(kv::Control *ButtonInsert READ buttonInsert WRITE setButtonInsert)
    Q_PROPERTY(kv::Control *ButtonDelete READ buttonDelete WRITE setButtonDelete)
    Q_PROPERTY(kv::Control *ButtonEdit READ buttonEdit WRITE setButtonEdit)
    Q_PROPERTY(kv::Control *ButtonPost READ buttonPost WRITE setButtonPost)
    Q_PROPERTY(kv::Control *ButtonCancel READ buttonCancel WRITE setButtonCancel)
    Q_PROPERTY(kv::Control *ButtonRefresh READ buttonRefresh WRITE setButtonRefresh)
    Q_PROPERTY(kv::NotifyEvent OnEditingChanged READ onEditingChanged WRITE setOnEditingChanged)
    Q_PROPERTY(kv::NotifyEvent OnDataSetChanged READ onDataSetChanged WRITE setOnDataSetChanged)
    Q_PROPERTY(kv::NotifyEvent OnActiveChanged READ onActiveChanged WRITE setOnActiveChanged)
    Q_CLASSINFO("Published",
                "Left Top Width Height Align BeforeProcessClick ConfirmDelete Cursor Enabled Hints ShowHint "
                "VisibleButtons Visible ButtonFirst ButtonPrior ButtonNext ButtonLast ButtonInsert "
                "ButtonDelete ButtonEdit ButtonPost ButtonCancel ButtonRefresh OnClick OnDblClick "
                "OnEditingChanged OnDataSetChanged OnActiveChanged OnResize")

public:
    explicit TExtendedDBNavigator(QWidget *parent = nullptr);
    // Gives the outside controls that still exist their own click handlers back.
    ~TExtendedDBNavigator() override;

    void setDataSource(DataSource *source) override;
    void setEnabledFlag(bool enabled) override;
    void loaded() override;

    Control *getButton(int index) const;
    void setButton(int index, Control *control);
    // Each outside control's Enabled := the inner button's.
    void updateOuterButtons();
    // The click handler installed on the outside controls.
    void outerButtonClick(QObject *Sender);

    Control *buttonFirst() const { return getButton(ctl::nbFirst); }
    void setButtonFirst(Control *control) { setButton(ctl::nbFirst, control); }
    Control *buttonPrior() const { return getButton(ctl::nbPrior); }
    void setButtonPrior(Control *control) { setButton(ctl::nbPrior, control); }
    Control *buttonNext() const { return getButton(ctl::nbNext); }
    void setButtonNext(Control *control) { setButton(ctl::nbNext, control); }
    Control *buttonLast() const { return getButton(ctl::nbLast); }
    void setButtonLast(Control *control) { setButton(ctl::nbLast, control); }
    Control *buttonInsert() const { return getButton(ctl::nbInsert); }
    void setButtonInsert(Control *control) { setButton(ctl::nbInsert, control); }
    Control *buttonDelete() const { return getButton(ctl::nbDelete); }
    void setButtonDelete(Control *control) { setButton(ctl::nbDelete, control); }
    Control *buttonEdit() const { return getButton(ctl::nbEdit); }
    void setButtonEdit(Control *control) { setButton(ctl::nbEdit, control); }
    Control *buttonPost() const { return getButton(ctl::nbPost); }
    void setButtonPost(Control *control) { setButton(ctl::nbPost, control); }
    Control *buttonCancel() const { return getButton(ctl::nbCancel); }
    void setButtonCancel(Control *control) { setButton(ctl::nbCancel, control); }
    Control *buttonRefresh() const { return getButton(ctl::nbRefresh); }
    void setButtonRefresh(Control *control) { setButton(ctl::nbRefresh, control); }

    NotifyEvent onEditingChanged() const { return m_onEditingChanged; }
    void setOnEditingChanged(const NotifyEvent &handler) { m_onEditingChanged = handler; }
    NotifyEvent onDataSetChanged() const { return m_onDataSetChanged; }
    void setOnDataSetChanged(const NotifyEvent &handler) { m_onDataSetChanged = handler; }
    NotifyEvent onActiveChanged() const { return m_onActiveChanged; }
    void setOnActiveChanged(const NotifyEvent &handler) { m_onActiveChanged = handler; }

private:
    int heldElsewhere(int index, const Control *control) const;

    std::unique_ptr<TMyNavDataLink> m_dataLink;
    NotifyEvent m_onEditingChanged;
    NotifyEvent m_onActiveChanged;
    NotifyEvent m_onDataSetChanged;
    std::array<QPointer<Control>, buttonCount> m_outer;
    std::array<NotifyEvent, buttonCount> m_savedClicks;
};

} // namespace kv
