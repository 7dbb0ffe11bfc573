#pragma once

#include "cataloguer/search/SearchResult.h"

#include <QDialog>

class QCloseEvent;
class QLineEdit;
class QPushButton;

namespace kv::search {

// What the three search dialogs share: a modeless tool window of the main window, fixed in size and
// centred, made on first use and hidden (set to the minimised state) when closed; Esc answers through the
// invisible cancel button Button1; the command that opens it shows it again in the normal state.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    // A tool window of owner (the main window) whose search shows its result through links.
    SearchDialog(QWidget &owner, const SearchLinks &links);

    // Normal state, shown and in front.
    void showAgain();

    // The invisible cancel button of zero size that answers Esc.
    QPushButton *Button1 = nullptr;

protected:
    // After the form is built: Button1 added, F1 opening the page of helpContext, the size fixed, the
    // dialog centred on the screen.
    void finishForm(int helpContext);
    // A mask edit of up to this many digits: its text is the digits typed.
    static void digitsOnly(QLineEdit *edit, int digits);
    const SearchLinks &links() const { return m_links; }

    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    // Closing hides the dialog and sets it to the minimised state.
    void FormClose(QCloseEvent *event);

private:
    SearchLinks m_links;
};

} // namespace kv::search
