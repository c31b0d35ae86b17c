#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>

class QMimeData;
class QWidget;

// The rows of the documents list as the pane reads and changes them: the cell text of
// column 0 is the view name, its cell tag the disk name, the row tag the document key.
class cDocumentRows {
public:
    virtual ~cDocumentRows() = default;
    virtual int rowCount() const = 0;
    virtual bool isSelected(int row) const = 0;
    virtual QString viewName(int row) const = 0;
    virtual QString diskName(int row) const = 0;
    virtual QString rowTag(int row) const = 0;
    virtual void removeRow(int row) = 0;
    // The selected row (the first of several), -1 for none.
    virtual int listIndex() const = 0;
};

// The documents pane of the main window: bringing files into the documents folder tree
// for the shown item (In, dropped files), taking them out to the Desktop (Out), opening
// them, and the choice between moving and copying. The window owns the controls and
// hands their events to the handlers of the same names here.
class cDocumentsPane {
public:
    // What the pane needs of its window and of the vault.
    struct Host {
        QWidget* window = nullptr;                           // parent of the open dialog
        std::function<QString()> itemKey;                    // key of the shown item, "" for none
        std::function<QString()> documentsPath;              // the documents folder setting
        std::function<void(const QString&)> buildDocuments;  // refill the list for an item key
        std::function<void()> showStatistics;                // refresh the statistics label
        std::function<void(const QString&)> setDocCountText; // the count label's text
        std::function<int32_t(const QString&, const QString&, const QString&)> insertDocument;
        std::function<bool(int32_t)> deleteDocument; // by document key
    };

    cDocumentsPane(Host host, cDocumentRows& rows);

    // Control events.
    void pilIn_ButtonAction();
    void pilOut_ButtonAction();
    void rbCopyMove_Action(bool copyIsOn);
    void lstDocuments_DropObject(const QList<QUrl>& files);
    void lstDocuments_DoubleClick();
    void lstDocuments_Change();

    // Whether a drag offers files the list takes (every kind of file).
    static bool fOffersFiles(const QMimeData* data);

    QString GETpDropAction() const { return pDropAction; }
    int32_t GETpDocPk() const { return pDocPk; }
    double GETpDelay() const { return pDelay; }
    void SETpDelay(double seconds) { pDelay = seconds; }
    // True while a transfer loop runs (the handlers then refuse to start another).
    bool isBusy() const { return m_busy; }

    // Places one file in the documents folder for item key `itemKey`; returns the result
    // code (0 success). Shows nothing.
    int32_t fPlaceFile(const QString& source, const QString& itemKey);

private:
    bool isCopy() const;
    bool guardsPass();

    Host m_host;
    cDocumentRows& m_rows;
    QString pDropAction = QStringLiteral("MOVE");
    int32_t pDocPk = 0;
    double pDelay = 0.1;
    bool m_busy = false;
};
