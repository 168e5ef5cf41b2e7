/*
 * Sets up the generic picker over a caller-supplied taxpayer record set. It adds a formatted
 * registration column, a name column, a search panel and four navigation buttons. Typing in the
 * panel or switching its column moves the record set to the first match. Enter or Down in the
 * search box sends focus to the grid. Enter on the grid, a double click or "Retornar" sets
 * CancelaProd to true and accepts the dialog, so the caller reads the current record afterwards.
 */
#include "registers/ui/sel_contribuinte.h"

#include "registers/commonstore.h"
#include "registers/ui/painelbusca.h"
#include "runtime/dialogs.h"
#include "runtime/recordset.h"
#include "runtime/ui/recordtablemodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zul {

TSel_Contribuinte::TSel_Contribuinte(RecordSet *records, Dialogs &dialogs, QWidget *parent)
    : TFSelecao(parent)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TSel_Contribuinte"));
    setWindowTitle(QStringLiteral("Seleção de Contribuintes"));
    // The column is computed from two fields rather than shown raw, so the registration appears
    // formatted by taxpayer kind.
    gridModel()->addColumn(QStringLiteral("Inscrição / CNPJ / CPF"), [](const Row &r) {
        return TDM_Comuns::Calc_IECNPJCPF(r.value(QStringLiteral("Con_IECNPJCPF")).toString(),
                                          r.value(QStringLiteral("Con_Tipo")).toString());
    });
    gridModel()->addColumn(QStringLiteral("Nome / Razão Social"), QStringLiteral("Con_Nome"));
    setDataSet(records);

    // The default choice is index 1, which searches by name.
    m_busca = new PainelBusca(QStringLiteral(" Busca de Contribuinte "),
                              QStringLiteral("Digite aqui para busca automática"),
                              {QStringLiteral("Por inscrição"), QStringLiteral("Por nome")},
                              {QStringLiteral("Con_IECNPJCPF"), QStringLiteral("Con_Nome")}, 1, this);
    // The panel goes to the top of the scroll box; this cast relies on that box's layout being a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(ScrollBox1->layout())->insertWidget(0, m_busca);
    // `m_records` is re-read on every keystroke or choice change, so the search follows whatever
    // record set the picker holds then.
    connect(m_busca, &PainelBusca::buscaAlterada, this, [this] { m_busca->localizar(m_records); });
    // The filter lets `eventFilter` intercept Enter and Down before the edit handles them.
    m_busca->edit()->installEventFilter(this);

    auto *bar = static_cast<QHBoxLayout *>(Panel2->layout());
    // `move` is a pointer to a RecordSet member function. Each button calls it on the current
    // record set and does nothing when there is none.
    auto nav = [this, bar](QStyle::StandardPixmap icon, const QString &hint, auto move) {
        auto *b = new QToolButton(Panel2);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        // The buttons never take focus, so clicking one leaves focus where it was, such as on the
        // grid.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, move] {
            if (m_records)
                (m_records->*move)();
        });
        // Buttons are inserted before the bar's last two widgets, so they end up to the left of
        // them in call order.
        bar->insertWidget(bar->count() - 2, b);
    };
    nav(QStyle::SP_MediaSkipBackward, QStringLiteral("Vai ao primeiro registro"), &RecordSet::first);
    nav(QStyle::SP_MediaSeekBackward, QStringLiteral("Vai ao registro anterior"), &RecordSet::prior);
    nav(QStyle::SP_MediaSeekForward, QStringLiteral("Vai ao proximo registro"), &RecordSet::next);
    nav(QStyle::SP_MediaSkipForward, QStringLiteral("Vai ao ultimo registro"), &RecordSet::last);
    btCancelar = criarBotaoCancelar(&CancelaProd);
    btSair->setText(QStringLiteral("Retornar"));
    DBGrid->installEventFilter(this);
}

void TSel_Contribuinte::DBGridDblClick()
{
    CancelaProd = true;
    accept();
}

void TSel_Contribuinte::btSairClick()
{
    CancelaProd = true;
    accept();
}

void TSel_Contribuinte::DBGridKeyPress(QKeyEvent *event)
{
    // Enter on the grid is a choice, and it closes here without reaching the base handler.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CancelaProd = true;
        accept();
        return;
    }
    // Any other key closes as the base picker does, leaving CancelaProd as it was.
    TFSelecao::DBGridKeyPress(event);
}

bool TSel_Contribuinte::eventFilter(QObject *watched, QEvent *event)
{
    // Each time the grid gains focus the status bar shows catalogue text 172, when a catalogue
    // exists.
    if (watched == DBGrid && event->type() == QEvent::FocusIn && m_dialogs.catalogue())
        msgStatus->showMessage(m_dialogs.catalogue()->text(172));
    // Enter in the search box goes to the grid, where the next Enter chooses.
    if (m_busca && watched == m_busca->edit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            DBGrid->setFocus();
            // Returning true swallows the key, so the edit never sees it.
            return true;
        }
    }
    return TFSelecao::eventFilter(watched, event);
}

} // namespace zul
