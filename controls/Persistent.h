#pragma once

#include "controls/FormDescription.h"

#include <QString>

#include <functional>
#include <vector>

namespace kv {

// The extra, unpublished properties a class accepts from a description. A definition without data is
// read but never stored.
class Filer {
public:
    using Reader = std::function<void(const FormValue &value)>;
    struct Definition {
        QString name;
        Reader read;
        bool hasData;
    };

    void defineProperty(const QString &name, Reader read, bool hasData);
    const Definition *find(const QString &name) const;
    const std::vector<Definition> &definitions() const { return m_definitions; }

private:
    std::vector<Definition> m_definitions;
};

// What a class that is built from descriptions adds to QObject: defined properties and the Loaded step,
// which runs once the whole outermost description has been read (see LoadingScope).
class Persistent {
public:
    virtual ~Persistent() = default;

    virtual void defineProperties(Filer &filer);
    // Called once after loading; overrides call the base first.
    virtual void loaded();

    bool isLoading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }

private:
    bool m_loading = false;
};

} // namespace kv
