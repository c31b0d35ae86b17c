#include "crypto/ui/cSharedSecretEntry.h"

#include "app/mCodeBaseExt.h"
#include "crypto/mEncryptionINT.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace {
// The fields' limit, in characters (code points).
constexpr int kSecretLimit = 56;

using mEncryptionINT::fCodePointCount;

// The first `count` code points of `text`.
QString leadingCodePoints(const QString& text, qsizetype count) {
    qsizetype units = 0;
    for (qsizetype n = 0; n < count && units < text.size(); ++n)
        units += text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate()
                     ? 2
                     : 1;
    return text.left(units);
}

// A line edit's maximum length counts UTF-16 units, so a character outside the Basic
// Multilingual Plane (an emoji) would count twice. This keeps a field at kSecretLimit
// characters the way the maximum length does: of what an edit inserts, only as much as
// still fits is kept, and the rest of the text stays as it was.
class SecretLimit : public QValidator {
public:
    explicit SecretLimit(QObject* parent) : QValidator(parent) {}

    State validate(QString& input, int& pos) const override {
        if (fCodePointCount(input) > kSecretLimit) {
            // The edit's inserted part lies between what the text before it and the new text
            // share at their start and at their end.
            const QString& before = m_accepted;
            qsizetype head = 0;
            while (head < before.size() && head < input.size() && before[head] == input[head])
                ++head;
            // Never split a surrogate pair.
            if (head > 0 && input[head - 1].isHighSurrogate())
                --head;
            qsizetype tail = 0;
            while (tail < before.size() - head && tail < input.size() - head &&
                   before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
                ++tail;
            if (tail > 0 && input[input.size() - tail].isLowSurrogate())
                --tail;
            const QString inserted = input.mid(head, input.size() - head - tail);
            const qsizetype kept = fCodePointCount(input) - fCodePointCount(inserted);
            const QString fits = leadingCodePoints(inserted, std::max<qsizetype>(0, kSecretLimit - kept));
            input = input.left(head) + fits + input.right(tail);
            // Whatever the edit was, never more than the limit.
            input = leadingCodePoints(input, kSecretLimit);
            pos = static_cast<int>(std::min(head + fits.size(), input.size()));
        }
        m_accepted = input;
        return Acceptable;
    }

private:
    mutable QString m_accepted;
};

QFont smallSystemFont() {
    return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
}
} // namespace

cSharedSecretEntry::cSharedSecretEntry(QWidget* form) : QObject(form) {
    edtSecret = fNewSecretField(form);
    edtSecretConfirm = fNewSecretField(form);
    sttInfo = new QLabel(form);
    sttInfo->setTextFormat(Qt::PlainText);
    sttInfo->setFont(smallSystemFont());
    sttInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sttInfo->setWordWrap(false);
    sttInfo->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette pal = sttInfo->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    sttInfo->setPalette(pal);
    connect(edtSecret, &QLineEdit::textChanged, this, &cSharedSecretEntry::edtSecret_TextChange);
    connect(edtSecretConfirm, &QLineEdit::textChanged, this,
            &cSharedSecretEntry::edtSecretConfirm_TextChange);
}

QLineEdit* cSharedSecretEntry::fNewSecretField(QWidget* form) {
    auto* field = new QLineEdit(form);
    field->setEchoMode(QLineEdit::Password);
    // Room for kSecretLimit characters of two UTF-16 units each; the limit itself is
    // counted in characters.
    field->setMaxLength(2 * kSecretLimit);
    field->setValidator(new SecretLimit(field));
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setFocusPolicy(Qt::StrongFocus);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    field->setPalette(pal);
    return field;
}

QLabel* cSharedSecretEntry::fNewCaption(QWidget* form, const QString& text, int width) {
    auto* caption = new QLabel(form);
    caption->setTextFormat(Qt::PlainText);
    caption->setText(text);
    QFont font = smallSystemFont();
    // Some desktops' small font is wider than the caption's place: never cut the caption.
    constexpr qreal kSmallestPointSize = 6.0;
    while (width > 0 && font.pointSizeF() > kSmallestPointSize &&
           QFontMetrics(font).horizontalAdvance(text) > width) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    caption->setFont(font);
    caption->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    caption->setPalette(pal);
    return caption;
}

QString cSharedSecretEntry::fSecurityRating(qsizetype length) {
    struct Band {
        qsizetype from;
        const char* text;
    };
    static const Band bands[] = {
        {48, "     Security Rating:  Excellent     Encryption:  384 Bit"},
        {32, "     Security Rating:  Excellent     Encryption:  256 Bit"},
        {24, "     Security Rating:  Very Strong     Encryption:  192 Bit"},
        {16, "     Security Rating:  Strong     Encryption:  128 Bit"},
        {8, "     Security Rating:  Weak     Encryption:  64 Bit"},
        {4, "     Security Rating:  Weakest"},
    };
    QString text = QStringLiteral("Key Length:  ") + QString::number(length);
    for (const Band& band : bands) {
        if (length >= band.from) {
            text += QLatin1String(band.text);
            break;
        }
    }
    return text;
}

void cSharedSecretEntry::edtSecret_TextChange() {
    sttInfo->setText(fSecurityRating(fCodePointCount(edtSecret->text())));
    sUpdateMatch();
}

void cSharedSecretEntry::edtSecretConfirm_TextChange() {
    sUpdateMatch();
}

void cSharedSecretEntry::sUpdateMatch() {
    pKeysMatch = edtSecret->text().compare(edtSecretConfirm->text(), Qt::CaseInsensitive) == 0;
}

bool cSharedSecretEntry::fConfirmKeysMatch() const {
    if (fCodePointCount(edtSecret->text()) <= 3) {
        mCodeBaseExt::sDisplayInformationMessage(
            QStringLiteral("Please Input a Shared Secret of 4-56 Characters before Proceeding ..."));
        return false;
    }
    if (pKeysMatch)
        return true;
    mCodeBaseExt::sDisplayInformationMessage(QStringLiteral("Shared Secret and Confirmation Must Match ..."));
    return false;
}

QString cSharedSecretEntry::fSecret() const {
    return edtSecret->text();
}
