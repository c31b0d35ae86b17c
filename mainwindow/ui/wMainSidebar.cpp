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

#include <algorithm>
#include <array>

namespace {

struct Section {
    QString name;
    QString kind;
    const QPixmap& (*categoryIcon)();
    const QPixmap& (*itemIcon)();
};

// The three sections in display order; the last one is shown collapsed.
const std::array<Section, 3>& sections() {
    static const std::array<Section, 3> all = {{
        {QStringLiteral("AWAITING ACTION"), QStringLiteral("AWAITING"), &mImages::inbox, &mImages::inbox},
        {QStringLiteral("SPECIAL CATEGORIES"), QStringLiteral("SPECIAL"), &mImages::folder2,
         &mImages::documents},
        {QStringLiteral("MY CATEGORIES"), QStringLiteral("NOTSPECIAL"), &mImages::folder,
         &mImages::documents},
    }};
    return all;
}

const QString& collapsedSection() {
    return sections()[2].name;
}

// The item key of an item node's tag "category*item"; -1 when the tag holds none.
int64_t itemKeyOf(const NvSourceListItemPtr& node) {
    const QString tag = node->Tag.toString();
    const int star = tag.indexOf(QLatin1Char('*'));
    return star < 0 ? -1 : mCodeBaseExt::fLeadingNumber(tag.mid(star + 1));
}

} // namespace

void wMain::sBuildCategoriesAndItems() {
    NvSL1->Style = 2;
    NvSL1->Clear();
    m_mixedCategories.clear();
    // The rows are built once, by the collapse at the end, not at every appended node.
    const NvSourceList::UpdateBatch batch(*NvSL1);
    for (const Section& section : sections()) {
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
                    const NvSourceListItemPtr& holder = sectionNode->Children[held];
                    if (holder != node) {
                        m_mixedCategories.insert(holder.get());
                    }
                    NvSL1->AppendItems(children, holder);
                }
            }
            yieldToJobs();
        }
    }
    NvSL1->CollapseSection(collapsedSection());
}

NvSourceListItemPtr wMain::fCategoryNode(int32_t categoryPk) const {
    const QString tag = QString::number(categoryPk);
    for (const Section& section : sections()) {
        const NvSourceListItemPtr sectionNode = NvSL1->GetSection(section.name);
        for (const NvSourceListItemPtr& category :
             sectionNode ? sectionNode->Children : std::vector<NvSourceListItemPtr>{}) {
            if (category->Tag.toString() == tag) {
                return category;
            }
        }
    }
    return nullptr;
}

bool wMain::fPlaceItemRow(int32_t itemPk, int32_t previousCategoryPk, int32_t categoryPk,
                          const QString& title) {
    const NvSourceListItemPtr target = fCategoryNode(categoryPk);
    const NvSourceListItemPtr targetSection = target ? target->Parent.lock() : nullptr;
    // A category that also shows the items of a category the list refused is not in title order.
    if (!targetSection || title.isEmpty() || m_mixedCategories.contains(target.get())) {
        return false;
    }
    NvSourceListItemPtr node;
    if (previousCategoryPk != 0) {
        const NvSourceListItemPtr source = fCategoryNode(previousCategoryPk);
        if (!source || m_mixedCategories.contains(source.get())) {
            return false;
        }
        const auto found =
            std::find_if(source->Children.begin(), source->Children.end(),
                         [itemPk](const NvSourceListItemPtr& child) { return itemKeyOf(child) == itemPk; });
        if (found == source->Children.end()) {
            return false;
        }
        node = *found;
        source->Children.erase(found);
        if (source != target) {
            --source->BadgeCount;
        }
    }
    if (!node || previousCategoryPk != categoryPk) {
        ++target->BadgeCount;
    }
    if (!node) {
        node = NvSourceListItem::create();
    }
    for (const Section& section : sections()) {
        if (section.name == targetSection->Name) {
            node->Icon = section.itemIcon().toImage();
        }
    }
    // As AppendItems places an item below its category.
    node->Name = title;
    node->Tag = QString::number(categoryPk) + QLatin1Char('*') + QString::number(itemPk);
    node->Level = 2;
    node->Parent = target;
    node->Section = false;
    node->Collapsible = true;
    const auto place = std::partition_point(
        target->Children.begin(), target->Children.end(), [&](const NvSourceListItemPtr& child) {
            return mDataBase::fItemTitleSortsBefore(child->Name, itemKeyOf(child), title, itemPk);
        });
    target->Children.insert(place, node);
    return true;
}

void wMain::sShowSavedItemRow(int32_t itemPk, int32_t previousCategoryPk) {
    const auto stored = mDataBase::fFetchItemTitleByPk(itemPk);
    if (!stored || stored->recordCount() == 0 ||
        !fPlaceItemRow(itemPk, previousCategoryPk, static_cast<int32_t>(stored->integer(2)),
                       stored->text(3))) {
        // What the sidebar holds cannot show the change: it is read again.
        sBuildCategoriesAndItems();
        return;
    }
    // As a rebuild leaves the list: the first two sections open, every category closed,
    // nothing selected and the rows from the top.
    for (const Section& section : sections()) {
        const NvSourceListItemPtr sectionNode = NvSL1->GetSection(section.name);
        if (!sectionNode) {
            continue;
        }
        sectionNode->setExpanded(section.name != collapsedSection());
        for (const NvSourceListItemPtr& category : sectionNode->Children) {
            category->setExpanded(false);
        }
    }
    NvSL1->ForgetLastClick();
    NvSL1->Rebuild();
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
