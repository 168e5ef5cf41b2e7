#pragma once
// The five fields that identify a declaration, and the names derived from them.

#include <QString>

class QDate;
#include <QVariantList>

namespace zul {

// Declaration types (TipoZiv_Codigo).
enum TipoZiv : int { ZivNormal = 1, ZivEncerramento = 2, ZivRetificadora = 3, ZivSemMovimento = 4 };

struct DeclarationKey {
    QString inscricao; // Contrib_InscEstad, 9 digits
    QString ano;       // Ziv_AnoRef, 4 digits
    QString mesI;      // Ziv_MesIRef, "00".."12"
    QString mesF;      // Ziv_MesFRef, "01".."12"
    int tipo = ZivNormal;

    bool operator==(const DeclarationKey &o) const = default;
    bool isEmpty() const { return inscricao.isEmpty(); }

    // The 18-character key the delivery queue and zulctl use: registration, year, first month,
    // last month, type. Empty when a field does not have its width.
    QString chave() const;
    static bool fromChave(const QString &chave, DeclarationKey *out);

    // "2004 - 00/03": the reference the delivery queue row carries.
    QString referencia() const;
    QString tipoText() const { return QString::number(tipo); }

    // The five values in key order, for binding.
    QVariantList values() const;
    QString display() const; // for messages: "28.345.678-9 2004 00/03 tipo 1"
};

// The delivery and receipt file names of a declaration, e.g. G3456781.C04 and P3456781.C04:
// "G" + characters 3-8 of the registration + the first digit of the type + "." + the last month
// as one hexadecimal digit + the last two digits of the year. Empty when the key is malformed.
QString deliveryFileName(const DeclarationKey &key);
QString receiptFileName(const DeclarationKey &key);

// Whether a date (of an invoice, say) belongs to the declaration: for a period, a month of the
// period or December of the previous year; for a monthly declaration ("00" first month), its month
// or the month before it.
bool dateInPeriod(const DeclarationKey &key, const QDate &date);

} // namespace zul
