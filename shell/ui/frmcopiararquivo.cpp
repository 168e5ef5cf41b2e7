/*
 * Dialog for choosing where files are copied: a removable medium found at construction, or a
 * folder that is typed in or picked. The constructor looks for a writable, ready volume mounted
 * under /media/ or /run/media/. Without one, the first choice is disabled and the folder choice is
 * preselected. atualizar shows the folder row only for the folder choice. destino reports the
 * choice, and pasta gives the medium's root or the cleaned folder text.
 */
#include "shell/ui/frmcopiararquivo.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace zul {

TFrmCopiarArquivo::TFrmCopiarArquivo(const QString &pastaInicial, QWidget *parent)
    : QDialog(parent)
    , m_midia(midiaRemovivel())
{
    setWindowTitle(QStringLiteral("Copia de Arquivos"));
    auto *layout = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Selecione o Local"), this);
    auto *g = new QVBoxLayout(grupo);
    m_disquete = new QRadioButton(QStringLiteral("Disquete"), grupo);
    m_local = new QRadioButton(QStringLiteral("Selecionar Local..."), grupo);
    if (m_midia.isEmpty()) {
        m_disquete->setEnabled(false);
        m_disquete->setToolTip(QStringLiteral("Nenhuma mídia removível está montada."));
        m_local->setChecked(true);
    } else {
        m_disquete->setToolTip(m_midia);
        m_disquete->setChecked(true);
    }
    g->addWidget(m_disquete);
    g->addWidget(m_local);
    layout->addWidget(grupo);

    m_caixaPasta = new QWidget(this);
    auto *linha = new QHBoxLayout(m_caixaPasta);
    linha->setContentsMargins(0, 0, 0, 0);
    // An empty starting folder falls back to the home folder.
    m_pasta = new QLineEdit(pastaInicial.isEmpty() ? QDir::homePath() : pastaInicial, m_caixaPasta);
    m_pasta->setObjectName(QStringLiteral("edPasta"));
    auto *procurar = new QPushButton(QStringLiteral("..."), m_caixaPasta);
    procurar->setAutoDefault(false);
    procurar->setToolTip(QStringLiteral("Escolher a pasta"));
    connect(procurar, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Selecionar Local"), m_pasta->text());
        if (!d.isEmpty())
            m_pasta->setText(QDir::toNativeSeparators(d));
    });
    linha->addWidget(m_pasta, 1);
    linha->addWidget(procurar);
    layout->addWidget(m_caixaPasta);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_ok, 0, Qt::AlignRight);

    connect(m_disquete, &QRadioButton::toggled, this, &TFrmCopiarArquivo::atualizar);
    connect(m_local, &QRadioButton::toggled, this, &TFrmCopiarArquivo::atualizar);
    // Called once here so the folder row already matches the preselected choice.
    atualizar();
    setMinimumWidth(420);
}

void TFrmCopiarArquivo::atualizar() { m_caixaPasta->setVisible(m_local->isChecked()); }

TFrmCopiarArquivo::Destino TFrmCopiarArquivo::destino() const
{
    return m_disquete->isChecked() ? Destino::Disquete : Destino::Pasta;
}

QString TFrmCopiarArquivo::pasta() const
{
    // The text is trimmed and cleaned: " /home/u/saida/ " becomes "/home/u/saida", and empty text
    // stays empty.
    return destino() == Destino::Disquete ? m_midia : QDir::cleanPath(m_pasta->text().trimmed());
}

QString TFrmCopiarArquivo::midiaRemovivel()
{
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QString raiz = v.rootPath();
        // Invalid, not-ready and read-only volumes are skipped before the mount root is checked.
        if (!v.isValid() || !v.isReady() || v.isReadOnly())
            continue;
        // Only these mount roots count, and the first match in mountedVolumes order is returned.
        // Elsewhere nothing matches, so the medium choice stays disabled.
        if (raiz.startsWith(QLatin1String("/media/")) || raiz.startsWith(QLatin1String("/run/media/")))
            return raiz;
    }
    return QString();
}

} // namespace zul
