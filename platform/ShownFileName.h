#pragma once

#include <QString>

// Qt's own classes show a file name whose bytes are no UTF-8 with those bytes replaced by U+FFFD (a file
// dialog's choice), and cannot find the file by that name any more.
namespace kv::shownFileName {

// The path of the file such a shown path stands for, in the stored form (StoredFileName) that keeps its
// bytes: each part with a replaced byte is looked up among the entries of its folder. The path as it is
// when it has no such part, or when no entry (or more than one) fits.
QString toStored(const QString &shown);

} // namespace kv::shownFileName
