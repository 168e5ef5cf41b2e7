#pragma once
// The result report (TResultadoProc): the authority's processing result of one delivered or
// copied file, as a notice the taxpayer can keep: a validation certificate for an accepted
// file, a notification with the errors for a refused one. Letter paper, portrait, 10 mm
// margins. Painting needs a QGuiApplication (fonts).

#include "queue/entregastore.h"

#include <QDateTime>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

namespace zul {

struct ResultadoProcTextos {
    QString titulo;   // "ZIV - Zivaldo de ICMS"
    QString tipo;     // "Comprovante de Validação de ZIV", "Notificação"
    QString mensagem;
    QString detalhes; // ResultadoProcessamento
    QString inscricao;
    QString nome;
    QString periodo;
    QString motivo;   // "1 - Normal"
    QString protocolo;
};

class TResultadoProc
{
public:
    static QPageLayout pageLayout();
    // The texts of the report of a row.
    static ResultadoProcTextos textos(const EntregaRow &row);
    // "N"/"1" Normal, "R"/"3"/"043" Retificadora, "2" Encerramento, "4" Sem Movimento,
    // "C" Comunicado, "030" Revalidação, "051" Baixa; empty otherwise.
    static QString descricaoMotivo(const QString &Motivo);

    static void desenhar(QPainter &painter, const QPaintDevice &device, const ResultadoProcTextos &t,
                         int pagina, const QDateTime &impressao);
    // Paints the report of a row on a printer or PDF writer already set up.
    static bool imprimir(QPagedPaintDevice &device, const EntregaRow &row, const QDateTime &impressao,
                         QString *error);
    static bool gravarPdf(const QString &path, const EntregaRow &row, const QDateTime &impressao, QString *error);
};

} // namespace zul
