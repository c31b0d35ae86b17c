#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QPainter;
class QTextEdit;
class QToolButton;
class cFormatBar;

// The colour well of the format bar: a 25 by 25 canvas that shows the selection's colour.
class cColourWell : public QWidget {
public:
    cColourWell(cFormatBar& bar, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    cFormatBar& m_bar;
};

// The format bar above the item text: font and size popups, the bold, italic and
// underline buttons and the colour well. It acts on the selection of the editor and
// follows it; it keeps no state of its own. The controls are made as children of the
// window at their form places; the window anchors them.
class cFormatBar : public QObject {
public:
    cFormatBar(QWidget* window, QTextEdit* editor);

    QComboBox* FontMenu = nullptr;
    QComboBox* SizeMenu = nullptr;
    QToolButton* BoldButton = nullptr;
    QToolButton* ItalicButton = nullptr;
    QToolButton* UnderlineButton = nullptr;
    cColourWell* ColourF = nullptr;

    // The eleven sizes of the size popup.
    static const QStringList& fSizeRows();

    // Handlers of the bar's controls and of the editor.
    void txtData_Open();
    void FontMenu_Open();
    void FontMenu_Open(const QStringList& installedFonts);
    void SizeMenu_Open();
    void FontMenu_Change();
    void SizeMenu_Change();
    void BoldButton_Action();
    void ItalicButton_Action(bool pressedAfterClick);
    void UnderlineButton_Action(bool pressedAfterClick);
    void ColourF_Paint(QPainter& g, int width, int height);
    bool ColourF_MouseDown();
    void txtData_SelChange();

    // The colour dialog (prompt, initial colour); an invalid colour means cancelled.
    // Tests answer it instead of a person.
    std::function<QColor(QWidget* parent, const QColor& initial, const QString& prompt)> chooseColour;

    // The selection's attributes as the bar shows them.
    QString fSelectionFont() const;
    double fSelectionSize() const;
    QColor fSelectionColour() const;

private:
    QTextEdit* m_editor;
};
