// The named rows the store hands the windows: each column is read by its name, so a fetch
// that selects some columns, in any order or letter case, fills those and leaves the others
// empty.
#include "common/VaultFixture.h"

#include "app/KestovaState.h"
#include "store/CategoryRow.h"
#include "store/DocumentRow.h"
#include "store/ItemRow.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"

#include <QSqlQuery>

namespace {

RecordSet select(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(AppState().pDB);
    q.prepare(sql);
    for (const QVariant& value : values)
        q.addBindValue(value);
    EXPECT_TRUE(q.exec()) << sql.toStdString();
    return RecordSet(q);
}

class NamedRows : public VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        category = storetest::addCategory(QStringLiteral("Letters"));
        item = storetest::addItem(category, QStringLiteral("Alpha"), QStringLiteral("alpha body"));
        storetest::exec(
            QStringLiteral("UPDATE bas_vau_main SET vau_crm_pk = 42, vau_sticky = 3, vau_metadata = "
                           "'meta', vau_updguid = '77' WHERE vau_pk = ?"),
            {item});
        document =
            storetest::addDocument(item, QStringLiteral("Report one.pdf"), QStringLiteral("Report_one.pdf"));
    }

    int32_t category = 0;
    int32_t item = 0;
    int32_t document = 0;
};

template <class Row> QStringList texts(const Row& row, std::initializer_list<QString Row::*> fields) {
    QStringList out;
    for (QString Row::*field : fields)
        out << row.*field;
    return out;
}

TEST_F(NamedRows, EveryColumnOfItsTableLandsInItsField) {
    // The table's own order, read by position, is the reference.
    const ItemRow itemRow = ItemRow::fromRecord(*mDataBase::fFetchItembyPk(item));
    const auto array = itemRow.toArray();
    EXPECT_EQ(QStringList(array.begin(), array.end()), storetest::itemRow(item));
    EXPECT_EQ(itemRow.key(), item);
    EXPECT_EQ(itemRow.categoryKey(), category);
    EXPECT_EQ(itemRow.crmKey(), 42);
    EXPECT_EQ(itemRow.title, QStringLiteral("Alpha"));

    const CategoryRow categoryRow =
        CategoryRow::fromRecord(*mDataBase::fFetchCategoryByCategory(QStringLiteral("LETTERS")));
    using C = CategoryRow;
    EXPECT_EQ(texts(categoryRow, {&C::pk, &C::updateToken, &C::category, &C::sortOrder}),
              storetest::row(QStringLiteral("SELECT * FROM bas_cat_main WHERE cat_pk = ?"), {category}));
    EXPECT_EQ(categoryRow.key(), category);

    const DocumentRow documentRow = DocumentRow::fromRecord(*mDataBase::fFetchDocumentsByItem(item));
    using D = DocumentRow;
    EXPECT_EQ(texts(documentRow, {&D::pk, &D::updateToken, &D::itemPk, &D::date, &D::viewName, &D::diskName}),
              storetest::row(QStringLiteral("SELECT * FROM bas_doc_main WHERE doc_pk = ?"), {document}));
    EXPECT_EQ(documentRow.viewName, QStringLiteral("Report one.pdf"));
}

TEST_F(NamedRows, AFetchOfSomeColumnsFillsThoseInAnyOrderAndLetterCase) {
    const QString key = QString::number(item);
    const QString categoryKey = QString::number(category);

    // The sidebar's titles and place of an item.
    ItemRow titles = ItemRow::fromRecord(*mDataBase::fFetchItemTitleByPk(item));
    ItemRow expected;
    expected.pk = key;
    expected.categoryPk = categoryKey;
    expected.title = QStringLiteral("Alpha");
    EXPECT_EQ(titles, expected);

    // A reader finds the places once and reads every row of the set.
    const int32_t beta = storetest::addItem(category, QStringLiteral("Beta"), QStringLiteral("beta body"));
    RecordSet both = *mDataBase::fFetchItemTitlesByCategoryPk(category);
    const ItemRow::Reader read(both);
    QStringList rows;
    for (both.moveFirst(); !both.atEnd(); both.moveNext()) {
        const ItemRow row = read.row();
        EXPECT_TRUE(row.data.isEmpty());
        rows << row.pk + QLatin1Char(' ') + row.title;
    }
    EXPECT_EQ(rows,
              QStringList({key + QStringLiteral(" Alpha"), QString::number(beta) + QStringLiteral(" Beta")}));

    // Columns in another order and letter case.
    const RecordSet turned = select(
        QStringLiteral(
            "SELECT vau_data AS VAU_DATA, vau_title AS Vau_Title, vau_pk FROM bas_vau_main WHERE vau_pk = ?"),
        {item});
    expected = ItemRow();
    expected.pk = key;
    expected.title = QStringLiteral("Alpha");
    expected.data = QStringLiteral("alpha body");
    EXPECT_EQ(ItemRow::fromRecord(turned), expected);

    // The item/category join holds an item row and a category row.
    RecordSet join = *mDataBase::fFetchItemView1ByPk(item);
    const ItemRow joinedItem = ItemRow::fromRecord(join);
    const CategoryRow joinedCategory = CategoryRow::fromRecord(join);
    EXPECT_EQ(joinedItem.pk, key);
    EXPECT_EQ(joinedItem.categoryPk, categoryKey);
    EXPECT_EQ(joinedItem.title, QStringLiteral("Alpha"));
    EXPECT_EQ(joinedItem.data, QStringLiteral("alpha body"));
    EXPECT_FALSE(joinedItem.dateUpdated.isEmpty());
    EXPECT_TRUE(joinedItem.updateToken.isEmpty()); // not in the join
    EXPECT_EQ(joinedCategory.pk, categoryKey);
    EXPECT_EQ(joinedCategory.category, QStringLiteral("Letters"));
    EXPECT_TRUE(joinedCategory.updateToken.isEmpty());

    // A record set past its rows, or with none, gives empty rows.
    join.moveNext();
    EXPECT_EQ(ItemRow::fromRecord(join), ItemRow());
    EXPECT_EQ(CategoryRow::fromRecord(join).key(), 0);
    const RecordSet none = *mDataBase::fFetchDocumentsByItem(item + 1000);
    EXPECT_TRUE(DocumentRow::fromRecord(none).pk.isEmpty());
}

} // namespace
