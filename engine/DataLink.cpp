/*
 * Keeps a link's attachment to one data source and caches whether its data set is active and
 * editing, so activeChanged and editingChanged fire only when a cached value flips, and active()
 * and editing() answer from the cache.
 */
#include "engine/DataLink.h"

#include "engine/DataSet.h"
#include "engine/DataSource.h"

namespace kv {

DataLink::~DataLink()
{
    if (m_source)
        m_source->detachLink(this);
}

void DataLink::setDataSource(DataSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->detachLink(this);
    m_source = source;
    if (m_source)
        m_source->attachLink(this);
    // Active requires an enabled source with an open data set; attaching to an active set always
    // reports dataSetChanged, even when active() did not change.
    const bool nowActive =
        m_source && m_source->enabled() && m_source->dataSet() && m_source->dataSet()->active();
    const bool nowEditing = nowActive && m_source->dataSet()->isEditing();
    if (nowActive != m_wasActive) {
        m_wasActive = nowActive;
        activeChanged();
    }
    if (nowEditing != m_wasEditing) {
        m_wasEditing = nowEditing;
        editingChanged();
    }
    if (nowActive)
        dataSetChanged();
}

DataSet *DataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

bool DataLink::active() const
{
    return m_wasActive;
}

bool DataLink::editing() const
{
    return m_wasEditing;
}

bool DataLink::edit()
{
    DataSet *set = dataSet();
    if (!m_wasActive || !set)
        return false;
    if (!set->isEditing() && m_source->autoEdit() && set->canModify())
        set->edit();
    return set->isEditing();
}

} // namespace kv
