#include "cataloguer/shell/SessionEnd.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/Log.h"
#include "engine/DataSet.h"
#include "platform/DialogService.h"
#include "platform/Error.h"

namespace {

// Answers every box as its Esc would and every file or folder dialog as cancelled, logging the boxes.
class NobodyToAnswer : public kv::DialogService {
protected:
    kv::MessageBoxButton box(kv::MessageBoxKind kind, const QString &, const QString &text) override
    {
        WriteLog(text);
        return kv::messageBoxStyle(kind).escape;
    }
    kv::FileDialogResult fileDialog(const kv::FileDialogRequest &) override { return {}; }
    std::optional<QString> folderDialog(const kv::FolderDialogRequest &) override { return std::nullopt; }
};

} // namespace

void EndForSession(kv::DataSet &catalogue)
{
    NobodyToAnswer nobody;
    struct Answering {
        kv::DialogService *before;
        ~Answering() { kv::setDialogService(before); }
    } answering{kv::setDialogService(&nobody)};
    try {
        kv::postPendingCatalogueRecord(catalogue);
    } catch (const kv::Error &error) {
        WriteLog(error.message());
    } catch (const kv::Abort &) {
        // A value the record refused: what went wrong is in the log already.
    }
}
