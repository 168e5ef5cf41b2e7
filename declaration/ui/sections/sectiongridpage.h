#pragma once
// A section tab whose rows are typed into a grid (CFOP lines, invoices, substitution by
// operation). The grid behaves as the record it edits: typing into a row puts it in edit,
// leaving the row saves it through the section's rules, Enter moves on column by column and past
// the last row appends one. A refused save shows its message, keeps the row exactly as typed and
// puts the cursor on the refused column. Which columns a row skips or locks and which pickers
// open are the concrete tab's.

#include "declaration/rules/sectionbuttons.h"
#include "declaration/rules/sectioneditor.h"
#include "declaration/ui/sections/sectiongridmodel.h"
#include "declaration/ui/sections/sectionpage.h"

#include <QSet>
#include <QTableView>
#include <memory>

namespace zul {

class SectionButtonsBar;
class SectionPicker;

// The grid view of a tab: it can hand an open cell editor's text to the model on demand
// (before "Gravar" pressed from the keyboard, when the editor keeps the focus).
class SectionGridView : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;
    void commitOpenEditor();
    // Closes an open cell editor without handing its text over.
    void discardOpenEditor();
};

class SectionGridPage : public SectionPage
{
    Q_OBJECT
public:
    SectionGridPage(ZivSection section, std::unique_ptr<SectionEditor> editor, EditVisit &visit, Dialogs &dialogs,
                    const DeclarationKey &key, const QList<GridColumn> &columns, QWidget *parent = nullptr);
    ~SectionGridPage() override;

    ZivSection section() const override { return m_section; }
    bool isEditing() const override { return m_mode != SectionMode::Browse; }
    bool mayLeave() override;
    void reload() override;

    SectionMode mode() const { return m_mode; }
    int editingRow() const { return m_pending; }
    SectionGridView *grid() const { return m_grid; }
    SectionGridModel *model() const { return m_model; }
    SectionButtonsBar *buttons() const { return m_buttons; }
    SectionEditor &editor() const { return *m_editor; }

    // Presses a button of the bar (as a click would).
    void press(SectionButton which);

Q_SIGNALS:
    // A picker is about to be shown (its mode set); tests and the screen may look at it.
    void pickerShown(zul::SectionPicker *picker);

protected:
    // The stored rows, in the order the grid lists them.
    virtual QList<Row> loadRows(QString *error);
    // Where the cursor lands when it enters `column` of `row` going forward: the column, or the
    // next line's first column (nextLine).
    struct Landing {
        int column = 0;
        bool nextLine = false;
    };
    virtual Landing landing(int row, int column) const;
    // Leaving a column of the row being inserted or edited (the pickers of empty columns).
    virtual void leftColumn(int row, int column) { Q_UNUSED(row); Q_UNUSED(column); }
    // Whether a cell is closed to typing, besides what the rules made read-only.
    virtual bool cellLocked(int row, int column) const;
    // After a field of the row in edit changed (typed or picked).
    virtual void fieldTyped(int row, const QString &field) { Q_UNUSED(row); Q_UNUSED(field); }

    // Runs a picker: emits pickerShown, waits, and gives the row taken (-1 for none).
    int runPicker(SectionPicker &picker, const QString &mode);
    // Puts a value into a field of the row in edit, as if typed (the rules react to it).
    void setFieldValue(int row, const QString &field, const QVariant &value);
    bool isStoredRow(int row) const;
    EditVisit &visit() const { return m_visit; }
    Dialogs &dialogs() const { return m_dialogs; }
    const DeclarationKey &key() const { return m_key; }
    QSqlDatabase db() const;
    // The fields the rules made read-only in the row in edit.
    const QSet<QString> &ruleLockedFields() const { return m_ruleLocked; }

private:
    void onButton(SectionButton which);
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void arrive(const QModelIndex &current, const QModelIndex &previous, int depth);
    void setCurrent(int row, int column);
    void showHint(int column);
    void setMode(SectionMode mode);
    bool beginEdit(int row);
    bool appendLine();
    // Saves the row in edit; on a refusal shows it and moves the cursor to the refused column.
    bool postPending();
    void cancelPending();
    void removeCurrent();
    void applyChange(const FieldChange &change);

    ZivSection m_section;
    std::unique_ptr<SectionEditor> m_editor;
    EditVisit &m_visit;
    Dialogs &m_dialogs;
    DeclarationKey m_key;
    SectionButtonsBar *m_buttons = nullptr;
    SectionGridView *m_grid = nullptr;
    SectionGridModel *m_model = nullptr;
    SectionMode m_mode = SectionMode::Browse;
    int m_pending = -1;
    std::optional<Row> m_original;
    QSet<QString> m_ruleLocked;
    bool m_moving = false;
};

} // namespace zul
