#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace kv::test {

// Cases about files and folders that cannot be written (read-only media, no access) must not be skipped
// when the tests run as root, as they do in CI, where file modes bind nobody. The body of such a case is
// a disabled test of the same program ("Suite.DISABLED_Name"); the case that runs calls this, which
// starts the test program again for that one test, with the rights of the user nobody when running as
// root (setpriv), and fails with the child's output when the child does not pass. The child gets the
// variables of extra besides the test's own; output, when given, receives what the child wrote.
void runWithoutRootRights(const QString &childTest, const QProcessEnvironment &extra = {},
                          QByteArray *output = nullptr);

} // namespace kv::test
