#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Our text format for form descriptions: the objects of a form or a composite control, their
// properties and their nesting, in creation order. UTF-8; "#" starts a comment to the end of the line.
//
//   TMyPanel {                       # the root: optional "Name:" before the class
//     Width = 264
//     Font.Name = "Arial"            # a property of a property object
//     Inner: TPanel {                # a child, created in the order listed
//       Align = alClient             # identifiers: enumeration values, True/False, colours,
//       OnClick = InnerClick         #   methods of the root's class, names of other children
//       Hints = ["Erster", "Letzter"]  # lists: strings and sets
//     }
//   }
namespace kv {

struct FormValue {
    enum Kind { Integer, String, Identifier, List };
    Kind kind = Integer;
    qint64 integer = 0;
    QString text; // the string or the identifier
    QList<FormValue> items;
    int line = 0;
};

struct FormProperty {
    QString name; // may be a path such as "Font.Name"
    FormValue value;
    int line = 0;
};

struct FormObject {
    QString name;
    QString className;
    QList<FormProperty> properties;
    QList<FormObject> children;
    int line = 0;
};

class FormDescription {
public:
    // Raises kv::Error naming the source and the line on a syntax error.
    static FormObject parse(const QByteArray &text, const QString &sourceName);
};

} // namespace kv
