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
#include <QRegularExpression>
#include <QSqlQuery>

#include <memory>
#include <vector>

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
    // Puts the file back as it was, but only while it still holds `ours`, the bytes this run
    // placed there: a file another run wrote meanwhile is left alone. An empty text when that
    // worked, else what went wrong.
    QString restoreIfOurs(const QByteArray &ours) const
    {
        QFile current(m_path);
        if (!current.exists())
            return m_existed ? restoreNow() : QString();
        if (!current.open(QIODevice::ReadOnly) || current.readAll() != ours)
            return QString();
        current.close();
        return restoreNow();
    }

private:
    QString restoreNow() const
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

int GenerationResult::generatedCount() const { return generated; }

bool GenerationResult::allGenerated() const { return skipped.isEmpty() && runError.isEmpty() && generated == reached; }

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
    if (keys.isEmpty()) {
        r.messages.append({0, QStringLiteral("Nenhuma ZIV foi selecionada: nada foi gerado."), false});
        return r;
    }
    const QString folder = m_folder.isEmpty() ? DirArquivos : m_folder;
    // One generation at a time per data folder: two runs would replace each other's files under
    // the same names while each believes its own are in place.
    ExclusiveFileLock lock;
    if (!m_lockFile.isEmpty()) {
        bool busy = false;
        QString why;
        if (!lock.tryLock(m_lockFile, &busy, &why)) {
            r.runError = busy ? QStringLiteral("Outra geração de arquivos está em andamento nesta pasta de dados. "
                                               "Aguarde o fim dela e tente de novo.")
                              : QStringLiteral("A geração não pôde começar: %1").arg(why);
            r.skipped = keys;
            r.stopped = true;
            r.messages.append({0, r.runError, true});
            return r;
        }
        clearInterruptedFiles(folder, &r.cleared);
    }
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
        ++r.reached;
        r.generated += ok ? 1 : 0;
        if (onItem)
            onItem(item);
        if (m_keepItems)
            r.items.append(item);
        if (!ok) {
            // 504 sends the user to the declaration's data; when the cause lies elsewhere (the
            // folder, the database, another program) the cause itself is the message.
            if (item.declarationFault)
                r.messages.append({504, m_catalogue.GetErrorMessage(504), true});
            else
                r.messages.append({0, item.failure, true});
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

void GenerationRun::clearInterruptedFiles(const QString &folder, QStringList *cleared)
{
    // A run killed between putting its files in place and committing leaves complete files under
    // final names for a declaration that is still "N" and that the queue does not know; one killed
    // earlier leaves hidden staging files. Under the generation lock no other run owns any of
    // them, so they go, and the run says so.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo FROM Ziv "
                             "WHERE Ziv_Gerada IS NULL OR Ziv_Gerada <> ?"));
    q.addBindValue(QString(ZivStatus::Gerada));
    if (!q.exec())
        return;
    QStringList names;
    while (q.next()) {
        const DeclarationKey k{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toInt()};
        const QString g = deliveryFileName(k);
        if (!g.isEmpty() && QFileInfo::exists(QDir(folder).filePath(g)))
            names << g;
    }
    q.finish();
    TDMEntrega queue(m_db);
    for (const QString &g : std::as_const(names)) {
        const auto owners = queue.outrasDoArquivo(QLatin1String(TDMEntrega::kSistemaZIV), g, QString());
        if (!owners || !owners->isEmpty())
            continue; // the queue knows the name: the file belongs to a queued declaration
        const QString p = QLatin1Char('P') + g.mid(1);
        for (const QString &name : {g, p})
            if (QFile::exists(QDir(folder).filePath(name)) && QFile::remove(QDir(folder).filePath(name)))
                cleared->append(name);
    }
    static const QRegularExpression staged(QStringLiteral("^\\.[GP][0-9]{7}\\.[0-9A-Za-z]{3}\\.[0-9A-Za-z]{6}$"));
    const QStringList hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : hidden)
        if (staged.match(name).hasMatch() && QFile::remove(QDir(folder).filePath(name)))
            cleared->append(name);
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
    const QString folder = m_folder.isEmpty() ? DirArquivos : m_folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fail(QStringLiteral("a pasta dos arquivos \"%1\" não existe.").arg(folder));
    const QString filePath = QDir(folder).filePath(item.fileName);
    const QString receiptPath = QDir(folder).filePath(item.receiptName);

    // Everything from reading the status to queueing happens inside one write transaction: the
    // files are built from the rows as they stand when the declaration becomes "G", and no other
    // program can save the declaration in between (its save waits for this commit).
    Transaction unit(m_db);
    if (!unit.isActive())
        return fail(QStringLiteral("o banco de dados não pôde ser reservado para a geração: %1").arg(unit.errorString()));
    {
        ZivStore store(m_db);
        const QSqlRecord header = store.header(key);
        if (header.isEmpty())
            return fail(store.errorString().isEmpty() ? QStringLiteral("declaração não encontrada.")
                                                      : store.errorString());
        item.status = header.value(QStringLiteral("Ziv_Gerada")).toString();
        if (item.status != ZivStatus::Validada) {
            const QString shown = ZivStatus::text(item.status).isEmpty() ? item.status : ZivStatus::text(item.status);
            return fail(QStringLiteral("só uma declaração validada (situação \"N\") pode ser gerada; esta está "
                                       "na situação \"%1\".")
                            .arg(shown));
        }
    }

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

    // Files are staged under hidden names first and put in place only once the database has
    // agreed to everything; until the commit, undo puts the folder back as it was.
    QStringList stagedFiles;
    struct Placed {
        QByteArray bytes;
        std::unique_ptr<FileSnapshot> before;
    };
    std::vector<Placed> placed;
    auto undo = [&](const QString &why) {
        QStringList reasons{why};
        for (const QString &staged : std::as_const(stagedFiles))
            QFile::remove(staged);
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            const QString problem = it->before->restoreIfOurs(it->bytes);
            if (!problem.isEmpty())
                reasons << problem;
        }
        return fail(reasons.join(QStringLiteral("; ")));
    };

    progress(index, count, key, GenerationProgress::Step::Arquivo);
    if (!m_writer)
        m_writer = std::make_unique<ZivFileWriter>(m_db);
    ZivFileWriter &writer = *m_writer;
    writer.setVersion(m_version);
    ZivFile file;
    if (!writer.build(key, when, &file)) {
        item.declarationFault = true;
        return fail(writer.errorString());
    }
    item.checksum = file.checksum;
    QString why;
    QString stagedFile;
    if (!stageFile(filePath, file.content, &stagedFile, &why))
        return undo(QStringLiteral("o arquivo %1 não foi gravado: %2").arg(filePath, why));
    stagedFiles << stagedFile;

    progress(index, count, key, GenerationProgress::Step::Situacao);
    {
        ZivStore store(m_db);
        if (!store.setGenerated(key, when, m_version, ZivStatus::Validada))
            return undo(store.errorString());
    }

    progress(index, count, key, GenerationProgress::Step::Protocolo);
    ReciboDados dados;
    if (!Recibo::reunir(m_db, key, reciboModeloDoRegime(file.regime), &dados, &why)) {
        item.declarationFault = true;
        return undo(QStringLiteral("o protocolo não pôde ser montado: %1").arg(why));
    }
    dados.diferencialAliquota = file.diferencialAliquota;
    dados.substituicaoTributaria = file.substituicaoTributaria;
    dados.saldoEstimativaRecolher = file.saldoEstimativaRecolher;
    dados.impostoRecolherCompensacao = file.impostoRecolherCompensacao;
    QByteArray receipt;
    if (!Recibo::pdf(dados, &receipt, &why))
        return undo(QStringLiteral("o protocolo %1 não foi montado: %2").arg(item.receiptName, why));
    QString stagedReceipt;
    if (!stageFile(receiptPath, receipt, &stagedReceipt, &why))
        return undo(QStringLiteral("o protocolo %1 não foi gravado: %2").arg(item.receiptName, why));
    stagedFiles << stagedReceipt;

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

    // The files take their final names just before the commit: a crash in between leaves files
    // the queue does not know, which the next run clears (clearInterruptedFiles).
    const std::pair<QString, const QByteArray *> targets[] = {{filePath, &file.content}, {receiptPath, &receipt}};
    for (int i = 0; i < 2; ++i) {
        auto before = std::make_unique<FileSnapshot>(targets[i].first);
        if (!placeStagedFile(stagedFiles.at(i), targets[i].first, &why))
            return undo(QStringLiteral("o arquivo %1 não pôde tomar o seu nome: %2").arg(targets[i].first, why));
        placed.push_back({*targets[i].second, std::move(before)});
    }
    stagedFiles.clear();
    syncFolder(folder);
    if (!unit.commit())
        return undo(unit.errorString());
    item.status = QString(ZivStatus::Gerada);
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
