#pragma once
// TuAtualizacao, the live-update wizard (Atualização "ao vivo"): three pages, "Inicio",
// "Verificando" (the pick list) and "Baixando" (the log). The service call, the downloads and
// the runs go on a worker thread so the window keeps repainting; while one goes on the buttons
// are off and the window cannot be closed (an installer is never left running unwatched).
// Before anything runs the user sees which files will run, in which order, and which will not
// and why, and decides.

#include "shell/update/atualizacaorun.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QThread;

namespace zul {

class Dialogs;
class ProxyStore;

class TuAtualizacao : public QDialog
{
    Q_OBJECT
public:
    TuAtualizacao(Dialogs &dialogs, ProxyStore &proxies, QWidget *parent = nullptr);
    ~TuAtualizacao() override;

    // The page shown: "Inicio", "Verificando" or "Baixando".
    QString pagina() const;
    QPushButton *verificarButton() const { return m_verificar; }
    QPushButton *baixarButton() const { return m_baixar; }
    QPushButton *concluirButton() const { return m_concluir; }
    QListWidget *lista() const { return m_lista; }
    QStringList logLines() const;
    bool ocupado() const { return m_thread != nullptr; }

    void Verificar();
    void Baixar();

Q_SIGNALS:
    // A step ended (the worker finished and the window took its result).
    void passoTerminado();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void mostrar(QWidget *pagina);
    void log(const QString &linha);
    // Runs `trabalho` on a worker thread, then `depois` on the window's thread.
    void emSegundoPlano(const QString &situacao, std::function<void()> trabalho, std::function<void()> depois);
    bool novoRun();
    void depoisDeVerificar(AtualizacaoRun::Resultado r);
    void depoisDeBaixar(AtualizacaoRun::Resultado r);
    void depoisDeExecutar(bool tudoBem);

    Dialogs &m_dialogs;
    ProxyStore &m_proxies;
    std::unique_ptr<AtualizacaoRun> m_run;
    QStackedWidget *m_paginas = nullptr;
    QWidget *m_inicio = nullptr;
    QWidget *m_verificando = nullptr;
    QWidget *m_baixando = nullptr;
    QListWidget *m_lista = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QLabel *m_situacao = nullptr;
    QPushButton *m_verificar = nullptr;
    QPushButton *m_baixar = nullptr;
    QPushButton *m_concluir = nullptr;
    QThread *m_thread = nullptr;
    bool m_estados[3] = {true, false, false}; // the buttons' states while a step is away
};

} // namespace zul
