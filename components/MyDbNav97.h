#pragma once

#include "components/CompForm.h"
#include "components/MyNavTypes97.h"
#include "controls/ControlTypes.h"
#include "engine/DataSet.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <array>

namespace kv {

class DataSource;
class TExtendedDBNavigator;
class TToolbarButton97;

// The tool-bar data navigator: eleven flat buttons (first ... refresh and a bookmark toggle) laid out
// evenly over its width, built from its description "TMYDBNAVIGATOR97". The work is done by a hidden
// inner TExtendedDBNavigator whose outside controls are the first ten buttons; its click events come
// out as this navigator's BeforeProcessClick and OnClick (Sender, Button). The bookmark toggle
// remembers the current record on the first press and returns to it on the second.
class TMyDBNavigator97 : public TComponentForm {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ enabledFlag WRITE setEnabledFlag)
    Q_PROPERTY(bool ConfirmDelete READ confirmDelete WRITE setConfirmDelete)
    Q_PROPERTY(int VisibleButtons READ visibleButtonsMask WRITE setVisibleButtonsMask)
    Q_PROPERTY(QStringList Hints READ hints WRITE setHints)
    Q_PROPERTY(QPixmap GlyphFirst READ glyphFirst WRITE setGlyphFirst)
    Q_PROPERTY(QPixmap GlyphPrior READ glyphPrior WRITE setGlyphPrior)
    Q_PROPERTY(QPixmap GlyphNext READ glyphNext WRITE setGlyphNext)
    Q_PROPERTY(QPixmap GlyphLast READ glyphLast WRITE setGlyphLast)
    Q_PROPERTY(QPixmap GlyphInsert READ glyphInsert WRITE setGlyphInsert)
    Q_PROPERTY(QPixmap GlyphDelete READ glyphDelete WRITE setGlyphDelete)
    Q_PROPERTY(QPixmap GlyphEdit READ glyphEdit WRITE setGlyphEdit)
    Q_PROPERTY(QPixmap GlyphPost READ glyphPost WRITE setGlyphPost)
    Q_PROPERTY(QPixmap GlyphCancel READ glyphCancel WRITE setGlyphCancel)
    Q_PROPERTY(QPixmap GlyphRefresh READ glyphRefresh WRITE setGlyphRefresh)
    Q_PROPERTY(QPixmap GlyphBookmark READ glyphBookmark WRITE setGlyphBookmark)
    Q_PROPERTY(int NumGlyphsFirst READ numGlyphsFirst WRITE setNumGlyphsFirst)
    Q_PROPERTY(int NumGlyphsPrior READ numGlyphsPrior WRITE setNumGlyphsPrior)
    Q_PROPERTY(int NumGlyphsNext READ numGlyphsNext WRITE setNumGlyphsNext)
    Q_PROPERTY(int NumGlyphsLast READ numGlyphsLast WRITE setNumGlyphsLast)
    Q_PROPERTY(int NumGlyphsInsert READ numGlyphsInsert WRITE setNumGlyphsInsert)
    Q_PROPERTY(int NumGlyphsDelete READ numGlyphsDelete WRITE setNumGlyphsDelete)
    Q_PROPERTY(int NumGlyphsEdit READ numGlyphsEdit WRITE setNumGlyphsEdit)
    Q_PROPERTY(int NumGlyphsPost READ numGlyphsPost WRITE setNumGlyphsPost)
    Q_PROPERTY(int NumGlyphsCancel READ numGlyphsCancel WRITE setNumGlyphsCancel)
    Q_PROPERTY(int NumGlyphsRefresh READ numGlyphsRefresh WRITE setNumGlyphsRefresh)
    Q_PROPERTY(int NumGlyphsBookmark READ numGlyphsBookmark WRITE setNumGlyphsBookmark)
    Q_PROPERTY(kv::TMyNavClick97 BeforeProcessClick READ beforeProcessClick WRITE setBeforeProcessClick)
    Q_PROPERTY(kv::TMyNavClick97 OnClick READ onNavClick WRITE setOnNavClick)
    Q_CLASSINFO("Published",
                "Left Top Width Height Align Cursor Enabled ParentShowHint ShowHint Visible ConfirmDelete "
                "VisibleButtons "
                "Hints GlyphFirst GlyphPrior GlyphNext GlyphLast GlyphInsert GlyphDelete GlyphEdit "
                "GlyphPost GlyphCancel GlyphRefresh GlyphBookmark NumGlyphsFirst NumGlyphsPrior "
                "NumGlyphsNext NumGlyphsLast NumGlyphsInsert NumGlyphsDelete NumGlyphsEdit NumGlyphsPost "
                "NumGlyphsCancel NumGlyphsRefresh NumGlyphsBookmark BeforeProcessClick OnClick OnDblClick "
                "OnResize")

public:
    static constexpr int buttonCount = 11;

    explicit TMyDBNavigator97(QWidget *parent = nullptr);
    ~TMyDBNavigator97() override;

    void setEnabledFlag(bool enabled) override;
    bool confirmDelete() const;
    void setConfirmDelete(bool confirm);
    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    TMyButtonSet97 visibleButtons() const { return m_visibleButtons; }
    void setVisibleButtons(TMyButtonSet97 buttons);
    int visibleButtonsMask() const { return m_visibleButtons; }
    void setVisibleButtonsMask(int mask) { setVisibleButtons(TMyButtonSet97(mask)); }
    QStringList hints() const;
    void setHints(const QStringList &hints);

    QPixmap glyph(TMyNavigateBtn97 index) const;
    void setGlyph(TMyNavigateBtn97 index, const QPixmap &picture);
    int numGlyphs(TMyNavigateBtn97 index) const;
    void setNumGlyphs(TMyNavigateBtn97 index, int count);

    TMyNavClick97 beforeProcessClick() const { return m_beforeProcessClick; }
    void setBeforeProcessClick(const TMyNavClick97 &handler) { m_beforeProcessClick = handler; }
    TMyNavClick97 onNavClick() const { return m_onNavClick; }
    void setOnNavClick(const TMyNavClick97 &handler) { m_onNavClick = handler; }

    // The button table, in the order of TMyNavigateBtn97.
    TToolbarButton97 *button(TMyNavigateBtn97 index) const { return m_buttons.at(std::size_t(index)); }
    bool hasBookmark() const { return m_bookmark.isValid(); }

    void loaded() override;
    // Frees a held bookmark in the data set that made it and raises the bookmark button; nothing when
    // the navigator has no data set.
    virtual void clearBookmark();
    void updateBookmarkButton();
    // Shows the chosen buttons side by side over the whole width; hides the others below it.
    void arrangeButtons();

    Q_INVOKABLE void NavigatorBeforeProcessClick(QObject *Sender, kv::ctl::TNavigateBtn Button);
    Q_INVOKABLE void NavigatorClick(QObject *Sender, kv::ctl::TNavigateBtn Button);
    Q_INVOKABLE void NavigatorChanged(QObject *Sender);
    Q_INVOKABLE void ButtonBookmarkClick(QObject *Sender);

#define KV_NAV97_GLYPH(Name, index)                                                                          \
    QPixmap glyph##Name() const                                                                              \
    {                                                                                                        \
        return glyph(index);                                                                                 \
    }                                                                                                        \
    void setGlyph##Name(const QPixmap &picture)                                                              \
    {                                                                                                        \
        setGlyph(index, picture);                                                                            \
    }                                                                                                        \
    int numGlyphs##Name() const                                                                              \
    {                                                                                                        \
        return numGlyphs(index);                                                                             \
    }                                                                                                        \
    void setNumGlyphs##Name(int count)                                                                       \
    {                                                                                                        \
        setNumGlyphs(index, count);                                                                          \
    }
    KV_NAV97_GLYPH(First, nav97::nbFirst97)
    KV_NAV97_GLYPH(Prior, nav97::nbPrior97)
    KV_NAV97_GLYPH(Next, nav97::nbNext97)
    KV_NAV97_GLYPH(Last, nav97::nbLast97)
    KV_NAV97_GLYPH(Insert, nav97::nbInsert97)
    KV_NAV97_GLYPH(Delete, nav97::nbDelete97)
    KV_NAV97_GLYPH(Edit, nav97::nbEdit97)
    KV_NAV97_GLYPH(Post, nav97::nbPost97)
    KV_NAV97_GLYPH(Cancel, nav97::nbCancel97)
    KV_NAV97_GLYPH(Refresh, nav97::nbRefresh97)
    KV_NAV97_GLYPH(Bookmark, nav97::nbBookmark97)
#undef KV_NAV97_GLYPH

protected:
    // The default pictures for every button that has none yet; runs when the window is first made
    // ready for showing, so pictures the outer form set stay.
    void createWnd();
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DataSet *currentDataSet() const;
    // Forgets a bookmark that belongs to a data set the navigator no longer shows.
    void dropForeignBookmark();
    void showBookmarkState();

    Bookmark m_bookmark;
    DataSet *m_bookmarkDataSet = nullptr; // compared only, never used once the navigator shows another
    TMyButtonSet97 m_visibleButtons = allButtons97;
    std::array<TToolbarButton97 *, buttonCount> m_buttons{};
    TMyNavClick97 m_beforeProcessClick;
    TMyNavClick97 m_onNavClick;
    QPointer<TPanel> m_panel;
    QPointer<TExtendedDBNavigator> m_navigator;
    bool m_destroying = false;
    bool m_windowCreated = false;
};

} // namespace kv
