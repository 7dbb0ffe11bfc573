#pragma once

#include <QString>

namespace kv {

// A name that one process at a time can hold, across all programs of the user (in place of a named
// mutex): a lock file per name in lockFolder(), held with flock until the object goes or the process
// ends, however it ends. Child processes do not inherit the hold.
class NamedLock {
public:
    enum class State {
        Held,  // this object holds the name
        Taken, // another holder has it
        Failed // the lock file cannot be made; errorMessage() says why
    };

    explicit NamedLock(const QString &name);
    ~NamedLock();
    NamedLock(const NamedLock &) = delete;
    NamedLock &operator=(const NamedLock &) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    const QString &errorMessage() const { return m_errorMessage; }

    // The folder of the lock files, ending in "/": one per user, whatever the environment of the process
    // (a desktop session, cron, a terminal): /tmp/kelvarimondex32-<uid>/. Only with KV32_CONFIG_DIR set,
    // an installation with settings of its own, the configuration folder; that too when the folder in
    // /tmp cannot be ours alone.
    static QString lockFolder();
    // path, ending in "/", when it is (or has been made, mode 0700) a folder of this user that is no
    // link and that nobody else may write into; empty otherwise (another user made it first).
    static QString privateFolder(const QString &path);
    // The file that stands for the name: every character but letters, digits, ".", "_" and "-" is
    // written as %XX of its UTF-8 bytes ("Kelvarimondex/32" -> "Kelvarimondex%2F32.lock").
    static QString lockFileName(const QString &name);

private:
    int m_fd = -1;
    State m_state = State::Failed;
    QString m_errorMessage;
};

} // namespace kv
