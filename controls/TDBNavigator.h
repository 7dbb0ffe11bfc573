#pragma once

#include "controls/Control.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace kv {

class DataSet;
class DataSource;
class TNavButton;

// The row of ten buttons that moves through and edits the data set of a data source. A button is
// enabled when the navigator is enabled, the data set is open and the button's rule holds (see
// buttonRule). A click performs the button's action and then fires OnClick (Sender, Button); an action
// the data set refuses raises its error to whoever dispatched the click, and OnClick is not fired.
// With ConfirmDelete (the default) the delete button asks "Datensatz löschen?" first.
class TDBNavigator : public Control {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ enabledFlag WRITE setEnabledFlag)
    Q_PROPERTY(bool ConfirmDelete READ confirmDelete WRITE setConfirmDelete)
    Q_PROPERTY(int VisibleButtons READ visibleButtonsMask WRITE setVisibleButtonsMask)
    Q_PROPERTY(QStringList Hints READ hints WRITE setHints)
    Q_PROPERTY(kv::ENavClick OnClick READ onNavClick WRITE setOnNavClick)
    Q_CLASSINFO("Published", "Left Top Width Height Align ConfirmDelete Cursor Enabled Hints ShowHint "
                             "VisibleButtons Visible OnClick OnDblClick OnResize")

public:
    using TNavigateBtn = ctl::TNavigateBtn;
    static constexpr int buttonCount = 10;
    // Bit n stands for button n.
    using TButtonSet = quint16;
    static constexpr TButtonSet allButtons = 0x3FF;

    explicit TDBNavigator(QWidget *parent = nullptr);
    ~TDBNavigator() override;

    DataSource *dataSource() const;
    virtual void setDataSource(DataSource *source);
    // The data set behind the data source; nullptr without one.
    DataSet *dataSet() const;

    bool enabledFlag() const { return m_enabled; }
    void setEnabledFlag(bool enabled) override;
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    TButtonSet visibleButtons() const { return m_visibleButtons; }
    void setVisibleButtons(TButtonSet buttons);
    int visibleButtonsMask() const { return m_visibleButtons; }
    void setVisibleButtonsMask(int mask) { setVisibleButtons(TButtonSet(mask & allButtons)); }
    // Line n is the hint of button n; a button without a line keeps its own default.
    QStringList hints() const { return m_hints; }
    void setHints(const QStringList &hints);

    ENavClick onNavClick() const { return m_onNavClick; }
    void setOnNavClick(const ENavClick &handler) { m_onNavClick = handler; }

    TNavButton *button(int index) const { return m_buttons.at(std::size_t(index)); }
    // Performs the button's action on the open data set, then fires OnClick.
    void btnClick(TNavigateBtn index);
    // Whether the button's rule allows it now (navigator enabled, data set open, rule of the button).
    bool buttonRule(TNavigateBtn index) const;
    // Recomputes the ten buttons' enabled states.
    virtual void updateButtons();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Link;
    void layoutButtons();

    std::unique_ptr<Link> m_link;
    std::array<TNavButton *, buttonCount> m_buttons{};
    bool m_enabled = true;
    bool m_confirmDelete = true;
    TButtonSet m_visibleButtons = allButtons;
    QStringList m_hints;
    ENavClick m_onNavClick;
};

} // namespace kv
