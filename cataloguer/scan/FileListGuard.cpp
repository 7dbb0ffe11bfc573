/*
 * Keeps one process-wide holder slot behind a mutex. take checks and fills the slot under the lock
 * and hands back a Lease; releasing or destroying the lease empties it. holder reads the slot, and
 * the takeOrTell overloads add the warning box and the request to the file search.
 */
#include "cataloguer/scan/FileListGuard.h"

#include "platform/DialogService.h"

#include <mutex>

namespace kv {
namespace {

std::mutex &guardMutex()
{
    // Function-local statics are created on first use, and C++ makes that initialisation
    // thread-safe.
    static std::mutex mutex;
    return mutex;
}

std::optional<FileListGuard::User> &currentHolder()
{
    static std::optional<FileListGuard::User> holder;
    return holder;
}

} // namespace

FileListGuard::Lease::Lease(Lease &&other) noexcept : m_user(other.m_user), m_held(other.m_held)
{
    // The moved-from lease no longer holds, so only one of the two lease objects empties the slot.
    other.m_held = false;
}

FileListGuard::Lease &FileListGuard::Lease::operator=(Lease &&other) noexcept
{
    if (this != &other) {
        // The lease's own holding is given back before it takes over the other's.
        release();
        m_user = other.m_user;
        m_held = other.m_held;
        other.m_held = false;
    }
    return *this;
}

FileListGuard::Lease::~Lease()
{
    release();
}

void FileListGuard::Lease::release()
{
    if (!m_held)
        return;
    // The slot is emptied without checking whose user is in it.
    m_held = false;
    const std::lock_guard lock(guardMutex());
    currentHolder().reset();
}

std::optional<FileListGuard::Lease> FileListGuard::take(User user)
{
    const std::lock_guard lock(guardMutex());
    // The check and the set happen under one lock, so two takers cannot both succeed; the same
    // user asking twice is refused too.
    if (currentHolder())
        return std::nullopt;
    currentHolder() = user;
    return Lease(user);
}

std::optional<FileListGuard::Lease> FileListGuard::takeOrTell(User user)
{
    std::optional<Lease> lease = take(user);
    if (!lease) {
        // The holder is read again after take; when the file list was given back in between, no
        // box is shown and nothing is returned.
        if (const std::optional<User> other = holder())
            dialogs().showBox(MessageBoxKind::WarningCancel, refusal(*other));
    }
    return lease;
}

std::optional<FileListGuard::Lease> FileListGuard::takeOrTell(User user,
                                                              const std::function<void()> &fileSearchLetsGo)
{
    // Called only while the file search holds the file list. If it does not give the file list
    // back, the take below is refused with the usual box.
    if (holder() == User::FileSearch && fileSearchLetsGo)
        fileSearchLetsGo();
    return takeOrTell(user);
}

std::optional<FileListGuard::User> FileListGuard::holder()
{
    const std::lock_guard lock(guardMutex());
    return currentHolder();
}

QString FileListGuard::refusal(User holder)
{
    switch (holder) {
    case User::Scan:
        return QStringLiteral("Die Dateidatenbank wird gerade von einem Laufwerksscan verwendet!");
    case User::CommandLineScan:
        return QStringLiteral(
            "Die Dateidatenbank wird gerade von einem Scan über die Befehlszeile verwendet!");
    case User::FileSearch:
        return QStringLiteral("Die Dateidatenbank wird gerade von der Dateisuche verwendet!");
    case User::MediumRemoval:
        return QStringLiteral("Die Dateidatenbank wird gerade beim Entfernen eines Datenträgers verwendet!");
    case User::Settings:
        return QStringLiteral("Die Dateidatenbank wird gerade von den Einstellungen bearbeitet!");
    }
    // Reached only for a value no case names; the message is then empty.
    return {};
}

} // namespace kv
