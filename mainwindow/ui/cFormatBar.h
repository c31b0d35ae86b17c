#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <functional>

class QComboBox;
class QEvent;
class QWidget;
class QPainter;
class QTextEdit;
class QToolButton;

// The format bar above the item text: font and size popups, the bold, italic and
// underline buttons and the colour well. It acts on the selection of the editor and
// follows it; it keeps no state of its own. The window's form makes the controls; the bar
// connects their events to its handlers, fills the popups and paints the well.
class cFormatBar : public QObject {
public:
    struct Controls {
        QComboBox* FontMenu = nullptr;
        QComboBox* SizeMenu = nullptr;
        QToolButton* BoldButton = nullptr;   // a toggle: a click flips its pressed state
        QToolButton* ItalicButton = nullptr; // push buttons: a click leaves it alone
        QToolButton* UnderlineButton = nullptr;
        QWidget* ColourF = nullptr; // the colour well
    };

    cFormatBar(const Controls& controls, QTextEdit* editor);

    QComboBox* FontMenu = nullptr;
    QComboBox* SizeMenu = nullptr;
    QToolButton* BoldButton = nullptr;
    QToolButton* ItalicButton = nullptr;
    QToolButton* UnderlineButton = nullptr;
    QWidget* ColourF = nullptr;

    // The eleven sizes of the size popup.
    static const QStringList& fSizeRows();
    // Each family once, by its plain name ("C059 [urw]" is "C059"), in the order given.
    static QStringList fPlainFamilies(const QStringList& installedFonts);
    // The row of the font popup showing `family`, or of the family the system draws it in
    // when it is not installed; -1 when neither is listed.
    int fFamilyRow(const QString& family) const;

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
    using ColourChooser =
        std::function<QColor(QWidget* parent, const QColor& initial, const QString& prompt)>;
    // For tests: answers the colour dialog in place of a person; an empty function puts the
    // real dialog back.
    static void setColourChooser(ColourChooser choose);

    // The selection's attributes as the bar shows them.
    QString fSelectionFont() const;
    double fSelectionSize() const;
    QColor fSelectionColour() const;

protected:
    // The well's paint and mouse-down events.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* m_editor;
};
