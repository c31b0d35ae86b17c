#pragma once

#include "store/ItemEditor.h"

class QLabel;
class QLineEdit;
namespace platform {
class RichTextEdit;
}

// An item editor's fields as widgets: its title field and styled text area, with the
// editor's default text style for plain text, and the window's lock picture when it has one.
// A long text is read on a worker while the text area waits for it (RichTextEdit::setRtf,
// showPlainText), so the originals taken right after it are those of the new text; the RTF of
// a long text changed since is written on a worker too (RichTextEdit::toRtfWaiting).
// The title field takes any stored title whole: showing and saving an item never shortens it.
class WidgetItemFields : public ItemFields {
public:
    WidgetItemFields(QLineEdit* title, platform::RichTextEdit* text, mItemBody::TextStyle style,
                     QLabel* lockPicture = nullptr);

    QString fTitle() const override;
    void sSetTitle(const QString& title) override;
    QByteArray fRtf() const override;
    QString fPlainText() const override;
    void sSetRtf(const QByteArray& rtf) override;
    void sSetPlainText(const QString& text) override;
    void sClearText() override;
    void sMarkTextShown() override;
    bool fTextChanged() const override;
    bool fTextBounded() const override;
    // The text area read-only when locked (still enabled, so it can be selected and copied),
    // and the lock picture closed.
    void sSetTextLocked(bool locked) override;
    void sSetEnabled(bool enabled) override;
    // The default text style over the whole text.
    void sApplyDefaultStyle();

private:
    QLineEdit* m_title;
    platform::RichTextEdit* m_text;
    mItemBody::TextStyle m_style;
    QLabel* m_lockPicture;
    // The text given to the area when the text was marked shown: a text in the bounded form is
    // the shown one while the area holds the same text (RichTextEdit::textSerial).
    quint64 m_shownSerial = 0;
};
