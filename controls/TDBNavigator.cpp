/*
 * Builds ten TNavButton children, each knowing its index, and routes their clicks to btnClick. A
 * private DataLink subclass calls updateButtons on active, data-set and editing changes, so the
 * enabled states are recomputed from buttonRule each time. Visibility is a 10-bit mask, and
 * layoutButtons shares the width among the visible buttons on each resize and mask change.
 * btnClick acts only on an active data set, then fires the OnClick handler even when there was
 * nothing to act on.
 */
#include "controls/TDBNavigator.h"

#include "controls/TNavButton.h"
#include "engine/DataLink.h"
#include "engine/DataSet.h"
#include "engine/DataSource.h"
#include "engine/Query.h"
#include "platform/DialogService.h"

namespace kv {
namespace {

// The order matches the button numbers used in buttonRule and btnClick: first, prior, next, last,
// insert, delete, edit, post, cancel, refresh.
const char *const defaultHints[TDBNavigator::buttonCount] = {
    "Erster Datensatz",     "Vorheriger Datensatz", "Nächster Datensatz",   "Letzter Datensatz",
    "Datensatz einfügen",   "Datensatz löschen",    "Datensatz bearbeiten", "Änderungen speichern",
    "Änderungen verwerfen", "Daten aktualisieren",
};

// Plain marks for a navigator shown on its own; the tool-bar navigator draws pictures instead.
const char *const captions[TDBNavigator::buttonCount] = {"|<", "<", ">",      ">|", "+",
                                                         "-",  "^", "\u2713", "x",  "@"};

} // namespace

class TDBNavigator::Link : public DataLink {
public:
    explicit Link(TDBNavigator *navigator) : m_navigator(navigator) {}

protected:
    void activeChanged() override { m_navigator->updateButtons(); }
    void dataSetChanged() override { m_navigator->updateButtons(); }
    void editingChanged() override { m_navigator->updateButtons(); }

private:
    TDBNavigator *m_navigator;
};

// m_link is created in the initializer list, so updateButtons at the end of the body can already
// query it.
TDBNavigator::TDBNavigator(QWidget *parent) : Control(parent), m_link(std::make_unique<Link>(this))
{
    for (int i = 0; i < buttonCount; ++i) {
        auto *navButton = new TNavButton(i, this);
        navButton->setCaption(QString::fromUtf8(captions[i]));
        navButton->setHint(QString::fromUtf8(defaultHints[i]));
        // The handler reads the index back from the sender instead of capturing the loop variable.
        navButton->setOnClick([this](QObject *sender) {
            if (auto *pressed = qobject_cast<TNavButton *>(sender))
                btnClick(TNavigateBtn(pressed->index()));
        });
        m_buttons[std::size_t(i)] = navButton;
    }
    resize(241, 25);
    updateButtons();
}

TDBNavigator::~TDBNavigator() = default;

DataSource *TDBNavigator::dataSource() const
{
    return m_link->dataSource();
}

void TDBNavigator::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
    updateButtons();
}

DataSet *TDBNavigator::dataSet() const
{
    return m_link->dataSet();
}

void TDBNavigator::setEnabledFlag(bool enabled)
{
    m_enabled = enabled;
    // m_enabled is kept separately because buttonRule reads it for every button.
    Control::setEnabledFlag(enabled);
    updateButtons();
}

void TDBNavigator::setVisibleButtons(TButtonSet buttons)
{
    // Bits above 9 are dropped. For example, 0x00F shows only the four move buttons.
    m_visibleButtons = buttons & allButtons;
    for (int i = 0; i < buttonCount; ++i)
        m_buttons[std::size_t(i)]->setVisibleFlag((m_visibleButtons >> i) & 1);
    layoutButtons();
}

void TDBNavigator::setHints(const QStringList &hints)
{
    m_hints = hints;
    // A missing line falls back to the default hint, and lines beyond the tenth are ignored;
    // m_hints keeps the list exactly as given.
    for (int i = 0; i < buttonCount; ++i)
        m_buttons[std::size_t(i)]->setHint(i < hints.size() ? hints[i] : QString::fromUtf8(defaultHints[i]));
}

bool TDBNavigator::buttonRule(TNavigateBtn index) const
{
    DataSet *set = dataSet();
    // Without the enabled flag, an active link and a data set, every button is off.
    if (!m_enabled || !m_link->active() || !set)
        return false;
    switch (index) {
    case ctl::nbFirst:
    case ctl::nbPrior:
        return !set->bof();
    case ctl::nbNext:
    case ctl::nbLast:
        return !set->eof();
    case ctl::nbInsert:
        return set->canModify();
    case ctl::nbDelete:
        // Delete also needs a record; bof and eof true together mean the data set is empty.
        return set->canModify() && !(set->bof() && set->eof());
    case ctl::nbEdit:
        return set->canModify() && !set->isEditing();
    case ctl::nbPost:
    case ctl::nbCancel:
        return set->canModify() && set->isEditing();
    case ctl::nbRefresh:
        // Refresh is allowed for any open data set that is not a Query, even one that cannot be
        // modified.
        return dynamic_cast<const Query *>(set) == nullptr;
    }
    return false;
}

void TDBNavigator::updateButtons()
{
    for (int i = 0; i < buttonCount; ++i)
        m_buttons[std::size_t(i)]->setEnabledFlag(buttonRule(TNavigateBtn(i)));
}

void TDBNavigator::btnClick(TNavigateBtn index)
{
    DataSet *set = dataSet();
    // With no data set, or a closed one, no action runs, but the OnClick handler below still
    // fires.
    if (set && set->active()) {
        switch (index) {
        case ctl::nbFirst:
            set->first();
            break;
        case ctl::nbPrior:
            set->prior();
            break;
        case ctl::nbNext:
            set->next();
            break;
        case ctl::nbLast:
            set->last();
            break;
        case ctl::nbInsert:
            set->insert();
            break;
        case ctl::nbDelete:
            // With ConfirmDelete off the record is deleted at once; otherwise only Ok deletes it,
            // and Cancel still lets OnClick fire.
            if (!m_confirmDelete ||
                dialogs().showBox(MessageBoxKind::ConfirmOkCancel, QStringLiteral("Datensatz löschen?")) ==
                    MessageBoxButton::Ok)
                set->deleteRecord();
            break;
        case ctl::nbEdit:
            set->edit();
            break;
        case ctl::nbPost:
            set->post();
            break;
        case ctl::nbCancel:
            set->cancel();
            break;
        case ctl::nbRefresh:
            set->refresh();
            break;
        }
    }
    // An exception from the data set's action leaves btnClick before this point, so the handler
    // does not run.
    if (m_onNavClick)
        m_onNavClick(this, index);
}

void TDBNavigator::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    layoutButtons();
}

void TDBNavigator::layoutButtons()
{
    int shown = 0;
    for (TNavButton *navButton : m_buttons)
        shown += navButton->visibleFlag() ? 1 : 0;
    // Returning here avoids a division by zero when no button is visible.
    if (shown == 0)
        return;
    // The remainder goes one pixel each to the first buttons. For example, a width of 241 with 10
    // visible buttons gives a share of 24 and a rest of 1, so the first button is 25 wide and the
    // others 24, filling all 241 pixels.
    const int share = width() / shown;
    int rest = width() % shown;
    int x = 0;
    for (TNavButton *navButton : m_buttons) {
        if (!navButton->visibleFlag())
            continue;
        const int w = share + (rest-- > 0 ? 1 : 0);
        navButton->setGeometry(x, 0, w, height());
        x += w;
    }
}

} // namespace kv
