#include "components/Mydbnav.h"

#include "controls/TNavButton.h"

namespace kv {

TMyDBNavigator::TMyDBNavigator(QWidget *parent) : TDBNavigator(parent)
{
    for (int i = 0; i < buttonCount; ++i)
        button(i)->setOnClick([this](QObject *sender) { buttonClick(sender); });
}

void TMyDBNavigator::buttonClick(QObject *Sender)
{
    auto *pressed = qobject_cast<TNavButton *>(Sender);
    if (!pressed)
        return;
    const auto index = TNavigateBtn(pressed->index());
    if (m_beforeProcessClick)
        m_beforeProcessClick(this, index);
    btnClick(index);
}

TMyNavDataLink::TMyNavDataLink(TExtendedDBNavigator *navigator) : m_navigator(navigator) {}

TMyNavDataLink::~TMyNavDataLink()
{
    m_navigator = nullptr;
}

void TMyNavDataLink::activeChanged()
{
    if (!m_navigator)
        return;
    m_navigator->updateOuterButtons();
    if (const NotifyEvent handler = m_navigator->onActiveChanged())
        handler(m_navigator);
}

void TMyNavDataLink::dataSetChanged()
{
    if (!m_navigator)
        return;
    m_navigator->updateOuterButtons();
    if (const NotifyEvent handler = m_navigator->onDataSetChanged())
        handler(m_navigator);
}

void TMyNavDataLink::editingChanged()
{
    if (!m_navigator)
        return;
    m_navigator->updateOuterButtons();
    if (const NotifyEvent handler = m_navigator->onEditingChanged())
        handler(m_navigator);
}

TExtendedDBNavigator::TExtendedDBNavigator(QWidget *parent)
    : TMyDBNavigator(parent), m_dataLink(std::make_unique<TMyNavDataLink>(this))
{
}

TExtendedDBNavigator::~TExtendedDBNavigator()
{
    m_dataLink.reset();
    // A control that outlives the navigator must not keep a handler that points at it.
    for (int i = 0; i < buttonCount; ++i)
        setButton(i, nullptr);
}

void TExtendedDBNavigator::setDataSource(DataSource *source)
{
    // The navigator's own link is attached first, so the inner buttons already show a change when the
    // outside controls copy them.
    TMyDBNavigator::setDataSource(source);
    m_dataLink->setDataSource(source);
}

void TExtendedDBNavigator::setEnabledFlag(bool enabled)
{
    TMyDBNavigator::setEnabledFlag(enabled);
    updateOuterButtons();
}

void TExtendedDBNavigator::loaded()
{
    TMyDBNavigator::loaded();
    updateOuterButtons();
}

Control *TExtendedDBNavigator::getButton(int index) const
{
    return m_outer.at(std::size_t(index)).data();
}

int TExtendedDBNavigator::heldElsewhere(int index, const Control *control) const
{
    for (int i = 0; i < buttonCount; ++i) {
        if (i != index && control && m_outer[std::size_t(i)] == control)
            return i;
    }
    return -1;
}

void TExtendedDBNavigator::setButton(int index, Control *control)
{
    const auto slot = std::size_t(index);
    Control *old = m_outer.at(slot).data();
    if (control == old)
        return;
    if (old) {
        // A control standing for two indexes keeps our handler; its own one moves to the other index.
        const int other = heldElsewhere(index, old);
        if (other >= 0) {
            if (!m_savedClicks[std::size_t(other)])
                m_savedClicks[std::size_t(other)] = m_savedClicks[slot];
        } else {
            old->setOnClick(m_savedClicks[slot]);
        }
        m_savedClicks[slot] = nullptr;
    }
    if (control) {
        // Saving our own handler would make a click call the navigator again and again.
        if (heldElsewhere(index, control) < 0) {
            m_savedClicks[slot] = control->onClick();
            control->setOnClick([this](QObject *sender) { outerButtonClick(sender); });
        }
    }
    m_outer[slot] = control;
}

void TExtendedDBNavigator::updateOuterButtons()
{
    for (int i = 0; i < buttonCount; ++i) {
        if (Control *outer = m_outer[std::size_t(i)].data())
            outer->setEnabledFlag(button(i)->isEnabledTo(this));
    }
}

void TExtendedDBNavigator::outerButtonClick(QObject *Sender)
{
    for (int i = 0; i < buttonCount; ++i) {
        if (!Sender || m_outer[std::size_t(i)].data() != Sender)
            continue;
        buttonClick(button(i));
        // The handler is copied: it may replace itself while it runs.
        if (const NotifyEvent saved = m_savedClicks[std::size_t(i)])
            saved(Sender);
    }
}

} // namespace kv
