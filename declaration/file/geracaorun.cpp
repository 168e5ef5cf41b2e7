#include "declaration/file/geracaorun.h"

#include "declaration/file/recibo.h"
#include "runtime/rule.h"
#include "declaration/file/zivfilewriter.h"
#include "declaration/store/zivstore.h"
#include "registers/database.h"
#include "runtime/fileutil.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace zul {

namespace {

// What a file of the folder held before the run replaced it, so that a declaration that fails
// after its files were written leaves the folder as it found it: an older generation's files,
// which a queue row may still point at, come back; new files go.
class FileSnapshot
{
public:
    explicit FileSnapshot(const QString &path)
        : m_path(path)
    {
        QFile f(path);
        if (f.exists() && f.open(QIODevice::ReadOnly)) {
            m_existed = true;
            m_bytes = f.readAll();
        }
    }
    // Puts the file back as it was; an empty text when that worked, else what went wrong.
    QString restore() const
    {
        QString error;
        if (m_existed) {
            if (!writeFileWhole(m_path, m_bytes, &error))
                return QStringLiteral("o arquivo %1 não pôde ser restaurado: %2").arg(m_path, error);
        } else if (QFile::exists(m_path) && !QFile::remove(m_path)) {
            return QStringLiteral("o arquivo %1 não pôde ser removido.").arg(m_path);
        }
        return QString();
    }

private:
    QString m_path;
    bool m_existed = false;
    QByteArray m_bytes;
};

const Clock &systemClock()
{
    static const Clock clock;
    return clock;
}

} // namespace

int GenerationResult::generatedCount() const
{
    int n = 0;
    for (const GenerationItem &i : items)
        n += i.generated ? 1 : 0;
    return n;
}

bool GenerationResult::allGenerated() const { return skipped.isEmpty() && generatedCount() == items.size(); }

GenerationRun::GenerationRun(const QSqlDatabase &db, const MessageCatalogue &catalogue, const Clock *clock)
    : m_db(db)
    , m_catalogue(catalogue)
    , m_clock(clock ? clock : &systemClock())
    , m_version(QStringLiteral(ZUL_VERSION_TEXT))
{
}

void GenerationRun::progress(int index, int count, const DeclarationKey &key, GenerationProgress::Step step)
{
    if (!onProgress)
        return;
    GenerationProgress p;
    p.index = index;
    p.count = count;
    p.key = key;
    p.step = step;
    const QString which = QStringLiteral("ZIV %1 (%2 de %3)").arg(key.display()).arg(index + 1).arg(count);
    switch (step) {
    case GenerationProgress::Step::Inicio:
        p.text = QStringLiteral("Abrindo a %1").arg(which);
        break;
    case GenerationProgress::Step::Arquivo:
        p.text = QStringLiteral("Gravando o arquivo da %1").arg(which);
        break;
    case GenerationProgress::Step::Situacao:
        p.text = QStringLiteral("Marcando como gerada a %1").arg(which);
        break;
    case GenerationProgress::Step::Protocolo:
        p.text = QStringLiteral("Gravando o protocolo da %1").arg(which);
        break;
    case GenerationProgress::Step::Fila:
        p.text = QStringLiteral("Colocando na fila de entrega a %1").arg(which);
        break;
    }
    onProgress(p);
}

GenerationResult GenerationRun::run(const QList<DeclarationKey> &keys)
{
    GenerationResult r;
    const int count = int(keys.size());
    for (int i = 0; i < count; ++i) {
        if (m_cancel && m_cancel->load()) {
            r.cancelled = true;
            r.skipped = keys.mid(i);
            break;
        }
        GenerationItem item;
        item.key = keys[i];
        const bool ok = generate(item, i, count);
        r.items.append(item);
        if (!ok) {
            r.messages.append({504, m_catalogue.GetErrorMessage(504), true});
            if (m_stopOnFailure) {
                r.stopped = true;
                r.skipped = keys.mid(i + 1);
                break;
            }
        }
    }
    if (!r.stopped && !r.cancelled)
        r.messages.append({485, m_catalogue.GetErrorMessage(485), false});
    return r;
}

bool GenerationRun::generate(GenerationItem &item, int index, int count)
{
    const DeclarationKey &key = item.key;
    auto fail = [&](const QString &why) {
        item.failure = QStringLiteral("ZIV %1: %2").arg(key.display(), why);
        return false;
    };

    progress(index, count, key, GenerationProgress::Step::Inicio);
    item.fileName = deliveryFileName(key);
    item.receiptName = receiptFileName(key);
    if (item.fileName.isEmpty() || key.chave().isEmpty())
        return fail(QStringLiteral("chave de declaração inválida."));
    {
        ZivStore store(m_db);
        const QSqlRecord header = store.header(key);
        if (header.isEmpty())
            return fail(store.errorString().isEmpty() ? QStringLiteral("declaração não encontrada.")
                                                      : store.errorString());
        const QString status = header.value(QStringLiteral("Ziv_Gerada")).toString();
        if (status != ZivStatus::Validada) {
            const QString shown = ZivStatus::text(status).isEmpty() ? status : ZivStatus::text(status);
            return fail(QStringLiteral("só uma declaração validada (situação \"N\") pode ser gerada; esta está "
                                       "na situação \"%1\".")
                            .arg(shown));
        }
    }

    const QString folder = m_folder.isEmpty() ? DirArquivos : m_folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fail(QStringLiteral("a pasta dos arquivos \"%1\" não existe.").arg(folder));
    const QString filePath = QDir(folder).filePath(item.fileName);
    const QString receiptPath = QDir(folder).filePath(item.receiptName);

    // The generation time is taken once, to the second: the file's record "00", the declaration
    // and the receipt all show the same moment.
    QDateTime when = m_clock->now();
    when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    item.generatedAt = when;

    // The authority's name leaves out the first month: two declarations of one taxpayer that
    // differ only there share a file name. Replacing the other's file would leave its queue row
    // pointing at this declaration's data.
    {
        TDMEntrega queue(m_db);
        const auto others = queue.outrasDoArquivo(QLatin1String(TDMEntrega::kSistemaZIV), item.fileName, key.chave());
        if (!others)
            return fail(queue.errorString());
        if (!others->isEmpty()) {
            DeclarationKey other;
            const QString who = DeclarationKey::fromChave(others->first().Chave, &other) ? other.display()
                                                                                       : others->first().Chave;
            return fail(QStringLiteral("O arquivo %1 já pertence à declaração %2, que está na fila de entrega. "
                                       "A declaração %3 teria o mesmo nome de arquivo e o substituiria. "
                                       "Nenhum arquivo foi gravado.")
                            .arg(item.fileName, who, key.display()));
        }
    }

    progress(index, count, key, GenerationProgress::Step::Arquivo);
    const FileSnapshot oldFile(filePath);
    const FileSnapshot oldReceipt(receiptPath);
    ZivFileWriter writer(m_db);
    writer.setVersion(m_version);
    ZivFile file;
    if (!writer.write(key, when, folder, &file))
        return fail(writer.errorString());
    item.checksum = file.checksum;

    // From here on the status, the receipt and the queue row form one unit: any failure rolls
    // the status back to "N" and puts the folder's files back as they were.
    auto undo = [&](const QString &why) {
        QStringList reasons{why};
        for (const QString &problem : {oldFile.restore(), oldReceipt.restore()})
            if (!problem.isEmpty())
                reasons << problem;
        return fail(reasons.join(QStringLiteral("; ")));
    };
    Transaction unit(m_db);
    if (!unit.isActive())
        return undo(unit.errorString());

    progress(index, count, key, GenerationProgress::Step::Situacao);
    ZivStore store(m_db);
    if (!store.setGenerated(key, when, m_version))
        return undo(store.errorString());

    progress(index, count, key, GenerationProgress::Step::Protocolo);
    ReciboDados dados;
    QString why;
    if (!Recibo::reunir(m_db, key, reciboModeloDoRegime(file.regime), &dados, &why))
        return undo(QStringLiteral("o protocolo não pôde ser montado: %1").arg(why));
    dados.diferencialAliquota = file.diferencialAliquota;
    dados.substituicaoTributaria = file.substituicaoTributaria;
    dados.saldoEstimativaRecolher = file.saldoEstimativaRecolher;
    dados.impostoRecolherCompensacao = file.impostoRecolherCompensacao;
    if (!Recibo::gravar(dados, receiptPath, &why))
        return undo(QStringLiteral("o protocolo %1 não foi gravado: %2").arg(item.receiptName, why));

    // Both files must be there, and the delivery file must read back as written: a file that
    // cannot be read would be queued with a checksum nobody can vouch for.
    if (!QFileInfo(receiptPath).isFile())
        return undo(QStringLiteral("o protocolo %1 não está na pasta %2.").arg(item.receiptName, folder));
    QFile written(filePath);
    if (!written.open(QIODevice::ReadOnly))
        return undo(QStringLiteral("o arquivo %1 não pôde ser lido: %2").arg(filePath, written.errorString()));
    if (written.readAll() != file.content)
        return undo(QStringLiteral("o arquivo %1 não confere com o que foi gravado.").arg(filePath));
    written.close();

    progress(index, count, key, GenerationProgress::Step::Fila);
    item.nome = dados.cabecalho.value(QStringLiteral("Con_Nome")).toString();
    TDMEntrega queue(m_db, m_clock);
    EntregaRow queued;
    queued.Sistema = QLatin1String(TDMEntrega::kSistemaZIV);
    queued.Versao = m_version;
    queued.Nome = item.nome;
    queued.Motivo = key.tipoText();
    queued.Referencia = key.referencia();
    queued.Inscricao = key.inscricao;
    queued.CRC = file.checksum;
    queued.Chave = key.chave();
    queued.Arquivo = file.fileName;
    const bool queuedOk = queue.IncluirEntrega(queued);
    item.inclusao = queue.ultimaInclusao();
    if (!queuedOk)
        return undo(QStringLiteral("o arquivo %1 não foi colocado na fila de entrega: %2")
                        .arg(file.fileName, queue.errorString()));
    if (!unit.commit())
        return undo(unit.errorString());
    item.generated = true;
    return true;
}

bool generationCandidates(const QSqlDatabase &db, QList<GenerationCandidate> *out, QString *error)
{
    out->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT z.Contrib_InscEstad, z.Ziv_AnoRef, z.Ziv_MesIRef, z.Ziv_MesFRef, z.TipoZiv_Codigo, c.Con_Nome, "
        "t.TipoZiv_Descricao FROM Ziv z "
        "LEFT JOIN Contribuinte c ON c.Con_IECNPJCPF = z.Contrib_InscEstad "
        "LEFT JOIN TipoZiv t ON t.TipoZiv_Codigo = z.TipoZiv_Codigo "
        "WHERE z.Ziv_Gerada = ? "
        "ORDER BY z.Contrib_InscEstad, z.Ziv_AnoRef, z.Ziv_MesIRef, z.Ziv_MesFRef, z.TipoZiv_Codigo"));
    q.addBindValue(QString(ZivStatus::Validada));
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        GenerationCandidate c;
        c.key = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 q.value(4).toInt()};
        c.nome = q.value(5).toString();
        c.tipoDescricao = q.value(6).toString();
        out->append(c);
    }
    return true;
}

} // namespace zul
