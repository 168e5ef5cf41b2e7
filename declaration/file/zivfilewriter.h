#pragma once
// Writes the delivery file of one declaration from the store: the header block (checksum of the
// body, version mark, header line) and the body records in the order the taxpayer's regime,
// delivery periodicity and bookkeeping call for, in Windows-1252 with CR LF after every line.
//
// The file is refused, and nothing is written, when a value does not fit its field (the line
// would shift and the authority would reject the file) or when a value cannot be written at all.
// The bytes go to a temporary file in the target folder, are read back and compared, and only then
// replace the file of that name.

#include "declaration/store/declarationkey.h"
#include "runtime/money.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

namespace zul {

// What the generation run gets back for one declaration.
struct ZivFile {
    QString fileName;    // "G1234561.C08"
    QString receiptName; // "P1234561.C08"
    QString path;        // folder + fileName, once written
    QString checksum;    // CRC-32 of the body, 8 upper-case hexadecimal digits
    int regime = 0;      // the taxpayer's Con_RegICMS (3 selects the micro-enterprise receipt)
    // The four amounts of header line "1" that the ordinary receipt prints (zero for line "3").
    Cents diferencialAliquota = 0;    // ICMSApuradoX + ICMSApuradoY
    Cents substituicaoTributaria = 0; // ImpostoRecolher + ImpostoDevidoTransp
    Cents saldoEstimativaRecolher = 0;
    Cents impostoRecolherCompensacao = 0;
    QByteArray content;        // the whole file as written
    QList<QByteArray> records; // the body records, without line ends, in file order
};

class ZivFileWriter
{
public:
    explicit ZivFileWriter(const QSqlDatabase &db);

    // The module version text written into record "00" and the version mark ("2.1.1.0" unless
    // set otherwise).
    void setVersion(const QString &versionText) { m_version = versionText; }
    QString version() const { return m_version; }
    // "ZUL" and the first three digits of the version text: "2.1.1.0" gives "ZUL211".
    static QString versionMark(const QString &versionText);

    // Builds the file of `key` in memory (fills everything in *out except path). `generatedAt`
    // is the moment the run started on this declaration, written into record "00".
    bool build(const DeclarationKey &key, const QDateTime &generatedAt, ZivFile *out);

    // Builds the file and writes it into `folder` under its delivery name, replacing an older
    // file of that name only when the new one is whole.
    bool write(const DeclarationKey &key, const QDateTime &generatedAt, const QString &folder, ZivFile *out);

    QString errorString() const { return m_error; }

private:
    bool fail(const QString &message);

    QSqlDatabase m_db;
    struct Prepared {
        QSqlQuery query;
        std::shared_ptr<const QStringList> names;
    };
    QHash<QString, std::shared_ptr<Prepared>> m_prepared;
    QString m_version;
    QString m_error;
};

} // namespace zul
