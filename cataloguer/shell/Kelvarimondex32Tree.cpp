// The category tree in the main window: showing the tree window, and the two steps of building its tree.
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/search/SearchStatements.h"
#include "cataloguer/tree/CategoryTree.h"
#include "cataloguer/tree/TreeNodeModel.h"
#include "cataloguer/tree/Uebers.h"
#include "engine/Query.h"
#include "engine/RecordStream.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Lets queued window messages run now and then while the tree is built, so the wait box's "Abbrechen"
// is heard and the window stays usable, without paying for it on every record.
class MessagePump {
public:
    explicit MessagePump(const kv::CatalogueState &state) : m_state(state) { m_timer.start(); }
    // True when a cancel has been asked for.
    bool cancelled()
    {
        if (m_timer.elapsed() >= IntervalMs) {
            QCoreApplication::processEvents();
            m_timer.restart();
        }
        return m_state.CancelRequested();
    }

private:
    static constexpr int IntervalMs = 40;
    const kv::CatalogueState &m_state;
    QElapsedTimer m_timer;
};

// Clears CatalogueBusy when the build ends, also by a failure.
class BusyWhileBuilding {
public:
    explicit BusyWhileBuilding(kv::CatalogueState &state) : m_state(state) { m_state.setCatalogueBusy(true); }
    ~BusyWhileBuilding() { m_state.setCatalogueBusy(false); }
    BusyWhileBuilding(const BusyWhileBuilding &) = delete;
    BusyWhileBuilding &operator=(const BusyWhileBuilding &) = delete;

private:
    kv::CatalogueState &m_state;
};

} // namespace

void TKelvarimondex32Main::UebersichtItemClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    if (Uebersicht == nullptr) {
        Uebersicht = new TUebersicht(*this, {m_state, KV32, *this, *this});
        Uebersicht->show();
        return;
    }
    Uebersicht->ShowNormalCentred();
}

void TKelvarimondex32Main::Generate1()
{
    const BusyWhileBuilding busy(m_state);
    if (Uebersicht != nullptr)
        Uebersicht->model()->clear();

    // Closing the table would drop a record still being edited: it is posted first.
    kv::postPendingCatalogueRecord(KV32);
    KV32.close();
    KV32.setIndexName(QString());
    KV32.open();
    KV32.first();

    // The records are read straight from the file, grouped by category with their names as one JSON
    // array each; the builder puts the names into "Name" order.
    const QString path = KV32.filePath();
    kv::Query records;
    records.setDatabaseName(path.left(path.lastIndexOf(u'/') + 1));
    records.setSql(QStringLiteral("SELECT Kategorie, CAST(json_group_array(Name) AS BLOB) FROM %1 WHERE "
                                  "Kategorie <> '' GROUP BY Kategorie")
                       .arg(kv::search::quotedTableFile(path.mid(path.lastIndexOf(u'/') + 1))));
    records.open();
    kv::CategoryTreeBuilder builder;
    MessagePump pump(m_state);
    bool cancelled = false;
    // Read once from the start: each category as the statement gives it, none read back.
    const std::unique_ptr<kv::RecordStream> categories = records.recordsInOrder({0, 1});
    for (QVariantList values; categories->next(values);) {
        if (pump.cancelled()) {
            cancelled = true;
            break;
        }
        builder.addJsonNames(values.at(0).toString(), values.at(1).toByteArray());
    }
    records.close();
    if (cancelled) {
        m_state.setCancelRequested(false);
        return;
    }
    Generate2(builder.build());
}

void TKelvarimondex32Main::Generate2(const std::vector<kv::CategoryTreeNode> &nodes)
{
    const BusyWhileBuilding busy(m_state);
    showProgress(qint64(nodes.size()));
    std::vector<kv::CategoryTreeNode> built;
    built.reserve(nodes.size());
    MessagePump pump(m_state);
    bool cancelled = false;
    for (const kv::CategoryTreeNode &node : nodes) {
        if (pump.cancelled()) {
            cancelled = true;
            break;
        }
        advanceProgress();
        built.push_back({node.text, {}});
        // The names are taken in pieces, so a cancel is heard within a large category too.
        for (qsizetype from = 0; from < node.children.size(); from += 4096) {
            if (from > 0 && pump.cancelled()) {
                cancelled = true;
                break;
            }
            built.back().children.append(node.children.mid(from, 4096));
        }
        if (cancelled)
            break;
    }
    if (cancelled)
        m_state.setCancelRequested(false);
    // The nodes built so far are shown, also after a cancel.
    if (Uebersicht != nullptr)
        Uebersicht->model()->setCategories(std::move(built));
    hideProgress();
}
