/*
 * Recognises the five DOS unpacker command lines by their fixed front text, ignoring case. It
 * splits the rest into the archive argument, the member and an optional target. program() maps the
 * kind back to its program name through the same table.
 */
#include "platform/UnpackerCommand.h"

namespace kv {
namespace {

struct Form {
    UnpackerCommand::Kind kind;
    const char *program;
    const char *front;
};

// Each front ends with a blank, so the argument starts right after it; the first form whose front
// matches is the only one tried.
const Form forms[] = {
    {UnpackerCommand::Kind::Zip, "pkunzip.exe", "pkunzip.exe -e -o "},
    {UnpackerCommand::Kind::Arj, "arj.exe", "arj.exe e -y "},
    {UnpackerCommand::Kind::Lzh, "lha.exe", "lha.exe e "},
    {UnpackerCommand::Kind::Arc, "arc.exe", "arc.exe eo "},
    {UnpackerCommand::Kind::Rar, "unrar.exe", "unrar.exe e -o+ -y "},
};

const QLatin1String memberName("file_id.diz");
const QLatin1String memberEnd(" file_id.diz");
const QLatin1String dosTarget("c:\\temp");
const QLatin1String targetEnd(" c:\\temp");

} // namespace

std::optional<UnpackerCommand> UnpackerCommand::parse(const QString &commandLine)
{
    for (const Form &form : forms) {
        const QLatin1String front(form.front);
        if (!commandLine.startsWith(front, Qt::CaseInsensitive))
            continue;
        QString rest = commandLine.mid(front.size());
        UnpackerCommand command;
        command.m_kind = form.kind;
        // The target first: an argument may itself contain blanks, so only the fixed end delimits it.
        if (rest.endsWith(targetEnd, Qt::CaseInsensitive)) {
            // The parts keep the line's own letter case. "ARJ.EXE E -Y GAMES.ARJ FILE_ID.DIZ
            // C:\TEMP" gives target C:\TEMP, member FILE_ID.DIZ and argument GAMES.ARJ.
            command.m_target = rest.right(dosTarget.size());
            rest.chop(targetEnd.size());
        }
        if (!rest.endsWith(memberEnd, Qt::CaseInsensitive))
            return std::nullopt;
        command.m_member = rest.right(memberName.size());
        rest.chop(memberEnd.size());
        // A line with a known front but no member, or nothing before it, gives nullopt without
        // trying another form.
        if (rest.isEmpty())
            return std::nullopt;
        command.m_argument = rest;
        return command;
    }
    return std::nullopt;
}

QString UnpackerCommand::program() const
{
    for (const Form &form : forms) {
        if (form.kind == m_kind)
            return QLatin1String(form.program);
    }
    return {};
}

} // namespace kv
