#pragma once
// The numbered message catalogue (table "mensagem"): the composed text of message N is
// "N - <text>" with the caller's arguments put into the text's placeholders.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace zul {

class MessageCatalogue
{
public:
    MessageCatalogue() = default;
    // Reads the whole catalogue of the given database once.
    explicit MessageCatalogue(const QSqlDatabase &db);
    // A catalogue held in memory (tests, fixtures).
    explicit MessageCatalogue(QHash<int, QString> texts);

    bool load(const QSqlDatabase &db, QString *error = nullptr);

    bool contains(int id) const { return m_texts.contains(id); }
    QString text(int id) const { return m_texts.value(id); }
    const QHash<int, QString> &texts() const { return m_texts; }

    // The composed text. A number absent from the catalogue gives " - ". Missing arguments are
    // left empty and surplus ones ignored, so a mismatch never ends a run.
    QString GetErrorMessage(int id, const QVariantList &args = {}) const;

    // Fills "%s", "%d", "%f", "%.2f", "%n", "%%" placeholders in order. *ok is false when the
    // number of arguments differs from the number of placeholders.
    static QString format(const QString &pattern, const QVariantList &args, bool *ok = nullptr);
    static int placeholderCount(const QString &pattern);

private:
    QHash<int, QString> m_texts;
};

} // namespace zul
