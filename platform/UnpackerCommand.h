#pragma once

#include <QString>

#include <optional>

namespace kv {

// One of the five DOS unpacker command lines the cataloguer builds to extract an archive's description,
// taken apart: "pkunzip.exe -e -o ", "arj.exe e -y ", "lha.exe e ", "arc.exe eo " or
// "unrar.exe e -o+ -y ", then the archive argument, then " file_id.diz", optionally followed by a target
// folder (" c:\temp"). The argument is everything between the fixed front and the fixed end, taken
// verbatim: the cataloguer passes a name of up to 12 characters unquoted, blanks included.
class UnpackerCommand {
public:
    enum class Kind { Zip, Arj, Lzh, Arc, Rar };

    // Empty when the line is not one of the five forms. The DOS words compare without regard to case.
    static std::optional<UnpackerCommand> parse(const QString &commandLine);

    Kind kind() const { return m_kind; }
    QString program() const; // as the line names it, e.g. "pkunzip.exe"
    QString argument() const { return m_argument; }
    QString member() const { return m_member; } // the member to extract, as the line spells it
    QString target() const { return m_target; } // the DOS target folder, or empty

private:
    Kind m_kind = Kind::Zip;
    QString m_argument;
    QString m_member;
    QString m_target;
};

} // namespace kv
