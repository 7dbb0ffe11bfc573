/*
 * A modeless, fixed-size dialog base for the search forms. finishForm adds the invisible Button1,
 * sets the help context, fixes the size and centres the dialog. Esc goes through reject to
 * Button1's click. Closing only hides and minimises the dialog, and showAgain brings it back in
 * the normal state.
 */
#include "cataloguer/search/SearchDialog.h"

#include "cataloguer/core/HelpKey.h"
#include "controls/ScreenCentre.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace kv::search {

SearchDialog::SearchDialog(QWidget &owner, const SearchLinks &links)
    : QDialog(&owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_links(links)
{
    setModal(false);
}

void SearchDialog::finishForm(int helpContext)
{
    helpKey::setHelpContext(this, helpContext);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(0, 0, 0, 0);
    Button1->setFocusPolicy(Qt::NoFocus);
    // Not a default button, so Enter in a field never presses the cancel button; it answers only
    // when reject clicks it.
    Button1->setAutoDefault(false);
    // As large as the fields need, and wide enough for the whole caption in the title bar.
    QFont captionFont = font();
    captionFont.setBold(true);
    // The width is the title measured in a bold copy of the dialog's font, plus 140.
    const int captionWidth = QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + 140;
    const QSize needed = sizeHint();
    setFixedSize(std::max(needed.width(), captionWidth), needed.height());
    kv::centreOnScreen(this);
}

void SearchDialog::digitsOnly(QLineEdit *edit, int digits)
{
    edit->setMaxLength(digits);
    // With 4 digits the pattern is "[0-9]{0,4}": "", "12" and "0042" pass, "12a" does not.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
}

void SearchDialog::showAgain()
{
    // Only the minimised, maximised and full-screen bits are cleared; other state bits are kept.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    show();
    raise();
    activateWindow();
}

void SearchDialog::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void SearchDialog::FormClose(QCloseEvent *event)
{
    // The close event is accepted, yet the dialog is only hidden and survives for the next
    // showAgain.
    event->accept();
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
}

void SearchDialog::reject()
{
    // Esc and every other reject go to Button1's click handler instead of closing the dialog.
    Button1->click();
}

} // namespace kv::search
