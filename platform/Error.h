#pragma once

#include <QString>
#include <stdexcept>

namespace kv {

// The one exception type of our own layers. It carries the German message that a handler shows in a
// box or writes to the log as it stands.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Raised where the old class library raised its conversion error (a text that is not a number, a drive
// letter that is not a letter).
class ConversionError : public Error {
public:
    using Error::Error;
};

// The German message of a kv::Error; the text of any other exception.
inline QString messageOf(const std::exception &failure)
{
    if (const auto *error = dynamic_cast<const Error *>(&failure))
        return error->message();
    return QString::fromLocal8Bit(failure.what());
}

// Stops an operation without a message, as the old class library's silent exception did: an event
// handler throws it to refuse an operation; whoever shows errors lets it pass without a box.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

} // namespace kv
