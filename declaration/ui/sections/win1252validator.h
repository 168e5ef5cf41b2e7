#pragma once
// Text fields of the declaration end up in files written in Windows-1252: a character that code
// page cannot carry is refused as it is typed, not found later when the file is written.

#include <QValidator>

namespace zul {

class Win1252Validator : public QValidator
{
    Q_OBJECT
public:
    // `upper`: letters are turned to capitals as they are typed.
    explicit Win1252Validator(bool upper = false, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

    // Whether Windows-1252 holds every character of `text`.
    static bool fits(const QString &text);
    // The message shown when `character` was refused.
    static QString refusalText(const QString &character);

Q_SIGNALS:
    // A character was typed or pasted that the code page cannot carry (and was not taken).
    void refused(const QString &character) const;

private:
    bool m_upper;
};

} // namespace zul
