#pragma once
// TSel_Entrega, "Entrega de Formulários Eletrônicos": the delivery queue in three tabs (pending,
// copied, sent over the internet), each with a tick per row. Over the ticked rows of the active
// tab it sends the files to the authority's delivery servers, copies them to a removable medium
// or a folder for hand delivery, asks for their processing results and reprints their receipts.
//
// The send, copy and results runs are the headless runs of the shell's cores; they work on a
// thread of their own with their own connection to the data folder, asking and telling the user
// through the screen's Dialogs, while a modal panel shows the file and the step under way. No
// second run can start meanwhile. Receipts asked for during a run are shown together in a
// preview when it ends, to be printed or saved from there.

#include "queue/entregastore.h"
#include "shell/delivery/entregarun.h"
#include "shell/delivery/relprotocolo.h"
#include "shell/results/consultaresultados.h"
#include "shell/ui/entregalista.h"
#include "shell/ui/painelentrega.h"

#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace zul {

class Dialogs;
class ExecucaoEmSegundoPlano;

class TSel_Entrega : public QDialog
{
    Q_OBJECT
public:
    // `db`: the program's connection, for the lists; the runs open their own to `dirDados`.
    // Files and receipts are read from `dirArquivos`.
    TSel_Entrega(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados, const QString &dirArquivos,
                 QWidget *parent = nullptr);
    ~TSel_Entrega() override;

    EntregaLista *lista(EntregaLista::Aba aba) const { return m_listas[int(aba)]; }
    QTableView *grade(EntregaLista::Aba aba) const { return m_grades[int(aba)]; }
    EntregaLista::Aba abaAtiva() const;
    void setAbaAtiva(EntregaLista::Aba aba);
    bool ocupado() const { return m_ocupado; }

    // How long a server may stay silent; 30 s unless set.
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // What the last send or copy run and results query did.
    const EntregaResultado &ultimaEntrega() const { return m_entrega; }
    const ResultadosConsulta &ultimaConsulta() const { return m_consulta; }

    // How receipts are shown (the preview unless replaced), and how the result dialog opens.
    std::function<void(const QList<ProtocoloPagina> &)> mostrarProtocolos;
    std::function<void(const EntregaRow &)> mostrarResultado;
    // The copy run's destination: false when the user gave none. The dialog unless replaced.
    std::function<bool(QString *pasta, bool *disquete)> escolherDestino;

    QTabWidget *PageControl = nullptr;
    QLineEdit *edBusca = nullptr;
    QRadioButton *rbInscricao = nullptr, *rbNome = nullptr;
    QPushButton *btRetornar = nullptr, *btImprimir = nullptr, *btEnviar = nullptr, *btCopiar = nullptr,
                *btSair = nullptr, *btResultado = nullptr;
    PainelEntrega *painel() const { return m_painel; }

public Q_SLOTS:
    // Reads the three views again.
    bool atualizarListas();
    void enviarPelaInternet();
    void copiarArquivo();
    void resultadoProcessamento();
    void imprimirProtocolo();
    void sair();

Q_SIGNALS:
    // A run ended and the lists were read again.
    void execucaoTerminada();

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Compartilhado;
    void regrasDosBotoes();
    void buscar();
    void focarGrade();
    void abrirResultado(const QModelIndex &index);
    void comecar(const QString &titulo, bool comPassos);
    void terminar();
    void executarEntrega(ModoEntrega modo, const QString &destino);

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    QString m_dirDados;
    QString m_dirArquivos;
    int m_timeoutMs;
    std::array<EntregaLista *, 3> m_listas{};
    std::array<QTableView *, 3> m_grades{};
    bool m_ocupado = false;
    enum class Run { Nenhuma, Entrega, Copia, Consulta } m_run = Run::Nenhuma;
    EntregaResultado m_entrega;
    ResultadosConsulta m_consulta;
    std::shared_ptr<Compartilhado> m_compartilhado;
    ExecucaoEmSegundoPlano *m_execucao = nullptr;
    QPointer<PainelEntrega> m_painel;
};

} // namespace zul
