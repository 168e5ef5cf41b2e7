/*
 * Lets the identification screen read and save the header of the declaration open in an edit
 * visit. Each method builds a fresh HeaderEditor on the visit's connection, so the record rules
 * and derived-field handling stay there. insert works only while the visit has no key, and update
 * only once it has one.
 */
#include "declaration/rules/headerdraft.h"

#include "declaration/store/editvisit.h"
#include "declaration/rules/headereditor.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

HeaderDraft::HeaderDraft(EditVisit &visit, Dialogs &dialogs)
    : m_visit(visit)
    , m_dialogs(dialogs)
{
}

QList<QPair<int, QString>> HeaderDraft::tipos()
{
    QList<QPair<int, QString>> out;
    QSqlQuery q(m_visit.db());
    q.setForwardOnly(true);
    // A failed query returns the empty list, the same result as a table without types.
    if (!q.exec(QStringLiteral("SELECT TipoZiv_Codigo, TipoZiv_Descricao FROM TipoZiv ORDER BY TipoZiv_Codigo")))
        return out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::optional<HeaderDraft::Header> HeaderDraft::current()
{
    const std::optional<DeclarationKey> key = m_visit.currentKey();
    if (!key)
        return std::nullopt;
    HeaderEditor editor(RuleContext{m_visit.db(), &m_dialogs, nullptr}, *key);
    const std::optional<Row> row = editor.stored();
    // A visit with a key but no stored header gives that key with a null substitute and an empty
    // status.
    if (!row)
        return Header{*key, QVariant(), QString()};
    return Header{*key, row->value(QStringLiteral("Ziv_TipoZivSubstituta")),
                  row->value(QStringLiteral("Ziv_Gerada")).toString()};
}

RuleResult HeaderDraft::insert(const Header &h)
{
    if (m_visit.currentKey()) {
        Refusal r;
        r.text = QStringLiteral("O cabeçalho desta ZIV já foi gravado.");
        return r;
    }
    HeaderEditor editor(RuleContext{m_visit.db(), &m_dialogs, nullptr});
    // newRecord supplies the pending status; the fields below overwrite its default type.
    Row row = editor.newRecord();
    row.insert(QStringLiteral("Contrib_InscEstad"), h.key.inscricao.trimmed());
    row.insert(QStringLiteral("Ziv_AnoRef"), h.key.ano);
    row.insert(QStringLiteral("Ziv_MesIRef"), h.key.mesI);
    row.insert(QStringLiteral("Ziv_MesFRef"), h.key.mesF);
    row.insert(QStringLiteral("TipoZiv_Codigo"), qint64(h.key.tipo));
    row.insert(QStringLiteral("Ziv_TipoZivSubstituta"), h.tipoZivSubstituta);
    // With no original row, the editor validates this as a new header and probes for duplicates.
    return editor.post(row, std::nullopt);
}

RuleResult HeaderDraft::update(const QVariant &tipoZivSubstituta)
{
    const std::optional<DeclarationKey> key = m_visit.currentKey();
    if (!key)
        return rows::engineError(QStringLiteral("Nenhuma ZIV está aberta."));
    HeaderEditor editor(RuleContext{m_visit.db(), &m_dialogs, nullptr}, *key);
    QString error;
    const std::optional<Row> original = editor.stored(&error);
    if (!original)
        return rows::engineError(error.isEmpty() ? QStringLiteral("A ZIV %1 não está gravada.").arg(key->display())
                                                 : error);
    Row row = *original;
    // Only a retifying declaration keeps a substitute; for any other type the argument is dropped
    // and null is saved.
    row.insert(QStringLiteral("Ziv_TipoZivSubstituta"),
               key->tipo == ZivRetificadora ? tipoZivSubstituta : QVariant());
    // Passing the stored row makes this an update, so the header returns to pending and its
    // derived totals are kept from storage.
    return editor.post(row, original);
}

} // namespace zul
