// A save that adds, renames or moves one item updates that item's row in the sidebar: the list
// afterwards is the list a full rebuild shows (rows, order, badges, icons, tags, open and
// closed nodes, selection, scroll), and the nodes of the categories are kept.
#include "MainWindowFixture.h"

#include "common/TestSupport.h"
#include "controls/ui/NvSourceList.h"
#include "mainwindow/ui/cMainCommands.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <tuple>

namespace {

enum class Action { Insert, Rename, Move };

struct RowCase {
    const char* name;
    QStringList titles; // the items of the category "Box", stored in this order
    Action action;
    QString from; // the item renamed or moved
    QString to;   // the new title (insert, rename)
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

const QString kSections[] = {QStringLiteral("AWAITING ACTION"), QStringLiteral("SPECIAL CATEGORIES"),
                             QStringLiteral("MY CATEGORIES")};

// Everything the list shows or keeps for showing: the nodes below each section with their
// fields (the children of every category, built when they were not yet), the rows, the
// selection, the scroll position and whether the last clicked node is still shown.
QStringList picture(NvSourceList* list) {
    QStringList lines;
    for (int row = 0; row < list->ListCount(); ++row) {
        // A node handed out by row comes with all its children.
        list->ItemAtRowNumber(row);
    }
    for (const QString& name : kSections) {
        const NvSourceListItemPtr section = list->GetSection(name);
        lines << QStringLiteral("section %1 open %2").arg(name).arg(section->Expanded());
        for (const NvSourceListItemPtr& category : section->Children) {
            lines << QStringLiteral(" category %1 tag %2 badge %3 open %4 children %5")
                         .arg(category->Name, category->Tag.toString())
                         .arg(category->BadgeCount)
                         .arg(category->Expanded())
                         .arg(category->NumberOfChildren());
            for (const NvSourceListItemPtr& item : category->Children) {
                lines << QStringLiteral("  item %1 tag %2 level %3 open %4 collapsible %5 icon %6")
                             .arg(item->Name, item->Tag.toString())
                             .arg(item->Level)
                             .arg(item->Expanded())
                             .arg(item->Collapsible)
                             .arg(qHashBits(item->Icon.constBits(),
                                            static_cast<size_t>(item->Icon.sizeInBytes())));
            }
        }
    }
    for (int row = 0; row < list->ListCount(); ++row) {
        lines << QStringLiteral("row %1 %2").arg(row).arg(list->List(row));
    }
    lines << QStringLiteral("selected %1 scroll %2 last click shown %3")
                 .arg(list->ListIndex())
                 .arg(list->verticalScrollBar()->value())
                 .arg(list->LastItemClicked() && list->RowNumberOfItem(list->LastItemClicked()) >= 0);
    return lines;
}

// The category node of that name, whatever is open.
NvSourceListItemPtr categoryNamed(NvSourceList* list, const QString& name) {
    for (const QString& section : kSections) {
        for (const NvSourceListItemPtr& category : list->GetSection(section)->Children) {
            if (category->Name == name) {
                return category;
            }
        }
    }
    return nullptr;
}

class SidebarRowTest : public MainWindowTest,
                       public testing::WithParamInterface<std::tuple<RowCase, bool>> {};

TEST_P(SidebarRowTest, TheSavedItemsRowIsWhereARebuildPutsIt) {
    const auto& [c, openFirst] = GetParam();
    const int32_t box = addCategory(QStringLiteral("Box"));
    const int32_t other = addCategory(QStringLiteral("Other"));
    const int32_t filler = addCategory(QStringLiteral("Filler"));
    std::map<QString, int32_t> keys;
    for (const QString& title : c.titles) {
        keys[title] = addItem(box, title, storedBody("text"));
    }
    addItem(other, QStringLiteral("aardvark"), storedBody("text"));
    addItem(other, QStringLiteral("zoo"), storedBody("text"));
    for (int i = 0; i < 40; ++i) {
        addItem(filler, QStringLiteral("filler %1").arg(i, 2, 10, QLatin1Char('0')), storedBody("text"));
    }
    openWindow();
    NvSourceList* list = w->NvSL1;
    // A list in use: open categories, a selected row, scrolled down.
    if (openFirst) {
        list->ExpandItemAtRow(rowOf(QStringLiteral("Box")));
        list->ExpandItemAtRow(rowOf(QStringLiteral("Other")));
    }
    list->ExpandItemAtRow(rowOf(QStringLiteral("Filler")));
    const NvSourceListItemPtr boxNode = categoryNamed(list, QStringLiteral("Box"));

    switch (c.action) {
    case Action::Insert:
        clickNode(QStringLiteral("Box"));
        w->fHandleMenuCommand(QStringLiteral("FileNew"));
        w->txtTitle->setText(c.to);
        QTest::keyClicks(w->txtData, QStringLiteral("body"));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        w->fHandleMenuCommand(QStringLiteral("FileSave"));
        ASSERT_TRUE(messages().value(0).startsWith(QStringLiteral("Saved: Record ID - ")));
        break;
    case Action::Rename:
        clickNode(c.from);
        w->txtTitle->setText(c.to);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        w->fHandleMenuCommand(QStringLiteral("FileSave"));
        ASSERT_EQ(itemRow(keys.at(c.from)).value(8), c.to);
        break;
    case Action::Move:
        // Moved elsewhere; the window is told which item changed and where it was shown.
        clickNode(c.from);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        ASSERT_EQ(mDataBase::fUpdateCategory4Item(keys.at(c.from), other), 0);
        w->sShowSavedItemRow(keys.at(c.from), box);
        break;
    }
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    // The row was placed: the category nodes are the ones the list had.
    EXPECT_EQ(categoryNamed(list, QStringLiteral("Box")), boxNode);
    const QStringList placed = picture(list);

    w->commands()._UtilitiesRefresh_Action();
    EXPECT_NE(categoryNamed(list, QStringLiteral("Box")), boxNode);
    EXPECT_EQ(placed, picture(list));
}

TEST_F(MainWindowTest, ACategorysItemsAreReadWhenItIsFirstOpenedOrHandedOut) {
    const int32_t box = addCategory(QStringLiteral("Box"));
    addItem(box, QStringLiteral("beta"), storedBody("text"));
    addItem(box, QStringLiteral("Alpha"), storedBody("text"));
    addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Call"), storedBody("text"));
    openWindow();
    NvSourceList* list = w->NvSL1;
    // The badges are there; the items are not read yet.
    const NvSourceListItemPtr boxNode = categoryNamed(list, QStringLiteral("Box"));
    ASSERT_TRUE(boxNode);
    EXPECT_EQ(boxNode->BadgeCount, 2);
    EXPECT_EQ(boxNode->PendingChildren, 2);
    EXPECT_TRUE(boxNode->Children.empty());
    EXPECT_EQ(boxNode->NumberOfChildren(), 2);

    // Opened, it shows them in order, as read then.
    list->ExpandSection(QStringLiteral("MY CATEGORIES"));
    const int row = list->RowNumberOfItem(boxNode);
    list->ExpandItemAtRow(row);
    EXPECT_EQ(list->List(row + 1), QStringLiteral("Alpha"));
    EXPECT_EQ(list->List(row + 2), QStringLiteral("beta"));
    EXPECT_EQ(boxNode->PendingChildren, 0);
    EXPECT_EQ(boxNode->Children.size(), 2u);

    // The inbox, closed, is read when its row hands it out.
    const NvSourceListItemPtr inbox = list->ItemAtRowNumber(1);
    ASSERT_EQ(inbox->Children.size(), 1u);
    EXPECT_EQ(inbox->Children[0]->Name, QStringLiteral("Call"));
    EXPECT_TRUE(inbox->Children[0]->Tag.toString().startsWith(inbox->Tag.toString() + QLatin1Char('*')));
}

const RowCase kRowCases[] = {
    {"NewItemIntoAnEmptyCategory", {}, Action::Insert, {}, QStringLiteral("Solo")},
    {"NewItemIntoTheMiddle",
     {QStringLiteral("alpha"), QStringLiteral("Gamma")},
     Action::Insert,
     {},
     QStringLiteral("beta")},
    {"NewItemAtTheEnd",
     {QStringLiteral("alpha"), QStringLiteral("beta")},
     Action::Insert,
     {},
     QStringLiteral("zulu")},
    {"NewItemAtTheStart",
     {QStringLiteral("beta"), QStringLiteral("gamma")},
     Action::Insert,
     {},
     QStringLiteral("Alpha")},
    // SQLite's upper() changes ASCII letters only; its text sorts byte by byte in UTF-8.
    {"NewItemBeyondAscii",
     {QStringLiteral("Zebra"), QStringLiteral("apple"), QStringLiteral("_under"), QStringLiteral("Ölfass")},
     Action::Insert,
     {},
     QStringLiteral("éclair")},
    {"NewItemThatBeginsAnother",
     {QStringLiteral("abc"), QStringLiteral("ab d"), QStringLiteral("a")},
     Action::Insert,
     {},
     QStringLiteral("ab")},
    {"RenameThatMovesTheRow",
     {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")},
     Action::Rename,
     QStringLiteral("alpha"),
     QStringLiteral("omega")},
    {"RenameThatKeepsThePlace",
     {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")},
     Action::Rename,
     QStringLiteral("beta"),
     QStringLiteral("bet")},
    {"RenameOfLetterCaseOnly",
     {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")},
     Action::Rename,
     QStringLiteral("beta"),
     QStringLiteral("BETA")},
    // Titles equal but for letter case stand in the order of their keys.
    {"RenameIntoATieAfterTheOlderItem",
     {QStringLiteral("note"), QStringLiteral("b"), QStringLiteral("zed")},
     Action::Rename,
     QStringLiteral("zed"),
     QStringLiteral("NOTE")},
    {"RenameIntoATieBeforeTheNewerItem",
     {QStringLiteral("b"), QStringLiteral("note"), QStringLiteral("a")},
     Action::Rename,
     QStringLiteral("b"),
     QStringLiteral("Note")},
    {"MoveToAnotherCategory",
     {QStringLiteral("alpha"), QStringLiteral("beta")},
     Action::Move,
     QStringLiteral("beta"),
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SidebarRowTest,
                         testing::Combine(testing::ValuesIn(kRowCases), testing::Bool()),
                         [](const testing::TestParamInfo<SidebarRowTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Open" : "_Closed");
                         });

} // namespace
