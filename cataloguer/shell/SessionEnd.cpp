#include "cataloguer/shell/SessionEnd.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/Log.h"
#include "engine/DataSet.h"
#include "platform/Error.h"

void EndForSession(kv::DataSet &catalogue)
{
    try {
        kv::postPendingCatalogueRecord(catalogue);
    } catch (const kv::Error &error) {
        WriteLog(error.message());
    } catch (const kv::Abort &) {
        // A value the record refused: what went wrong is in the log already.
    }
}
