#include "store/ui/WidgetItemFields.h"

#include "app/mImages.h"
#include "platform/ui/RichTextEdit.h"

#include <QLabel>
#include <QLineEdit>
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

QString WidgetItemFields::fRtf() const {
    return QString::fromUtf8(m_text->toRtf());
}

QString WidgetItemFields::fPlainText() const {
    return m_text->toPlainText();
}

void WidgetItemFields::sSetRtf(const QByteArray& rtf) {
    m_text->setRtf(rtf);
}

void WidgetItemFields::sSetPlainText(const QString& text) {
    m_text->setPlainText(text);
    sApplyDefaultStyle();
}

void WidgetItemFields::sClearText() {
    m_text->setPlainText(QString());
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
