#pragma once
// The search panel on top of a register or picker: a box that finds as one types and the
// choice of the column it searches ("Por inscrição" / "Por nome" and the like).

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QLineEdit;

namespace zul {

class RecordSet;

class PainelBusca : public QGroupBox
{
    Q_OBJECT
public:
    // `opcoes` are the captions of the choices, `campos` the columns they search, `padrao` the
    // choice ticked at first.
    PainelBusca(const QString &titulo, const QString &dica, const QStringList &opcoes, const QStringList &campos,
                int padrao, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QString campo() const;
    void setCaseSensitive(bool on) { m_caseSensitive = on; }

    // Moves `records` to the first row whose searched column starts with the typed text; stays
    // where it is when none does.
    bool localizar(RecordSet *records) const;

Q_SIGNALS:
    void buscaAlterada();

private:
    QLineEdit *m_edit = nullptr;
    QButtonGroup *m_opcoes = nullptr;
    QStringList m_campos;
    bool m_caseSensitive = false;
};

} // namespace zul
