#pragma once

#include "app/ui/KestovaWindow.h"
#include "app/ui/mWindowLinks.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mItemReadOnly.h"

#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTabWidget;
class QTextDocument;

// The text area of a tab: read-only styled text, read as the item editor reads it (a large
// text away from the event loop, laid out a piece at a time). Its text limit stops typing
// (when the area is made editable) at that many characters; a text set from code is never cut.
class txtTab : public platform::RichTextEdit {
    Q_OBJECT
public:
    explicit txtTab(QWidget* parent);

    int LimitText() const { return pLimitText; }
    void setLimitText(int limit) { pLimitText = limit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Characters that typing may still add in place of the selection.
    int fRoomLeft() const;
    int pLimitText = 3999;
};

// The document list of a tab: column 0 shows the view name and holds the disk name in
// its cell tag; the hidden column 1 holds the item key; the row tag is the document key.
// Rows are striped, the first one tinted with the application's alternate-row colour.
class lstTab : public platform::ListBase {
    Q_OBJECT
public:
    explicit lstTab(QWidget* parent);

protected:
    bool Event_CellBackgroundPaint(platform::PixelGraphics& g, int row, int column) override;
};

// The "Tab View": the items of one category side by side, one tab per item with the item's
// body as read-only text and the list of its documents, as many tabs as fit across the
// window. A new window opens for every request, for the main window's current category at
// that moment, and keeps its tabs from then on; it never writes to the vault. It takes the
// item notice of the window links as every window does: a tab whose item another window
// saved or deleted reads its body again (at once when it is the tab shown, else when it is
// next shown), so a deleted item's tab is emptied and disabled; a tab whose item's documents
// changed lists them again. A double click on a document opens it (an encrypted one in the
// Decrypt File window).
//
// The text areas and the document lists form two control arrays, txt1 and lst1: member k of
// each belongs to tab k. They lie on the form over the tab panel, and only the members of
// the current tab are shown. The window opens on the titles and keys of the items alone; an
// item's body is fetched, decoded and read into its text area on a worker thread when its tab
// is first shown: a category of long notes opens at once, and the window goes on taking input
// while a long note is read.
class wTabView : public KestovaWindow {
    Q_OBJECT
public:
    // Opens a new tab view (the window reads the main window's current category as it opens).
    static wTabView* sOpenNew();

    // The controls: the tab panel and member `index` of each control array (nullptr when
    // there is no such member).
    QTabWidget* tp1() const { return m_tp1; }
    txtTab* txt1(int index) const;
    lstTab* lst1(int index) const;
    int32_t GETpIntMaxValue() const { return pIntMaxValue; }
    // The category the window shows (read once, as it opened).
    int32_t GETpCategoryPk() const { return m_categoryPk; }

    // Shows the window; a window closed while it was building its tabs is not shown but
    // goes away.
    void setVisible(bool visible) override;
    // The texts go, and the memory they held goes back to the system.
    ~wTabView() override;

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    wTabView();

    void sSetupandPopulateTabs();
    // Creates member `index` of both control arrays at their place on the form.
    void sCreateMembers(int index);
    // What the worker found for the body of a tab: read (shown enabled or not), deleted, or a
    // failure and its words. Written on the worker before the text is handed over.
    struct BodyRead {
        int32_t itemPk = 0;
        mItemReadOnly::StoredBody::Result result = mItemReadOnly::StoredBody::Result::Failed;
        bool enabled = false;
        QString error;
    };
    // Reads the body of tab `index` into its text area when it is not shown yet: its row is
    // fetched, decoded and read on a worker thread (the window goes on meanwhile).
    void sShowBodyOfTab(int index);
    // On the worker: fetches the stored body of `read.itemPk` from the datafile and reads it
    // into `doc`, noting in `read` what was found.
    static void sReadBody(const QString& datafile, BodyRead& read, QTextDocument* doc);
    // The body of an item into `doc`: RTF as styled text, anything else as plain text (the
    // encrypted form as it is); false for the encrypted form, shown disabled.
    static bool sShowBody(QTextDocument* doc, const QString& stored);
    // The body of tab `index` is in place: the tab is enabled or not as its body says; a
    // failed read is said, and tried again when the tab is next shown.
    void sBodyShown(int index);
    // Fills a list with the documents of an item, sorted on their shown name. False when the
    // window was closed while the rows were added. Documents that could not be read are said
    // at once, or, with `notRead` given, the item's `title` is added to it, to be said once
    // for all the items of a building.
    bool sFillDocuments(lstTab* list, int32_t itemPk, QStringList* notRead = nullptr,
                        const QString& title = {});
    // Lets the event loop run (no user input meanwhile); false when the window closed.
    bool fYield();
    // Another window changed item `itemPk` (the item notice of the window links).
    void sItemChanged(int32_t itemPk, mWindowLinks::ItemChange change);
    // The tab of item `itemPk`, or -1.
    int fTabOfItem(int32_t itemPk) const;

    void tp1_Change();
    void lst1_DoubleClick(lstTab* list);

    QTabWidget* m_tp1 = nullptr;
    std::vector<QPointer<txtTab>> m_txt1;
    std::vector<QPointer<lstTab>> m_lst1;
    // The item of each tab (0 for the form's one tab of a category without items).
    std::vector<int32_t> m_itemOfTab;
    // The item key of each tab whose body is to be fetched when the tab is next shown: until it
    // is first shown, after a failed read, and after another window changed the item.
    std::vector<std::optional<int32_t>> m_itemKeys;
    // The body read under way for each tab, until its text is in place.
    std::vector<std::shared_ptr<BodyRead>> m_reads;
    int32_t pIntMaxValue = 0;
    int32_t m_categoryPk = 0;
    bool m_closed = false;
};
