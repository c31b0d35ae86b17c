// The main window's sidebar: the categories of the vault in their three sections with their
// items, and what a click or double click on a node does.
#include "mainwindow/ui/wMain.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/mImages.h"
#include "app/ui/Kestova.h"
#include "controls/ui/NvSourceList.h"
#include "mainwindow/ui/mWindowLinks.h"
#include "store/mDataBase.h"

namespace {

struct Section {
    QString name;
    QString kind;
    const QPixmap& (*categoryIcon)();
    const QPixmap& (*itemIcon)();
};

} // namespace

void wMain::sBuildCategoriesAndItems() {
    NvSL1->Style = 2;
    NvSL1->Clear();
    // The rows are built once, by the collapse at the end, not at every appended node.
    const NvSourceList::UpdateBatch batch(*NvSL1);
    const Section sections[3] = {
        {QStringLiteral("AWAITING ACTION"), QStringLiteral("AWAITING"), &mImages::inbox, &mImages::inbox},
        {QStringLiteral("SPECIAL CATEGORIES"), QStringLiteral("SPECIAL"), &mImages::folder2,
         &mImages::documents},
        {QStringLiteral("MY CATEGORIES"), QStringLiteral("NOTSPECIAL"), &mImages::folder,
         &mImages::documents},
    };
    for (const Section& section : sections) {
        NvSL1->AppendSection(section.name, true, false);
        auto categories = mDataBase::fFetchCategories(section.kind);
        if (!categories) {
            continue;
        }
        const NvSourceListItemPtr sectionNode = NvSL1->GetSection(section.name);
        const QImage categoryIcon = section.categoryIcon().toImage();
        const QImage itemIcon = section.itemIcon().toImage();
        for (categories->moveFirst(); !categories->atEnd(); categories->moveNext()) {
            const QString categoryTag = categories->text(1);
            NvSourceListItemPtr node = NvSourceListItem::create();
            node->Name = categories->text(3);
            node->Icon = categoryIcon;
            node->Tag = categoryTag;
            NvSL1->AppendItem(node, section.name, -1, -1);
            // The items go below the section's last category (the one just appended).
            const int32_t held = NvSL1->LastItemIndex();
            auto items = mDataBase::fFetchItemTitlesByCategoryPk(categories->integer(1));
            if (items && items->recordCount() > 0) {
                node->BadgeCount = items->recordCount();
                std::vector<NvSourceListItemPtr> children;
                children.reserve(static_cast<size_t>(items->recordCount()));
                const QString tagHead = categoryTag + QLatin1Char('*');
                for (items->moveFirst(); !items->atEnd(); items->moveNext()) {
                    NvSourceListItemPtr child = NvSourceListItem::create();
                    child->Name = items->text(2);
                    child->Icon = itemIcon;
                    child->Tag = tagHead + items->text(1);
                    children.push_back(std::move(child));
                }
                if (held >= 0 && held < static_cast<int32_t>(sectionNode->Children.size())) {
                    NvSL1->AppendItems(children, sectionNode->Children[held]);
                }
            }
            yieldToJobs();
        }
    }
    NvSL1->CollapseSection(QStringLiteral("MY CATEGORIES"));
}

void wMain::sCategorySelected(const QString& name, int32_t key) {
    pCategoryName = name;
    pCategoryPk = key;
    const QString message = key != 0 ? QStringLiteral("Category: ID - ") + QString::number(key) +
                                           QStringLiteral(" - Name: ") + name
                                     : QStringLiteral("Category: ID - 00 - Name: ");
    if (message.compare(pLastMessage, Qt::CaseInsensitive) != 0) {
        sLogMessage(message);
        pLastMessage = message;
    }
}

void wMain::NvSL1_SelectedItem(NvSourceList*, const NvSourceListItemPtr& item) {
    if (!item) {
        return;
    }
    if (item->Level == 1) {
        sCategorySelected(item->Name,
                          static_cast<int32_t>(mCodeBaseExt::fLeadingNumber(item->Tag.toString())));
        return;
    }
    if (!pJustDecrypted && !sSave() && fHasUnsavedChange()) {
        // The edit that could not be saved stays on screen.
        mCodebaseStd::sDisplayEditKeptMessage();
        sSelectShownItemRow();
        return;
    }
    sClearFields();
    const QString tag = item->Tag.toString();
    const int star = tag.indexOf(QLatin1Char('*'));
    const int32_t key =
        static_cast<int32_t>(mCodeBaseExt::fLeadingNumber(star < 0 ? QString() : tag.mid(star + 1)));
    if (!fLoadCurrentItem(key)) {
        return;
    }
    sDisplaySelectedItem();
}

void wMain::sSelectShownItemRow() {
    // The row whose tag is "category*item" of the item on screen; none for a new item.
    const QString key = pCurrentItemArray[0];
    int shown = -1;
    for (int row = 0; !key.isEmpty() && row < NvSL1->ListCount(); ++row) {
        const NvSourceListItemPtr node = NvSL1->ItemAtRowNumber(row);
        if (!node || node->Section || node->Level == 1) {
            continue;
        }
        const QString tag = node->Tag.toString();
        const int star = tag.indexOf(QLatin1Char('*'));
        if (star >= 0 && QStringView(tag).sliced(star + 1) == key) {
            shown = row;
            break;
        }
    }
    NvSL1->setListIndex(shown);
}

void wMain::NvSL1_DoubleClickedItem(NvSourceList*, const NvSourceListItemPtr&) {
    const int row = NvSL1->ListIndex();
    if (row < 0) {
        return;
    }
    NvSL1->ExpandItemAtRow(row);
    // The stored body, or the text on screen when this window encrypted it in place.
    if (pCurrentItemArray[mDataBase::kItemData].left(12).compare(QStringLiteral("***ENCRYPTED"),
                                                                 Qt::CaseInsensitive) == 0 ||
        fItemPlainText().left(12).compare(QStringLiteral("***ENCRYPTED"), Qt::CaseInsensitive) == 0) {
        mWindowLinks::sOpen(mWindowLinks::kDecryptItem);
    }
}

void wMain::NvSL1_Open(NvSourceList*) {
    NvSL1->setBorder(true);
    NvSL1->setScrollBarVertical(true);
    NvSL1->setAutoHideScrollbars(true);
}
