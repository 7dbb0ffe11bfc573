#pragma once

#include <QString>

namespace kv {

class Table;

// One catalogue record from a description: the name is looked up exactly and case-sensitively in
// "Name" (cut to the field's width as it would be stored); a record found is edited, otherwise one is
// appended; "Name" and "Memo" are set, so a description read again replaces the memo. The record is
// left pending: the catalogue's next look-up, save or autosave writes it. Failures (the catalogue
// refuses the record) go to the caller.
void addDescriptionRecord(Table &catalogue, const QString &name, const QString &memo);

} // namespace kv
