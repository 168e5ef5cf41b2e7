#pragma once
// The application object of the suite's programs. An exception that escapes an event handler is
// logged and shown to the user in a message box instead of ending the program.

#include <QApplication>

namespace zul {

class ZulApplication : public QApplication
{
    Q_OBJECT
public:
    ZulApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    // Shows the exception's message in a plain message box.
    virtual void showException(const QString &message);

private:
    void report(const QString &logged, const QString &shown);
    bool m_showing = false;
};

} // namespace zul
