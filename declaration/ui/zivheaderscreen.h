#pragma once
// The identification of a declaration (registration, year, months, type and, for a retifying
// declaration, the kind it retifies), shown by "&Nova ZIV" and "&Movimento" until the full entry
// screen takes its place. It works inside the edit visit the list screen started: "Gravar"
// saves through the header's record rules into the visit's copy, and the list screen keeps or
// drops the visit when it closes.

#include "declaration/rules/headerdraft.h"
#include "declaration/store/zivstore.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace zul {

class Dialogs;
class EditVisit;
class UnsavedInputGuard;

class ZivHeaderScreen : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { New, Edit, ReadOnly };

    // `taxpayers` are the ones a new declaration may be made for; `inscricao` is preselected.
    ZivHeaderScreen(EditVisit &visit, Dialogs &dialogs, Mode mode, const QList<ZivStore::TaxpayerRow> &taxpayers,
                    const QString &inscricao, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    bool saved() const { return m_saved; }

    QComboBox *inscricaoField() const { return m_inscricao; }
    QLineEdit *anoField() const { return m_ano; }
    QComboBox *mesIField() const { return m_mesI; }
    QComboBox *mesFField() const { return m_mesF; }
    QComboBox *tipoField() const { return m_tipo; }
    QComboBox *retificadoraField() const { return m_retificadora; }
    QPushButton *gravarButton() const { return m_gravar; }
    QPushButton *retornarButton() const { return m_retornar; }

    UnsavedInputGuard *unsavedInput() const { return m_guard; }

public Q_SLOTS:
    void gravar();
    void retornar();

private:
    void taxpayerChanged();
    void tipoChanged();
    void arrangeMonths(const QVariant &formaEntrega);
    void showHeader(const HeaderDraft::Header &header);
    void lockIdentification();
    void selectData(QComboBox *box, const QVariant &value);
    void showRefusal(const Refusal &refusal);

    EditVisit &m_visit;
    Dialogs &m_dialogs;
    HeaderDraft m_draft;
    Mode m_mode;
    QList<ZivStore::TaxpayerRow> m_taxpayers;
    bool m_saved = false;
    bool m_monthly = false;

    QComboBox *m_inscricao = nullptr;
    QLabel *m_formaEntrega = nullptr;
    QLineEdit *m_ano = nullptr;
    QLabel *m_mesILabel = nullptr;
    QComboBox *m_mesI = nullptr;
    QLabel *m_mesFLabel = nullptr;
    QComboBox *m_mesF = nullptr;
    QComboBox *m_tipo = nullptr;
    QLabel *m_retificadoraLabel = nullptr;
    QComboBox *m_retificadora = nullptr;
    QPushButton *m_gravar = nullptr;
    QPushButton *m_retornar = nullptr;
    QStatusBar *m_status = nullptr;
    UnsavedInputGuard *m_guard = nullptr;
};

} // namespace zul
