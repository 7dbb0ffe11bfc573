/*
 * Relays a data set's notifications to the data links attached to it. Each relay walks a copy of
 * the link list and skips links removed meanwhile, so a link may detach while being told.
 * activeChanged computes whether the source is active, meaning enabled with an open data set,
 * records each link's last active and editing state, and reports only transitions. All other
 * reports go only to links currently marked active, and a disabled source passes none on.
 */
#include "engine/DataSource.h"

#include "engine/DataLink.h"
#include "engine/DataSet.h"

namespace kv {

DataSource::DataSource(DataSet *dataSet)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    // Only the data set's reference is dropped here; each link then gets a null source.
    if (m_dataSet)
        m_dataSet->detachSource(this);
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links)
        link->setDataSource(nullptr);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->detachSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->attachSource(this);
    activeChanged();
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    activeChanged();
}

void DataSource::attachLink(DataLink *link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void DataSource::detachLink(DataLink *link)
{
    m_links.removeAll(link);
}

void DataSource::activeChanged()
{
    // Disabling counts as inactive, so setEnabled(false) tells every link it went inactive.
    const bool active = m_enabled && m_dataSet && m_dataSet->active();
    const bool editing = active && m_dataSet->isEditing();
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        if (!m_links.contains(link))
            continue;
        // Each link remembers the state it was last told, so repeated calls report nothing new.
        if (link->m_wasActive != active) {
            link->m_wasActive = active;
            link->activeChanged();
        }
        if (link->m_wasEditing != editing) {
            link->m_wasEditing = editing;
            link->editingChanged();
        }
    }
    if (onStateChange)
        onStateChange(*this);
    // A source that is or became active follows up with dataSetChanged, so links read the current
    // records.
    if (active)
        dataSetChanged();
}

void DataSource::dataSetChanged()
{
    if (!m_enabled)
        return;
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        if (m_links.contains(link) && link->m_wasActive)
            link->dataSetChanged();
    }
    if (onDataChange)
        onDataChange(*this, nullptr);
}

void DataSource::editingChanged()
{
    if (!m_enabled)
        return;
    const bool editing = m_dataSet && m_dataSet->isEditing();
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        // Only links whose remembered editing state differs are told, and their memory is updated.
        if (m_links.contains(link) && link->m_wasActive && link->m_wasEditing != editing) {
            link->m_wasEditing = editing;
            link->editingChanged();
        }
    }
    if (onStateChange)
        onStateChange(*this);
}

void DataSource::recordChanged(Field *field)
{
    if (!m_enabled)
        return;
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        if (m_links.contains(link) && link->m_wasActive)
            link->recordChanged(field);
    }
    if (onDataChange)
        onDataChange(*this, field);
}

void DataSource::layoutChanged()
{
    if (!m_enabled)
        return;
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        if (m_links.contains(link) && link->m_wasActive)
            link->layoutChanged();
    }
}

void DataSource::rowsChanged(const RowChange &change)
{
    if (!m_enabled)
        return;
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        if (m_links.contains(link) && link->m_wasActive)
            link->rowsChanged(change);
    }
}

void DataSource::updateData()
{
    if (!m_enabled)
        return;
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        if (m_links.contains(link) && link->m_wasActive)
            link->updateData();
    }
}

void DataSource::dataSetDestroyed()
{
    // The data set is already gone, so it is not detached; links learn through activeChanged that
    // the source is inactive.
    m_dataSet = nullptr;
    activeChanged();
}

} // namespace kv
