#pragma once

#include "engine/DataSet.h"

#include <QList>

#include <functional>

namespace kv {

class CatalogueState;
class Table;

// Taking found files into the open catalogue: the current row of the file search (a double click) or
// every selected row ("Alle selektierte übernehmen"). A file becomes a catalogue record named after it,
// with its label, serial number and a memo of its folder and size; a file whose name is in the
// catalogue already adds nothing.
class FoundFileTaking {
public:
    struct Steps {
        std::function<bool()> catalogueOpen; // whether a catalogue is open (Opened)
        std::function<void()> showRecordEditor;
        std::function<void()> showWaitBox; // shown and painted at once
        std::function<void()> hideWaitBox; // hidden and freed
        std::function<void()> repaintRecordLabel;
    };

    FoundFileTaking(Table &catalogue, const CatalogueState &state, Steps steps);

    // The current row: the catalogue moves to the record of that name, or a new record is inserted,
    // shown in the record editor and posted (a post that fails leaves it pending in the editor). Nothing
    // without a current row or while the category tree is built; without an open catalogue the notice
    // "Öffnen Sie zuerst eine Datei oder legen Sie eine neu an!".
    void takeCurrent(DataSet &rows);

    // Each selected row in turn, each new record posted before the next row is looked at, so two rows of
    // one name give one record; the rows' position is kept. Ends with the notice "Die gewählten Dateien
    // wurden in die Hauptdatenbank übernommen."; without a selected row only the notice that nothing was
    // picked. A record that cannot be posted is dropped and ends the taking; the failure goes to the
    // caller after the rows and the wait box are as they were.
    void takeSelected(DataSet &rows, const QList<Bookmark> &selected);

    static QString noCatalogueText();
    static QString takenText();
    static QString nothingPickedText();

private:
    bool mayTake();
    void postPending();

    Table &m_catalogue;
    const CatalogueState &m_state;
    Steps m_steps;
};

} // namespace kv
