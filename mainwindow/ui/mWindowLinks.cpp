#include "mainwindow/ui/mWindowLinks.h"

#include "app/KestovaState.h"
#include "app/ui/wAbout.h"
#include "crypto/ui/wBatchFileEncryption.h"
#include "crypto/ui/wDecryptFile.h"
#include "crypto/ui/wDecryptItem.h"
#include "crypto/ui/wEncryptItem.h"
#include "gridview/ui/cGridItemOwner.h"
#include "gridview/ui/wGridView.h"
#include "mainwindow/ui/cMainItemOwner.h"
#include "mainwindow/ui/wMain.h"
#include "platform/Seam.h"
#include "platform/ui/ListBase.h"
#include "settings/ui/wTovrinCRM.h"
#include "store/ui/wSystemSetup.h"
#include "viewer/ui/wTabView.h"
#include "viewer/ui/wViewer.h"

// The settings windows.
#include "settings/ui/wFindReplace.h"
#include "settings/ui/wGeneralSettings.h"
#include "settings/ui/wViewWinSettings.h"

#include <QHash>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>
#include <vector>

namespace mWindowLinks {

namespace {
// The windows the program has, with how each is opened (shown and brought to the front).
template <class W> void showWindow() {
    W* window = W::instance();
    window->show();
    window->raise();
    window->activateWindow();
}

QHash<QString, std::function<void()>> builtIn() {
    QHash<QString, std::function<void()>> table;
    table.insert(kAbout, showWindow<wAbout>);
    table.insert(kSystemSetup, showWindow<wSystemSetup>);
    // The item sheets of the main window's editor.
    table.insert(kEncryptItem, [] { wEncryptItem::sOpenFor(std::make_unique<cMainItemOwner>()); });
    table.insert(kDecryptItem, [] { wDecryptItem::sOpenFor(std::make_unique<cMainItemOwner>()); });
    table.insert(kBatchFileEncryption, showWindow<wBatchFileEncryption>);
    // The Decrypt File window takes the document its opener has just put in hand.
    // It opens on the window whose document it decrypts.
    table.insert(kDecryptFile, [] {
        wDecryptFile* window = wDecryptFile::instance();
        window->sTakeFile(AppState().pfolFile);
        if (!window->isOpened())
            window->setSheetOwner(fOpenedFrom());
        showWindow<wDecryptFile>();
    });
    table.insert(kTovrinCRM, showWindow<wTovrinCRM>);
    table.insert(kGridView, showWindow<wGridView>);
    // A new tab view on every request.
    table.insert(kTabView, [] { wTabView::sOpenNew(); });
    // The item sheets of the grid view's editor.
    table.insert(kEncryptItemGV, [] { wEncryptItem::sOpenFor(std::make_unique<cGridItemOwner>()); });
    table.insert(kDecryptItemGV, [] { wDecryptItem::sOpenFor(std::make_unique<cGridItemOwner>()); });
    table.insert(kGridViewRefresh, [] { wGridView::instance()->sRefresh(); });
    // The viewer: shown (opened when closed), and closed when open.
    table.insert(kViewer, showWindow<wViewer>);
    table.insert(kViewerClose, [] {
        if (wViewer::exists())
            wViewer::instance()->close();
    });

    // The settings windows.
    table.insert(kGeneralSettings, showWindow<wGeneralSettings>);
    table.insert(kViewWinSettings, showWindow<wViewWinSettings>);
    table.insert(kFindReplace, showWindow<wFindReplace>);
    return table;
}

QHash<QString, std::function<bool()>> builtInAnswers() {
    QHash<QString, std::function<bool()>> table;
    table.insert(kGridViewSavePending,
                 [] { return !wGridView::exists() || wGridView::instance()->fSavePendingEdit(); });
    table.insert(kGridViewClose, [] { return !wGridView::exists() || wGridView::instance()->close(); });
    return table;
}

// The answers in use: the program's own, which a test may replace or add to.
QHash<QString, std::function<bool()>>& answers() {
    static platform::Seam<QHash<QString, std::function<bool()>>> table(builtInAnswers);
    return table.get();
}

// The links in use: the program's own, which a test may replace or add to.
QHash<QString, std::function<void()>>& openers() {
    static platform::Seam<QHash<QString, std::function<void()>>> table(builtIn);
    return table.get();
}
} // namespace

namespace {
QPointer<QWidget>& openedFrom() {
    static QPointer<QWidget> from;
    return from;
}
} // namespace

bool sOpen(const QString& windowName, QWidget* from) {
    const auto it = openers().constFind(windowName);
    if (it == openers().constEnd() || !*it)
        return false;
    // A copy: opening a window may register or remove links.
    const std::function<void()> opener = *it;
    const QScopedValueRollback<QPointer<QWidget>> asking(openedFrom(), from);
    opener();
    return true;
}

QWidget* fOpenedFrom() {
    return openedFrom();
}

void SETpOpener(const QString& windowName, std::function<void()> opener) {
    if (opener)
        openers().insert(windowName, std::move(opener));
    else if (builtIn().contains(windowName))
        openers().insert(windowName, builtIn().value(windowName));
    else
        openers().remove(windowName);
}

bool fIsRegistered(const QString& windowName) {
    return openers().contains(windowName);
}

std::optional<bool> fAsk(const QString& questionName) {
    const auto it = answers().constFind(questionName);
    if (it == answers().constEnd() || !*it)
        return std::nullopt;
    const std::function<bool()> answer = *it;
    return answer();
}

void SETpAnswer(const QString& questionName, std::function<bool()> answer) {
    if (answer)
        answers().insert(questionName, std::move(answer));
    else if (builtInAnswers().contains(questionName))
        answers().insert(questionName, builtInAnswers().value(questionName));
    else
        answers().remove(questionName);
}

namespace {
struct Hook {
    QPointer<QObject> owner;
    std::function<bool()> run;
};
QHash<QString, std::vector<Hook>>& hooks() {
    static platform::Seam<QHash<QString, std::vector<Hook>>> table;
    return table.get();
}
} // namespace

void SETpHook(const QString& hookName, QObject* owner, std::function<bool()> hook) {
    std::vector<Hook>& list = hooks()[hookName];
    std::erase_if(list, [owner](const Hook& h) { return h.owner.isNull() || h.owner == owner; });
    if (hook && owner)
        list.push_back(Hook{owner, std::move(hook)});
}

bool fRunHooks(const QString& hookName) {
    // A copy: a hook may register or remove hooks.
    const std::vector<Hook> list = hooks().value(hookName);
    bool all = true;
    for (const Hook& h : list) {
        if (!h.owner.isNull() && h.run && !h.run())
            all = false;
    }
    return all;
}

ItemRow fMainShownItem() {
    return wMain::exists() ? wMain::instance()->itemEditor().row() : ItemRow();
}

void sMainItemRowChanged(int32_t itemPk) {
    if (wMain::exists())
        wMain::instance()->sReloadItemRow(itemPk);
}

int32_t fMainCategoryPk() {
    return wMain::exists() ? wMain::instance()->pCategoryPk : 0;
}

int fMainDocumentCount() {
    return wMain::exists() ? wMain::instance()->lstDocuments->ListCount() : 0;
}

QString fMainDocumentDiskName(int row) {
    if (!wMain::exists())
        return {};
    const platform::ListBase* documents = wMain::instance()->lstDocuments;
    if (row < 0 || row >= documents->ListCount())
        return {};
    return documents->CellTag(row, 0).toString();
}

} // namespace mWindowLinks
