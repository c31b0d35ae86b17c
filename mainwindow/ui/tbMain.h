#pragma once

#include <QToolBar>

class QAction;

// The main window's toolbar: eight push buttons and four spacing items, in this order.
// A click raises Action with the clicked item; the item's object name is its name.
class tbMain : public QToolBar {
    Q_OBJECT
public:
    // The push buttons take their icons from the program's pictures.
    explicit tbMain(QWidget* parent = nullptr);

    QAction* tooSupport = nullptr;
    QAction* tooHelp = nullptr;
    QAction* tooSP1 = nullptr;
    QAction* tooPrefs = nullptr;
    QAction* tooSP2 = nullptr;
    QAction* tooSpeak = nullptr;
    QAction* tooSP3 = nullptr;
    QAction* tooViewer = nullptr;
    QAction* tooTab = nullptr;
    QAction* tooGrid = nullptr;
    QAction* tooSP4 = nullptr;
    QAction* tooEncryption = nullptr;

    // Tool-item style codes: 0 a push button, 5 a fixed space, 6 a flexible space.
    static int fStyle(const QAction* item);

signals:
    void Action(QAction* item);
};
