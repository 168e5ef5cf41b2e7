#pragma once
// "Exportação de ZIV": the taxpayers that have declarations, each with a tick; " &Exportar"
// writes the ticked taxpayers' declarations, with everything that belongs to them, into one
// archive in the chosen folder, on a thread of its own while a label tells the stage. Reading the
// archive back belongs to the restore of the shell's "Cópia de Segurança", as the notice says.

#include "declaration/export/exportrun.h"
#include "shell/backup/datasafetyfolders.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QTreeView;

namespace zul {

class BackgroundRun;
class Dialogs;

class TSel_BackupZIV : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSairDoSistema = 100;

    // `db` is the module's connection the list is read from; the export opens its own.
    TSel_BackupZIV(const QSqlDatabase &db, Dialogs &dialogs, const DataSafetyFolders &folders, QWidget *parent = nullptr);
    ~TSel_BackupZIV() override;

    QTableView *lista() const { return m_view; }
    QLineEdit *nomeArquivo() const { return m_name; }
    QLabel *rotuloProgresso() const { return m_label; }
    QString destino() const;
    void setDestino(const QString &folder);
    // The ticked registrations in the order they were ticked.
    QStringList marcados() const { return m_ticked; }
    void marcar(const QString &inscricao, bool on);
    bool isRunning() const;
    const ExportRun &ultimaExportacao() const { return m_export; }

public Q_SLOTS:
    void exportar();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void carregar();
    void buscar(const QString &text);
    void terminado();
    void iniciar(bool replace);

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    DataSafetyFolders m_folders;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QRadioButton *m_porInscricao = nullptr;
    QLineEdit *m_busca = nullptr;
    QFileSystemModel *m_dirs = nullptr;
    QTreeView *m_tree = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_exportar = nullptr;
    QStringList m_ticked;
    BackgroundRun *m_run = nullptr;
    ExportRun m_export;
    ExportRun::Outcome m_outcome = ExportRun::Outcome::Failed;
};

} // namespace zul
