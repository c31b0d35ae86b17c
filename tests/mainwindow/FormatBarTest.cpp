/*
 * Tests cFormatBar against a plain QTextEdit. The fixture builds the font and size popups, three
 * style buttons and a colour well at fixed geometry, hands them to the bar together with the
 * editor, fills the font popup and installs a colour chooser that logs each request and returns
 * `answer`. It then writes three runs that differ in every attribute and clears the modified flag.
 * That lets tests show that following the caret only updates the controls, while a user's choice
 * on a control changes the format of the selection.
 */
#include "app/mCodeBaseGlv.h"
#include "common/TestSupport.h"
#include "mainwindow/ui/cFormatBar.h"

#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The row order matters to the default-row cases below: Courier is 0, Arial 1, Monaco 2 and
// Verdana 3.
const QStringList kFonts{QStringLiteral("Courier"), QStringLiteral("Arial"), QStringLiteral("Monaco"),
                         QStringLiteral("Verdana")};

// Builds a full character format, so that each run differs from its neighbours in family, size,
// weight, italic, underline and colour.
QTextCharFormat runFormat(const QString& family, double size, bool bold, bool italic, bool underline,
                          const QColor& colour) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    f.setForeground(colour);
    return f;
}

class FormatBar : public testing::Test {
protected:
    void SetUp() override {
        window.resize(860, 410);
        editor = new QTextEdit(&window);
        editor->setGeometry(344, 74, 517, 66);
        cFormatBar::Controls controls;
        controls.FontMenu = new QComboBox(&window);
        controls.FontMenu->setGeometry(336, 7, 202, 24);
        controls.SizeMenu = new QComboBox(&window);
        controls.SizeMenu->setGeometry(550, 7, 58, 24);
        // The bold, italic and underline buttons sit 30 pixels apart, at x = 727, 757 and 787.
        int left = 727;
        for (QToolButton** button :
             {&controls.BoldButton, &controls.ItalicButton, &controls.UnderlineButton}) {
            *button = new QToolButton(&window);
            (*button)->setGeometry(left, 6, 24, 24);
            left += 30;
        }
        // The well is 25 by 25 pixels, which the pixel checks on its grab rely on.
        controls.ColourF = new QWidget(&window);
        controls.ColourF->setGeometry(817, 6, 25, 25);
        bar = new cFormatBar(controls, editor);
        bar->FontMenu_Open(kFonts);
        // Stands in for the colour dialog. Each call is logged with its starting colour and
        // prompt, and `answer` is returned. An invalid QColor is the cancelled case.
        cFormatBar::setColourChooser([this](QWidget*, const QColor& initial, const QString& prompt) {
            dialogs << qMakePair(initial, prompt);
            return answer;
        });
        // "plain " in Arial 14, "strong" bold underlined red in Verdana 11, " tail" italic blue in Monaco 36.
        QTextCursor c(editor->document());
        // "plain " covers offsets 0 to 5, "strong" 6 to 11 and " tail" 12 to 16. A cursor's char
        // format is that of the character before its position, so position 3 reads "plain", 9
        // reads "strong" and 15 reads " tail".
        c.insertText(QStringLiteral("plain "),
                     runFormat(QStringLiteral("Arial"), 14, false, false, false, Qt::black));
        c.insertText(QStringLiteral("strong"),
                     runFormat(QStringLiteral("Verdana"), 11, true, false, true, Qt::red));
        c.insertText(QStringLiteral(" tail"),
                     runFormat(QStringLiteral("Monaco"), 36, false, true, false, Qt::blue));
        // Cleared so that the modification checks later see only what the bar did, not the setup.
        editor->document()->setModified(false);
        window.show();
    }
    // Sets the editor's cursor as a click would, so the bar's reaction to a cursor change runs.
    void caretAt(int position) {
        QTextCursor c = editor->textCursor();
        c.setPosition(position);
        editor->setTextCursor(c);
    }
    void selectRange(int from, int to) {
        QTextCursor c = editor->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor->setTextCursor(c);
    }
    // Reads through a separate cursor, so checking a format never moves the editor's caret or
    // selection.
    QTextCharFormat formatAt(int position) {
        QTextCursor c(editor->document());
        c.setPosition(position);
        return c.charFormat();
    }

    QWidget window;
    QTextEdit* editor = nullptr;
    cFormatBar* bar = nullptr;
    QList<QPair<QColor, QString>> dialogs;
    QColor answer;
};

} // namespace

// Each case sets a platform code, reopens the popup and checks the chosen row. With kFonts, M
// lands on row 1, W on row 2 and L on row 0. With no Arial present, M falls back to row 0. With
// two spellings of Arial, M picks row 2, the later one.
TEST_F(FormatBar, FontPopupOpensOnThePlatformsDefault) {
    struct Case {
        const char* platform;
        QStringList fonts;
        int row;
    };
    const Case cases[] = {
        {"M", kFonts, 1},
        {"W", kFonts, 2},
        {"L", kFonts, 0},
        {"M", {QStringLiteral("Courier"), QStringLiteral("Monaco")}, 0},
        {"M", {QStringLiteral("arial"), QStringLiteral("Courier"), QStringLiteral("ARIAL")}, 2},
    };
    for (const Case& c : cases) {
        mCodeBaseGlv::SETpPlatform(QString::fromLatin1(c.platform));
        bar->FontMenu_Open(c.fonts);
        EXPECT_EQ(bar->FontMenu->count(), c.fonts.size());
        EXPECT_EQ(bar->FontMenu->currentIndex(), c.row) << c.platform;
        // Item data keeps each name exactly as given and in the given order.
        for (int i = 0; i < c.fonts.size(); ++i)
            EXPECT_EQ(bar->FontMenu->itemData(i).toString(), c.fonts[i]);
    }
    // Filling the popups applies nothing to the text.
    EXPECT_FALSE(editor->document()->isModified());
}

// Each family once by its plain name; a form's font that is not installed shows as the
// family the system draws it in.
TEST_F(FormatBar, FontPopupListsPlainFamiliesAndTheFamilyTheTextIsDrawnIn) {
    // This is the family Qt actually draws Arial in. The test only means something if that differs
    // from Arial, so the difference is asserted first.
    const QString arialDrawn = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    ASSERT_NE(arialDrawn, QStringLiteral("Arial")) << "a test of a missing font needs Arial missing";
    // Bracketed foundry suffixes are dropped and duplicates merged. The three C059 forms give one
    // row and the two forms of the substitute give one, so six names give three rows.
    const QStringList installed{QStringLiteral("C059 [UKWN]"),
                                QStringLiteral("C059 [urw]"),
                                QStringLiteral("C059 [URW ]"),
                                arialDrawn + QStringLiteral(" [foundry]"),
                                arialDrawn,
                                QStringLiteral("Z003")};
    mCodeBaseGlv::SETpPlatform(QStringLiteral("M"));
    bar->FontMenu_Open(installed);
    QStringList rows;
    for (int i = 0; i < bar->FontMenu->count(); ++i)
        rows << bar->FontMenu->itemText(i);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("C059"), arialDrawn, QStringLiteral("Z003")}));
    EXPECT_EQ(bar->FontMenu->currentText(), arialDrawn);

    // Text in a font that is not installed: the popup shows the substitute it is drawn in.
    editor->setPlainText(QStringLiteral("text"));
    QTextCursor cursor(editor->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(runFormat(QStringLiteral("Arial"), 12, false, false, false, Qt::black));
    // The caret goes inside the single run, then txtData_SelChange is called directly to refresh
    // the bar.
    cursor.setPosition(2);
    editor->setTextCursor(cursor);
    bar->txtData_SelChange();
    EXPECT_EQ(bar->FontMenu->currentText(), arialDrawn);
}

TEST_F(FormatBar, SizePopupRows) {
    // The sizes are a fixed list, and 12 is the default row; each row's item data equals its text.
    bar->SizeMenu_Open();
    QStringList rows;
    for (int i = 0; i < bar->SizeMenu->count(); ++i) {
        rows << bar->SizeMenu->itemText(i);
        EXPECT_EQ(bar->SizeMenu->itemData(i).toString(), bar->SizeMenu->itemText(i));
    }
    EXPECT_EQ(rows, QStringList({"9", "10", "12", "14", "18", "24", "36", "40", "44", "56", "64"}));
    EXPECT_EQ(bar->SizeMenu->currentText(), QStringLiteral("12"));
}

TEST_F(FormatBar, FollowsTheCaretWithoutChangingTheText) {
    // Takes the HTML and the undo count first, so the end can show that moving the caret and
    // selecting changed neither the text nor its history.
    const QString before = editor->document()->toHtml();
    const int undoSteps = editor->document()->availableUndoSteps();

    caretAt(3); // in "plain": Arial 14
    EXPECT_EQ(bar->FontMenu->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(bar->SizeMenu->currentText(), QStringLiteral("14"));
    EXPECT_FALSE(bar->BoldButton->isChecked());

    caretAt(9); // in "strong": bold underlined red Verdana 11
    EXPECT_EQ(bar->FontMenu->currentText(), QStringLiteral("Verdana"));
    // The popup shows 9 because 11 pt has no row. The text keeps 11, as the HTML comparison at the
    // end confirms.
    EXPECT_EQ(bar->SizeMenu->currentText(), QStringLiteral("9")); // 11 is no row: row 0
    EXPECT_TRUE(bar->BoldButton->isChecked());
    EXPECT_FALSE(bar->ItalicButton->isChecked());
    EXPECT_TRUE(bar->UnderlineButton->isChecked());
    // In the grab, the well draws a black frame at (0,0) and (23,23) around the run's red colour.
    const QImage well = bar->ColourF->grab().toImage();
    EXPECT_EQ(well.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(well.pixelColor(23, 23), QColor(Qt::black));
    EXPECT_EQ(well.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(well.pixelColor(12, 12), QColor(Qt::red));
    EXPECT_EQ(well.pixelColor(22, 22), QColor(Qt::red));

    caretAt(15); // in " tail": italic Monaco 36
    EXPECT_EQ(bar->FontMenu->currentText(), QStringLiteral("Monaco"));
    EXPECT_EQ(bar->SizeMenu->currentText(), QStringLiteral("36"));
    EXPECT_TRUE(bar->ItalicButton->isChecked());
    EXPECT_FALSE(bar->UnderlineButton->isChecked());
    // A selection across two runs must not change the text either.
    selectRange(0, 12);

    EXPECT_EQ(editor->document()->toHtml(), before);
    EXPECT_EQ(editor->document()->availableUndoSteps(), undoSteps);
    EXPECT_FALSE(editor->document()->isModified());
}

// Bold acts as a toggle and checks itself on the click. Italic and underline are push buttons:
// they show their state only once the selection changes, here to 1..4 inside the same run.
TEST_F(FormatBar, AppliesEachAttributeOnTheUsersChoice) {
    selectRange(0, 5); // "plain"
    // A row chosen by the user (keyboard on the popup) applies; Arial is row 1, Monaco row 2.
    bar->FontMenu->setFocus();
    // The popup stands on Arial for "plain", so one Down moves to Monaco. A key on the popup
    // counts as the user's choice and so applies to the selection.
    QTest::keyClick(bar->FontMenu, Qt::Key_Down);
    EXPECT_EQ(formatAt(3).fontFamilies().toStringList(), QStringList{QStringLiteral("Monaco")});
    QTest::keyClick(bar->SizeMenu, Qt::Key_Down); // "14" -> "18"
    EXPECT_EQ(formatAt(3).fontPointSize(), 18.0);

    QTest::mouseClick(bar->BoldButton, Qt::LeftButton);
    EXPECT_EQ(formatAt(3).fontWeight(), int(QFont::Bold));
    EXPECT_TRUE(bar->BoldButton->isChecked()); // a toggle flips itself

    QTest::mouseClick(bar->ItalicButton, Qt::LeftButton);
    EXPECT_TRUE(formatAt(3).fontItalic());
    EXPECT_FALSE(bar->ItalicButton->isChecked()); // a push button follows at the next change
    QTest::mouseClick(bar->UnderlineButton, Qt::LeftButton);
    EXPECT_TRUE(formatAt(3).fontUnderline());
    EXPECT_FALSE(bar->UnderlineButton->isChecked());
    selectRange(1, 4);
    EXPECT_TRUE(bar->ItalicButton->isChecked());
    EXPECT_TRUE(bar->UnderlineButton->isChecked());

    // The colour dialog starts on white; a confirmed colour goes to the text and the well.
    answer = QColor(0, 128, 0);
    // The click at (10, 10) falls inside the 25 by 25 well.
    QTest::mouseClick(bar->ColourF, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].first, QColor(255, 255, 255));
    EXPECT_EQ(dialogs[0].second, QStringLiteral("Select a Text Colour ..."));
    EXPECT_EQ(formatAt(3).foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(bar->ColourF->grab().toImage().pixelColor(12, 12), QColor(0, 128, 0));
    // A cancelled dialog changes nothing.
    answer = QColor();
    QTest::mouseClick(bar->ColourF, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(dialogs.size(), 2);
    EXPECT_EQ(formatAt(3).foreground().color(), QColor(0, 128, 0));
    // The rest of the text kept its own attributes.
    EXPECT_EQ(formatAt(9).fontFamilies().toStringList(), QStringList{QStringLiteral("Verdana")});
    EXPECT_EQ(formatAt(9).foreground().color(), QColor(Qt::red));
}

TEST_F(FormatBar, TheEditorAcceptsDroppedText) {
    EXPECT_TRUE(editor->acceptDrops());
}
