/*
 * Builds a search box with one radio choice per searchable column and turns typing into a jump to
 * a matching row. The edit's text changes and clicks on the choices both emit `buscaAlterada`. The
 * owner connects that signal to `localizar`, which reads the current text and choice each time it
 * runs. Choice ids are list indexes, so `opcoes` and `campos` pair up by position.
 */
#include "registers/ui/painelbusca.h"

#include "runtime/recordset.h"
#include "runtime/ui/screenutil.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace zul {

PainelBusca::PainelBusca(const QString &titulo, const QString &dica, const QStringList &opcoes,
                         const QStringList &campos, int padrao, QWidget *parent)
    : QGroupBox(titulo, parent)
    , m_campos(campos)
{
    setObjectName(QStringLiteral("painelBusca"));
    setProperty(kSemVinculo, true); // not a field of the record: never made read-only
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 4);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("editBusca"));
    m_edit->setPlaceholderText(dica);
    m_edit->setToolTip(dica);
    layout->addWidget(m_edit, 1);
    m_opcoes = new QButtonGroup(this);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto *radio = new QRadioButton(opcoes.at(i), this);
        // Choices take focus only by click, so Tab never stops on them.
        radio->setFocusPolicy(Qt::ClickFocus);
        m_opcoes->addButton(radio, i);
        layout->addWidget(radio);
    }
    // A `padrao` outside the choices leaves none ticked; `campo` then returns an empty column
    // name.
    if (QAbstractButton *b = m_opcoes->button(padrao))
        b->setChecked(true);
    connect(m_edit, &QLineEdit::textChanged, this, &PainelBusca::buscaAlterada);
    connect(m_opcoes, &QButtonGroup::idClicked, this, &PainelBusca::buscaAlterada);
}

QString PainelBusca::campo() const
{
    const int id = m_opcoes->checkedId();
    // `checkedId` is -1 when nothing is ticked; that id, or an id beyond `campos`, gives an empty
    // name.
    return id >= 0 && id < m_campos.size() ? m_campos.at(id) : QString();
}

bool PainelBusca::localizar(RecordSet *records) const
{
    const QString text = m_edit->text();
    if (!records || text.isEmpty())
        return false;
    const QString field = campo();
    const Qt::CaseSensitivity cs = m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // This is a prefix test on the row's text, case-insensitive unless `setCaseSensitive(true)`
    // was called: "ab" finds "Abacate". The result is whatever `locate` reports.
    return records->locate([&](const Row &row) { return row.value(field).toString().startsWith(text, cs); });
}

} // namespace zul
