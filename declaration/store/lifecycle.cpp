/*
 * Decides what opening or deleting a declaration leads to, then carries it out. decideOpen and
 * decideDelete map the header's Ziv_Gerada status and the queue state to a message and a removal
 * flag. DeclarationLifecycle reads both afresh through readState and asks through Dialogs; only
 * after a Yes does it delete rows or remove the queue row and the generated files. Key parts are
 * checked before any file path is built, and files that another queue row still names are kept.
 */
#include "declaration/store/lifecycle.h"

#include "queue/entregastore.h"

#include "declaration/store/zivstore.h"

#include <QDir>
#include <QFile>

namespace zul {

namespace {


// Only ASCII 0 to 9 pass, and the empty string is refused so a blank key part never counts as a
// number.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

} // namespace

OpenDecision decideOpen(const QString &gerada, int tipo, const QueueState &queue)
{
    using K = OpenDecision::Kind;
    // The first check that matches wins. Example: Gerada, queued and copied, Normal type gives Ask
    // 1269 with removal; Gerada and not queued gives Ask 1267 without it. A delivered row makes
    // the declaration read-only unless it is rectifying; a rectifying one falls through to the
    // question with removal.
    if (gerada == ZivStatus::GeradaAnterior)
        return {K::Ask, 1267, false};
    if (gerada != ZivStatus::Gerada)
        return {K::Edit, 0, false};
    if (queue.exists && queue.delivered && tipo != ZivRetificadora)
        return {K::ReadOnly, 1268, false};
    if ((queue.exists && queue.copied) || tipo == ZivRetificadora)
        return {K::Ask, 1269, true};
    if (queue.exists)
        return {K::Ask, 1270, true};
    return {K::Ask, 1267, false};
}

DeleteDecision decideDelete(const QString &gerada, const QueueState &queue)
{
    // Same order as decideOpen, but the type plays no part; removal is offered only for a
    // generated declaration that has a queue row.
    if (gerada == ZivStatus::GeradaAnterior)
        return {1092, false};
    if (gerada != ZivStatus::Gerada)
        return {1096, false};
    if (queue.exists && queue.delivered)
        return {1093, true};
    if (queue.exists && queue.copied)
        return {1094, true};
    if (queue.exists)
        return {1095, true};
    return {1096, false};
}

QString declarationTarget(const DeclarationKey &key)
{
    static const char *const kTipos[] = {"Normal", "Encerramento", "Retificadora", "Sem Movimento"};
    QString ie = key.inscricao;
    // Nine characters are punctuated as 2.3.3-1, so 281000020 becomes 28.100.002-0; any other
    // length is shown as stored.
    if (ie.size() == 9)
        ie = ie.left(2) + QLatin1Char('.') + ie.mid(2, 3) + QLatin1Char('.') + ie.mid(5, 3) + QLatin1Char('-') + ie.mid(8);
    // A first month that is empty, "00" or equal to the last is shown as one month; mesI 01 with
    // mesF 12 gives "meses 01 a 12".
    const bool oneMonth = key.mesI.isEmpty() || key.mesI == QLatin1String("00") || key.mesI == key.mesF;
    const QString period = oneMonth ? QStringLiteral("mês %1").arg(key.mesF)
                                    : QStringLiteral("meses %1 a %2").arg(key.mesI, key.mesF);
    // kTipos is indexed from ZivNormal, and the range check keeps that index inside the four
    // names; any other code is shown as its number.
    const QString tipo = key.tipo >= ZivNormal && key.tipo <= ZivSemMovimento
        ? QString::fromUtf8(kTipos[key.tipo - ZivNormal])
        : QStringLiteral("tipo %1").arg(key.tipo);
    return QStringLiteral("ZIV de %1, ano %2, %3, %4").arg(ie, key.ano, period, tipo);
}

bool generatedFilePaths(const DeclarationKey &key, const QString &dirArquivos, QStringList *paths, QString *why)
{
    // The names are built only after every key part passes these checks, so deliveryFileName and
    // receiptFileName never see a key outside these ranges.
    const bool ok = key.inscricao.size() == 9 && allDigits(key.inscricao) && key.ano.size() == 4
        && allDigits(key.ano) && key.mesF.size() == 2 && allDigits(key.mesF) && key.mesF.toInt() >= 1
        && key.mesF.toInt() <= 12 && key.tipo >= ZivNormal && key.tipo <= ZivSemMovimento;
    const QString delivery = ok ? deliveryFileName(key) : QString();
    const QString receipt = ok ? receiptFileName(key) : QString();
    if (delivery.isEmpty() || receipt.isEmpty() || dirArquivos.isEmpty()) {
        if (why)
            *why = QStringLiteral("Os arquivos gerados da declaração %1 não foram excluídos: a chave não "
                                  "forma um nome de arquivo válido.")
                       .arg(key.display());
        return false;
    }
    const QDir dir(dirArquivos);
    *paths = {dir.filePath(delivery), dir.filePath(receipt)};
    return true;
}

DeclarationLifecycle::DeclarationLifecycle(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirArquivos)
    : m_db(db)
    , m_dialogs(dialogs)
    , m_dirArquivos(dirArquivos)
{
}

bool DeclarationLifecycle::readState(const DeclarationKey &key, QString *gerada, QueueState *state)
{
    m_error.clear();
    ZivStore store(m_db);
    const QSqlRecord header = store.header(key);
    if (header.isEmpty()) {
        // An empty header with no engine text means the row is gone rather than unreadable.
        m_error = store.errorString().isEmpty()
            ? QStringLiteral("A declaração %1 não existe mais.").arg(key.display())
            : store.errorString();
        return false;
    }
    *gerada = header.value(QStringLiteral("Ziv_Gerada")).toString();
    EntregaLookup queue(m_db);
    *state = queue.state(key);
    // The queue's error decides the result, so an unreadable queue fails the whole read even
    // though the status was found.
    m_error = queue.errorString();
    return m_error.isEmpty();
}

DeclarationLifecycle::Opening DeclarationLifecycle::open(const DeclarationKey &key)
{
    QString gerada;
    QueueState state;
    if (!readState(key, &gerada, &state))
        return Opening::Failed;
    const OpenDecision d = decideOpen(gerada, key.tipo, state);
    switch (d.kind) {
    case OpenDecision::Kind::Edit:
        return Opening::Edit;
    case OpenDecision::Kind::ReadOnly:
        m_dialogs.MsgInfoBD(d.message);
        return Opening::ReadOnly;
    case OpenDecision::Kind::Ask:
        break;
    }
    // Yes throws away what the generation made (the status, and for some the files and the
    // queue row): the safe answer, reading only, is the default.
    if (m_dialogs.MsgSimNaoDestrutivaBD(d.message, {}, declarationTarget(key)) != Dialogs::mrYes)
        return Opening::ReadOnly;
    if (d.removeGeneratedOnYes && !removeGeneratedFiles(key))
        m_dialogs.MsgErro(m_error); // the opening goes on: the declaration must be generated again anyway
    return Opening::Edit;
}

DeclarationLifecycle::Deletion DeclarationLifecycle::remove(const DeclarationKey &key)
{
    QString gerada;
    QueueState state;
    if (!readState(key, &gerada, &state))
        return Deletion::Failed;
    const DeleteDecision d = decideDelete(gerada, state);
    if (m_dialogs.MsgSimNaoDestrutivaBD(d.question, {}, declarationTarget(key)) != Dialogs::mrYes)
        return Deletion::Declined;
    ZivStore store(m_db);
    // The declaration is deleted before its queue row and files, so a failure here leaves those
    // untouched. A later failure of removeGeneratedFiles stays in m_error, and the result is still
    // Deleted.
    if (!store.cascadeDelete(key)) {
        m_error = store.errorString();
        return Deletion::Failed;
    }
    if (d.removeGenerated)
        removeGeneratedFiles(key);
    return Deletion::Deleted;
}

bool DeclarationLifecycle::removeGeneratedFiles(const DeclarationKey &key)
{
    QStringList problems;
    EntregaLookup queue(m_db);
    // The files go only with their queue row: a row left pointing at a missing file could not be
    // sent, and would be tried again.
    if (!queue.remove(key)) {
        m_error = QStringLiteral("O registro de entrega da declaração %1 não foi excluído: %2")
                      .arg(key.display(), queue.errorString());
        return false;
    }
    QStringList paths;
    QString why;
    // A refused key adds its reason and skips the files, but by this point the queue row is
    // already gone.
    if (!generatedFilePaths(key, m_dirArquivos, &paths, &why)) {
        problems << why;
    } else {
        // Two declarations that differ only in the first month share their file names; when
        // another declaration's queue row names the delivery file, both files are that one's.
        TDMEntrega entrega(m_db);
        const std::optional<QList<EntregaRow>> owners =
            entrega.outrasDoArquivo(QStringLiteral("ZIV"), deliveryFileName(key), key.chave());
        if (!owners) {
            problems << QStringLiteral("Os arquivos da declaração %1 não foram excluídos: %2")
                            .arg(key.display(), entrega.errorString());
        } else if (owners->isEmpty()) {
            for (const QString &path : std::as_const(paths)) {
                QFile file(path);
                if (file.exists() && !file.remove())
                    problems << QStringLiteral("O arquivo %1 não foi excluído: %2").arg(path, file.errorString());
            }
        }
    }
    m_error = problems.join(QLatin1Char('\n'));
    return problems.isEmpty();
}

} // namespace zul
