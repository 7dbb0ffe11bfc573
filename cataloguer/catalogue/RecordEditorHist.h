#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kv {

// The record editor's six Hist boxes: the values of the record shown when Insert was last pressed.
// The catalogue gives every new record the non-empty ones as defaults.
struct HistValues {
    QString HistDatentraegerNr;
    QString HistDatentraeger;
    QString HistAnzahl1;
    QString HistAnzahl2;
    QString HistStatus;
    QString HistKategorie;
};

// Where the catalogue reads the Hist values. The record editor installs a reader while it exists;
// without one there are no values. A scan's worker appends records too, so the reader may be called on
// any thread while the catalogue is held: it must hand back a copy, not touch widgets of another thread.
class RecordEditorHist {
public:
    using Reader = std::function<HistValues()>;

    // Installs the reader (an empty one stands for "no record editor").
    static void setReader(Reader reader);
    // The editor's values, or nothing while no editor exists.
    static std::optional<HistValues> read();
};

} // namespace kv
