/*
 * Wraps an inner TExtendedDBNavigator, read from the description and kept hidden, behind a row of
 * TToolbarButton97 buttons that this panel lays out. Most properties pass through to the inner
 * navigator; the bookmark button is handled here. A bookmark is held together with the data set it
 * came from, dropped when the current data set differs, and freed only through its own set.
 * arrangeButtons shares the width among the visible buttons, and the Navigator handlers forward
 * the inner navigator's reports to this navigator's callbacks.
 */
#include "components/MyDbNav97.h"

#include "components/Mydbnav.h"
#include "components/NavigatorGlyphs.h"
#include "controls/OwnedComponents.h"
#include "controls/TPanel.h"
#include "controls/TToolbarButton97.h"
#include "engine/DataSource.h"

#include <QEvent>

namespace kv {

TMyDBNavigator97::TMyDBNavigator97(QWidget *parent) : TComponentForm(parent, ReadLater)
{
    // Called only now, once the object is already a TMyDBNavigator97, so the description of this
    // class is the one read.
    readDescription();
    m_bookmark = {};
    m_visibleButtons = allButtons97;
    resize(264, 25);
    setCaption(QString());
    setBevelOuter(ctl::bvNone);
    std::size_t next = 0;
    // The first buttonCount toolbar buttons fill the slots in component order, so the
    // description's order decides which button is next, prior or bookmark.
    for (QObject *component : components()) {
        if (auto *toolbarButton = qobject_cast<TToolbarButton97 *>(component);
            toolbarButton && next < buttonCount)
            m_buttons[next++] = toolbarButton;
    }
    // Looked up by name; either pointer may be null, and every later use checks it.
    m_panel = qobject_cast<TPanel *>(OwnedComponents::find(this, QStringLiteral("PanelPrincipal")));
    m_navigator =
        qobject_cast<TExtendedDBNavigator *>(OwnedComponents::find(this, QStringLiteral("Navigator")));
    // The inner navigator only does the work; nobody may see, click or tab into it.
    if (m_navigator) {
        m_navigator->setVisibleFlag(false);
        m_navigator->setFocusPolicy(Qt::NoFocus);
    }
}

TMyDBNavigator97::~TMyDBNavigator97()
{
    // The bookmark is freed while the data source is still there; m_destroying then stops
    // setDataSource, updateBookmarkButton and arrangeButtons from acting.
    clearBookmark();
    m_destroying = true;
    // Its reports call back into this navigator; it goes while the buttons and this object still stand.
    delete m_navigator.data();
}

void TMyDBNavigator97::setEnabledFlag(bool enabled)
{
    TComponentForm::setEnabledFlag(enabled);
    // The inner navigator follows, and the bookmark button is then recomputed from the states of
    // the next and prior buttons.
    if (m_navigator)
        m_navigator->setEnabledFlag(enabled);
    updateBookmarkButton();
}

bool TMyDBNavigator97::confirmDelete() const
{
    return m_navigator ? m_navigator->confirmDelete() : false;
}

void TMyDBNavigator97::setConfirmDelete(bool confirm)
{
    if (m_navigator)
        m_navigator->setConfirmDelete(confirm);
}

DataSource *TMyDBNavigator97::dataSource() const
{
    return m_navigator ? m_navigator->dataSource() : nullptr;
}

DataSet *TMyDBNavigator97::currentDataSet() const
{
    DataSource *source = dataSource();
    return source ? source->dataSet() : nullptr;
}

void TMyDBNavigator97::setDataSource(DataSource *source)
{
    if (m_navigator) {
        DataSource *current = m_navigator->dataSource();
        // Moving away from a source that has a data set frees the bookmark there; during
        // destruction this is skipped.
        if (!m_destroying && source != current && current && current->dataSet() && hasBookmark())
            clearBookmark();
        m_navigator->setDataSource(source);
    }
    // Any bookmark left that belongs to another data set is dropped without being freed.
    dropForeignBookmark();
    updateBookmarkButton();
}

void TMyDBNavigator97::setVisibleButtons(TMyButtonSet97 buttons)
{
    m_visibleButtons = buttons;
    if (m_navigator)
        m_navigator->setVisibleButtons(buttons & withoutBookmark97);
    arrangeButtons();
}

QStringList TMyDBNavigator97::hints() const
{
    return m_navigator ? m_navigator->hints() : QStringList();
}

void TMyDBNavigator97::setHints(const QStringList &hints)
{
    if (m_navigator)
        m_navigator->setHints(hints);
}

QPixmap TMyDBNavigator97::glyph(TMyNavigateBtn97 index) const
{
    return button(index)->glyph();
}

void TMyDBNavigator97::setGlyph(TMyNavigateBtn97 index, const QPixmap &picture)
{
    // Stores a deep copy, so later changes to the caller's pixmap do not reach the button.
    button(index)->setGlyph(picture.copy());
}

int TMyDBNavigator97::numGlyphs(TMyNavigateBtn97 index) const
{
    return button(index)->numGlyphs();
}

void TMyDBNavigator97::setNumGlyphs(TMyNavigateBtn97 index, int count)
{
    button(index)->setNumGlyphs(count);
}

void TMyDBNavigator97::loaded()
{
    TComponentForm::loaded();
    if (m_navigator) {
        // Runs after loading, so each component gets the double-click handler that the form's
        // values set on this navigator.
        const NotifyEvent doubleClick = onDblClick();
        for (QObject *component : components()) {
            if (auto *control = qobject_cast<Control *>(component))
                control->setOnDblClick(doubleClick);
        }
        // By position over all eleven, shown or not.
        const QStringList lines = m_navigator->hints();
        for (int i = 0; i < buttonCount; ++i) {
            // Hint lines are matched to buttons by position; when there are fewer lines, the
            // remaining buttons keep their hints.
            if (i < lines.size()) {
                m_buttons[std::size_t(i)]->setHint(lines[i]);
                m_buttons[std::size_t(i)]->setShowHint(showHint());
            }
        }
    }
    updateBookmarkButton();
}

void TMyDBNavigator97::dropForeignBookmark()
{
    // Reset without freeing, because freeing is done only on the data set that made the bookmark.
    if (hasBookmark() && currentDataSet() != m_bookmarkDataSet) {
        m_bookmark = {};
        m_bookmarkDataSet = nullptr;
        showBookmarkState();
    }
}

void TMyDBNavigator97::showBookmarkState()
{
    // The toggle shows down exactly while a bookmark is held.
    if (TToolbarButton97 *bookmarkButton = m_buttons[nav97::nbBookmark97])
        bookmarkButton->setDown(hasBookmark());
}

void TMyDBNavigator97::clearBookmark()
{
    if (!hasBookmark())
        return;
    DataSet *set = currentDataSet();
    // Without a current data set, the bookmark is kept as it is.
    if (!set)
        return;
    if (set == m_bookmarkDataSet)
        set->freeBookmark(m_bookmark);
    m_bookmark = {};
    m_bookmarkDataSet = nullptr;
    showBookmarkState();
}

void TMyDBNavigator97::updateBookmarkButton()
{
    if (m_destroying || !m_buttons[nav97::nbBookmark97])
        return;
    const bool moves =
        m_buttons[nav97::nbNext97]->isEnabledTo(this) || m_buttons[nav97::nbPrior97]->isEnabledTo(this);
    m_buttons[nav97::nbBookmark97]->setEnabledFlag(moves);
}

void TMyDBNavigator97::arrangeButtons()
{
    // Before the buttons exist, there is nothing to lay out.
    if (m_destroying || !m_buttons[0])
        return;
    int shown = 0;
    for (int i = 0; i < buttonCount; ++i) {
        // Bit i of the set stands for button i.
        const bool visible = (m_visibleButtons >> i) & 1;
        m_buttons[std::size_t(i)]->setVisibleFlag(visible);
        shown += visible ? 1 : 0;
    }
    // Example: width 264 with 10 visible gives a share of 26 and a rest of 4, so the first four
    // visible buttons get 27 each: 4*27 + 6*26 = 264.
    const int share = shown > 0 ? width() / shown : 0;
    int rest = shown > 0 ? width() % shown : 0;
    int x = 0;
    for (TToolbarButton97 *toolbarButton : m_buttons) {
        if (!toolbarButton->visibleFlag()) {
            // A hidden button is parked just below the bottom edge and keeps its x.
            toolbarButton->move(toolbarButton->x(), height() + 1);
            continue;
        }
        const int w = share + (rest-- > 0 ? 1 : 0);
        toolbarButton->setGeometry(x, 0, w, height());
        x += w;
    }
}

void TMyDBNavigator97::NavigatorBeforeProcessClick(QObject *, kv::ctl::TNavigateBtn Button)
{
    // The button number is cast across, so both enumerations must share their numbering.
    if (m_beforeProcessClick)
        m_beforeProcessClick(this, TMyNavigateBtn97(Button));
}

void TMyDBNavigator97::NavigatorClick(QObject *, kv::ctl::TNavigateBtn Button)
{
    if (m_onNavClick)
        m_onNavClick(this, TMyNavigateBtn97(Button));
}

void TMyDBNavigator97::NavigatorChanged(QObject *)
{
    dropForeignBookmark();
    updateBookmarkButton();
}

void TMyDBNavigator97::ButtonBookmarkClick(QObject *)
{
    // The toggle has already flipped itself; whatever happens, it ends showing whether a bookmark is held.
    struct ShowState {
        TMyDBNavigator97 *navigator;
        // Runs on every exit, including early returns and exceptions.
        ~ShowState() { navigator->showBookmarkState(); }
    } showState{this};

    dropForeignBookmark();
    DataSet *set = currentDataSet();
    if (!m_navigator || !set)
        return;
    if (m_beforeProcessClick)
        m_beforeProcessClick(this, nav97::nbBookmark97);
    if (!hasBookmark()) {
        // An inactive or empty data set has no current record to mark.
        m_bookmark = set->active() ? set->bookmark() : Bookmark{};
        m_bookmarkDataSet = hasBookmark() ? set : nullptr;
    } else {
        try {
            // Second click: jumps back; if the jump throws, the bookmark is still freed before the
            // exception passes on.
            set->gotoBookmark(m_bookmark);
        } catch (...) {
            clearBookmark();
            throw;
        }
        // After a successful jump the bookmark is freed, so the next click sets a new one.
        clearBookmark();
    }
    showBookmarkState();
    if (m_onNavClick)
        m_onNavClick(this, nav97::nbBookmark97);
}

void TMyDBNavigator97::createWnd()
{
    for (TToolbarButton97 *toolbarButton : m_buttons) {
        // Only buttons without a glyph get the default: an object name such as "ButtonNext" gives
        // mid(6) "Next" and the picture "MYBMPNEXT".
        if (toolbarButton && toolbarButton->glyph().isNull())
            toolbarButton->setGlyph(NavigatorGlyphs::picture(QStringLiteral("MYBMP") +
                                                             toolbarButton->objectName().mid(6).toUpper()));
    }
}

bool TMyDBNavigator97::event(QEvent *event)
{
    // Only the first Polish counts, which comes before the first showing.
    if (event->type() == QEvent::Polish && !m_windowCreated) {
        m_windowCreated = true;
        createWnd();
    }
    return TComponentForm::event(event);
}

void TMyDBNavigator97::resizeEvent(QResizeEvent *event)
{
    TComponentForm::resizeEvent(event);
    // Keeps the hidden inner navigator just below the bottom edge after every resize.
    if (m_navigator)
        m_navigator->move(m_navigator->x(), height() + 1);
    arrangeButtons();
}

} // namespace kv
