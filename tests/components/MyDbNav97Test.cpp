/*
 * Tests TMyDBNavigator97, a tool-bar navigator whose eleven TToolbarButton97 buttons come from its
 * own description and whose first ten buttons are also those of a hidden TExtendedDBNavigator. The
 * Navigator97Test fixture places one on a plain form inside a LoadingScope, so its Loaded step
 * runs at finish, as when a form description places it. Tests cover layout for visible-button
 * masks, hints and ShowHint inheritance, enabled states against NamesTable data sets, delete
 * confirmation, the bookmark toggle and the default glyphs. TNavigatorForm reads a whole form
 * description to show the click handler bound to a method of the outer form.
 */
#include "components/MyDbNav97.h"
#include "NavigatorFixtures.h"
#include "components/ComponentRegistration.h"
#include "components/Mydbnav.h"
#include "components/NavigatorGlyphs.h"
#include "controls/ComponentClasses.h"
#include "controls/FormReader.h"
#include "controls/LoadingScope.h"
#include "controls/OwnedComponents.h"
#include "controls/TPanel.h"
#include "controls/TToolbarButton97.h"
#include "engine/EngineError.h"
#include "platform/Error.h"
#include "tests/support/NamedControls.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <array>

using namespace kv;
using namespace kv::test;
using nav97::TMyNavigateBtn97;

namespace {

// Names in TMyNavigateBtn97 order: index i names button i, and the characters from index 6 on give
// the glyph resource suffix.
const char *const buttonNames[] = {"ButtonFirst",  "ButtonPrior",   "ButtonNext",    "ButtonLast",
                                   "ButtonInsert", "ButtonDelete",  "ButtonEdit",    "ButtonPost",
                                   "ButtonCancel", "ButtonRefresh", "ButtonBookmark"};

// All buttons in enum order, so that enabledStates renders one character per button.
std::array<TToolbarButton97 *, 11> buttonsOf(const TMyDBNavigator97 &navigator)
{
    std::array<TToolbarButton97 *, 11> buttons{};
    for (int i = 0; i < 11; ++i)
        buttons[std::size_t(i)] = navigator.button(TMyNavigateBtn97(i));
    return buttons;
}

// A tool-bar navigator placed on a form as a form description places it: made and configured inside a
// reading, its Loaded step at the end.
class Navigator97Test : public IsolatedTest {
protected:
    void SetUp() override { registerComponents(); }

    // configure runs while loading is still open, like values a reader applies; finish then runs
    // Loaded, which hands configured hints and ShowHint on to the buttons. The form is shown so
    // that clicks reach the buttons.
    TMyDBNavigator97 *place(const std::function<void(TMyDBNavigator97 &)> &configure = {})
    {
        LoadingScope loading;
        auto *navigator = new TMyDBNavigator97(&form);
        navigator->setObjectName(QStringLiteral("DBN"));
        navigator->move(4, 4);
        if (configure)
            configure(*navigator);
        loading.finish();
        form.resize(300, 60);
        form.show();
        return navigator;
    }

    void logClicks(TMyDBNavigator97 &navigator, const NamesTable &names)
    {
        // Both callbacks record the button index and the current record: "before" runs ahead of
        // the action and "click" after it, so a pair of entries shows the record moving.
        navigator.setBeforeProcessClick([this, &navigator, &names](QObject *sender, TMyNavigateBtn97 button) {
            EXPECT_EQ(sender, &navigator);
            log << QStringLiteral("before %1 at %2")
                       .arg(int(button))
                       .arg(const_cast<NamesTable &>(names).currentName());
        });
        navigator.setOnNavClick([this, &navigator, &names](QObject *sender, TMyNavigateBtn97 button) {
            EXPECT_EQ(sender, &navigator);
            log << QStringLiteral("click %1 at %2")
                       .arg(int(button))
                       .arg(const_cast<NamesTable &>(names).currentName());
        });
    }

    QWidget form;
    QStringList log;
};

TEST_F(Navigator97Test, DescriptionGivesElevenButtonsInTableOrderAndAHiddenInnerNavigator)
{
    TMyDBNavigator97 *navigator = place();
    // The size comes from the navigator's own description.
    EXPECT_EQ(navigator->size(), QSize(264, 25));
    // 2047 has the low eleven bits set, so every button is visible.
    EXPECT_EQ(navigator->visibleButtons(), 2047);
    EXPECT_EQ(navigator->bevelOuter(), ctl::bvNone);
    for (int i = 0; i < 11; ++i) {
        TToolbarButton97 *button = navigator->button(TMyNavigateBtn97(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), QLatin1String(buttonNames[i]));
        EXPECT_EQ(findNamed<TToolbarButton97>(navigator, QLatin1String(buttonNames[i])), button);
    }
    // The bookmark button is in group 1 with AllowAllUp, so it toggles down and up on its own.
    EXPECT_EQ(navigator->button(nav97::nbBookmark97)->groupIndex(), 1);
    EXPECT_TRUE(navigator->button(nav97::nbBookmark97)->allowAllUp());

    auto *inner = findNamed<TExtendedDBNavigator>(navigator, QStringLiteral("Navigator"));
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->isVisible());
    // The inner navigator is placed below the visible area.
    EXPECT_GT(inner->y(), navigator->height());
    // Its first ten buttons are the tool-bar buttons themselves; the bookmark button has no
    // counterpart there.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(inner->getButton(i), navigator->button(TMyNavigateBtn97(i))) << i;
    // Without a data source every button is disabled.
    EXPECT_EQ(enabledStates(buttonsOf(*navigator)), "00000000000");

    const QStringList hints = {"Primero", "Anterior", "Próximo",  "Ultimo",     "Insertar", "Eliminar",
                               "Editar",  "Aceptar",  "Cancelar", "Actualizar", "Bookmark"};
    EXPECT_EQ(navigator->hints(), hints);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(navigator->button(TMyNavigateBtn97(i))->hint(), hints[i]) << i;
}

struct ArrangeCase {
    const char *name;
    int mask;
    int width;
    // Left and width of each shown button, in table order.
    QList<QPair<int, int>> places;
    // Indices of the buttons expected visible; bit i of mask selects button i.
    QList<int> shown;
};

class ArrangeButtons : public Navigator97Test, public ::testing::WithParamInterface<ArrangeCase> {};

TEST_P(ArrangeButtons, ShownButtonsShareTheWidthAndTheOthersLieBelow)
{
    const ArrangeCase &c = GetParam();
    TMyDBNavigator97 *navigator = place();
    navigator->resize(c.width, 25);
    navigator->setVisibleButtons(TMyButtonSet97(c.mask));
    auto *inner = findNamed<TExtendedDBNavigator>(navigator, QStringLiteral("Navigator"));
    // The inner navigator gets only the low ten bits, because it has no bookmark button.
    EXPECT_EQ(inner->visibleButtons(), c.mask & 0x3FF);
    // One pixel below the 25-pixel-high navigator.
    EXPECT_EQ(inner->y(), 26);

    int place = 0;
    for (int i = 0; i < 11; ++i) {
        TToolbarButton97 *button = navigator->button(TMyNavigateBtn97(i));
        if (c.shown.contains(i)) {
            ASSERT_LT(place, c.places.size());
            EXPECT_TRUE(button->isVisible()) << i;
            EXPECT_EQ(button->geometry(), QRect(c.places[place].first, 0, c.places[place].second, 25)) << i;
            ++place;
        } else {
            EXPECT_FALSE(button->isVisible()) << i;
            // Hidden buttons are parked at the same y as the inner navigator.
            EXPECT_EQ(button->y(), 26) << i;
        }
    }
    EXPECT_EQ(place, c.places.size());
}

// The width is split evenly and any remainder goes to the leftmost buttons: 100 over 3 gives 34,
// 33, 33; 300 over 11 is 27 remainder 3, so the first three buttons are 28 wide; 264 over 5 is 52
// remainder 4, giving four buttons of 53 and one of 52. Mask 47 has bits 0, 1, 2, 3 and 5 set, and
// 559 adds bit 9.
INSTANTIATE_TEST_SUITE_P(
    MyDbNav97, ArrangeButtons,
    ::testing::Values(
        ArrangeCase{"Nothing", 0, 264, {}, {}},
        ArrangeCase{"ThreeOverHundred", 0b111, 100, {{0, 34}, {34, 33}, {67, 33}}, {0, 1, 2}},
        ArrangeCase{"SqlResult15", 15, 264, {{0, 66}, {66, 66}, {132, 66}, {198, 66}}, {0, 1, 2, 3}},
        ArrangeCase{
            "FileList47", 47, 264, {{0, 53}, {53, 53}, {106, 53}, {159, 53}, {212, 52}}, {0, 1, 2, 3, 5}},
        ArrangeCase{"Catalogue559",
                    559,
                    264,
                    {{0, 44}, {44, 44}, {88, 44}, {132, 44}, {176, 44}, {220, 44}},
                    {0, 1, 2, 3, 5, 9}},
        ArrangeCase{"AllEleven",
                    2047,
                    264,
                    {{0, 24},
                     {24, 24},
                     {48, 24},
                     {72, 24},
                     {96, 24},
                     {120, 24},
                     {144, 24},
                     {168, 24},
                     {192, 24},
                     {216, 24},
                     {240, 24}},
                    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        ArrangeCase{"AllElevenOddWidth",
                    2047,
                    300,
                    {{0, 28},
                     {28, 28},
                     {56, 28},
                     {84, 27},
                     {111, 27},
                     {138, 27},
                     {165, 27},
                     {192, 27},
                     {219, 27},
                     {246, 27},
                     {273, 27}},
                    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Navigator97Test, ResizingArrangesAgain)
{
    TMyDBNavigator97 *navigator = place();
    // 15 shows the first four buttons.
    navigator->setVisibleButtons(15);
    navigator->resize(100, 30);
    // At 100x30 four buttons get 25 each, so Last starts at 75 and takes the new height of 30.
    EXPECT_EQ(navigator->button(nav97::nbLast97)->geometry(), QRect(75, 0, 25, 30));
    // The hidden bookmark moves to 31, one pixel below the new height.
    EXPECT_EQ(navigator->button(nav97::nbBookmark97)->y(), 31);
}

TEST_F(Navigator97Test, HintLinesGoToButtonsByPositionShownOrNot)
{
    TMyDBNavigator97 *navigator = place([](TMyDBNavigator97 &nav) {
        nav.setVisibleButtons(559);
        // Hints go by position in table order, whether the button is shown or not: the fifth line
        // goes to the hidden Insert button, and buttons past the list get an empty hint.
        nav.setHints({"Erster", "Voriger", "Nächster", "Letzter", "Einfügen"});
        nav.setShowHint(true);
    });
    EXPECT_EQ(navigator->button(nav97::nbInsert97)->hint(), "Einfügen");
    EXPECT_FALSE(navigator->button(nav97::nbInsert97)->isVisible());
    EXPECT_TRUE(navigator->button(nav97::nbFirst97)->showHint());
    // With ShowHint on, the hint becomes the button's tool tip.
    EXPECT_EQ(navigator->button(nav97::nbFirst97)->toolTip(), "Erster");
    EXPECT_EQ(navigator->button(nav97::nbDelete97)->hint(), QString());
    EXPECT_EQ(navigator->button(nav97::nbRefresh97)->hint(), QString());
}

// Without a ShowHint of its own the navigator shows hints as its form does (ParentShowHint), and hands
// that on to its buttons in its Loaded step; its own ShowHint wins over the form's.
TEST_F(Navigator97Test, ShowHintComesFromTheFormUnlessSetOnTheNavigator)
{
    const struct {
        const char *title;
        QVariant formShowsHints; // the form's ShowHint, or none
        std::optional<bool> own;
        bool shown;
    } cases[] = {
        {"form without ShowHint", QVariant(), std::nullopt, false},
        {"form showing hints", true, std::nullopt, true},
        {"form hiding hints", false, std::nullopt, false},
        {"own ShowHint off in a form showing hints", true, false, false},
        {"own ShowHint on in a form without", QVariant(), true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // An invalid QVariant removes the form's dynamic ShowHint property, which is the "none"
        // case.
        form.setProperty("ShowHint", c.formShowsHints);
        TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) {
            nav.setHints({"Erster", "Voriger"});
            if (c.own)
                nav.setShowHint(*c.own);
        });
        // Setting ShowHint on the navigator switches ParentShowHint off.
        EXPECT_EQ(navigator->parentShowHint(), !c.own.has_value());
        EXPECT_EQ(navigator->showHint(), c.shown);
        EXPECT_EQ(navigator->button(nav97::nbFirst97)->toolTip(),
                  c.shown ? QStringLiteral("Erster") : QString());
        EXPECT_EQ(navigator->button(nav97::nbPrior97)->toolTip(),
                  c.shown ? QStringLiteral("Voriger") : QString());
        // Deleted so that the next case places a fresh navigator on the same form.
        delete navigator;
    }
}

TEST_F(Navigator97Test, ToolbarClicksComeOutWithThisNavigatorAndTheButton)
{
    NamesTable names(env, {"Anton", "Berta", "Cäsar"});
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) { nav.setDataSource(&names.source); });
    logClicks(*navigator, names);
    // At the first of three records, First and Prior are off, Next through Edit on, Post and
    // Cancel off, and Refresh and Bookmark on.
    EXPECT_EQ(enabledStates(buttonsOf(*navigator)), "00111110011");
    QTest::mouseClick(navigator->button(nav97::nbLast97), Qt::LeftButton);
    EXPECT_EQ(names.currentName(), "Cäsar");
    // "before" sees the record ahead of the move and "click" the record after it; 3 is the index
    // of Last.
    EXPECT_EQ(log, QStringList({"before 3 at Anton", "click 3 at Cäsar"}));
    // At the last record the pattern flips: First and Prior on, Next and Last off.
    EXPECT_EQ(enabledStates(buttonsOf(*navigator)), "11001110011");
}

TEST_F(Navigator97Test, DisablingDisablesEveryButtonAndEnablingRestoresTheState)
{
    NamesTable names(env, {"Anton", "Berta"});
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) { nav.setDataSource(&names.source); });
    // Disabling the navigator disables all eleven buttons.
    navigator->setEnabledFlag(false);
    for (TToolbarButton97 *button : buttonsOf(*navigator))
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    navigator->setEnabledFlag(true);
    // Re-enabling restores the data-driven states rather than turning every button on.
    EXPECT_EQ(enabledStates(buttonsOf(*navigator)), "00111110011");
}

TEST_F(Navigator97Test, ConfirmDeleteAsksBeforeTheDeleteButtonDeletes)
{
    NamesTable names(env, {"Anton", "Berta"});
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) { nav.setDataSource(&names.source); });
    EXPECT_TRUE(navigator->confirmDelete());
    {
        // The scripted answer applies only inside this block: the confirmation box gets Cancel, so
        // nothing is deleted.
        ScriptedDialogs dialogs;
        dialogs.expectExactBox(MessageBoxKind::ConfirmOkCancel, QStringLiteral("Datensatz löschen?"),
                               MessageBoxButton::Cancel);
        QTest::mouseClick(navigator->button(nav97::nbDelete97), Qt::LeftButton);
        EXPECT_EQ(names.table.recordCount(), 2);
    }
    navigator->setConfirmDelete(false);
    EXPECT_FALSE(navigator->confirmDelete());
    // With confirmation off, the click deletes the current first record and the second becomes
    // current.
    QTest::mouseClick(navigator->button(nav97::nbDelete97), Qt::LeftButton);
    EXPECT_EQ(names.table.recordCount(), 1);
    EXPECT_EQ(names.currentName(), "Berta");
}

TEST_F(Navigator97Test, BookmarkPressedTwiceReturnsToTheMarkedRecord)
{
    NamesTable names(env, {"Anton", "Berta", "Cäsar", "Dora"});
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) { nav.setDataSource(&names.source); });
    logClicks(*navigator, names);
    TToolbarButton97 *bookmark = navigator->button(nav97::nbBookmark97);
    names.table.next();
    // Marks the second record; the bookmark button stays down while the mark exists.
    QTest::mouseClick(bookmark, Qt::LeftButton);
    EXPECT_TRUE(navigator->hasBookmark());
    EXPECT_TRUE(bookmark->down());

    // Moving the data set keeps the mark and leaves the button down.
    names.table.last();
    EXPECT_TRUE(bookmark->down());
    // The second press returns to the marked record, frees the mark and raises the button.
    QTest::mouseClick(bookmark, Qt::LeftButton);
    EXPECT_EQ(names.currentName(), "Berta");
    EXPECT_FALSE(navigator->hasBookmark());
    EXPECT_FALSE(bookmark->down());
    // 10 is the bookmark's index; the second "before" shows the record ahead of the jump and its
    // "click" the marked record after it.
    EXPECT_EQ(log, QStringList({"before 10 at Berta", "click 10 at Berta", "before 10 at Dora",
                                "click 10 at Berta"}));
}

TEST_F(Navigator97Test, BookmarkOfADeletedRecordFailsToTheCallerAndIsFreed)
{
    NamesTable names(env, {"Anton", "Berta", "Cäsar"});
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) { nav.setDataSource(&names.source); });
    logClicks(*navigator, names);
    TToolbarButton97 *bookmark = navigator->button(nav97::nbBookmark97);
    names.table.next();
    bookmark->click();
    // Deletes the marked record, so returning to it must fail.
    names.table.deleteRecord();
    log.clear();
    // The failure reaches the caller of click(); the mark is still freed and the button raised.
    EXPECT_THROW(bookmark->click(), Error);
    EXPECT_FALSE(navigator->hasBookmark());
    EXPECT_FALSE(bookmark->down());
    EXPECT_EQ(log.size(), 1) << "no OnClick after a failed return";
    // A fresh mark works again.
    bookmark->click();
    EXPECT_TRUE(navigator->hasBookmark());
}

TEST_F(Navigator97Test, BookmarkButtonNeedsARecordToMoveTo)
{
    NamesTable names(env, {"Anton", "Berta"});
    NamesTable empty(env, {}, QStringLiteral("leer.db"));
    TMyDBNavigator97 *navigator = place();
    TToolbarButton97 *bookmark = navigator->button(nav97::nbBookmark97);
    EXPECT_FALSE(bookmark->isEnabled()) << "no data source";
    navigator->setDataSource(&empty.source);
    EXPECT_FALSE(bookmark->isEnabled()) << "empty data set";
    bookmark->click(); // pressed by code all the same: nothing to mark, the button stays up
    EXPECT_FALSE(navigator->hasBookmark());
    EXPECT_FALSE(bookmark->down());
    navigator->setDataSource(&names.source);
    EXPECT_TRUE(bookmark->isEnabled()) << "open data set with records";
    // Enabling follows whether the data set is open as well as whether it has records.
    names.table.close();
    EXPECT_FALSE(bookmark->isEnabled()) << "closed data set";
    names.table.open();
    EXPECT_TRUE(bookmark->isEnabled());
}

TEST_F(Navigator97Test, ExchangingOrRemovingTheDataSourceForgetsTheBookmark)
{
    NamesTable names(env, {"Anton", "Berta", "Cäsar"});
    NamesTable others(env, {"Xaver", "Yvonne", "Zora"}, QStringLiteral("andere.db"));
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) { nav.setDataSource(&names.source); });
    TToolbarButton97 *bookmark = navigator->button(nav97::nbBookmark97);
    names.table.last();
    bookmark->click();
    ASSERT_TRUE(navigator->hasBookmark());

    // Switching to another source drops the mark and raises the button.
    navigator->setDataSource(&others.source);
    EXPECT_FALSE(navigator->hasBookmark());
    EXPECT_FALSE(bookmark->down());
    // The next press marks in the new data set instead of jumping to a record of the old one.
    bookmark->click();
    EXPECT_TRUE(navigator->hasBookmark());
    EXPECT_EQ(others.currentName(), "Xaver");

    auto source = std::make_unique<DataSource>(&names.table);
    navigator->setDataSource(source.get());
    bookmark->click();
    ASSERT_TRUE(navigator->hasBookmark());
    // Destroying the DataSource clears the navigator's pointer to it and drops the mark, leaving
    // the bookmark button disabled.
    source.reset();
    EXPECT_EQ(navigator->dataSource(), nullptr);
    EXPECT_FALSE(navigator->hasBookmark());
    EXPECT_FALSE(bookmark->down());
    EXPECT_FALSE(bookmark->isEnabled());
}

TEST_F(Navigator97Test, BookmarkSurvivesAClosedSourceAndIsDroppedWhenTheSourceGoesWhileClosed)
{
    NamesTable names(env, {"Anton", "Berta", "Cäsar"});
    NamesTable others(env, {"Xaver", "Yvonne"}, QStringLiteral("andere.db"));
    auto source = std::make_unique<DataSource>(&names.table);
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) { nav.setDataSource(source.get()); });
    TToolbarButton97 *bookmark = navigator->button(nav97::nbBookmark97);
    names.table.last();
    bookmark->click();
    // The table is closed and its source destroyed while a mark exists; setting the new source
    // then leaves no mark.
    names.table.close();
    source.reset();
    navigator->setDataSource(&others.source);
    EXPECT_FALSE(navigator->hasBookmark());
    others.table.last();
    // A fresh mark at the last of two records goes down without jumping anywhere.
    bookmark->click();
    EXPECT_EQ(others.currentName(), "Yvonne");
    EXPECT_TRUE(bookmark->down());
}

TEST_F(Navigator97Test, RefusedBookmarkClickLeavesTheToggleAsItWas)
{
    NamesTable names(env, {"Anton", "Berta"});
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) { nav.setDataSource(&names.source); });
    // Throwing Abort from BeforeProcessClick stops the click; the button's toggle is undone and no
    // mark is taken.
    navigator->setBeforeProcessClick([](QObject *, TMyNavigateBtn97) { throw Abort(); });
    TToolbarButton97 *bookmark = navigator->button(nav97::nbBookmark97);
    EXPECT_THROW(bookmark->click(), Abort);
    EXPECT_FALSE(navigator->hasBookmark());
    EXPECT_FALSE(bookmark->down());
}

TEST_F(Navigator97Test, DefaultPicturesFillOnlyButtonsWithoutOne)
{
    QPixmap own(20, 20);
    own.fill(Qt::green);
    // Only Edit gets its own picture; every other button receives a default picture from the glyph
    // resources.
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) { nav.setGlyphEdit(own); });
    for (int i = 0; i < 11; ++i) {
        const QPixmap glyph = navigator->glyph(TMyNavigateBtn97(i));
        ASSERT_EQ(glyph.size(), QSize(20, 20)) << i;
        EXPECT_EQ(navigator->numGlyphs(TMyNavigateBtn97(i)), 1);
        if (i == nav97::nbEdit97) {
            EXPECT_EQ(glyph.toImage().pixel(10, 10), QColor(Qt::green).rgb());
            continue;
        }
        // MYBMP plus the upper-cased part after "Button": ButtonFirst gives MYBMPFIRST.
        const QString resource =
            QStringLiteral("MYBMP") + QString::fromLatin1(buttonNames[i]).mid(6).toUpper();
        EXPECT_EQ(glyph.toImage(), NavigatorGlyphs::picture(resource).toImage()) << i;
    }
}

TEST(NavigatorGlyphs, ElevenDistinctPicturesInSixteenColours)
{
    // The sixteen base colours; every pixel, with alpha masked off, must be one of them.
    const QList<QRgb> palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    QList<QImage> seen;
    for (const QString &name : NavigatorGlyphs::names()) {
        const QImage image = NavigatorGlyphs::picture(name).toImage();
        EXPECT_EQ(image.size(), QSize(20, 20));
        // The bottom-left pixel carries the transparent ground colour.
        EXPECT_EQ(image.pixel(0, 19) & 0xFFFFFF, 0xFF00FFu) << "transparent ground " << name.toStdString();
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x)
                ASSERT_TRUE(palette.contains(image.pixel(x, y) & 0xFFFFFF)) << name.toStdString();
        }
        // Pictures are compared by content, so two equal pictures fail here.
        EXPECT_FALSE(seen.contains(image)) << name.toStdString();
        seen << image;
    }
    EXPECT_EQ(seen.size(), 11);
    try {
        // A name outside the set throws an Error.
        NavigatorGlyphs::picture(QStringLiteral("MYBMPNAVIGATOR"));
        ADD_FAILURE() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), "Ressource MYBMPNAVIGATOR nicht gefunden");
    }
}

TEST_F(Navigator97Test, DoubleClickAnywhereReachesTheNavigatorsHandler)
{
    NamesTable names(env, {"Anton", "Berta"});
    QStringList clicks;
    TMyDBNavigator97 *navigator = place([&](TMyDBNavigator97 &nav) {
        nav.setDataSource(&names.source);
        nav.setOnDblClick([&](QObject *sender) { clicks << sender->objectName(); });
    });
    // A double click on an enabled button reports that button as the sender.
    QTest::mouseDClick(navigator->button(nav97::nbNext97), Qt::LeftButton);
    // A disabled button passes it on to the panel below it.
    ASSERT_FALSE(navigator->button(nav97::nbPost97)->isEnabled());
    // The disabled Post button lets the double click through to the panel below, so the sender is
    // PanelPrincipal.
    QTest::mouseDClick(navigator->button(nav97::nbPost97), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList({"ButtonNext", "PanelPrincipal"}));
}

// An outer form as the cataloguer's forms place the navigator: read from its own description, with the
// navigator's values and its click handler bound to the form's method.
class TNavigatorForm : public TPanel {
    Q_OBJECT

public:
    using TPanel::TPanel;
    // Has the navigator's click signature and is invokable, so OnClick = DBNClick in the
    // description binds to it; it records the sender's name and the button index.
    Q_INVOKABLE void DBNClick(QObject *Sender, kv::nav97::TMyNavigateBtn97 Button)
    {
        clicks << QStringLiteral("%1 %2").arg(Sender->objectName()).arg(int(Button));
    }
    QStringList clicks;
};

TEST_F(Navigator97Test, PlacedByAFormDescription)
{
    NamesTable names(env, {"Anton", "Berta"});
    TNavigatorForm outer;
    // The navigator's geometry, button mask, hints and click handler all come from the outer
    // form's description.
    FormReader::read(&outer, R"(TNavigatorForm {
  Width = 400
  Height = 100
  DBN: TMyDBNavigator97 {
    Left = 10
    Top = 20
    Width = 200
    Height = 30
    VisibleButtons = 559
    Hints = ["Anfang", "Zurück", "Vor", "Ende", "Neu", "Weg"]
    OnClick = DBNClick
  }
})",
                     QStringLiteral("Testformular"));
    auto *navigator = findNamed<TMyDBNavigator97>(&outer, QStringLiteral("DBN"));
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->geometry(), QRect(10, 20, 200, 30));
    EXPECT_EQ(navigator->visibleButtons(), 559);
    EXPECT_EQ(navigator->button(nav97::nbDelete97)->hint(), "Weg");
    // Six hints fill buttons 0 to 5, so Edit, index 6, gets none.
    EXPECT_EQ(navigator->button(nav97::nbEdit97)->hint(), QString());
    navigator->setDataSource(&names.source);
    outer.show();
    QTest::mouseClick(navigator->button(nav97::nbNext97), Qt::LeftButton);
    // Next is index 2; the sender is the navigator, named DBN, not the button.
    EXPECT_EQ(outer.clicks, QStringList({"DBN 2"}));
    EXPECT_EQ(names.currentName(), "Berta");
}

} // namespace

#include "MyDbNav97Test.moc"
