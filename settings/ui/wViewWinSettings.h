#pragma once

#include "app/ui/KestovaWindow.h"

class QPushButton;
class QTableWidget;

// The "Window Settings" window: the rows of the window-position cache, one per window
// name with its height, width, left, top and transparency. A row can be reset to zeros
// (the window then opens at the default place with its minimum size) or deleted. The
// window centres itself and never stores its own place.
class wViewWinSettings : public KestovaWindow {
    Q_OBJECT
public:
    // The window's single instance, created, filled and shown on first use.
    static wViewWinSettings* instance();
    static bool exists();
    ~wViewWinSettings() override;

    // Controls, in creation order.
    QTableWidget* lstWindows = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnReset = nullptr;

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    friend wViewWinSettings* windowInstance<wViewWinSettings>();
    wViewWinSettings();

    void Layout();
    void CreateControls();
    void _CreateControls0();

    void btnReset_Action();
    void btnDelete_Action();
    void lstWindows_Change();

    // The name in the first cell of the selected row (empty when none is selected).
    QString fSelectedName() const;
    void sShowWindows();
};
