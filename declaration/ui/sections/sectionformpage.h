#pragma once
// A section tab with one row per declaration (assessments, statements, stock, employment, the
// estimate): its fields bound to the row, the five buttons, and the section's rules run on
// "Gravar" and "Excluir". Amounts are typed with comma decimals and held as integer cents. A
// refused save shows its message and puts the focus on the refused field, the typed values kept.

#include "declaration/rules/sectionbuttons.h"
#include "declaration/rules/sectioneditor.h"
#include "declaration/ui/sections/sectiongridmodel.h"
#include "declaration/ui/sections/sectionpage.h"

#include <QHash>
#include <QPair>
#include <functional>
#include <memory>

class QPushButton;

namespace zul {

class SectionButtonsBar;

struct FormField {
    QString field;
    QString label;
    GridColumn::Kind kind = GridColumn::Kind::Money;
    int maxLength = 0;
    // A list to choose from (stored value, text shown); empty for a typed field.
    QList<QPair<QVariant, QString>> choices;
    // Closed when a row is inserted or put in edit until the rules open it (a stock amount left
    // at zero opens its justification).
    bool startsClosed = false;
    // Worked out by the rules from other fields and rows: shown, never typed.
    bool computed = false;
};

class SectionFormPage : public SectionPage
{
    Q_OBJECT
public:
    SectionFormPage(ZivSection section, std::unique_ptr<SectionEditor> editor, EditVisit &visit, Dialogs &dialogs,
                    const DeclarationKey &key, const QList<FormField> &fields, QWidget *parent = nullptr);
    ~SectionFormPage() override;

    ZivSection section() const override { return m_section; }
    bool isEditing() const override { return m_mode != SectionMode::Browse; }
    bool mayLeave() override;
    void reload() override;

    // Work the rules do before the stored row is put in edit (totals brought up to date).
    std::function<RuleResult()> beforeEdit;

    SectionMode mode() const { return m_mode; }
    SectionButtonsBar *buttons() const { return m_buttons; }
    SectionEditor &editor() const { return *m_editor; }
    QWidget *fieldWidget(const QString &field) const { return m_widgets.value(field); }
    // The row as the fields hold it now.
    Row typedRow() const;
    void press(SectionButton which);

    // A button beside `field`, usable only while the row is being inserted or edited.
    QPushButton *addFieldButton(const QString &field, const QString &text, const std::function<void()> &action);
    // Saves the row as typed (after `prepare` brought it up to date) and keeps it in edit: the
    // computed fields show what the rules made of it. A refusal is shown and nothing changes.
    void postKeepingEdit(const std::function<RuleResult(Row &)> &prepare);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onButton(SectionButton which);
    void setMode(SectionMode mode);
    void fill(const Row &row);
    void openFields(const Row &row);
    void fieldLeft(const QString &field);
    void openDependents(const QString &field);
    bool save();
    std::optional<Row> stored(QString *error) const;

    ZivSection m_section;
    std::unique_ptr<SectionEditor> m_editor;
    EditVisit &m_visit;
    Dialogs &m_dialogs;
    DeclarationKey m_key;
    QList<FormField> m_fields;
    QHash<QString, QWidget *> m_widgets;
    SectionButtonsBar *m_buttons = nullptr;
    SectionMode m_mode = SectionMode::Browse;
    Row m_row;
    std::optional<Row> m_original;
    bool m_filling = false;
    bool m_hasClosedFields = false;
    QList<QPushButton *> m_rowButtons;
};

} // namespace zul
