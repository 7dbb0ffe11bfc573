#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kv {

// The one rule that keeps the users of the file list (the table KV32LIST.DB and the check file
// kv32list.chk) from working on it at the same time: a scan from the scan window, a command-line scan,
// the file search while it reads the table, the removal of a medium and the settings dialog's file-list
// commands each take the file list before they touch it and give it back when they are done. Whoever
// finds it taken leaves it alone and tells the user who holds it (refusal()).
//
// Safe from any thread; a lease may be handed to another thread (a scan takes it on the main thread and
// its worker gives it back).
class FileListGuard {
public:
    enum class User { Scan, CommandLineScan, FileSearch, MediumRemoval, Settings };

    // The file list held by one user; given back when the lease goes (or release()).
    class Lease {
    public:
        Lease(Lease &&other) noexcept;
        Lease &operator=(Lease &&other) noexcept;
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;

        User user() const { return m_user; }
        bool held() const { return m_held; }
        void release();

    private:
        friend class FileListGuard;
        explicit Lease(User user) : m_user(user), m_held(true) {}
        User m_user;
        bool m_held;
    };

    // The file list for this user, or nothing while another user (or the same one) holds it.
    static std::optional<Lease> take(User user);
    // The same, and when it is taken, the refusal shown in a warning box with "&Abbrechen".
    static std::optional<Lease> takeOrTell(User user);
    // The same for a command that goes before the file search (a scan, the removal of a medium): while
    // the file search holds the file list, fileSearchLetsGo makes it give the file list back first (it
    // takes it again on its next activation).
    static std::optional<Lease> takeOrTell(User user, const std::function<void()> &fileSearchLetsGo);

    // Who holds the file list now.
    static std::optional<User> holder();
    static bool isFree() { return !holder().has_value(); }

    // The German message for a command refused while `holder` holds the file list.
    static QString refusal(User holder);
};

} // namespace kv
