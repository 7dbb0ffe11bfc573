/*
 * Installs a Qt message handler that drops the warnings isChatter matches and hands every other
 * message to the handler that was in place before.
 */
#include "platform/QtChatter.h"

#include <cstring>

namespace kv::qtChatter {
namespace {

QtMessageHandler &passedOnTo()
{
    // passOnAllButChatter calls this without a check, so it relies on leaveOut having stored a
    // handler first.
    static QtMessageHandler handler = nullptr;
    return handler;
}

void passOnAllButChatter(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!isChatter(type, context.category, text))
        passedOnTo()(type, context, text);
}

} // namespace

bool isChatter(QtMsgType type, const char *category, const QString &text)
{
    // Only warnings count, and only in the "default" category or with no category at all.
    if (type != QtWarningMsg || (category && std::strcmp(category, "default") != 0))
        return false;
    return text.startsWith(QLatin1String("This plugin does not support ")) ||
           text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "));
}

void leaveOut()
{
    // Qt gives its default handler for none installed.
    const QtMessageHandler before = qInstallMessageHandler(passOnAllButChatter);
    // A second call finds our own handler in place; keeping the stored one stops the handler from
    // passing messages on to itself.
    if (before != passOnAllButChatter)
        passedOnTo() = before;
}

} // namespace kv::qtChatter
