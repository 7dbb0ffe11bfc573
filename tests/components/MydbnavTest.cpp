/*
 * Tests an extended navigator whose ten buttons can be handed to outside tool-bar controls. The
 * fixture builds it the way a loading form would and gives every outside control its own click
 * handler. It logs the before-click and click events together with the current name. The tests
 * follow one click through the announcement, the data-set action, OnNavClick and the control's own
 * handler. They also check enable states, replaced, shared or destroyed controls, change events,
 * delete confirmation and a removed data source, and they end with the inner buttons of a plain
 * navigator.
 */
#include "components/Mydbnav.h"
#include "NavigatorFixtures.h"
#include "components/ComponentRegistration.h"
#include "controls/LoadingScope.h"
#include "controls/TNavButton.h"
#include "controls/TToolbarButton97.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "platform/Error.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>

using namespace kv;
using namespace kv::test;

namespace {

// An extended navigator over a real table with ten tool-bar buttons standing for its buttons, each with
// a click handler of its own that writes to the log.
class ExtendedNavigatorTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        registerComponents();
        // As a form loads it: the outside controls are set first, the Loaded step comes at the end.
        LoadingScope loading;
        navigator = new TExtendedDBNavigator(&form);
        LoadingScope::add(navigator);
        // Control i becomes button i of the navigator while loading is still open, and each
        // control gets a distinct name so the log shows which own handler ran.
        for (int i = 0; i < TDBNavigator::buttonCount; ++i) {
            auto *outer = new TToolbarButton97(&form);
            outer->setObjectName(QStringLiteral("Outer%1").arg(i));
            outer->move(30 * i, 40);
            outer->setOnClick([this](QObject *sender) { log << "own " + sender->objectName(); });
            outside[std::size_t(i)] = outer;
            navigator->setButton(i, outer);
        }
        // Logs the button index with the name that is current before the action runs; when refuse
        // is set, the thrown Abort has to stop everything that would follow.
        navigator->setBeforeProcessClick([this](QObject *sender, ctl::TNavigateBtn button) {
            EXPECT_EQ(sender, navigator);
            log << QStringLiteral("before %1 at %2").arg(int(button)).arg(names.currentName());
            if (refuse)
                throw Abort();
        });
        // Logged after the action, so the name shows where the data set has moved to.
        navigator->setOnNavClick([this](QObject *sender, ctl::TNavigateBtn button) {
            EXPECT_EQ(sender, navigator);
            log << QStringLiteral("click %1 at %2").arg(int(button)).arg(names.currentName());
        });
        // The Loaded step runs only here, after all ten outside controls are assigned.
        loading.finish();
        form.resize(320, 80);
        form.show();
    }

    // isEnabledTo(navigator) leaves the navigator's own state and the form out, so a zero here
    // comes from the inner button itself.
    QString innerStates() const
    {
        std::array<TNavButton *, TDBNavigator::buttonCount> inner{};
        for (int i = 0; i < TDBNavigator::buttonCount; ++i)
            inner[std::size_t(i)] = navigator->button(i);
        QString states;
        for (TNavButton *button : inner)
            states += button->isEnabledTo(navigator) ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }

    NamesTable names{env, {"Anton", "Berta", "Cäsar"}};
    QWidget form;
    TExtendedDBNavigator *navigator = nullptr;
    std::array<TToolbarButton97 *, TDBNavigator::buttonCount> outside{};
    QStringList log;
    bool refuse = false;
};

// Buttons: first prior next last insert delete edit post cancel refresh.
TEST_F(ExtendedNavigatorTest, EnableRulesFollowTheDataSetStateOnInnerAndOutsideButtons)
{
    names.table.close();
    Query query;
    query.setDatabaseName(names.folder);
    query.setSql(QStringLiteral("SELECT Name FROM liste ORDER BY Name"));
    NamesTable empty(env, {}, QStringLiteral("leer.db"));

    struct Case {
        const char *state;
        std::function<void()> arrange;
        const char *expected;
    };
    // Each arrange builds on the state that the earlier cases left, and expected lists the ten
    // buttons in the order above. For example, "last record" 1100111001 turns off next and last
    // (positions 3 and 4) as well as post and cancel. "editing" then turns edit off and turns post
    // and cancel on.
    const Case cases[] = {
        {"no data source", [] {}, "0000000000"},
        {"closed table", [&] { navigator->setDataSource(&names.source); }, "0000000000"},
        {"first record", [&] { names.table.open(); }, "0011111001"},
        {"middle record", [&] { names.table.next(); }, "1111111001"},
        {"last record", [&] { names.table.last(); }, "1100111001"},
        {"editing", [&] { names.table.edit(); }, "1100110111"},
        {"navigator disabled", [&] { navigator->setEnabledFlag(false); }, "0000000000"},
        {"navigator enabled again", [&] { navigator->setEnabledFlag(true); }, "1100110111"},
        {"posted, back at first", [&] { names.table.first(); }, "0011111001"},
        {"empty table", [&] { navigator->setDataSource(&empty.source); }, "0000101001"},
        {"empty table inserting", [&] { empty.table.insert(); }, "0000100111"},
        {"query result",
         [&] {
             empty.table.cancel();
             // The query's source is created on the heap and its address is kept on the form, so
             // it can be deleted after the loop once the navigator has let go of it.
             DataSource *source = new DataSource(&query);
             query.open();
             navigator->setDataSource(source);
             names.table.close();
             form.setProperty("querySource", QVariant::fromValue(static_cast<void *>(source)));
         },
         "0011000000"},
        {"query closed", [&] { query.close(); }, "0000000000"},
    };
    // The inner buttons and the outside controls must show the same ten states in every case.
    for (const Case &c : cases) {
        c.arrange();
        EXPECT_EQ(innerStates(), QLatin1String(c.expected)) << c.state;
        EXPECT_EQ(enabledStates(outside), QLatin1String(c.expected)) << c.state;
    }
    // Detached first, so the navigator holds no pointer to the source that is deleted next.
    navigator->setDataSource(nullptr);
    delete static_cast<DataSource *>(form.property("querySource").value<void *>());
}

TEST_F(ExtendedNavigatorTest, OutsideClickAnnouncesActsFiresOnClickThenTheOwnHandler)
{
    navigator->setDataSource(&names.source);
    // The action runs between the two events: before still sees Anton, click already sees Berta,
    // and the control's own handler comes last.
    QTest::mouseClick(outside[ctl::nbNext], Qt::LeftButton);
    EXPECT_EQ(names.currentName(), "Berta");
    EXPECT_EQ(log, QStringList({"before 2 at Anton", "click 2 at Berta", "own Outer2"}));
}

TEST_F(ExtendedNavigatorTest, ControlWithoutFormerHandlerGetsNoFurtherCall)
{
    navigator->setDataSource(&names.source);
    auto *bare = new TToolbarButton97(&form);
    // A control without a click handler of its own still triggers the action and both events, and
    // nothing runs after them.
    navigator->setButtonLast(bare);
    bare->click();
    EXPECT_EQ(names.currentName(), "Cäsar");
    EXPECT_EQ(log, QStringList({"before 3 at Anton", "click 3 at Cäsar"}));
}

TEST_F(ExtendedNavigatorTest, RefusedAnnouncementStopsTheActionAndEverythingAfterIt)
{
    navigator->setDataSource(&names.source);
    refuse = true;
    // The Abort thrown from the announcement leaves click, so the table stays at Anton and neither
    // OnNavClick nor the own handler runs.
    EXPECT_THROW(outside[ctl::nbLast]->click(), Abort);
    EXPECT_EQ(names.currentName(), "Anton");
    EXPECT_EQ(log, QStringList({"before 3 at Anton"}));
}

TEST_F(ExtendedNavigatorTest, ActionRefusedByTheDataSetReachesTheCallerWithoutOnClick)
{
    navigator->setDataSource(&names.source);
    // Berta already exists and the fixture's Name index is unique, so posting this insert fails.
    names.table.insert();
    names.table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Berta"));
    // The KeyViolation reaches the caller: only the announcement is logged, and the table stays in
    // Insert state.
    EXPECT_THROW(outside[ctl::nbPost]->click(), KeyViolation);
    EXPECT_EQ(log, QStringList({"before 7 at Berta"}));
    EXPECT_EQ(names.table.state(), DataSetState::Insert);
}

TEST_F(ExtendedNavigatorTest, ReplacedOrClearedControlGetsItsOwnHandlerBack)
{
    navigator->setDataSource(&names.source);
    auto *other = new TToolbarButton97(&form);
    other->setObjectName(QStringLiteral("Other"));
    other->setOnClick([this](QObject *) { log << "own Other"; });

    // Giving index next to another control hands Outer2 its own handler back, so clicking Outer2
    // no longer moves the table.
    navigator->setButtonNext(other);
    EXPECT_EQ(navigator->buttonNext(), other);
    outside[ctl::nbNext]->click();
    EXPECT_EQ(log, QStringList({"own Outer2"}));
    EXPECT_EQ(names.currentName(), "Anton");

    log.clear();
    other->click();
    EXPECT_EQ(log, QStringList({"before 2 at Anton", "click 2 at Berta", "own Other"}));

    log.clear();
    // Clearing the index gives Other its own handler back as well.
    navigator->setButtonNext(nullptr);
    other->click();
    EXPECT_EQ(log, QStringList({"own Other"}));
    EXPECT_EQ(names.currentName(), "Berta");
}

TEST_F(ExtendedNavigatorTest, DestroyedControlLosesOnlyItsOwnIndex)
{
    // Deleting one control clears only the slot it filled. The other slots keep their controls and
    // still receive enable updates, as first being enabled at the last record shows.
    delete outside[ctl::nbPrior];
    EXPECT_EQ(navigator->buttonPrior(), nullptr);
    for (int i = 0; i < TDBNavigator::buttonCount; ++i) {
        if (i != ctl::nbPrior) {
            EXPECT_EQ(navigator->getButton(i), outside[std::size_t(i)]) << i;
        }
    }
    navigator->setDataSource(&names.source);
    names.table.last();
    EXPECT_TRUE(outside[ctl::nbFirst]->isEnabled());
}

TEST_F(ExtendedNavigatorTest, OneControlForTwoIndexesActsForBothAndCallsItsHandlerOnce)
{
    navigator->setDataSource(&names.source);
    // Outer2 now fills both next and last. One click runs the next action with its events, then
    // the own handler once, then the last action with its events.
    navigator->setButtonLast(outside[ctl::nbNext]);
    outside[ctl::nbNext]->click();
    EXPECT_EQ(log, QStringList({"before 2 at Anton", "click 2 at Berta", "own Outer2", "before 3 at Berta",
                                "click 3 at Cäsar"}));

    // Giving either index away keeps the control working for the other one; giving both away restores it.
    navigator->setButtonNext(outside[ctl::nbFirst]);
    log.clear();
    names.table.first();
    // Outer2 now holds only last, so from Anton it jumps to Cäsar and its own handler runs after
    // that action.
    outside[ctl::nbNext]->click();
    EXPECT_EQ(log, QStringList({"before 3 at Anton", "click 3 at Cäsar", "own Outer2"}));
    // Clearing last as well leaves Outer2 with nothing but its own handler.
    navigator->setButtonLast(nullptr);
    log.clear();
    outside[ctl::nbNext]->click();
    EXPECT_EQ(log, QStringList({"own Outer2"}));
}

TEST_F(ExtendedNavigatorTest, NavigatorDestroyedFirstGivesTheControlsTheirHandlersBack)
{
    // The controls belong to the form and outlive the navigator, which has to give each control
    // its own handler back when it is destroyed.
    delete navigator;
    outside[ctl::nbNext]->click();
    EXPECT_EQ(log, QStringList({"own Outer2"}));
}

TEST_F(ExtendedNavigatorTest, ChangeReportsUpdateOutsideControlsBeforeTheirEvents)
{
    navigator->setDataSource(&names.source);
    names.table.close();
    QStringList events;
    // Each handler records the outside states at the moment it fires, so the strings show that the
    // controls were updated before the event.
    const auto record = [&](const char *what) {
        return [&, what](QObject *sender) {
            EXPECT_EQ(sender, navigator);
            events << QStringLiteral("%1 %2").arg(QLatin1String(what), enabledStates(outside));
        };
    };
    navigator->setOnActiveChanged(record("active"));
    navigator->setOnDataSetChanged(record("dataset"));
    navigator->setOnEditingChanged(record("editing"));

    names.table.open();
    // Opening may report more than one change, so only the first report is checked.
    EXPECT_EQ(events.value(0), "active 0011111001");
    events.clear();
    names.table.last();
    EXPECT_EQ(events, QStringList({"dataset 1100111001"}));
    events.clear();
    names.table.edit();
    // Editing may come with other reports, so only its presence is checked.
    EXPECT_TRUE(events.contains("editing 1100110111")) << events.join(" | ").toStdString();
}

// confirm sets ConfirmDelete, boxExpected says whether a box must appear, answer is what the
// scripted dialog returns, and remaining lists the names left afterwards.
struct DeleteCase {
    const char *name;
    bool confirm;
    bool boxExpected;
    MessageBoxButton answer;
    QStringList remaining;
};

class DeleteConfirmation : public ExtendedNavigatorTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteConfirmation, AsksThroughTheDialogServiceWhenConfirmDeleteIsOn)
{
    const DeleteCase &c = GetParam();
    navigator->setDataSource(&names.source);
    EXPECT_TRUE(navigator->confirmDelete());
    navigator->setConfirmDelete(c.confirm);
    // Moves to Berta, the record that the delete button acts on.
    names.table.next();
    ScriptedDialogs dialogs;
    if (c.boxExpected)
        dialogs.expectExactBox(MessageBoxKind::ConfirmOkCancel, QStringLiteral("Datensatz löschen?"),
                               c.answer);
    QTest::mouseClick(outside[ctl::nbDelete], Qt::LeftButton);
    ASSERT_EQ(dialogs.boxes().size(), c.boxExpected ? 1 : 0);
    if (c.boxExpected) {
        EXPECT_EQ(dialogs.boxes()[0].caption, "Bestätigen");
    }
    QStringList remaining;
    for (names.table.first(); !names.table.eof(); names.table.next())
        remaining << names.currentName();
    EXPECT_EQ(remaining, c.remaining);
    // The control's own handler runs last in every case, even when the box is cancelled.
    EXPECT_EQ(log.last(), "own Outer5");
}

INSTANTIATE_TEST_SUITE_P(
    Mydbnav, DeleteConfirmation,
    ::testing::Values(DeleteCase{"Ok", true, true, MessageBoxButton::Ok, {"Anton", "Cäsar"}},
                      DeleteCase{"Cancel", true, true, MessageBoxButton::Cancel, {"Anton", "Berta", "Cäsar"}},
                      DeleteCase{"NoConfirmation", false, false, MessageBoxButton::Ok, {"Anton", "Cäsar"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ExtendedNavigatorTest, RemovedDataSourceLeavesTheNavigatorWithoutOne)
{
    auto source = std::make_unique<DataSource>(&names.table);
    navigator->setDataSource(source.get());
    EXPECT_EQ(enabledStates(outside), "0011111001");
    // Destroying the source clears the navigator's pointer to it and disables every control.
    source.reset();
    EXPECT_EQ(navigator->dataSource(), nullptr);
    EXPECT_EQ(enabledStates(outside), "0000000000");
    outside[ctl::nbNext]->click(); // no data set: no action, OnClick all the same
    // The name stays at Anton because nothing moved, yet both events and the own handler are
    // logged.
    EXPECT_EQ(log, QStringList({"before 2 at Anton", "click 2 at Anton", "own Outer2"}));
}

TEST(Mydbnav, InnerButtonsOfAPlainNavigatorAnnounceTheirClicks)
{
    registerComponents();
    TempEnvironment env;
    NamesTable names(env, {"a", "b"});
    QWidget form;
    auto *navigator = new TMyDBNavigator(&form);
    navigator->setDataSource(&names.source);
    QStringList log;
    navigator->setBeforeProcessClick([&](QObject *, ctl::TNavigateBtn b) { log << QString::number(b); });
    form.show();
    QTest::mouseClick(navigator->button(ctl::nbLast), Qt::LeftButton);
    // A click on an inner button is announced with its index, here 3 for last, before the table
    // moves to b.
    EXPECT_EQ(log, QStringList({"3"}));
    EXPECT_EQ(names.currentName(), "b");
    // Only the chosen buttons share the width.
    navigator->setVisibleButtons(0b1111);
    // With bits 0 to 3 set, insert is hidden and last ends at the navigator's last pixel column.
    EXPECT_FALSE(navigator->button(ctl::nbInsert)->isVisible());
    EXPECT_EQ(navigator->button(ctl::nbLast)->geometry().right(), navigator->width() - 1);
}

} // namespace
