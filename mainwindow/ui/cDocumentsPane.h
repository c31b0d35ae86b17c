#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;
namespace platform {
class ListBase;
}

// The documents pane of the main window: bringing files into the documents folder tree
// for the shown item (In, dropped files), taking them out to the Desktop (Out), opening
// them, and the choice between moving and copying. The window owns the controls and
// hands their events to the handlers of the same names here.
//
// The documents list: the cell text of column 0 is the view name, its cell tag the disk
// name, the row tag the document key.
class cDocumentsPane {
public:
    // What the pane needs of its window.
    struct Host {
        QWidget* window = nullptr;                           // parent of the open dialog
        std::function<QString()> itemKey;                    // key of the shown item, "" for none
        std::function<void(const QString&)> buildDocuments;  // refill the list for an item key
        std::function<void()> showStatistics;                // refresh the statistics label
        std::function<void(const QString&)> setDocCountText; // the count label's text
    };

    cDocumentsPane(Host host, platform::ListBase& lstDocuments);

    // Connects the list's Open, DropObject, DoubleClick and Change events to the handlers.
    void sConnectList();

    // Control events.
    void pilIn_ButtonAction();
    void pilOut_ButtonAction();
    void rbCopyMove_Action(bool copyIsOn);
    void lstDocuments_Open();
    void lstDocuments_DropObject(const QStringList& files);
    void lstDocuments_DoubleClick();
    void lstDocuments_Change();

    QString GETpDropAction() const { return pDropAction; }
    int32_t GETpDocPk() const { return pDocPk; }
    double GETpDelay() const { return pDelay; }
    // The pause after each dropped file and each row visited by Out (0.1 s by default).
    void SETpDelay(double seconds) { pDelay = seconds; }
    // True while a transfer loop runs (the handlers then refuse to start another).
    bool isBusy() const { return m_busy; }

private:
    // Brings one file in for the item (mDocumentsIn::fBringIn), and for a failure shows the
    // message that names the file and the cause.
    bool placeFileOrSay(const QString& source, const QString& itemKey);
    bool isCopy() const;
    // Tells the other windows that the documents of the item changed.
    void sTellOtherWindows(const QString& itemKey);
    bool guardsPass();

    Host m_host;
    platform::ListBase& m_list;
    QString pDropAction = QStringLiteral("MOVE");
    int32_t pDocPk = 0;
    double pDelay = 0.1;
    bool m_busy = false;
};
