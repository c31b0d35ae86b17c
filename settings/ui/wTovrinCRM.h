#pragma once

#include "app/ui/KestovaWindow.h"
#include "controls/ui/CellPaintTable.h"

#include <cstdint>
#include <functional>
#include <memory>

class PillButton;
class QLabel;
class QLineEdit;
class RoundedFrame;
class cTovrinCRM;

// The "Contacts" window: every contact of the Tovrin CRM database, a search that narrows
// them, the vault items linked to the chosen contact, and the two links it makes: the main
// window's current item to the chosen contact ("Associate"), and the removal of an item's
// link ("Remove"). The CRM database is only read; the links live in the vault.
class wTovrinCRM : public KestovaWindow {
    Q_OBJECT
public:
    // A list of the window: text cells, a tag per row and per cell, a heading row, rows
    // that can be dragged to a new place, and cell backgrounds painted by the window.
    class CRMList : public CellPaintTable {
    public:
        explicit CRMList(QWidget* parent);

        // Rows.
        int ListCount() const { return rowCount(); }
        void DeleteAllRows();
        // Adds a row whose first cell is `text`; the other cells are empty.
        void AddRow(const QString& text);
        int LastIndex() const { return rowCount() - 1; }
        QString Cell(int row, int column) const;
        void setCell(int row, int column, const QString& text);
        QString RowTag(int row) const;
        void setRowTag(int row, const QString& tag);
        QString CellTag(int row, int column) const;
        void setCellTag(int row, int column, const QString& tag);
        // The selected row, -1 when none.
        int ListIndex() const;
        void setListIndex(int row);
        // The heading row: one text with the headings separated by tabs.
        void setHeading(const QString& headings);
        QStringList Headings() const;

        // Moves a whole row (its cells and tags) to stand before row `to` (ListCount() for
        // the end), as a drag within the list does; the moved row is selected.
        void MoveRow(int from, int to);

    protected:
        void dropEvent(QDropEvent* event) override;
    };

    // The window's single instance, created and opened on first use; closing it ends it.
    static wTovrinCRM* instance();
    static bool exists();

    // The controls, each looked up by its name.
    CRMList* lstContacts() const;
    CRMList* lstSelected() const;
    CRMList* lstItems() const;
    RoundedFrame* rr1() const;
    QLabel* canSearch() const;
    QLineEdit* edtSearch() const;
    PillButton* pilSearch() const;
    PillButton* pilRemoveLink() const;
    PillButton* pilLink() const;

    // The chosen contact and the chosen item (0: none).
    int32_t GETpConPk() const { return pConPk; }
    int32_t GETpVauPk() const { return pVauPk; }
    // The CRM database connection of this opening.
    cTovrinCRM& crm() const { return *m_crm; }

protected:
    void Event_Open() override;
    void Event_Close() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend wTovrinCRM* windowInstance<wTovrinCRM>();
    wTovrinCRM();
    ~wTovrinCRM() override;

    CRMList* makeList(const char* name, const QList<int>& widths);
    template <class T> T* control(const char* name) const;

    // Handlers of the controls.
    void pilSearch_ButtonAction();
    bool edtSearch_KeyDown(int32_t key);
    void pilRemoveLink_ButtonAction();
    void pilLink_ButtonAction();
    void lstContacts_Change();
    void lstSelected_Change();
    void lstItems_Change();
    void lstContacts_CellBackgroundPaint(QPainter& g, int row, const QRect& cell);

    // Routines.
    void sGetAllContacts();
    void sPerformSearch();
    void sSetupObjectPositions();
    void sBuildTasks4Contact();
    void sReloadRecordAfterUpdate(int32_t key);
    // The update token the vault holds for the item now (empty when it is gone): a write of the
    // link alone goes with it.
    static QString fStoredToken(int32_t itemPk);
    void sContactChosen(CRMList* list);

    int32_t pConPk = 0;
    int32_t pVauPk = 0;
    std::unique_ptr<cTovrinCRM> m_crm;
};
