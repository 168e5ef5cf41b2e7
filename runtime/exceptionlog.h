#pragma once
// The log of exceptions nobody caught. Every line goes to "<program's full path>.log"; when the
// program's folder cannot be written (an installation under /usr), the same file name is used in
// the user's application data folder, or in the temporary folder as a last resort.

#include <QString>
#include <exception>
#include <source_location>
#include <stdexcept>

namespace zul {

// An error that remembers where it was thrown, so the log can say "message (file, line)".
class ZulError : public std::runtime_error
{
public:
    explicit ZulError(const QString &message, std::source_location where = std::source_location::current());
    const char *file() const { return m_where.file_name(); }
    int line() const { return int(m_where.line()); }

private:
    std::source_location m_where;
};

// The file the log is written to: `programPath` + ".log" when that file can be appended to,
// otherwise "<file name>.log" in a writable folder. Empty `programPath` means the running program.
QString exceptionLogFile(const QString &programPath = QString());

// The text logged for an exception: its message, followed by " (file, line)" when known.
QString exceptionText(const std::exception &e);

// Appends "dd/MM/yyyy HH:mm:ss - <text>" to the log (and to standard error).
void logException(const std::exception &e);
void logExceptionText(const QString &text);

// Makes std::terminate log the exception that ended the program before aborting.
void installExceptionLog();

} // namespace zul
