#include "store/ui/WidgetItemFields.h"

#include "app/mImages.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/RichTextEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <limits>

WidgetItemFields::WidgetItemFields(QLineEdit* title, platform::RichTextEdit* text, mItemBody::TextStyle style,
                                   QLabel* lockPicture)
    : m_title(title), m_text(text), m_style(std::move(style)), m_lockPicture(lockPicture) {
    m_title->setMaxLength(std::numeric_limits<int>::max());
}

QString WidgetItemFields::fTitle() const {
    return m_title->text();
}

void WidgetItemFields::sSetTitle(const QString& title) {
    m_title->setText(title);
}

QByteArray WidgetItemFields::fRtf() const {
    return m_text->toRtfWaiting();
}

QString WidgetItemFields::fPlainText() const {
    return m_text->plainText();
}

void WidgetItemFields::sSetRtf(const QByteArray& rtf) {
    m_shown.sGiven([rtf](QTextDocument* doc) { platform::readRtf(rtf, doc); });
    m_text->setRtf(rtf);
}

void WidgetItemFields::sSetPlainText(const QString& text) {
    // Styled where the text is made: on the worker for a long one, whose layout then comes once.
    std::function<void(QTextDocument*)> style = [textStyle = m_style](QTextDocument* doc) {
        mItemBody::sApplyDefaultStyle(doc, textStyle);
    };
    m_shown.sGiven([text, style](QTextDocument* doc) {
        doc->setPlainText(text);
        style(doc);
    });
    m_text->showPlainText(text, style);
}

void WidgetItemFields::sClearText() {
    m_text->clearText();
    m_shown.sForget();
}

void WidgetItemFields::sMarkTextShown() {
    // A long text read on the worker was written there too: its RTF is the shown one's.
    const std::optional<platform::RichTextEdit::WrittenRtf> written = m_text->writtenRtf();
    m_shown.sMark(m_text->document(), written ? written->rtf : QByteArray(),
                  written ? written->defaults : platform::RtfDefaults());
    m_shownSerial = m_text->textSerial();
}

bool WidgetItemFields::fTextChanged() const {
    // The bounded form cannot be typed into: its text changed only when the area was given
    // another (a text encrypted or decrypted in place).
    if (m_text->isBounded())
        return m_text->textSerial() != m_shownSerial;
    return m_shown.fChanged(*m_text->document(), m_text->rtfDefaults(),
                            [this] { return m_text->toRtfWaiting(); });
}

bool WidgetItemFields::fTextBounded() const {
    return m_text->isBounded();
}

void WidgetItemFields::sSetTextLocked(bool locked) {
    m_text->setReadOnly(locked);
    if (m_lockPicture)
        m_lockPicture->setPixmap(locked ? mImages::lock() : mImages::unlock());
}

void WidgetItemFields::sSetEnabled(bool enabled) {
    m_title->setEnabled(enabled);
    m_text->setEnabled(enabled);
}

void WidgetItemFields::sApplyDefaultStyle() {
    mItemBody::sApplyDefaultStyle(m_text->document(), m_style);
}
