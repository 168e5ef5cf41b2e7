/*
 * Builds the run panel: a bold title, a grid pairing a mark with each of the five steps' texts, a
 * progress bar and a cancel button. The owning screen feeds it through queued calls: mostrar for a
 * send run, mostrarTexto for the copy run and the results query. The screen then hides and deletes
 * it when the run ends.
 */
#include "shell/ui/painelentrega.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zul {

PainelEntrega::PainelEntrega(const QString &titulo, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(titulo);
    setWindowModality(Qt::ApplicationModal);
    // Since reject does nothing, turning off the close box leaves the end of the run as the only
    // way the panel goes away.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = m_titulo->font();
    f.setBold(true);
    m_titulo->setFont(f);
    layout->addWidget(m_titulo);

    m_passos = new QWidget(this);
    auto *grid = new QGridLayout(m_passos);
    grid->setContentsMargins(12, 4, 4, 4);
    // Row i holds the mark and text of step Passo(i); the marks are named marca1 to marca5.
    for (int i = 0; i < 5; ++i) {
        m_marcas[i] = new QLabel(m_passos);
        m_marcas[i]->setObjectName(QStringLiteral("marca%1").arg(i + 1));
        m_marcas[i]->setMinimumWidth(28);
        grid->addWidget(m_marcas[i], i, 0);
        grid->addWidget(new QLabel(EntregaProgresso::textoPasso(EntregaProgresso::Passo(i)), m_passos), i, 1);
    }
    layout->addWidget(m_passos);

    m_barra = new QProgressBar(this);
    layout->addWidget(m_barra);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setAutoDefault(false);
    m_cancelar->setToolTip(QStringLiteral("Interrompe depois do arquivo em andamento"));
    // The button disables itself at once, so a second click cannot emit cancelar again; the new
    // text tells the user the stop waits for the file under way.
    connect(m_cancelar, &QPushButton::clicked, this, [this] {
        m_cancelar->setEnabled(false);
        m_cancelar->setText(QStringLiteral("Interrompendo depois do arquivo em andamento..."));
        emit cancelar();
    });
    layout->addWidget(m_cancelar, 0, Qt::AlignRight);
    setMinimumWidth(420);
}

void PainelEntrega::setPassosVisiveis(bool visiveis) { m_passos->setVisible(visiveis); }

void PainelEntrega::mostrar(const EntregaProgresso &p)
{
    // The counter text changes only on visible updates; otherwise the previous title stays on
    // screen.
    if (p.visivel)
        m_titulo->setText(p.titulo);
    // Every mark is rewritten on each call, so a step set back to Nenhuma for the next file shows
    // blank again.
    for (int i = 0; i < 5; ++i) {
        switch (p.marcas[i]) {
        case EntregaProgresso::Marca::Feito:
            m_marcas[i]->setText(QStringLiteral("<span style=\"color: green;\">&#10004;</span>"));
            m_marcas[i]->setToolTip(QStringLiteral("feito"));
            break;
        case EntregaProgresso::Marca::Falhou:
            m_marcas[i]->setText(QStringLiteral("<span style=\"color: red;\">&#10008;</span>"));
            m_marcas[i]->setToolTip(QStringLiteral("falhou"));
            break;
        case EntregaProgresso::Marca::Nenhuma:
            m_marcas[i]->clear();
            m_marcas[i]->setToolTip(QString());
            break;
        }
    }
    // The maximum is at least 1, so an empty run still draws a bar. An update that is not visible
    // counts the file as finished: with total 5 and indice 2 the bar shows 2 when visible and 3
    // otherwise, never more than 5.
    m_barra->setMaximum(qMax(1, p.total));
    m_barra->setValue(qMin(p.indice + (p.visivel ? 0 : 1), qMax(1, p.total)));
}

void PainelEntrega::mostrarTexto(const QString &texto, int feitas, int total)
{
    m_titulo->setText(texto);
    // Clamped the same way: a total of 0 gives a maximum of 1 and a value of min(feitas, 1).
    m_barra->setMaximum(qMax(1, total));
    m_barra->setValue(qMin(feitas, qMax(1, total)));
}

void PainelEntrega::reject() {}

} // namespace zul
