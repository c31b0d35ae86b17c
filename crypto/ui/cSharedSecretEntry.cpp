#include "crypto/ui/cSharedSecretEntry.h"

#include "app/mCodeBaseExt.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kSecretLimit = 56;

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
    field->setMaxLength(kSecretLimit);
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
    sttInfo->setText(fSecurityRating(edtSecret->text().size()));
    sUpdateMatch();
}

void cSharedSecretEntry::edtSecretConfirm_TextChange() {
    sUpdateMatch();
}

void cSharedSecretEntry::sUpdateMatch() {
    pKeysMatch = edtSecret->text().compare(edtSecretConfirm->text(), Qt::CaseInsensitive) == 0;
}

bool cSharedSecretEntry::fConfirmKeysMatch() const {
    if (edtSecret->text().size() <= 3) {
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
