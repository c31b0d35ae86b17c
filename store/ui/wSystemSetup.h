#pragma once

#include "app/ui/KestovaWindow.h"
#include "controls/ui/CellPaintTable.h"

#include <QTableWidget>
#include <cstdint>
#include <functional>

class ActionBar;
class PillButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

// The "System Setup" window: lists the vault's categories with their keys and lets the user
// add one, rename one and remove one. After every change it sets the application's
// pDirtyWindow flag, so the main window rebuilds its sidebar when it is next activated.
class wSystemSetup : public KestovaWindow {
    Q_OBJECT
public:
    // The category list: a table with a heading row whose cells the window stripes, also in
    // the empty part below the last row.
    class CategoryList : public CellPaintTable {
    public:
        explicit CategoryList(QWidget* parent);

        // Brings a row into view by scrolling up or down only: the key column stays in view.
        void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    };

    // The window's single instance, created and opened on first use; closing it ends it.
    static wSystemSetup* instance();
    static bool exists();

    // The controls, each looked up by its name.
    QComboBox* popupTabs() const;
    QTabWidget* tp1() const;
    CategoryList* lstCats() const;
    ActionBar* actCat() const;
    QGroupBox* grpCat() const;
    QLineEdit* edtCat() const;
    QLabel* sttInfo() const;
    PillButton* pilClear() const;
    PillButton* pilWrite() const;

    // The category being edited (0: none, a save inserts) and its token as listed.
    int32_t GETpCatPK() const { return pCatPK; }
    QString GETpUpdGUIDCat() const { return pUpdGUIDCat; }

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    friend wSystemSetup* windowInstance<wSystemSetup>();
    wSystemSetup();
    ~wSystemSetup() override;

    template <class T> T* control(const char* name) const;

    // Handlers of the controls.
    void tp1_Change();
    void lstCats_Change();
    bool lstCats_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    void actCat_AddButtonPressed();
    void actCat_RemoveButtonPressed();
    void pilClear_ButtonAction();
    void pilWrite_ButtonAction();
    void popupTabs_Change();
    void popupTabs_Open();

    void sBuildCategories();
    void sDeleteCategory(int32_t categoryPk);
    void sGetWriteStatusCat();
    void sSetPopupFromTabs(const QString& name);
    void sWriteCat();

    int32_t pCatPK = 0;
    QString pUpdGUIDCat;
    int32_t pWrite = 0;
};
