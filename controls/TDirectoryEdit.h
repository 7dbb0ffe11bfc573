#pragma once

#include "controls/BrowseEdit.h"

namespace kv {

// The folder edit: its browse button opens the folder dialog, starting in the folder named in the edit
// (else InitialDir), and puts the chosen folder into the edit. A folder dropped on it gives its path, a
// dropped file the folder it lies in.
class TDirectoryEdit : public BrowseEdit {
    Q_OBJECT

public:
    explicit TDirectoryEdit(QWidget *parent = nullptr);

protected:
    void runDialog() override;
    QString droppedText(const QString &path) const override;
};

} // namespace kv
