/*
 * Drives platform::ListBase as a widget: rows with cell and row tags, mouse and key selection
 * counted through the Change callback, and callbacks that take clicks, paints and drops. It also
 * covers column widths, a heading, sorting, and an outside ListRows store. Each test starts from
 * three shown rows in a 200 by 120 list without a border, so row r's top edge sits at r times 21.
 */
#include "platform/ui/ListBase.h"
#include "controls/ControlsTestSupport.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using controlstest::pixel;

namespace {

// A list as a window's documents list uses it: one column, rows of 21 pixels, several rows
// selectable, hidden values per cell and per row.
class ListBaseTest : public testing::Test {
protected:
    // Row tags are 100 plus the row index: row 0 holds 100, row 2 holds 102.
    void SetUp() override {
        list = std::make_unique<platform::ListBase>();
        list->setBorder(false);
        list->setDefaultRowHeight(21);
        list->setSelectionType(1);
        list->resize(200, 120);
        list->Change = [this](platform::ListBase*) { ++changes; };
        for (const char* name : {"alpha.pdf", "beta.png", "gamma.txt"}) {
            list->AddRow(QString::fromLatin1(name));
            list->setCellTag(list->LastIndex(), 0, QStringLiteral("disk-") + name);
            list->setRowTag(list->LastIndex(), list->LastIndex() + 100);
        }
        controlstest::showAndWait(*list);
    }
    void click(int row, Qt::KeyboardModifiers modifiers = {}) {
        // Row times 21 plus 10 hits the middle of a row while there is no heading; for example,
        // row 1 is clicked at y 31.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, QPoint(50, row * 21 + 10));
    }

    std::unique_ptr<platform::ListBase> list;
    int changes = 0;
};

} // namespace

TEST_F(ListBaseTest, RowsCellTagsAndRowTags) {
    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->Cell(1, 0), "beta.png");
    EXPECT_EQ(list->CellTag(2, 0).toString(), "disk-gamma.txt");
    EXPECT_EQ(list->RowTag(0).toInt(), 100);
    // Row 3 is past the last row, and its cell tag comes back as an invalid QVariant.
    EXPECT_FALSE(list->CellTag(3, 0).isValid());
    list->InsertRow(0, QStringLiteral("first"));
    EXPECT_EQ(list->RowTag(1).toInt(), 100) << "tags move with their rows";
    list->RemoveRow(1);
    EXPECT_EQ(list->List(1), "beta.png");
    // Rows out of range are passed here; the test only needs these calls to return.
    list->InvalidateCell(-1, 0);
    list->InvalidateCell(99, 0);
    list->DeleteAllRows();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(ListBaseTest, ClicksSelectRowsAndReportChanges) {
    click(1);
    EXPECT_EQ(list->ListIndex(), 1);
    click(2, Qt::ControlModifier);
    EXPECT_TRUE(list->Selected(1));
    EXPECT_TRUE(list->Selected(2));
    EXPECT_EQ(list->SelCount(), 2);
    // One change comes from the plain click and one from the Ctrl click that adds row 2.
    EXPECT_EQ(changes, 2);
    // A plain click replaces the two-row selection with row 0, which counts as the third change.
    click(0);
    EXPECT_EQ(list->SelCount(), 1);
    click(0);
    EXPECT_EQ(changes, 3) << "no change, no event";
    list->DeleteAllRows();
    EXPECT_EQ(changes, 4);
}

TEST_F(ListBaseTest, AnsweredClicksAndPressesDoNotSelect) {
    std::vector<std::array<int, 4>> clicks;
    list->CellClick = [&](platform::ListBase*, int row, int column, int x, int y) {
        clicks.push_back({row, column, x, y});
        return row == 1;
    };
    // CellClick returns true for row 1, which takes the click, so nothing is selected.
    click(1);
    EXPECT_EQ(list->ListIndex(), -1);
    ASSERT_EQ(clicks.size(), 1u);
    // Row 1 starts at y 21, so the click at y 31 lands at y 10 inside the cell.
    EXPECT_EQ(clicks[0], (std::array<int, 4>{1, 0, 50, 10})) << "cell-relative position";
    click(2);
    EXPECT_EQ(list->ListIndex(), 2);
    // A MouseDown that returns true stops the click before any selection and before CellClick,
    // which stays at two calls.
    list->MouseDown = [](platform::ListBase*, int, int) { return true; };
    click(0);
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ListBaseTest, CellPaintGetsAContextClippedToTheCell) {
    std::vector<QSize> contexts;
    list->CellBackgroundPaint = [&](platform::ListBase*, platform::PixelGraphics& g, int row, int) {
        contexts.emplace_back(g.Width(), g.Height());
        g.setForeColor(row == 1 ? 0x00FF00u : 0xFFFFFFu);
        g.FillRect(-10, -10, 1000, 1000);
        return true;
    };
    list->CellTextPaint = [](platform::ListBase*, platform::PixelGraphics&, int, int, int, int) {
        return true;
    };
    // Row 1 covers y 21 to 41, so pixels at y 20 and y 42 belong to the white rows on either side,
    // even though the fill was far larger than a cell.
    const QImage image = list->grab().toImage();
    EXPECT_EQ(pixel(image, 0, 21), 0x00FF00u);
    EXPECT_EQ(pixel(image, 199, 41), 0x00FF00u);
    EXPECT_EQ(pixel(image, 5, 20), 0xFFFFFFu);
    EXPECT_EQ(pixel(image, 5, 42), 0xFFFFFFu);
    ASSERT_FALSE(contexts.empty());
    // The context is the full width, 200 without a border, by one row height.
    EXPECT_EQ(contexts.front(), QSize(200, 21));
}

TEST_F(ListBaseTest, DoubleClickAndDroppedFiles) {
    int doubles = 0;
    list->DoubleClick = [&](platform::ListBase*) { ++doubles; };
    // y 31 lies in row 1, and the double click selects that row as well.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(50, 31));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(list->ListIndex(), 1);

    QStringList dropped;
    list->DropObject = [&](platform::ListBase*, const QStringList& files) { dropped = files; };
    list->setAcceptFileDrop(true);
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl(QStringLiteral("https://example.com/x"))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
    EXPECT_EQ(dropped, QStringList{"/tmp/a.pdf"}) << "only local files arrive";
}

TEST_F(ListBaseTest, ArrowKeysMoveTheSelection) {
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 0);
    QTest::keyClick(list.get(), Qt::Key_Down);
    QTest::keyClick(list.get(), Qt::Key_Down);
    // Row 2 is the last row, so this Down changes nothing and is not counted.
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 2);
    QTest::keyClick(list.get(), Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), 1);
    // Four changes in all: to rows 0, 1 and 2, then back to 1.
    EXPECT_EQ(changes, 4);
}

TEST_F(ListBaseTest, HeadingColumnWidthsAndSortingWithTheSelectionFollowing) {
    list->setColumnCount(3);
    list->setCell(0, 1, QStringLiteral("zulu"));
    list->setCell(1, 1, QStringLiteral("Alpha"));
    list->setCell(2, 1, QStringLiteral("mike"));
    list->setColumnWidths(QStringLiteral("0,50,9999"));
    EXPECT_EQ(list->ColumnWidth(0), 0);
    EXPECT_EQ(list->ColumnWidth(1), 50);
    EXPECT_EQ(list->ColumnWidth(2), list->viewport()->width() - 50) << "cut at the right edge";
    // Before the heading is shown, row 1 starts at y 21 and column 2 starts at x 50.
    EXPECT_EQ(list->cellRect(1, 2), QRect(50, 21, list->viewport()->width() - 50, 21));

    list->setHasHeading(true);
    list->setInitialValue(QStringLiteral("*\tName\tRest\t"));
    EXPECT_EQ(list->Heading(1), "Name");
    EXPECT_EQ(list->Heading(2), "Rest");
    EXPECT_EQ(list->HeadingHeight(), 21);
    QApplication::processEvents();
    // The rows start below the heading: a click on the first row line selects row 0.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(list->ListIndex(), 0);

    // Column 1 holds zulu, Alpha and mike in rows 0 to 2. Sorted without regard to case it reads
    // Alpha, mike, zulu, so alpha.pdf's row, which holds the selection, ends at row 2.
    list->setSortedColumn(1);
    list->Sort();
    EXPECT_EQ(list->Cell(0, 1), "Alpha") << "letter case ignored";
    EXPECT_EQ(list->Cell(2, 1), "zulu");
    EXPECT_EQ(list->CellTag(2, 0).toString(), "disk-alpha.pdf") << "tags move with their rows";
    EXPECT_EQ(list->ListIndex(), 2) << "the selection follows its row";
}

namespace {
// A store of rows that makes its texts only when asked.
class CountingRows : public platform::ListRows {
public:
    // Keys run from n down to 1, so the rows start in reverse order.
    explicit CountingRows(int n) : keys(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i)
            keys[static_cast<size_t>(i)] = n - i;
    }
    int count() const override { return static_cast<int>(keys.size()); }
    QString cell(int row, int) const override {
        ++reads;
        // Keys are zero-padded to six digits so the text sort matches the numeric order; for
        // example, key 7 reads 000007 and sorts before 000010.
        return QString::number(keys[static_cast<size_t>(row)]).rightJustified(6, QLatin1Char('0'));
    }
    void setCell(int, int, const QString&) override {}
    QVariant cellTag(int, int) const override { return {}; }
    void setCellTag(int, int, const QVariant&) override {}
    QVariant rowTag(int row) const override { return keys[static_cast<size_t>(row)]; }
    void setRowTag(int, const QVariant&) override {}
    void insertRow(int, const QString&) override {}
    void removeRow(int row) override { keys.erase(keys.begin() + row); }
    void clear() override { keys.clear(); }
    void setColumnCount(int) override {}
    // order lists old row indexes in their new order, and the keys are copied through it.
    void reorder(const std::vector<int>& order) override {
        std::vector<int> next;
        for (int i : order)
            next.push_back(keys[static_cast<size_t>(i)]);
        keys = next;
    }
    std::vector<int> keys;
    mutable int reads = 0;
};
} // namespace

TEST_F(ListBaseTest, RowsOfAStoreOfItsOwnAreShownSortedAndSelected) {
    CountingRows rows(1000);
    list->setRows(&rows);
    EXPECT_EQ(list->ListCount(), 1000);
    EXPECT_EQ(list->ListIndex(), -1);
    list->setSortedColumn(0);
    // Sorting 1000 reversed keys ascending puts key 1 first and key 1000 last.
    list->Sort();
    EXPECT_EQ(list->RowTag(0).toInt(), 1);
    EXPECT_EQ(list->RowTag(999).toInt(), 1000);
    click(1);
    EXPECT_EQ(list->ListIndex(), 1);
    rows.reads = 0;
    list->grab();
    // A 120-pixel list shows about six rows of 21 pixels, far below 50 reads out of 1000.
    EXPECT_LT(rows.reads, 50) << "only the visible rows are read";
    rows.clear();
    // The store was emptied without the list taking part; RowsReset makes the list take the new
    // count and drop its selection.
    list->RowsReset();
    EXPECT_EQ(list->ListIndex(), -1);
    list->setRows(nullptr);
    EXPECT_EQ(list->ListCount(), 3) << "the list's own rows again";
}
