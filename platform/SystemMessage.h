#pragma once

#include <QString>

namespace kv {

// The German text for a failure the system reports by its error number (errno), for the messages our
// own layers show: "Zugriff verweigert.", "Auf dem Datenträger ist kein Platz mehr frei.", ...
QString systemMessage(int errorNumber);

} // namespace kv
