#include "runtime/ui/qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace zul {

QtDialogs::QtDialogs(const MessageCatalogue *catalogue, QWidget *parent)
    : Dialogs(catalogue)
    , m_parent(parent)
{
}

int QtDialogs::present(Kind kind, Buttons buttons, const QString &text, int number)
{
    // A run on a worker thread may ask too: the box is shown by the window's thread while the
    // worker waits for the answer.
    if (qApp && QThread::currentThread() != qApp->thread()) {
        int answer = mrCancel;
        QMetaObject::invokeMethod(
            qApp, [&] { answer = present(kind, buttons, text, number); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    QMessageBox box(m_parent ? m_parent : QApplication::activeWindow());
    QString title = QString::fromLatin1(kCaption);
    if (number >= 0) {
        switch (kind) {
        case Kind::Error: title = QStringLiteral("Erro"); break;
        case Kind::Information: title = QStringLiteral("Informação"); break;
        default: title = QStringLiteral("Confirmação"); break;
        }
    }
    box.setWindowTitle(title);
    box.setText(text);
    switch (kind) {
    case Kind::Error: box.setIcon(QMessageBox::Critical); break;
    case Kind::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::Question); break;
    }
    QPushButton *yes = nullptr, *no = nullptr, *ok = nullptr, *cancel = nullptr;
    switch (buttons) {
    case Buttons::Ok:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        break;
    case Buttons::YesNo:
        yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        break;
    case Buttons::YesNoCancel:
        yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        break;
    case Buttons::OkCancel:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(cancel);
        break;
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked == yes)
        return mrYes;
    if (clicked && clicked == no)
        return mrNo;
    if (clicked && clicked == ok)
        return mrOk;
    if (buttons == Buttons::Ok)
        return mrOk;
    return buttons == Buttons::YesNo ? mrNo : mrCancel;
}

} // namespace zul
