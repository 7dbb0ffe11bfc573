/*
 * Tests that FormReader builds a component tree from a text description into an existing root
 * widget. Children are created in text order, nested under their enclosing block and owned by the
 * root. Each child gets its properties, fields of property objects, sets, forward references and
 * event bindings. TestForm provides the Q_INVOKABLE handlers that event values name, and records
 * each call in calls so the delivered arguments can be compared. A parameterised suite feeds
 * broken descriptions and checks the exact German message, and that the root is left with no owned
 * components and no Control children.
 */
#include "controls/FormReader.h"
#include "controls/FormResources.h"
#include "controls/OwnedComponents.h"
#include "controls/TFont.h"
#include "controls/TLabel.h"
#include "controls/TPanel.h"
#include "controls/TToolbarButton97.h"
#include "platform/Error.h"
#include "tests/support/TempEnvironment.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A form root with handlers the descriptions bind to.
class TestForm : public QWidget {
    Q_OBJECT
public:
    // One entry per handler call, in call order; tests compare the whole list, so an extra or a
    // missing call fails.
    QStringList calls;
    // The sender's objectName tells which button fired, for example "click Zwei".
    Q_INVOKABLE void KnopfClick(QObject *Sender) { calls << QStringLiteral("click ") + Sender->objectName(); }
    Q_INVOKABLE void KnopfMouseDown(QObject *Sender, kv::ctl::TMouseButton Button, kv::ctl::TShiftState Shift,
                                    int X, int Y)
    {
        // Button and Shift are printed as integers, so the expected string in
        // BindsEventsWithTheirArguments depends on how those enums are numbered.
        calls << QStringLiteral("down %1 %2 %3 %4 %5")
                     .arg(Sender->objectName())
                     .arg(int(Button))
                     .arg(int(Shift))
                     .arg(X)
                     .arg(Y);
    }
    // Its single int parameter fits no event; the "method of another signature" error case binds
    // to it.
    Q_INVOKABLE void WrongSignature(int) {}
};

// Keeps list order, so comparing the result with a literal list also checks the order of creation.
QStringList names(const QList<QObject *> &objects)
{
    QStringList result;
    for (QObject *object : objects)
        result << object->objectName();
    return result;
}

TEST(FormReader, CreatesChildrenInOrderNestedAndOwnedByTheRoot)
{
    TestForm form;
    form.resize(400, 300);
    // The root block renames the form to Hauptform. FocusControl = Spaeter names a sibling
    // declared after the label, so references must resolve only once all children exist. The
    // caption uses \" escapes inside a quoted value.
    FormReader::read(&form, R"(
        Hauptform: TestForm {
          Leiste: TPanel {
            Align = alTop
            Height = 30
            BevelOuter = bvNone
            Eins: TToolbarButton97 { Left = 8 }
            Zwei: TToolbarButton97 { Left = 32  OnClick = KnopfClick }
          }
          Text: TLabel { Caption = "Gr\"üße\"" FocusControl = Spaeter }   # a reference to a later child
          Spaeter: TPanel { Caption = "&Später" Color = clRed }
        }
    )",
                     QStringLiteral("test"));
    EXPECT_EQ(form.objectName(), QStringLiteral("Hauptform"));
    // Ownership is flat and depth-first: Eins and Zwei, nested inside Leiste, follow it directly
    // and come before Text, yet all are owned by the form itself.
    EXPECT_EQ(names(OwnedComponents::of(&form)), (QStringList{"Leiste", "Eins", "Zwei", "Text", "Spaeter"}));
    auto *bar = form.findChild<TPanel *>(QStringLiteral("Leiste"));
    auto *two = form.findChild<TToolbarButton97 *>(QStringLiteral("Zwei"));
    auto *label = form.findChild<TLabel *>(QStringLiteral("Text"));
    auto *later = form.findChild<TPanel *>(QStringLiteral("Spaeter"));
    ASSERT_TRUE(bar && two && label && later);
    EXPECT_EQ(two->parentWidget(), bar);
    // Text sits directly in the root block, so its parent widget is the form rather than a panel.
    EXPECT_EQ(label->parentWidget(), &form);
    EXPECT_EQ(label->caption(), QStringLiteral("Gr\"üße\""));
    EXPECT_EQ(label->focusControl(), later);
    EXPECT_EQ(later->color(), QColor(255, 0, 0));
    // alTop with Height 30 on the 400 x 300 form gives the full width at the top edge.
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 400, 30)) << "aligned to the top of the form";

    form.show(); // a hidden widget hears of its new size only when shown
    form.resize(500, 300);
    // Alignment is applied again on resize, so the panel follows the form from 400 to 500 wide.
    EXPECT_EQ(bar->width(), 500);
    // Only Zwei binds OnClick, so exactly one entry is expected.
    QTest::mouseClick(two, Qt::LeftButton);
    EXPECT_EQ(form.calls, QStringList{QStringLiteral("click Zwei")});
}

TEST(FormReader, BindsEventsWithTheirArguments)
{
    TestForm form;
    FormReader::read(&form, "TestForm { K: TToolbarButton97 { Width = 40 OnMouseDown = KnopfMouseDown } }",
                     "t");
    auto *button = form.findChild<TToolbarButton97 *>(QStringLiteral("K"));
    // The point (5, 6) is relative to the button and reaches the handler unchanged as X and Y.
    QTest::mousePress(button, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 6));
    EXPECT_EQ(form.calls, QStringList{QStringLiteral("down K 1 17 5 6")})
        << "right button, Shift + right held";
    // Pairs the press with a release after the check.
    QTest::mouseRelease(button, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 6));
}

TEST(FormReader, AppliesPropertiesInPublishedOrderNotInTextOrder)
{
    // A 60 x 20 strip counts as three pictures when Glyph is set; NumGlyphs, published after Glyph,
    // must win although the text lists it first.
    test::TempEnvironment env;
    const QString strip = env.workDir() + QStringLiteral("strip.png");
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(strip));
    TestForm form;
    FormReader::read(&form,
                     QByteArray("TestForm { K: TToolbarButton97 { NumGlyphs = 1  Glyph = \"") +
                         strip.toUtf8() + "\" } }",
                     "t");
    auto *button = form.findChild<TToolbarButton97 *>(QStringLiteral("K"));
    // Had Glyph been applied last, the 60 x 20 strip would count as three pictures; 1 shows that
    // NumGlyphs was applied after Glyph.
    EXPECT_EQ(button->numGlyphs(), 1);
    EXPECT_EQ(button->glyph().width(), 60);
}

TEST(FormReader, SetsPropertiesOfPropertyObjectsAndSets)
{
    TestForm form;
    FormReader::read(&form,
                     R"(TestForm { L: TLabel { Font.Name = "Arial" Font.Height = -20 Font.Color = $00FF00
                                                Font.Style = [fsBold, fsItalic] Alignment = taCenter } })",
                     "t");
    auto *label = form.findChild<TLabel *>(QStringLiteral("L"));
    EXPECT_EQ(label->fontObject()->name(), QStringLiteral("Arial"));
    EXPECT_EQ(label->fontObject()->height(), -20);
    EXPECT_EQ(label->fontObject()->color(), QColor(0, 255, 0));
    EXPECT_EQ(label->fontObject()->style(), ctl::TFontStyles(ctl::fsBold | ctl::fsItalic));
    EXPECT_EQ(label->alignment(), ctl::taCenter);
}

// what names the case in test output, text is the description fed to the reader, and message is
// the exact expected text.
struct BadCase {
    const char *what;
    const char *text;
    const char *message;
};

// gtest prints the parameter through this operator, so a failing case shows its name instead of
// raw bytes.
std::ostream &operator<<(std::ostream &out, const BadCase &c)
{
    return out << c.what;
}

class FormReaderErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(FormReaderErrors, FailWithAGermanMessageAndLeaveNothingBehind)
{
    const BadCase &c = GetParam();
    TestForm form;
    try {
        FormReader::read(&form, c.text, QStringLiteral("probe"));
        // Reached only when read returns without throwing.
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    }
    // Components created before the error must be gone again, both from the owned list and as
    // child widgets.
    EXPECT_TRUE(OwnedComponents::of(&form).isEmpty());
    EXPECT_TRUE(form.findChildren<Control *>().isEmpty());
}

// Lines count from 1 at the start of the text; a missing brace is reported at the last line. The
// duplicate check treats a and A as the same name. The missing picture is reported without the
// description prefix.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, FormReaderErrors,
    ::testing::Values(
        BadCase{"missing brace", "TestForm {\n  A: TPanel {\n}",
                "Fehler in der Formularbeschreibung probe, Zeile 3: \"}\" fehlt zu TestForm"},
        BadCase{"open string", "TestForm {\n A: TLabel { Caption = \"abc\n } }",
                "Fehler in der Formularbeschreibung probe, Zeile 2: Zeichenkette nicht abgeschlossen"},
        BadCase{"unknown class", "TestForm {\n A: TPanel { }\n B: TGibtEsNicht { } }",
                "Fehler in der Formularbeschreibung probe, Zeile 3: Klasse TGibtEsNicht nicht gefunden"},
        BadCase{
            "unknown property", "TestForm { A: TPanel {\n Farbe = clRed } }",
            "Fehler in der Formularbeschreibung probe, Zeile 2: Eigenschaft Farbe existiert in TPanel nicht"},
        BadCase{"value of the wrong kind", "TestForm { A: TPanel { Width = \"breit\" } }",
                "Fehler in der Formularbeschreibung probe, Zeile 1: Ungültiger Wert \"breit\" für die "
                "Eigenschaft Width"},
        BadCase{"unknown enumeration value", "TestForm { A: TPanel { Align = alMitte } }",
                "Fehler in der Formularbeschreibung probe, Zeile 1: Ungültiger Wert alMitte für die "
                "Eigenschaft Align"},
        BadCase{
            "unknown method", "TestForm { A: TToolbarButton97 { OnClick = Fehlt } }",
            "Fehler in der Formularbeschreibung probe, Zeile 1: Methode Fehlt in TestForm nicht gefunden"},
        BadCase{"method of another signature",
                "TestForm { A: TToolbarButton97 { OnClick = WrongSignature } }",
                "Fehler in der Formularbeschreibung probe, Zeile 1: Die Methode WrongSignature passt nicht "
                "zum Ereignis OnClick"},
        BadCase{"unresolved reference", "TestForm { A: TLabel {\n FocusControl = Niemand } }",
                "Fehler in der Formularbeschreibung probe, Zeile 2: Komponente Niemand nicht gefunden"},
        BadCase{
            "duplicate name", "TestForm { A: TPanel { }\n a: TLabel { } }",
            "Fehler in der Formularbeschreibung probe, Zeile 2: Eine Komponente namens a existiert bereits"},
        BadCase{"missing picture", "TestForm { A: TToolbarButton97 { Glyph = \":/gibt/es/nicht.bmp\" } }",
                "Ressource :/gibt/es/nicht.bmp nicht gefunden"}));

TEST(FormReader, MissingResourceIsReportedByName)
{
    TestForm form;
    try {
        // A name with no registered description fails with a message that carries only the name.
        FormReader::readResource(&form, QStringLiteral("TKEINEBESCHREIBUNG"));
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ressource TKEINEBESCHREIBUNG nicht gefunden"));
    }
    // Registered as tHier but read and removed as THIER, so lookup by name ignores case; the
    // removal keeps the registry empty for other tests.
    FormResources::add(QStringLiteral("tHier"), "TestForm { A: TPanel { } }");
    FormReader::readResource(&form, QStringLiteral("THIER"));
    EXPECT_EQ(names(OwnedComponents::of(&form)), QStringList{QStringLiteral("A")});
    FormResources::remove(QStringLiteral("THIER"));
}

} // namespace

#include "FormReaderTest.moc"
