/*
 * Ties the format bar's popups, buttons and colour well to the editor. Each choice the user makes
 * goes through mergeFormat into the editor's current character format. Each cursor or selection
 * change reads that format back to set the popup rows, button states and well colour, with the
 * popups' signals blocked. The constructor makes the buttons checkable, routes the well's paint
 * and press events through eventFilter, then fills the font and size popups. The colour dialog
 * sits behind a static seam that tests can replace.
 */
#include "mainwindow/ui/cFormatBar.h"

#include "app/mCodeBaseGlv.h"
#include "platform/Seam.h"
#include "platform/ui/RichTextEdit.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

namespace {

// mergeCurrentCharFormat applies only the properties set in format, so a size change keeps the
// family, weight and colour of the selection.
void mergeFormat(QTextEdit* editor, const QTextCharFormat& format) {
    // A read-only text (the encrypted form) is not restyled: its cipher text stays as it is;
    // nor is a text shown in the bounded form, which is never edited.
    if (editor->isReadOnly())
        return;
    if (const auto* area = qobject_cast<const platform::RichTextEdit*>(editor); area && area->isBounded())
        return;
    editor->mergeCurrentCharFormat(format);
}

platform::Seam<cFormatBar::ColourChooser>& colourChooser() {
    // A function-local static: built on first use and shared by every bar, with the real
    // QColorDialog as the default.
    static platform::Seam<cFormatBar::ColourChooser> seam([] {
        return cFormatBar::ColourChooser([](QWidget* parent, const QColor& initial, const QString& prompt) {
            return QColorDialog::getColor(initial, parent, prompt);
        });
    });
    return seam;
}

} // namespace

void cFormatBar::setColourChooser(ColourChooser choose) {
    // The chooser installed here replaces the one used by every bar at once.
    colourChooser().install(std::move(choose));
}

cFormatBar::cFormatBar(const Controls& controls, QTextEdit* editor)
    : QObject(editor), FontMenu(controls.FontMenu), SizeMenu(controls.SizeMenu),
      BoldButton(controls.BoldButton), ItalicButton(controls.ItalicButton),
      UnderlineButton(controls.UnderlineButton), ColourF(controls.ColourF), m_editor(editor) {
    // The buttons show pressed states; the well is drawn here.
    for (QToolButton* button : {BoldButton, ItalicButton, UnderlineButton})
        button->setCheckable(true);
    // Without this filter the well would neither be painted by the bar nor open the dialog on a
    // click.
    ColourF->installEventFilter(this);

    // Only a user's choice applies a font or size; rows set by the program do not.
    connect(FontMenu, &QComboBox::activated, this, [this](int) { FontMenu_Change(); });
    connect(SizeMenu, &QComboBox::activated, this, [this](int) { SizeMenu_Change(); });
    // Bold works out the text's state itself, while italic and underline receive the button's new
    // checked state so they can undo Qt's flip.
    connect(BoldButton, &QToolButton::clicked, this, [this](bool) { BoldButton_Action(); });
    connect(ItalicButton, &QToolButton::clicked, this, [this](bool on) { ItalicButton_Action(on); });
    connect(UnderlineButton, &QToolButton::clicked, this, [this](bool on) { UnderlineButton_Action(on); });
    // Both signals may fire for one move; txtData_SelChange only reads state and sets controls, so
    // a second run changes nothing.
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] { txtData_SelChange(); });
    connect(m_editor, &QTextEdit::selectionChanged, this, [this] { txtData_SelChange(); });

    txtData_Open();
    FontMenu_Open();
    SizeMenu_Open();
}

const QStringList& cFormatBar::fSizeRows() {
    // The rows ascend; SizeMenu_Open selects index 2, which is "12".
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
    FontMenu_Open(QFontDatabase::families());
}

QStringList cFormatBar::fPlainFamilies(const QStringList& installedFonts) {
    // The font database names a family that several foundries ship "Family [foundry]".
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*$"));
    QStringList families;
    for (QString name : installedFonts) {
        // Names that match once stripped are kept once, in first-seen order: "Sans [a]" and "Sans
        // [b]" give one "Sans".
        name.remove(foundry);
        if (!name.isEmpty() && !families.contains(name))
            families << name;
    }
    return families;
}

int cFormatBar::fFamilyRow(const QString& family) const {
    // The loop has no break, so when two rows match without regard to case the later one wins.
    int row = -1;
    for (int i = 0; i < FontMenu->count(); ++i)
        if (FontMenu->itemData(i).toString().compare(family, Qt::CaseInsensitive) == 0)
            row = i;
    // An empty family returns -1 without asking for a substitute.
    if (row >= 0 || family.isEmpty())
        return row;
    // A family that is not installed is drawn in the system's substitute: show that one.
    const QString drawn = QFontInfo(QFont(family)).family();
    for (int i = 0; i < FontMenu->count(); ++i)
        if (FontMenu->itemData(i).toString().compare(drawn, Qt::CaseInsensitive) == 0)
            row = i;
    return row;
}

void cFormatBar::FontMenu_Open(const QStringList& installedFonts) {
    // Blocks all the popup's signals while it is cleared and filled, so no listener sees the rows
    // in between.
    const QSignalBlocker block(FontMenu);
    FontMenu->clear();
    for (const QString& name : fPlainFamilies(installedFonts))
        FontMenu->addItem(name, name);
    const QString platform = mCodeBaseGlv::GETpPlatform();
    QString wanted;
    // A platform code other than these two leaves wanted empty, so fFamilyRow gives -1 and the
    // first row is chosen.
    if (platform.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        wanted = QStringLiteral("Arial");
    else if (platform.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0)
        wanted = QStringLiteral("Monaco");
    const int chosen = fFamilyRow(wanted);
    // -1 is set only when no families are installed and the popup is empty.
    FontMenu->setCurrentIndex(chosen >= 0 ? chosen : (FontMenu->count() > 0 ? 0 : -1));
}

void cFormatBar::SizeMenu_Open() {
    const QSignalBlocker block(SizeMenu);
    SizeMenu->clear();
    for (const QString& size : fSizeRows())
        SizeMenu->addItem(size, size);
    // Index 2 depends on the order of fSizeRows; changing that list moves this default.
    SizeMenu->setCurrentIndex(2);
}

void cFormatBar::FontMenu_Change() {
    QTextCharFormat format;
    // The item text and its data hold the same plain name, so currentText is the family to apply.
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
    // An unset weight falls back to the editor's font. Any weight at or above QFont::Bold counts
    // as bold, so a heavier weight is turned to Normal.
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
    // fontItalic is false when the property is unset, so text with no italic setting is made
    // italic.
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
    g.drawRect(QRect(0, 0, width - 2, height - 2));
    // The fill is inset by one pixel inside the outline. For a width of 20, the outline covers x
    // 0..18 and the fill x 1..17, and column 19 stays blank.
    g.fillRect(QRect(1, 1, width - 3, height - 3), fSelectionColour());
}

bool cFormatBar::ColourF_MouseDown() {
    // The dialog always starts at white, whatever colour the selection has, and is parented to the
    // well's top-level window.
    const QColor chosen = colourChooser().get()(ColourF->window(), QColor(255, 255, 255),
                                                QStringLiteral("Select a Text Colour ..."));
    // An invalid colour means the dialog was cancelled, and nothing is merged.
    if (chosen.isValid()) {
        QTextCharFormat format;
        format.setForeground(chosen);
        mergeFormat(m_editor, format);
        // Repaints the well from fSelectionColour; in a read-only editor nothing was merged, so it
        // shows the old colour.
        ColourF->update();
    }
    return false;
}

bool cFormatBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ColourF && event->type() == QEvent::Paint) {
        QPainter g(ColourF);
        ColourF_Paint(g, ColourF->width(), ColourF->height());
        // Returning true consumes the paint, so the widget's own painting never draws over the
        // well.
        return true;
    }
    if (watched == ColourF && event->type() == QEvent::MouseButtonPress) {
        ColourF_MouseDown();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString cFormatBar::fSelectionFont() const {
    const QTextCharFormat format = m_editor->currentCharFormat();
    // The family list is preferred, then the single FontFamily property, then the editor's default
    // font.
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
    // A size that is absent or not positive falls back to the editor's font; that pointSizeF is -1
    // when the font is sized in pixels.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    return m_editor->font().pointSizeF();
}

QColor cFormatBar::fSelectionColour() const {
    const QTextCharFormat format = m_editor->currentCharFormat();
    // A foreground with no brush style counts as unset, and the palette's Text colour is shown
    // instead.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
    return m_editor->palette().color(QPalette::Text);
}

void cFormatBar::txtData_SelChange() {
    const QTextCharFormat format = m_editor->currentCharFormat();

    // A font not found in the popup is shown as the first row, since -1 is raised to 0.
    const int fontRow = std::max(0, fFamilyRow(fSelectionFont()));
    // QString::number drops a zero fraction, so 12.0 matches "12". 10.5 gives "10.5", which
    // matches no row, so the first row ("9") is shown.
    const QString size = QString::number(fSelectionSize());
    int sizeRow = 0;
    for (int i = 0; i < SizeMenu->count(); ++i)
        if (SizeMenu->itemData(i).toString() == size)
            sizeRow = i;
    {
        // Following the selection never applies a row back to the text.
        const QSignalBlocker blockFont(FontMenu);
        const QSignalBlocker blockSize(SizeMenu);
        // Setting a row is skipped when the popup is empty.
        if (FontMenu->count() > 0)
            FontMenu->setCurrentIndex(fontRow);
        SizeMenu->setCurrentIndex(sizeRow);
    }

    const bool bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::Bold
                                                                  : m_editor->font().bold();
    BoldButton->setChecked(bold);
    ItalicButton->setChecked(format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic()
                                                                         : m_editor->font().italic());
    // Either underline property counts as set; otherwise the editor font's underline decides.
    UnderlineButton->setChecked(format.hasProperty(QTextFormat::TextUnderlineStyle) ||
                                        format.hasProperty(QTextFormat::FontUnderline)
                                    ? format.fontUnderline()
                                    : m_editor->font().underline());
    ColourF->update();
}
