// The main window's sidebar: the categories of the vault in their three sections with their
// items, and what a click or double click on a node does.
#include "mainwindow/ui/wMain.h"

#include "store/mItemBody.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/mImages.h"
#include "app/ui/Kestova.h"
#include "app/ui/mWindowLinks.h"
#include "controls/ui/NvSourceList.h"
#include "platform/Wait.h"
#include "platform/ui/RichTextEdit.h"
#include "store/CategoryRow.h"
#include "store/ItemRow.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QTimer>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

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
    m_itemSources.clear();
    // The rows are built once, by the collapse at the end, not at every appended node.
    const NvSourceList::UpdateBatch batch(*NvSL1);
    // The badges come from one count of every category's items; the items themselves are
    // read when their category is first opened or handed out by row (NvSL1_BuildChildren).
    // Where the count cannot be read, no category is shown as empty: each one's items are read
    // when it is opened, and it shows no badge.
    const std::optional<std::unordered_map<int32_t, int32_t>> counts = mDataBase::fCountItemsByCategory();
    std::optional<QSqlError> countFailed;
    std::optional<QSqlError> categoriesFailed;
    if (!counts) {
        countFailed = mDataBase::fLastReadError();
    }
    m_countsKnown = counts.has_value();
    for (const Section& section : sections()) {
        NvSL1->AppendSection(section.name, true, false);
        auto categories = mDataBase::fFetchCategories(section.kind);
        if (!categories) {
            if (!categoriesFailed) {
                categoriesFailed = mDataBase::fLastReadError();
            }
            continue;
        }
        const NvSourceListItemPtr sectionNode = NvSL1->GetSection(section.name);
        const QImage categoryIcon = section.categoryIcon().toImage();
        const CategoryRow::Reader read(*categories);
        for (categories->moveFirst(); !categories->atEnd(); categories->moveNext()) {
            const CategoryRow category = read.row();
            const QString categoryTag = category.pk;
            NvSourceListItemPtr node = NvSourceListItem::create();
            node->Name = category.category;
            node->Icon = categoryIcon;
            node->Tag = categoryTag;
            NvSL1->AppendItem(node, section.name, -1, -1);
            // The items go below the section's last category (the one just appended).
            const int32_t held = NvSL1->LastItemIndex();
            int32_t count = 0;
            if (counts) {
                if (const auto found = counts->find(category.key()); found != counts->end()) {
                    count = found->second;
                }
            }
            if (!counts || count > 0) {
                node->BadgeCount = static_cast<int>(count);
                if (held >= 0 && held < static_cast<int32_t>(sectionNode->Children.size())) {
                    const NvSourceListItemPtr& holder = sectionNode->Children[held];
                    if (holder != node) {
                        m_mixedCategories.insert(holder.get());
                    }
                    holder->PendingChildren += counts ? node->BadgeCount : 1;
                    m_itemSources[holder.get()].emplace_back(category.key(), categoryTag);
                }
            }
            platform::yieldWithoutUserInput();
        }
    }
    NvSL1->CollapseSection(collapsedSection());
    if (categoriesFailed) {
        sSayNotRead(QStringLiteral("The Categories Could Not Be Read from the Vault ..."), *categoriesFailed);
    } else if (countFailed) {
        sSayNotRead(
            QStringLiteral("The Number of Items in Each Category Could Not Be Read from the Vault ..."),
            *countFailed);
    }
}

void wMain::NvSL1_BuildChildren(NvSourceList*, const NvSourceListItemPtr& node) {
    const auto sources = m_itemSources.find(node.get());
    const NvSourceListItemPtr sectionNode = node->Parent.lock();
    if (sources == m_itemSources.end() || !sectionNode) {
        return;
    }
    QImage itemIcon;
    for (const Section& section : sections()) {
        if (section.name == sectionNode->Name) {
            itemIcon = section.itemIcon().toImage();
        }
    }
    // Every category the node shows is read before any item is appended: a node whose items
    // could not all be read shows none, stays closed with its badge, and is read again when it
    // is next opened.
    std::vector<std::vector<NvSourceListItemPtr>> read;
    for (const auto& [categoryPk, categoryTag] : sources->second) {
        auto items = mDataBase::fFetchItemTitlesByCategoryPk(categoryPk);
        if (!items) {
            node->PendingChildren = std::max(1, node->BadgeCount);
            node->setExpanded(false);
            sSayNotRead(QStringLiteral("The Items of this Category Could Not Be Read from the Vault ...") +
                            QLatin1Char('\r') + node->Name,
                        mDataBase::fLastReadError());
            return;
        }
        if (items->recordCount() == 0) {
            continue;
        }
        std::vector<NvSourceListItemPtr>& children = read.emplace_back();
        children.reserve(static_cast<size_t>(items->recordCount()));
        const QString tagHead = categoryTag + QLatin1Char('*');
        const ItemRow::Reader readRow(*items);
        for (items->moveFirst(); !items->atEnd(); items->moveNext()) {
            NvSourceListItemPtr child = NvSourceListItem::create();
            const ItemRow item = readRow.row();
            child->Name = item.title;
            child->Icon = itemIcon;
            child->Tag = tagHead + item.pk;
            children.push_back(std::move(child));
        }
    }
    for (const std::vector<NvSourceListItemPtr>& children : read) {
        NvSL1->AppendItems(children, node);
    }
}

void wMain::sSayNotRead(const QString& what, const QSqlError& error) {
    // Said once the list's turn is over, not from within it (a box there would show the list
    // half built), and once for all the reads that failed in that turn: the first one is said.
    if (!m_notReadToSay.isEmpty()) {
        return;
    }
    m_notReadToSay = what + QLatin1Char('\r') + mDataBase::fErrorText(error);
    QTimer::singleShot(0, this, [this] {
        const QString text = std::exchange(m_notReadToSay, QString());
        if (!m_closed) {
            mCodeBaseExt::sDisplayWarningMessage(text);
        }
    });
}

NvSourceListItemPtr wMain::fCategoryNode(int32_t categoryPk) const {
    const QString tag = QString::number(categoryPk);
    for (const Section& section : sections()) {
        const NvSourceListItemPtr sectionNode = NvSL1->GetSection(section.name);
        if (!sectionNode) {
            continue;
        }
        for (const NvSourceListItemPtr& category : sectionNode->Children) {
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
    // A category that also shows the items of a category the list refused is not in title order,
    // and without the counts no badge can follow the change.
    if (!targetSection || title.isEmpty() || !m_countsKnown || m_mixedCategories.contains(target.get())) {
        return false;
    }
    NvSourceListItemPtr node;
    NvSourceListItemPtr source;
    if (previousCategoryPk != 0) {
        source = fCategoryNode(previousCategoryPk);
        if (!source || m_mixedCategories.contains(source.get())) {
            return false;
        }
    }
    // A category whose items are not built yet only counts them.
    if (source && source->PendingChildren > 0) {
        if (source != target) {
            --source->PendingChildren;
            --source->BadgeCount;
        }
    } else if (source) {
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
    const bool arrives = source != target;
    if (arrives) {
        ++target->BadgeCount;
    }
    if (target->PendingChildren > 0) {
        if (arrives) {
            ++target->PendingChildren;
        }
        return true;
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
    const ItemRow item = stored ? ItemRow::fromRecord(*stored) : ItemRow();
    if (!item.fIsStored() || !fPlaceItemRow(itemPk, previousCategoryPk, item.categoryKey(), item.title)) {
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
    if (const LeaveResult left = fLeaveItem(); left != LeaveResult::Leave) {
        // The edit that could not be saved stays on screen.
        if (left == LeaveResult::Refused) {
            m_editor->sSayEditKept();
        }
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
    // The first row whose tag is "category*item" of the item on screen; none for a new item.
    // Item rows show only below open categories of open sections, whose items are built.
    const QString key = m_editor->row().pk;
    int shown = -1;
    for (const Section& section : sections()) {
        const NvSourceListItemPtr sectionNode = NvSL1->GetSection(section.name);
        if (key.isEmpty() || !sectionNode || !sectionNode->Expanded()) {
            continue;
        }
        for (const NvSourceListItemPtr& category : sectionNode->Children) {
            for (size_t i = 0; category->Expanded() && shown < 0 && i < category->Children.size(); ++i) {
                const QString tag = category->Children[i]->Tag.toString();
                const int star = tag.indexOf(QLatin1Char('*'));
                if (star >= 0 && QStringView(tag).sliced(star + 1) == key) {
                    shown = NvSL1->RowNumberOfItem(category->Children[i]);
                }
            }
            if (shown >= 0) {
                NvSL1->setListIndex(shown);
                return;
            }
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
    if (mItemBody::fBeginsWithEncryptedMarker(m_editor->row().data) ||
        mItemBody::fBeginsWithEncryptedMarker(txtData->plainText())) {
        mWindowLinks::sOpen(mWindowLinks::Window::DecryptItem);
    }
}

void wMain::NvSL1_Open(NvSourceList*) {
    NvSL1->setBorder(true);
    NvSL1->setScrollBarVertical(true);
    NvSL1->setAutoHideScrollbars(true);
}
