#pragma once

#include "app/ui/ItemSheetOwner.h"
#include "app/ui/KestovaWindow.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

// What the secret windows (the item sheets and the Decrypt File window) share: a window
// without a close box that closes itself when done, Return pressing its default button
// and Escape its cancel button, and the flag that it has closed (a closed sheet waits for
// its deletion and is never reused).
class cSheetWindow : public KestovaWindow {
    Q_OBJECT
public:
    bool fIsClosed() const { return m_closed; }

protected:
    cSheetWindow(const Pattern& pattern, QWidget* parent);

    // What every secret form has: the "Shared Secret" caption and the secret field on the
    // first row (top 14), and at `buttonsTop` the Cancel button (left 322) and the default
    // button (left 414), which Escape and Return press. Tab order: field, default, Cancel.
    struct SecretForm {
        QLabel* caption = nullptr;
        QPushButton* defaultButton = nullptr;
        QPushButton* cancelButton = nullptr;
    };
    SecretForm fBuildSecretForm(QLineEdit* secretField, const QString& defaultCaption, int buttonsTop);

    void keyPressEvent(QKeyEvent* event) override;
    void Event_Close() override;

private:
    QPushButton* m_default = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_closed = false;
};

// The open item sheet of class S on the owner's window, or a new one; shown and brought
// to the front either way.
template <class S> S* fOpenItemSheet(std::unique_ptr<ItemSheetOwner> owner) {
    QWidget* window = owner->fWindow();
    S* sheet = nullptr;
    for (S* candidate : window->findChildren<S*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!candidate->fIsClosed())
            sheet = candidate;
    }
    if (!sheet)
        sheet = new S(std::move(owner));
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return sheet;
}
