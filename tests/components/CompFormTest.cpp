/*
 * Tests how TComponentForm descendants build their children from a registered text description
 * stored under the upper-cased class name, and when their Loaded step runs. SetUpTestSuite
 * registers the component classes and the descriptions once. Each test then makes a descendant in
 * one of three ways: directly, inside a FormReader reading, or inside a LoadingScope. It checks
 * the children, the geometry, the handler binding and the entries TTestStrip appends to the shared
 * loadedLog. SetUp empties that log before each test, so every expectation sees only its own
 * Loaded calls. TWithoutDescription has no registered description and exercises the failure path.
 */
#include "components/CompForm.h"
#include "components/ComponentRegistration.h"
#include "controls/ComponentClasses.h"
#include "controls/FormReader.h"
#include "controls/FormResources.h"
#include "controls/LoadingScope.h"
#include "controls/OwnedComponents.h"
#include "controls/TLabel.h"
#include "controls/TToolbarButton97.h"
#include "platform/Error.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// What each Loaded step saw, in the order they ran.
QStringList loadedLog;

// A descendant as the navigator is one: children from its own description, handlers on its class, a
// constructor that relies on the children and a Loaded step that relies on the outer form's values.
class TTestStrip : public TComponentForm {
    Q_OBJECT
    Q_PROPERTY(int Marker READ marker WRITE setMarker)
    Q_CLASSINFO("Published", "Left Top Width Height Marker")

public:
    // ReadLater keeps the base constructor from reading the description, so the subclass calls
    // readDescription itself; by the time the loop runs, components() already lists the described
    // children.
    explicit TTestStrip(QWidget *parent = nullptr) : TComponentForm(parent, ReadLater)
    {
        readDescription();
        // Collects the buttons in description order (Erster, Zweiter, Letzter), so buttons[2] is
        // the one placed directly on the strip, outside Principal.
        for (QObject *component : components()) {
            if (auto *button = qobject_cast<TToolbarButton97 *>(component))
                buttons.append(button);
        }
        // Set last, so a Loaded entry with constructed=1 proves Loaded ran only after the
        // constructor had finished.
        constructed = true;
    }

    int marker() const { return m_marker; }
    void setMarker(int marker) { m_marker = marker; }

    void loaded() override
    {
        // Runs the base step first, then logs. The marker value shows whether the outer form's
        // values were applied before Loaded ran: 7 when the form sets Marker = 7, 0 when the strip
        // is made by code and nothing sets it.
        TComponentForm::loaded();
        loadedLog << QStringLiteral("%1 constructed=%2 marker=%3 buttons=%4")
                         .arg(objectName())
                         .arg(constructed)
                         .arg(m_marker)
                         .arg(buttons.size());
    }

    // Q_INVOKABLE so that OnClick = KnopfClick in a description can find it by name on the class;
    // Sender is the clicked button, so clicks collects button names.
    Q_INVOKABLE void KnopfClick(QObject *Sender) { clicks << Sender->objectName(); }

    QList<TToolbarButton97 *> buttons;
    QStringList clicks;
    bool constructed = false;

private:
    int m_marker = 0;
};

// Second descendant whose description some tests swap out; it shows that each class reads the
// description registered under its own name.
class TOtherStrip : public TComponentForm {
    Q_OBJECT
public:
    explicit TOtherStrip(QWidget *parent = nullptr) : TComponentForm(parent, ReadLater) { readDescription(); }
};

// No description is registered under its name, so readDescription throws an Error from inside the
// constructor.
class TWithoutDescription : public TComponentForm {
    Q_OBJECT
public:
    explicit TWithoutDescription(QWidget *parent = nullptr) : TComponentForm(parent, ReadLater)
    {
        readDescription();
    }
};

class CompForm : public ::testing::Test {
protected:
    // Runs once for the whole suite. Adding a description under a name that already exists
    // replaces the old one; the second test relies on this and then restores the original.
    static void SetUpTestSuite()
    {
        registerComponents();
        ComponentClasses::add<TTestStrip>();
        ComponentClasses::add<TOtherStrip>();
        ComponentClasses::add<TWithoutDescription>();
        // Beschriftung's FocusControl names Letzter, which the text only creates after the label,
        // yet the test expects it to resolve to that button.
        FormResources::add(QStringLiteral("TTESTSTRIP"), R"(
            TTestStrip {
              Width = 264
              Height = 25
              PixelsPerInch = 96
              TextHeight = 13
              Principal: TPanel {
                Align = alClient
                BevelOuter = bvNone
                Erster: TToolbarButton97 { Left = 0 OnClick = KnopfClick }
                Zweiter: TToolbarButton97 { Left = 24 Hint = "Zweiter" }
              }
              Beschriftung: TLabel { FocusControl = Letzter Caption = "&Name" }
              Letzter: TToolbarButton97 { Left = 48 OnClick = KnopfClick }
            })");
        FormResources::add(QStringLiteral("TOTHERSTRIP"), "TOtherStrip { Width = 50 Nur: TLabel { } }");
    }
    // Clears the shared log so that each test's expected entries start from an empty list.
    void SetUp() override { loadedLog.clear(); }
};

// Object names in list order, used to compare component order against expected name lists.
QStringList names(const QList<QObject *> &objects)
{
    QStringList result;
    for (QObject *object : objects)
        result << object->objectName();
    return result;
}

TEST_F(CompForm, ChildrenComeFromTheDescriptionOfTheMostDerivedClassInItsOrder)
{
    // Constructing the strip is enough: its constructor reads the description, so the children
    // exist before the first expectation.
    TTestStrip strip;
    // Nested children are listed too, in text order: Principal, then its two buttons, then the
    // label and the last button.
    EXPECT_EQ(names(strip.components()),
              (QStringList{"Principal", "Erster", "Zweiter", "Beschriftung", "Letzter"}));
    EXPECT_EQ(strip.buttons.size(), 3) << "the constructor sees the children";
    EXPECT_EQ(strip.size(), QSize(264, 25)) << "the root's properties are the panel's";
    EXPECT_EQ(strip.buttons[1]->parentWidget()->objectName(), QStringLiteral("Principal"));
    // The forward reference FocusControl = Letzter resolved to the button created after the label.
    EXPECT_EQ(strip.findChild<TLabel *>()->focusControl(), strip.buttons[2]);
    // Shown so that mouse clicks reach the buttons. Only buttons 0 and 2 are clicked, and both are
    // bound to KnopfClick.
    strip.show();
    QTest::mouseClick(strip.buttons[0], Qt::LeftButton);
    QTest::mouseClick(strip.buttons[2], Qt::LeftButton);
    EXPECT_EQ(strip.clicks, (QStringList{"Erster", "Letzter"}));

    TOtherStrip other;
    EXPECT_EQ(names(other.components()), QStringList{QStringLiteral("Nur")})
        << "each reads its own description";
    EXPECT_EQ(other.width(), 50);
}

TEST_F(CompForm, FormValuesOnTheRootAreAcceptedAndChangeNothing)
{
    // Replaces TOtherStrip's description for one construction. PixelsPerInch and TextHeight on the
    // root must parse without changing the geometry or the font.
    FormResources::add(QStringLiteral("TOTHERSTRIP"),
                       "TOtherStrip { Width = 50 PixelsPerInch = 120 TextHeight = 99 }");
    TOtherStrip with;
    FormResources::add(QStringLiteral("TOTHERSTRIP"), "TOtherStrip { Width = 50 }");
    TOtherStrip without;
    EXPECT_EQ(with.geometry(), without.geometry());
    EXPECT_EQ(with.font(), without.font());
    // Restores the suite's description so that later tests see the Nur label again.
    FormResources::add(QStringLiteral("TOTHERSTRIP"), "TOtherStrip { Width = 50 Nur: TLabel { } }");

    Filer filer;
    // Both names must be defined for reading to accept them. hasData stays false even on the
    // instance that read non-default values for them.
    with.defineProperties(filer);
    for (const char *name : {"PixelsPerInch", "TextHeight"}) {
        const Filer::Definition *definition = filer.find(QString::fromLatin1(name));
        ASSERT_TRUE(definition) << name;
        EXPECT_FALSE(definition->hasData) << name << " is never stored";
    }
}

TEST_F(CompForm, TheBaseClassReadsItsOwnEmptyDescription)
{
    // Built without ReadLater, so it reads the base class's own description, which has no
    // children; the expected rectangle and font are that description's values.
    TComponentForm base;
    EXPECT_TRUE(base.components().isEmpty());
    EXPECT_EQ(base.geometry(), QRect(303, 295, 301, 114));
    EXPECT_EQ(base.fontObject()->name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(base.fontObject()->height(), -11);
}

TEST_F(CompForm, InAFormLoadedStepsWaitForTheFormsValuesOfThePanel)
{
    QWidget form;
    // The strip's constructor reads its own description first, then the reader applies Marker and
    // Width, and Loaded is held until the reading ends.
    FormReader::read(&form, R"(
        Fenster: Form {
          Vorher: TLabel { }
          Leiste: TTestStrip { Marker = 7 Width = 100 }
          Nachher: TLabel { FocusControl = Leiste }
        })",
                     QStringLiteral("Fenster"));
    // Exactly one entry, because the TLabels log nothing; marker=7 proves Loaded ran after the
    // form's values, not straight after the constructor.
    EXPECT_EQ(loadedLog, QStringList{QStringLiteral("Leiste constructed=1 marker=7 buttons=3")});
    auto *strip = form.findChild<TTestStrip *>(QStringLiteral("Leiste"));
    EXPECT_EQ(strip->width(), 100) << "the form's value wins over the description's";
    // The loading flag is cleared both on the strip and on the children from its own description
    // once the reading ends.
    EXPECT_FALSE(strip->isLoading());
    EXPECT_FALSE(strip->buttons[0]->isLoading());
    EXPECT_EQ(names(OwnedComponents::of(&form)), (QStringList{"Vorher", "Leiste", "Nachher"}))
        << "the panel's children belong to the panel, not to the form";
}

TEST_F(CompForm, MadeByCodeLoadedRunsAfterTheConstructorOrWhenTheCallersScopeEnds)
{
    // Made outside any reading, so the strip stays loading and its Loaded step is queued rather
    // than run; the log is still empty right after new.
    auto *strip = new TTestStrip;
    strip->setObjectName(QStringLiteral("Code"));
    EXPECT_TRUE(loadedLog.isEmpty());
    EXPECT_TRUE(strip->isLoading());
    // Delivering the posted events runs the queued Loaded step; it logs marker=0 because nothing
    // set the marker.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(loadedLog, QStringList{QStringLiteral("Code constructed=1 marker=0 buttons=3")});
    delete strip;

    loadedLog.clear();
    // An open LoadingScope holds back Loaded for objects made within it until finish(), so
    // setMarker(5) after construction is still seen by Loaded.
    LoadingScope scope;
    TTestStrip scoped;
    scoped.setObjectName(QStringLiteral("Scoped"));
    scoped.setMarker(5);
    EXPECT_TRUE(loadedLog.isEmpty());
    scope.finish();
    EXPECT_EQ(loadedLog, QStringList{QStringLiteral("Scoped constructed=1 marker=5 buttons=3")});
}

TEST_F(CompForm, WithoutADescriptionNothingIsBuiltAndTheHoldingFormFails)
{
    try {
        // readDescription throws during construction, so the object is never completed and FAIL is
        // not reached.
        TWithoutDescription panel;
        FAIL() << "constructed";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ressource TWITHOUTDESCRIPTION nicht gefunden"));
    }

    QWidget form;
    try {
        // The Error from the nested constructor propagates out of FormReader::read.
        FormReader::read(&form, "Form { Vorher: TLabel { } Panel: TWithoutDescription { } }",
                         QStringLiteral("F"));
        FAIL() << "loaded";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ressource TWITHOUTDESCRIPTION nicht gefunden"));
    }
    // After the failure no Control children remain on the form and no Loaded step has run.
    EXPECT_TRUE(form.findChildren<Control *>().isEmpty());
    EXPECT_TRUE(loadedLog.isEmpty());
}

} // namespace

#include "CompFormTest.moc"
