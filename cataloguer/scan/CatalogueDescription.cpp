/*
 * Writes a description into the catalogue; the name is cut to the Name field's width before both
 * the look-up and the store, so a long name finds the record it produced earlier.
 */
#include "cataloguer/scan/CatalogueDescription.h"

#include "engine/FieldRules.h"
#include "engine/Table.h"

namespace kv {

void addDescriptionRecord(Table &catalogue, const QString &name, const QString &memo)
{
    Field &nameField = catalogue.fieldByName(QStringLiteral("Name"));
    const QString stored = FieldRules::cutToWidth(name, nameField.size());
    if (catalogue.locate(QStringLiteral("Name"), {stored}))
        catalogue.edit();
    else
        catalogue.append();
    nameField.setAsString(stored);
    catalogue.fieldByName(QStringLiteral("Memo")).setAsString(memo);
}

} // namespace kv
