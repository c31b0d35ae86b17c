#include "MainWindowFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/mImages.h"
#include "common/TestSupport.h"
#include "controls/ActionBar.h"
#include "controls/NvSourceList.h"
#include "controls/PillButton.h"
#include "platform/Folders.h"
#include "platform/ListBase.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

void MainWindowTest::SetUp() {
    testsupport::freshUserFolders();
    // The application's folder: its support files (the starter datafile and an empty
    // window-position cache) and the pictures beside it.
    const QString app = testsupport::tempDir() + QStringLiteral("/app");
    QDir().mkpath(app + QStringLiteral("/bin/SupportFiles"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTOVA_STAGE_DIR "/bin/SupportFiles/Kestova_DB"),
                            app + QStringLiteral("/bin/SupportFiles/Kestova_DB")));
    QFile cache(app + QStringLiteral("/bin/SupportFiles/Kestova_Cache.v23"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.close();
    ASSERT_TRUE(
        QFile::link(QStringLiteral(KESTOVA_STAGE_DIR "/Resources"), app + QStringLiteral("/Resources")));
    platform::setApplicationFolder(app + QStringLiteral("/bin"));
    mImages::sForgetPictures();
    mCodeBaseGlv::SETpLocalCacheFileName(QStringLiteral("Kestova_Cache.v23"));
    mCodeBaseGlv::SETpGeneralSettingsFileName(QStringLiteral("Kestova_Preferences.v23"));
    mCodeBaseGlv::SETpMainScreenWidth(1920);
    mCodeBaseGlv::SETpMainScreenHeight(1200);
    mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    // The vault as the first run sets it up, then the logon of the next start.
    ASSERT_TRUE(mDataBase::fSetupNewDatabase());
    ASSERT_TRUE(mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath()));
    testsupport::presenter().clear();
    m_quitStatus.clear();
    wMain::setQuitHandler([this](int status) { m_quitStatus << status; });
}

void MainWindowTest::TearDown() {
    if (wMain::exists()) {
        delete wMain::instance();
    }
    wMain::setQuitHandler({});
    AppState().pDB.close();
    mImages::sForgetPictures();
}

int32_t MainWindowTest::addCategory(const QString& name) {
    return mDataBase::fInsertCategory(QStringLiteral("Virgin"), name);
}

int32_t MainWindowTest::categoryKey(const QString& name) {
    auto rows = mDataBase::fFetchCategoryByCategory(name.toUpper());
    return rows && rows->recordCount() > 0 ? rows->integer(1) : 0;
}

void MainWindowTest::removeAllCategories() {
    auto rows = mDataBase::fFetchCategories(QStringLiteral("ALL"));
    for (rows->moveFirst(); !rows->atEnd(); rows->moveNext()) {
        mDataBase::fDeleteCategoryByPk(rows->integer(1));
    }
}

int32_t MainWindowTest::addItem(int32_t categoryPk, const QString& title, const QString& body) {
    return mDataBase::fInsertItem(categoryPk, 0, 1, QStringLiteral("Single"), title, QString(), body);
}

int32_t MainWindowTest::addDocument(int32_t itemPk, const QString& viewName, const QString& diskName) {
    return mDataBase::fInsertDocument(viewName, diskName, QString::number(itemPk));
}

QStringList MainWindowTest::itemRow(int32_t itemPk) {
    auto row = mDataBase::fFetchItembyPk(itemPk);
    if (!row || row->recordCount() == 0) {
        return {};
    }
    return row->rowTexts();
}

void MainWindowTest::setItemToken(int32_t itemPk, const QString& token) {
    QSqlQuery query(AppState().pDB);
    query.prepare(QStringLiteral("UPDATE bas_vau_main SET vau_updguid = ? WHERE vau_pk = ?"));
    query.addBindValue(token);
    query.addBindValue(itemPk);
    ASSERT_TRUE(query.exec());
}

QString MainWindowTest::storedBody(const QByteArray& bytes) {
    return mItemBody::fEncode(bytes);
}

wMain* MainWindowTest::openWindow() {
    w = wMain::instance();
    QApplication::processEvents();
    return w;
}

int MainWindowTest::rowOf(const QString& name) {
    NvSourceList* list = w->NvSL1;
    for (int row = 0; row < list->ListCount(); ++row) {
        if (list->List(row) == name) {
            return row;
        }
    }
    // An item of a collapsed category: open each closed row until it shows.
    for (int row = 0; row < list->ListCount(); ++row) {
        NvSourceListItemPtr node = list->ItemAtRowNumber(row);
        if (node && !node->Section && !node->Expanded() && node->NumberOfChildren() > 0) {
            for (const NvSourceListItemPtr& child : node->Children) {
                if (child->Name == name) {
                    list->ExpandItemAtRow(row);
                    return rowOf(name);
                }
            }
        }
        if (node && node->Section && !node->Expanded()) {
            for (const NvSourceListItemPtr& category : node->Children) {
                bool holds = category->Name == name;
                for (const NvSourceListItemPtr& child : category->Children) {
                    holds = holds || child->Name == name;
                }
                if (holds) {
                    list->ExpandItemAtRow(row);
                    return rowOf(name);
                }
            }
        }
    }
    return -1;
}

void MainWindowTest::clickNode(const QString& name) {
    const int row = rowOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    const QRect cell = w->NvSL1->cellRect(row, 0);
    QTest::mouseClick(w->NvSL1->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), cell.center().y()));
    QApplication::processEvents();
}

void MainWindowTest::doubleClickNode(const QString& name) {
    const int row = rowOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    const QPoint at = w->NvSL1->cellRect(row, 0).center();
    QTest::mouseClick(w->NvSL1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->NvSL1->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

QStringList MainWindowTest::sidebarRows() {
    QStringList rows;
    NvSourceList* list = w->NvSL1;
    for (int row = 0; row < list->ListCount(); ++row) {
        NvSourceListItemPtr node = list->ItemAtRowNumber(row);
        QString entry = QString::number(node->Level) + QLatin1Char(':') + node->Name;
        if (node->BadgeCount > 0) {
            entry += QStringLiteral(" (") + QString::number(node->BadgeCount) + QLatin1Char(')');
        }
        rows << entry;
    }
    return rows;
}

QStringList MainWindowTest::messages() {
    QStringList lines;
    for (int row = 0; row < w->lstMessages->ListCount(); ++row) {
        lines << w->lstMessages->List(row);
    }
    return lines;
}

QStringList MainWindowTest::boxTexts() {
    QStringList texts;
    for (const auto& box : testsupport::presenter().boxes()) {
        texts << box.text;
    }
    return texts;
}

void MainWindowTest::pressRemove() {
    // The "-" button is the second 30-pixel slot of the bar.
    QTest::mouseClick(w->abMain, Qt::LeftButton, {}, QPoint(45, 11));
    QApplication::processEvents();
}

void MainWindowTest::activate() {
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}
