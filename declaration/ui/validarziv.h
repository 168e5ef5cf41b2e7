#pragma once
// The validation run window "Validar ZIV": it starts the run by itself once shown, shows which
// declaration and section are being checked with the two counters, writes the report into a
// read-only box, and when the run is over offers printing the report (and saving it as a PDF)
// and going on to the generation of the declarations that passed.
//
// A run over the declarations ticked on the selection screen works on a thread of its own with
// its own connection to the data folder, so the window keeps repainting while it runs; the
// window cannot be closed and no second run can start until it ends. The check of one
// declaration from its entry screen ("&Ver Erros") runs on the entry screen's own connection
// (the declaration's private copy), reports only, and never offers generation.

#include "declaration/store/declarationkey.h"
#include "declaration/validation/validacaorun.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zul {

class DataFolderThread;
class Dialogs;

class TValidarZIV : public QDialog
{
    Q_OBJECT
public:
    // The result of exec() when the user chose to end the application ("&Sair", Yes to 86).
    static constexpr int kSairDoSistema = 100;

    // A run over `keys`, in that order, on a connection of its own to `dirDados`. `db` is the
    // module's connection, which the generation screen lists from; its files go to
    // `dirArquivos`. With `entryScreenOpen` the window never offers generation.
    TValidarZIV(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados, const QString &dirArquivos,
                const QList<DeclarationKey> &keys, bool entryScreenOpen = false, QWidget *parent = nullptr);
    // The check of one declaration on `db` (the entry screen's connection): the status becomes
    // "?" whatever the outcome and "&Gerar ZIV" is not shown.
    TValidarZIV(const QSqlDatabase &db, Dialogs &dialogs, const DeclarationKey &key, QWidget *parent = nullptr);
    ~TValidarZIV() override;

    // "&Ver Erros" of the entry screen: validates `key` on `db` and shows the window modally.
    static int verErros(const QSqlDatabase &db, Dialogs &dialogs, const DeclarationKey &key, QWidget *parent = nullptr);

    bool isSingleMode() const { return m_single; }
    bool isRunning() const { return m_running; }
    bool isFinished() const { return m_finished; }
    const ValidationResult &result() const { return m_result; }
    // The report lines written so far.
    const QStringList &reportLines() const { return m_lines; }

    QPlainTextEdit *reportBox() const { return m_report; }
    QLabel *inscricaoLabel() const { return m_inscricao; }
    QLabel *verificandoLabel() const { return m_verificando; }
    QLabel *verificadasLabel() const { return m_verificadas; }
    QLabel *errosLabel() const { return m_erros; }
    QPushButton *button(const QString &text) const;

public Q_SLOTS:
    // Starts the run (done by itself when the window is first shown).
    void iniciar();
    // "&Imprimir": the report through the print dialog.
    void imprimir();
    // "Salvar &PDF": asks where, then salvarPdf().
    void salvarPdfComo();
    bool salvarPdf(const QString &path);
    void gerarZiv();
    void sair();
    void cancelar();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Shared;
    void build();
    void runHere();
    void pump();
    void finish();
    void showProgress(const ValidationProgress &p);
    void appendLines(const QStringList &lines);
    void setRunning(bool running);

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    QString m_dirDados;
    QString m_dirArquivos;
    QList<DeclarationKey> m_keys;
    bool m_single = false;
    bool m_entryScreenOpen = false;
    bool m_started = false;
    bool m_running = false;
    bool m_finished = false;
    ValidationResult m_result;
    QStringList m_lines;

    std::shared_ptr<Shared> m_shared;
    DataFolderThread *m_thread = nullptr;
    QTimer *m_pump = nullptr;

    QLabel *m_inscricao = nullptr;
    QLabel *m_verificando = nullptr;
    QLabel *m_verificadas = nullptr;
    QLabel *m_erros = nullptr;
    QProgressBar *m_progress = nullptr;
    QPlainTextEdit *m_report = nullptr;
    QPushButton *m_gerar = nullptr;
    QPushButton *m_imprimir = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_retornar = nullptr;
    QPushButton *m_sair = nullptr;
};

} // namespace zul
