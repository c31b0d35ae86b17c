// The global find and replace over the bodies of all items.

#include "store/mDataBase.h"

#include "app/KestovaState.h"
#include "store/mDataBaseInternal.h"
#include "store/mItemBody.h"

#include <QSqlQuery>
#include <limits>

namespace mDataBase {

namespace {
// Bodies are read in pages by key, so a large vault never sits in memory at once.
constexpr int kPageSize = 500;
} // namespace

int32_t fUpdateItemFindReplace(const QString& findText, const QString& replacement) {
    QSqlDatabase db = AppState().pDB;
    if (!internal::fHandle() || !db.transaction())
        return -1;
    // Everything happens in one transaction: a failure anywhere undoes every change.
    auto fail = [&db]() {
        db.rollback();
        return -1;
    };
    QSqlQuery update(db);
    if (!update.prepare(QStringLiteral("UPDATE bas_vau_main SET vau_data = ? WHERE vau_pk = ?")))
        return fail();

    int32_t changed = 0;
    qlonglong lastKey = std::numeric_limits<qlonglong>::min();
    for (;;) {
        std::optional<RecordSet> page = internal::fSelect(
            QStringLiteral(
                "SELECT vau_pk, vau_data FROM bas_vau_main WHERE vau_pk > ? ORDER BY vau_pk LIMIT ?"),
            {lastKey, kPageSize});
        if (!page)
            return fail();
        if (page->recordCount() == 0)
            break;
        for (page->moveFirst(); !page->atEnd(); page->moveNext()) {
            lastKey = page->int64(1);
            const QString body = mItemBody::fReplaceInBody(page->text(2), findText, replacement);
            if (body.isNull())
                continue;
            update.addBindValue(body);
            update.addBindValue(lastKey);
            if (!update.exec())
                return fail();
            ++changed;
        }
    }
    if (!db.commit())
        return fail();
    return changed;
}

} // namespace mDataBase
