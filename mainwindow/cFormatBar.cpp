/*
 * Builds the text format bar as children of the window and keeps it in step with the editor in
 * both directions. A choice in a popup, a button or the colour well becomes a QTextCharFormat
 * holding only the changed property, merged into the editor so other attributes stay. Cursor and
 * selection changes run txtData_SelChange, which reads the current format back into the controls
 * under signal blockers. The colour well only paints and forwards clicks; the bar does the work.
 * chooseColour defaults to the colour dialog and can be replaced before the well is clicked.
 */
#include "mainwindow/cFormatBar.h"

#include "app/mCodeBaseGlv.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The caption's font is styled by `style`, for example a bold "B". Every button sits at y 6 and is
// 24 by 24, with `left` giving the x place; being checkable lets it show the selection's state.
QToolButton* makeStyleButton(QWidget* window, const QString& caption, int left, void (*style)(QFont&)) {
    auto* button = new QToolButton(window);
    button->setText(caption);
    QFont font = button->font();
    style(font);
    button->setFont(font);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setGeometry(left, 6, 24, 24);
    return button;
}

// Merges only the properties set in format, leaving the rest of the selection's formatting as it
// is.
void mergeFormat(QTextEdit* editor, const QTextCharFormat& format) {
    editor->mergeCurrentCharFormat(format);
}

} // namespace

cColourWell::cColourWell(cFormatBar& bar, QWidget* parent) : QWidget(parent), m_bar(bar) {
    setFocusPolicy(Qt::StrongFocus); // the well has a focus ring
}

void cColourWell::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // Drawing is left to the bar, which knows the selection's colour.
    m_bar.ColourF_Paint(g, width(), height());
}

void cColourWell::mousePressEvent(QMouseEvent* event) {
    m_bar.ColourF_MouseDown();
    // Accepted, so the press does not propagate to the parent window.
    event->accept();
}

cFormatBar::cFormatBar(QWidget* window, QTextEdit* editor) : QObject(window), m_editor(editor) {
    // The default asks the user through the standard colour dialog.
    chooseColour = [](QWidget* parent, const QColor& initial, const QString& prompt) {
        return QColorDialog::getColor(initial, parent, prompt);
    };

    FontMenu = new QComboBox(window);
    FontMenu->setObjectName(QStringLiteral("FontMenu"));
    FontMenu->setGeometry(336, 7, 202, 24);
    SizeMenu = new QComboBox(window);
    SizeMenu->setObjectName(QStringLiteral("SizeMenu"));
    SizeMenu->setGeometry(550, 7, 58, 24);
    BoldButton = makeStyleButton(window, QStringLiteral("B"), 727, [](QFont& f) { f.setBold(true); });
    BoldButton->setObjectName(QStringLiteral("BoldButton"));
    ItalicButton = makeStyleButton(window, QStringLiteral("I"), 757, [](QFont& f) { f.setItalic(true); });
    ItalicButton->setObjectName(QStringLiteral("ItalicButton"));
    UnderlineButton =
        makeStyleButton(window, QStringLiteral("U"), 787, [](QFont& f) { f.setUnderline(true); });
    UnderlineButton->setObjectName(QStringLiteral("UnderlineButton"));
    ColourF = new cColourWell(*this, window);
    ColourF->setObjectName(QStringLiteral("ColourF"));
    ColourF->setGeometry(817, 6, 25, 25);

    // Only a user's choice applies a font or size; rows set by the program do not.
    connect(FontMenu, &QComboBox::activated, this, [this](int) { FontMenu_Change(); });
    connect(SizeMenu, &QComboBox::activated, this, [this](int) { SizeMenu_Change(); });
    connect(BoldButton, &QToolButton::clicked, this, [this](bool) { BoldButton_Action(); });
    connect(ItalicButton, &QToolButton::clicked, this, [this](bool on) { ItalicButton_Action(on); });
    connect(UnderlineButton, &QToolButton::clicked, this, [this](bool on) { UnderlineButton_Action(on); });
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] { txtData_SelChange(); });
    connect(m_editor, &QTextEdit::selectionChanged, this, [this] { txtData_SelChange(); });

    // The popups are filled after the connections; their signal blockers keep the filling from
    // applying a font or size.
    txtData_Open();
    FontMenu_Open();
    SizeMenu_Open();
}

const QStringList& cFormatBar::fSizeRows() {
    // Built once, on the first call; row 2 is "12", the size SizeMenu_Open selects.
    static const QStringList rows{QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("12"),
                                  QStringLiteral("14"), QStringLiteral("18"), QStringLiteral("24"),
                                  QStringLiteral("36"), QStringLiteral("40"), QStringLiteral("44"),
                                  QStringLiteral("56"), QStringLiteral("64")};
    return rows;
}

void cFormatBar::txtData_Open() {
    m_editor->setAcceptDrops(true);
}

void cFormatBar::FontMenu_Open() {
    // Fills the menu from the installed font families; the overload takes whatever list it is
    // given.
    FontMenu_Open(QFontDatabase::families());
}

void cFormatBar::FontMenu_Open(const QStringList& installedFonts) {
    // Blocked so that clearing and refilling never reach the change handler.
    const QSignalBlocker block(FontMenu);
    FontMenu->clear();
    const QString platform = mCodeBaseGlv::GETpPlatform();
    int chosen = -1;
    for (int i = 0; i < installedFonts.size(); ++i) {
        const QString& name = installedFonts.at(i);
        FontMenu->addItem(name, name);
        // With platform code "M" the default is Arial, and with "W" it is Monaco; if several names
        // match, the last match wins.
        const bool mac = platform.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 &&
                         name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0;
        const bool windows = platform.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0 &&
                             name.compare(QLatin1String("Monaco"), Qt::CaseInsensitive) == 0;
        if (mac || windows)
            chosen = i;
    }
    // With no match the first font is selected; an empty list leaves no current row (-1).
    FontMenu->setCurrentIndex(chosen >= 0 ? chosen : (FontMenu->count() > 0 ? 0 : -1));
}

void cFormatBar::SizeMenu_Open() {
    const QSignalBlocker block(SizeMenu);
    SizeMenu->clear();
    for (const QString& size : fSizeRows())
        SizeMenu->addItem(size, size);
    // Index 2 is "12" in fSizeRows.
    SizeMenu->setCurrentIndex(2);
}

void cFormatBar::FontMenu_Change() {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{FontMenu->currentText()});
    mergeFormat(m_editor, format);
}

void cFormatBar::SizeMenu_Change() {
    const double size = SizeMenu->currentText().toDouble();
    if (size <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeFormat(m_editor, format);
}

void cFormatBar::BoldButton_Action() {
    const QTextCharFormat current = m_editor->currentCharFormat();
    // Without a weight in the current format, the editor's own font decides. A weight at or above
    // Bold counts as bold, so the click sets Normal; otherwise it sets Bold.
    const bool bold = current.hasProperty(QTextFormat::FontWeight) ? current.fontWeight() >= QFont::Bold
                                                                   : m_editor->font().bold();
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Normal : QFont::Bold);
    mergeFormat(m_editor, format);
}

void cFormatBar::ItalicButton_Action(bool pressedAfterClick) {
    // A push button: the click leaves its pressed state as it was.
    ItalicButton->setChecked(!pressedAfterClick);
    QTextCharFormat format;
    // Toggles from the current format's italic, not from the button's state.
    format.setFontItalic(!m_editor->currentCharFormat().fontItalic());
    mergeFormat(m_editor, format);
}

void cFormatBar::UnderlineButton_Action(bool pressedAfterClick) {
    UnderlineButton->setChecked(!pressedAfterClick);
    QTextCharFormat format;
    format.setFontUnderline(!m_editor->currentCharFormat().fontUnderline());
    mergeFormat(m_editor, format);
}

void cFormatBar::ColourF_Paint(QPainter& g, int width, int height) {
    g.setRenderHint(QPainter::Antialiasing, false);
    // A rectangle of width w covers w pixels: the outline spans 0 .. width - 2.
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::NoBrush);
    // For a 25 by 25 well, the outline covers pixels 0 to 23 and the fill 1 to 22, inside it; the
    // last column and row stay unpainted.
    g.drawRect(QRect(0, 0, width - 2, height - 2));
    g.fillRect(QRect(1, 1, width - 3, height - 3), fSelectionColour());
}

bool cFormatBar::ColourF_MouseDown() {
    // The dialog opens on white, not on the selection's colour. With no chooser set, the colour is
    // invalid, the same as cancelling.
    const QColor chosen = chooseColour ? chooseColour(ColourF->window(), QColor(255, 255, 255),
                                                      QStringLiteral("Select a Text Colour ..."))
                                       : QColor();
    if (chosen.isValid()) {
        QTextCharFormat format;
        format.setForeground(chosen);
        mergeFormat(m_editor, format);
        // Repainted at once, so the well shows the new colour.
        ColourF->update();
    }
    // Returns false whether or not a colour was chosen.
    return false;
}

QString cFormatBar::fSelectionFont() const {
    const QTextCharFormat format = m_editor->currentCharFormat();
    // The family list comes first, then the single family property, then the editor's default
    // font, so a selection without its own font still names one.
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty())
            return families.first();
    }
    if (format.hasProperty(QTextFormat::FontFamily))
        return format.property(QTextFormat::FontFamily).toString();
    return m_editor->font().family();
}

double cFormatBar::fSelectionSize() const {
    const QTextCharFormat format = m_editor->currentCharFormat();
    // A size of 0 or less counts as unset and falls back to the editor font's size.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    return m_editor->font().pointSizeF();
}

QColor cFormatBar::fSelectionColour() const {
    const QTextCharFormat format = m_editor->currentCharFormat();
    // A foreground with no brush style counts as unset; the palette's text colour is shown
    // instead.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
    return m_editor->palette().color(QPalette::Text);
}

void cFormatBar::txtData_SelChange() {
    const QTextCharFormat format = m_editor->currentCharFormat();

    const QString font = fSelectionFont();
    // Names are compared ignoring case and the last matching row wins; with no match, row 0 stays.
    int fontRow = 0;
    for (int i = 0; i < FontMenu->count(); ++i)
        if (FontMenu->itemData(i).toString().compare(font, Qt::CaseInsensitive) == 0)
            fontRow = i;
    // QString::number(12.0) gives "12", which matches its row; a size such as 11 matches none and
    // shows row 0, "9".
    const QString size = QString::number(fSelectionSize());
    int sizeRow = 0;
    for (int i = 0; i < SizeMenu->count(); ++i)
        if (SizeMenu->itemData(i).toString() == size)
            sizeRow = i;
    {
        // Following the selection never applies a row back to the text.
        const QSignalBlocker blockFont(FontMenu);
        const QSignalBlocker blockSize(SizeMenu);
        if (FontMenu->count() > 0)
            FontMenu->setCurrentIndex(fontRow);
        SizeMenu->setCurrentIndex(sizeRow);
    }

    const bool bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::Bold
                                                                  : m_editor->font().bold();
    BoldButton->setChecked(bold);
    // Italic and underline use the format's own value only when it is set, and otherwise the
    // editor font's, the same rule as bold.
    ItalicButton->setChecked(format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic()
                                                                         : m_editor->font().italic());
    UnderlineButton->setChecked(format.hasProperty(QTextFormat::TextUnderlineStyle) ||
                                        format.hasProperty(QTextFormat::FontUnderline)
                                    ? format.fontUnderline()
                                    : m_editor->font().underline());
    // Repaints the well so that ColourF_Paint reads the new selection's colour.
    ColourF->update();
}
