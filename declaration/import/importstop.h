#pragma once
// Why an import or an amendment stopped: a catalogue message (with its arguments and, for two
// checks, a plain second message), or a text of our own for a line that cannot be read at all.
// The line number says where in the file it happened.

#include <QString>
#include <QVariantList>

namespace zul {

class MessageCatalogue;

struct ImportStop {
    int message = 0;    // catalogue number; 0 when `text` says it all
    QVariantList args;  // the message's arguments
    QString plain;      // a plain message shown after the numbered one
    QString text;       // our own text: a line too short, a field that is not a number
    QString detail;     // the engine's own text behind message 33, for the log
    int lineNumber = 0; // counted from 1; 0 when the stop belongs to no line
    QString field;      // the field a screen puts the focus back on

    static ImportStop of(int message, const QVariantList &args = {}, const QString &plain = QString())
    {
        ImportStop s;
        s.message = message;
        s.args = args;
        s.plain = plain;
        return s;
    }
    static ImportStop ofText(const QString &text)
    {
        ImportStop s;
        s.text = text;
        return s;
    }
    // A store that failed: message 33, the engine's text kept apart.
    static ImportStop storeFailure(const QString &detail)
    {
        ImportStop s = of(33);
        s.detail = detail;
        return s;
    }

    // Every text the user sees, one per line: "Linha N: " before the first when a line is known,
    // the composed catalogue message ("550 - ..."), the plain message, our own text, the
    // engine's text.
    QStringList texts(const MessageCatalogue &catalogue) const;
};

} // namespace zul
