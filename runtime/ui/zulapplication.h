#pragma once
// The application object of the suite's programs. An exception that escapes an event handler is
// logged and shown to the user in a message box instead of ending the program. Qt's own dialogs
// (files, printing, colours, the buttons of message boxes) speak Portuguese, and no window is
// shown over the launcher's bar.

#include <QApplication>

namespace zul {

class ZulApplication : public QApplication
{
    Q_OBJECT
public:
    ZulApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Loads Qt's own Brazilian Portuguese translations (the Debian package
    // qt6-translations-l10n); false when they are not installed, and Qt then speaks English.
    static bool loadQtTranslations();

protected:
    // Shows the exception's message in a plain message box.
    virtual void showException(const QString &message);

private:
    void report(const QString &logged, const QString &shown);
    bool m_showing = false;
};

} // namespace zul
