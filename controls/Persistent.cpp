/*
 * Stores defined properties in defining order and finds them by name ignoring case, returning the
 * first match. The base Persistent defines none, and its Loaded step clears the loading flag.
 */
#include "controls/Persistent.h"

namespace kv {

void Filer::defineProperty(const QString &name, Reader read, bool hasData)
{
    m_definitions.push_back({name, std::move(read), hasData});
}

const Filer::Definition *Filer::find(const QString &name) const
{
    for (const Definition &definition : m_definitions) {
        if (definition.name.compare(name, Qt::CaseInsensitive) == 0)
            return &definition;
    }
    return nullptr;
}

void Persistent::defineProperties(Filer &) {}

void Persistent::loaded()
{
    m_loading = false;
}

} // namespace kv
