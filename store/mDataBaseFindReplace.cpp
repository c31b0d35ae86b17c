// The global find and replace over the bodies of all items.

#include "store/mDataBase.h"

#include "app/KestovaState.h"
#include "store/mDataBaseInternal.h"
#include "store/mItemBody.h"

#include <limits>

namespace mDataBase {

namespace {
// Bodies are read in pages by key, so a large vault never sits in memory at once.
constexpr int kPageSize = 500;
} // namespace

int32_t fUpdateItemFindReplace(const QString& findText, const QString& replacement, QString* cannotWrite,
                               std::vector<int32_t>* changedKeys) {
    if (cannotWrite)
        cannotWrite->clear();
    if (changedKeys)
        changedKeys->clear();
    std::vector<int32_t> changed;
    if (!internal::fHandle() || internal::fExecute(QStringLiteral("BEGIN"), {}, nullptr))
        return -1;
    // Everything happens in one transaction: a failure anywhere undoes every change.
    auto fail = [cannotWrite](const std::optional<QSqlError>& error = std::nullopt) {
        internal::fExecute(QStringLiteral("ROLLBACK"), {}, nullptr);
        if (cannotWrite && error)
            *cannotWrite = internal::fCannotWriteText(*error);
        return -1;
    };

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
            if (const auto error = internal::fExecute(
                    QStringLiteral("UPDATE bas_vau_main SET vau_data = ? WHERE vau_pk = ?"), {body, lastKey},
                    nullptr))
                return fail(error);
            changed.push_back(int32_t(lastKey));
        }
    }
    if (const auto error = internal::fExecute(QStringLiteral("COMMIT"), {}, nullptr))
        return fail(error);
    const auto count = int32_t(changed.size());
    if (changedKeys)
        *changedKeys = std::move(changed);
    return count;
}

} // namespace mDataBase
