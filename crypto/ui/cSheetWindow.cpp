/*
 * Builds the parts that every secret window shares. These are the dialog frame, the first-row
 * caption and secret field, and the Cancel and default buttons. Key handling lets Return and
 * Escape press those buttons. fBuildSecretForm records the two buttons that keyPressEvent clicks;
 * until it has run, both are null and every key passes to the base window. Event_Close only sets
 * the flag that fIsClosed reports, so a closed sheet is never picked up again by fOpenItemSheet.
 */
#include "crypto/ui/cSheetWindow.h"

#include "crypto/ui/cSharedSecretEntry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

cSheetWindow::cSheetWindow(const Pattern& pattern, QWidget* parent) : KestovaWindow(pattern, parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A dialog with a title and no close, minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

cSheetWindow::SecretForm cSheetWindow::fBuildSecretForm(QLineEdit* secretField, const QString& defaultCaption,
                                                        int buttonsTop) {
    using platform::Lock;
    const platform::Locks leftTop = Lock::Left | Lock::Top;
    const auto button = [this](const QString& caption) {
        auto* b = new QPushButton(caption, form());
        b->setToolTip(caption);
        b->setAutoDefault(false);
        return b;
    };
    SecretForm f;
    f.caption = cSharedSecretEntry::fNewCaption(form(), QStringLiteral("Shared Secret"), 80);
    place(f.caption, QRect(20, 14, 80, 20), leftTop);
    place(secretField, QRect(112, 14, 382, 21), leftTop);
    f.cancelButton = button(QStringLiteral("Cancel"));
    place(f.cancelButton, QRect(322, buttonsTop, 80, 20), leftTop);
    f.defaultButton = button(defaultCaption);
    place(f.defaultButton, QRect(414, buttonsTop, 80, 20), leftTop);
    f.defaultButton->setDefault(true);
    m_default = f.defaultButton;
    m_cancel = f.cancelButton;
    setTabOrder(secretField, f.defaultButton);
    setTabOrder(f.defaultButton, f.cancelButton);
    secretField->setFocus();
    return f;
}

void cSheetWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Return or Enter clicks the default button only when no modifier other than the keypad one is
    // held. Keypad Enter carries KeypadModifier and still counts, while Shift+Return or
    // Ctrl+Return goes on to the base window.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_default &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        m_default->click();
        return;
    }
    if (key == Qt::Key_Escape && m_cancel) {
        m_cancel->click();
        return;
    }
    KestovaWindow::keyPressEvent(event);
}

void cSheetWindow::Event_Close() {
    m_closed = true;
}
