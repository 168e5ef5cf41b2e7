#pragma once
// The delivery server's reply, one short text read by position, and the receipt files that go
// with each generated file.

#include <QDateTime>
#include <QString>

namespace zul {

// What an accepted reply says (1-based positions): the protocol (4-11), the server's reception
// time (12-30, "dd/mm/yyyy hh:nn:ss"), the taxpayer's document (NIRE 31-41 for "ZIV"; CNPJ
// 31-44 for "PIW", "PIW/Com", "QEL", "XUF", "YOD") and name (42 on for "ZIV", 45 on for the
// CNPJ kinds and "JUV", 32 on for "DUQ"). "KIX" replies carry the protocol and time only.
struct ReciboEntrega {
    QString protocolo;
    QDateTime recepcao;
    QString documento;
    QString nome;
};

// Accepted when the first three characters are "200".
bool respostaAceita(const QString &resposta);

// A refusal's reason: when the reply's first three characters, trimmed, are "-1", the text from
// its third character on (trimmed); empty for any other refusal.
QString motivoRecusa(const QString &resposta);

// Cuts an accepted reply for the form kind. False for a kind the table does not name, and when
// the reply is too short for its fields, its protocol is blank or its time is not a date and
// time: such a reply is not recorded.
bool LerRecibo(const QString &Sistema, const QString &resposta, ReciboEntrega *recibo);

// The receipt file of a generated file, in the same folder: "P" + Arquivo for "YOD", "XUF" and
// "KIX"; "P" + the first 24 characters of Arquivo for "JUV"; "P" + Arquivo without its first
// character for every other kind ("ZIV": G1234561.C08 -> P1234561.C08).
QString NomeRecibo(const QString &Sistema, const QString &Arquivo);

} // namespace zul
