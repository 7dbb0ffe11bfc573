#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class TUndoForm;
}

namespace kv {
class CatalogueState;
class DataSource;
class Table;
} // namespace kv

// The undo window: the records deleted in this run (the undo table, shown through its data source),
// from which the user writes chosen ones back into the open catalogue (not while none is open or the
// category tree is being built). A tool window of its owner:
// created once, hidden by its close buttons and shown again with its grid and selection as they were.
class TUndoForm : public QWidget {
    Q_OBJECT
public:
    TUndoForm(QWidget *owner, kv::CatalogueState &state, kv::Table &undo, kv::DataSource &undoSource,
              kv::Table &catalogue);
    ~TUndoForm() override;

    Ui::TUndoForm *ui() const { return m_ui.get(); }

public slots:
    void FormCreate();
    // Writes the selected undo records back; a name the catalogue holds already is left alone. With no
    // row selected it says so and writes nothing.
    void RxSpeedButton2Click();
    void RxSpeedButton1Click();
    void RxSpeedButton3Click();
    void Button1Click();

private:
    kv::CatalogueState &m_state;
    kv::Table &m_undo;
    kv::Table &m_catalogue;
    std::unique_ptr<Ui::TUndoForm> m_ui;
};

// The undo window once it has been made.
extern TUndoForm *UndoForm;

namespace kv::undo {
// The fields an undo record is matched on, in order: the catalogue record without memo and picture.
const QStringList &keyFields();
// Every field of the catalogue record, "Name" to "Kategorie", then "Memo" and "Grafik".
const QStringList &recordFields();
} // namespace kv::undo
