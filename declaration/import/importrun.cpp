/*
 * Imports files one after another: importOne reads a file whole, settles its kind, then walks its
 * lines, handing each to the reader for that kind and the rows it yields to TDM_ImportaZIV or
 * TDM_Importa. The lines of one declaration share a single Transaction held in a Unit. The first
 * stored line opens it, and the next header ("00") or the end of the file commits it. A failing
 * line or a cancel rolls it back through drop. Taxpayer lines each commit on their own. Log lines
 * and progress go out through onLog and onProgress as they are made.
 */
#include "declaration/import/importrun.h"

#include "declaration/import/tdm_importa.h"
#include "declaration/import/tdm_importaziv.h"
#include "declaration/store/sectionrows.h"
#include "registers/database.h"
#include "runtime/win1252.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace zul {

namespace {

// One declaration on its way into the store: the transaction that holds it and what it stored.
struct Unit {
    // The open transaction of the declaration being read; null between declarations and after any
    // commit, rollback or failed begin.
    std::unique_ptr<Transaction> tx;
    QByteArray key;
    // Headers stored under the open transaction; they reach r.declarations only when it commits,
    // so a dropped declaration never shows there.
    QList<DeclarationKey> headers;
    bool open() const { return tx != nullptr; }
};

} // namespace

ImportRun::ImportRun(const QSqlDatabase &db, const Clock *clock)
    : m_db(db)
    , m_clock(clock)
{
}

void ImportRun::log(ImportFileResult &r, const QString &line)
{
    r.log << line;
    if (onLog)
        onLog(r.path, line);
}

// A single file reports itself to progress as file 0 of 1.
ImportFileResult ImportRun::importFile(const QString &path, ImportKind kind) { return importOne(path, kind, 0, 1); }

QList<ImportFileResult> ImportRun::run(const QStringList &paths, ImportKind kind)
{
    QList<ImportFileResult> out;
    for (int i = 0; i < paths.size(); ++i) {
        if (cancelled())
            break;
        out << importOne(paths[i], kind, i, int(paths.size()));
        // A cancelled file always ends the run; a failed one ends it only with stop-on-failure on.
        if (out.last().cancelled || (!out.last().ok && m_stopOnFailure))
            break;
    }
    return out;
}

ImportFileResult ImportRun::importOne(const QString &path, ImportKind kind, int index, int count)
{
    ImportFileResult r;
    r.path = path;
    ImportProgress progress;
    progress.fileIndex = index;
    progress.fileCount = count;
    progress.fileName = QFileInfo(path).fileName();
    if (onProgress)
        onProgress(progress);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.stop = ImportStop::ofText(QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(path, file.errorString()));
        return r;
    }
    const QList<QByteArray> lines = splitImportLines(file.readAll());
    // A read that breaks during readAll shows only through error(), so it is checked again here.
    if (file.error() != QFileDevice::NoError) {
        r.stop = ImportStop::ofText(QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(path, file.errorString()));
        return r;
    }
    file.close();
    r.kind = kind == ImportKind::Unknown ? recogniseImport(lines) : kind;
    progress.lineCount = int(lines.size());

    log(r, QString::fromUtf8(kInicioImportacao));
    if (r.kind == ImportKind::ArquivoZiv && (lines.isEmpty() || !lines.first().startsWith("<CABECALHO>"))) {
        r.stop = ImportStop::of(1075);
        r.stop->lineNumber = 1;
        return r;
    }
    if (r.kind == ImportKind::Unknown) { // an empty file of no declared kind holds nothing to import
        log(r, QString::fromUtf8(kFimImportacao));
        r.ok = true;
        return r;
    }

    TDM_ImportaZIV ziv(m_db, m_clock);
    TDM_Importa importa(m_db, m_clock);
    Unit unit;
    // Rolls back and logs only when a transaction is open, so a stop between declarations writes
    // no "nothing stored" line.
    auto drop = [&](const QString &why) {
        if (unit.open()) {
            unit.tx->rollback();
            unit.tx.reset();
            log(r, QStringLiteral("%1: nada desta declaração foi gravado.").arg(why));
        }
        unit.headers.clear();
    };
    // Nothing open counts as success; on a failed commit r.stop holds the store failure and the
    // caller adds the line number.
    auto commit = [&]() -> bool {
        if (!unit.open())
            return true;
        if (!unit.tx->commit()) {
            r.stop = ImportStop::storeFailure(unit.tx->errorString());
            unit.tx.reset();
            return false;
        }
        unit.tx.reset();
        r.declarations += unit.headers;
        unit.headers.clear();
        return true;
    };
    auto begin = [&](const QByteArray &key) -> bool {
        unit.tx = std::make_unique<Transaction>(m_db);
        unit.key = key;
        if (!unit.tx->isActive()) {
            r.stop = ImportStop::storeFailure(unit.tx->errorString());
            unit.tx.reset();
            return false;
        }
        return true;
    };

    // The first five lines of a delivery file are never read as records; only the first was
    // checked above.
    const int first = r.kind == ImportKind::ArquivoZiv ? 5 : 0;
    for (int i = first; i < lines.size(); ++i) {
        if (cancelled()) {
            drop(QStringLiteral("Importação cancelada"));
            r.cancelled = true;
            return r;
        }
        progress.lineIndex = i;
        // Progress goes out on the first line and every 64th index; with first = 5 that is indices
        // 5, 64, 128 and so on.
        if (onProgress && (i == first || i % 64 == 0))
            onProgress(progress);
        const QByteArray &line = lines[i];
        auto fail = [&](ImportStop stop) {
            stop.lineNumber = i + 1;
            r.stop = stop;
            drop(QStringLiteral("Importação interrompida na linha %1").arg(i + 1));
        };

        if (r.kind == ImportKind::Contribuintes) {
            log(r, QStringLiteral("%1 : Inscrição Estadual %2").arg(i).arg(fromWindows1252(line.left(9))));
            ImportRecord rec;
            ImportStop stop;
            if (readTaxpayerLine(line, &rec, &stop) != LineRead::Record) {
                fail(stop);
                return r;
            }
            // Each taxpayer is committed before the next line is read, so taxpayers before a
            // failing line stay stored.
            Transaction tx(m_db);
            if (!tx.isActive()) {
                fail(ImportStop::storeFailure(tx.errorString()));
                return r;
            }
            if (auto refused = importa.storeTaxpayer(rec.row)) {
                fail(*refused);
                return r;
            }
            if (!tx.commit()) {
                fail(ImportStop::storeFailure(tx.errorString()));
                return r;
            }
            ++r.taxpayers;
            continue;
        }

        // A header starts a new declaration: the one before is complete and is kept.
        const QByteArray key = importKeyPrefix(line);
        // Positions 19-20 hold the record type. The header line that closes a declaration then
        // opens the next transaction further down.
        if (unit.open() && line.mid(18, 2) == "00" && !commit()) {
            r.stop->lineNumber = i + 1;
            return r;
        }

        // Only declaration text lines look up the regime; a lookup error is a store failure, and
        // an unknown registration stops with message 1114.
        std::optional<int> regime;
        if (r.kind == ImportKind::DadosZiv) {
            const QString inscricao = fromWindows1252(line.left(9));
            QString error;
            regime = ziv.taxpayerRegime(inscricao, &error);
            if (!error.isEmpty()) {
                fail(ImportStop::storeFailure(error));
                return r;
            }
            if (!regime) {
                fail(ImportStop::of(1114, {inscricao}));
                return r;
            }
        }

        ImportRecord rec;
        ImportStop stop;
        const LineRead read = r.kind == ImportKind::ArquivoZiv ? readDeliveryLine(line, &rec, &stop)
                                                               : readDeclarationTextLine(line, &rec, &stop);
        if (read == LineRead::Failed) {
            fail(stop);
            return r;
        }
        if (read == LineRead::Skipped)
            continue;
        // Invoices travel in a declaration text file only for micro-enterprises.
        if (r.kind == ImportKind::DadosZiv && (rec.table == QLatin1String("Nfe") || rec.table == QLatin1String("Nfs"))
            && *regime != 3)
            continue;

        // The transaction opens lazily, so skipped lines before the first stored one open none.
        if (!unit.open() && !begin(key)) {
            r.stop->lineNumber = i + 1;
            return r;
        }
        log(r, QStringLiteral("%1 : %2%3").arg(i).arg(QString::fromLatin1(rec.type), rec.logText));

        std::optional<ImportStop> refused;
        // A delivery file's header also stores its taxpayer, accountant and representative, in
        // that order, stopping at the first refusal. The header row is stored only if none was
        // refused, and its key is kept only if it was stored.
        if (rec.table == QLatin1String("Ziv")) {
            if (r.kind == ImportKind::ArquivoZiv) {
                rec.row.insert(QStringLiteral("Ziv_Gerada"), QStringLiteral("IT"));
                refused = ziv.storeTaxpayer(rec.taxpayer);
                if (!refused)
                    refused = ziv.storeAccountant(rec.accountant);
                if (!refused)
                    refused = ziv.storeRepresentative(rec.representative);
            }
            if (!refused)
                refused = ziv.storeHeader(rec.row);
            if (!refused)
                unit.headers << rows::keyOf(rec.row);
        } else {
            refused = ziv.storeSection(rec.table, rec.row);
        }
        if (refused) {
            fail(*refused);
            return r;
        }
    }
    // The last declaration is committed here; a failure leaves r.stop without a line number.
    if (!commit())
        return r;
    progress.lineIndex = int(lines.size());
    if (onProgress)
        onProgress(progress);
    log(r, QString::fromUtf8(kFimImportacao));
    r.ok = true;
    return r;
}

} // namespace zul
