#pragma once

#include <QString>

#include <functional>

namespace kv {

class CatalogueState;
class Table;

// Removing a scanned medium from the file list and the check file: its records are deleted from
// "KV32LIST.DB" in the database folder, then its lines from "kv32list.chk". The file list is taken for
// the removal (FileListGuard): an open file search lets go of it first and opens it again on its next
// activation; while a scan holds it, the user is told and nothing is removed. CatalogueBusy is set while
// the records are worked through and cleared at the end, also after a failure, which is shown in an
// error box (the medium's line stays in the check file until its records are gone, so the removal can be
// repeated).
class MediumRemoval {
public:
    struct Steps {
        std::function<void()> fileSearchLetsGo; // the file search closes its query and the file list
        std::function<void(bool busy)> showBusy;
        std::function<void()> letMessagesRun;
    };

    MediumRemoval(Table &fileList, CatalogueState &state, Steps steps);

    // True when the medium is gone from both files.
    bool remove(const QString &label, const QString &serial);

    static QString failureText(const QString &reason);

private:
    Table &m_fileList;
    CatalogueState &m_state;
    Steps m_steps;
};

} // namespace kv
