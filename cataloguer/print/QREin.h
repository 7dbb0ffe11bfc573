#pragma once

#include <QDialog>

#include <memory>
#include <optional>

class QButtonGroup;
class QPageSize;

namespace Ui {
class TQREinstell;
}
namespace kv {
class ListReport;
class Table;
} // namespace kv

// The print settings for the catalogue: left margin in millimetres, columns and paper size, then the
// report's preview. Modal; made and freed by the menu command. Every run starts with 15 mm, 2 columns
// and "Standard".
class TQREinstell : public QDialog {
    Q_OBJECT
public:
    // Prints the catalogue. Shown in front of parent (the owner, the main window, when none is given); so
    // is the preview.
    TQREinstell(QWidget *owner, kv::Table &catalogue, QWidget *parent = nullptr);
    ~TQREinstell() override;

    Ui::TQREinstell *ui() const { return m_ui.get(); }
    // The item chosen in the radio group Papersize, -1 when none.
    int PapersizeItemIndex() const;
    void setPapersizeItemIndex(int index);

public slots:
    // The print run.
    void RxSpeedButton1Click();
    void RxSpeedButton2Click();
    void Button1Click();

protected:
    // The report layout of this dialog's data; kv::NoPrinter when nothing can print.
    virtual std::unique_ptr<kv::ListReport> createLayout();

    // Printed, or for a query's report posted before the run as the catalogue's print does.
    kv::Table &m_catalogue;

private:
    std::unique_ptr<Ui::TQREinstell> m_ui;
    QButtonGroup *m_papersize;
};

// The paper of an item of Papersize; none for "Standard" (the printer's own) and for no item.
std::optional<QPageSize> paperOfItem(int index);

// The dialog while it is shown.
extern TQREinstell *QREinstell;
