#include "widgets/passwordbox.h"

#include <QPainter>
#include <cstring>

#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "platform/kolv.h"
#include "widgets/colorbutton.h"
#include "widgets/dialoglook.h"
#include "widgets/edit.h"
#include "widgets/modalscript.h"
#include "widgets/numberinput.h"
#include "widgets/toolkitstyle.h"

PasswordBox* gpPasswordBox = nullptr;

namespace {

QString UserPassword()
{
    if (!gpWPara)
        return QString();
    const char* text = gpWPara->password;
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, sizeof gpWPara->password)));
}

} // namespace

QString MasterPasswordSuffix(const QDateTime& at)
{
    const qint64 n = at.toString(QStringLiteral("yyyyMMddhh")).toLongLong();
    const qint64 suffix = (n % 999983) * 7391 % 1000000;
    return QStringLiteral("%1").arg(suffix, 6, 10, QLatin1Char('0'));
}

PasswordBox::PasswordBox(QWidget* parent)
    : QDialog(parent)
    , wrongMark(0)
{
    setWindowFlags(Qt::CustomizeWindowHint);
    setGeometry(MessageBoxGeometry());
    const bool large = IsLargeScreen();

    confirmButton = new ColorButton(LanStr(121), this, 3);
    cancelButton = new ColorButton(LanStr(124), this, 3);
    passwordEdit = new Edit(5, this, 1);
    passwordEdit->setEchoMode(QLineEdit::Password);
    if (large) {
        confirmButton->setGeometry(100, height() - 150, 220, 100);
        cancelButton->setGeometry(width() - 320, height() - 150, 220, 100);
        passwordEdit->setGeometry(245, 70, 350, 50);
    } else {
        confirmButton->setGeometry(30, 125, 140, 60);
        cancelButton->setGeometry(240, 125, 140, 60);
        passwordEdit->setGeometry(140, 40, 160, 40);
    }
    passwordEdit->setFont(UiFont(large ? 27 : 14));

    connect(confirmButton, &QPushButton::clicked, this, &PasswordBox::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(passwordEdit, &QLineEdit::textChanged, this, &PasswordBox::SlotTextChanged);
    if (gpNumPad)
        connect(gpNumPad, &NumberInput::chkpassword, this, &PasswordBox::accept);
    else
        qWarning("PasswordBox: built before the numeric keypad; its confirm key will not check");
    hide();
}

int PasswordBox::exec()
{
    return ModalScript::instance().exec(this, ModalScript::Password, LanStr(356),
        [this](const QString& typed) { passwordEdit->setText(typed); });
}

void PasswordBox::SlotTextChanged(const QString& text)
{
    if (!text.isEmpty()) {
        passwordEdit->setPlaceholderText(QString());
    } else if (wrongMark == 2) {
        passwordEdit->setPlaceholderText(LanStr(357));
        wrongMark = 0;
    } else {
        passwordEdit->setPlaceholderText(LanStr(125));
    }
}

AccessLevel PasswordBox::CheckEntry(bool alwaysSuffix) const
{
    const QString typed = passwordEdit->text();
    QString master = QString::fromLatin1(UserManager::kMasterPassword);
    if (alwaysSuffix || (gpWPara && gpWPara->isPswUsed != 0))
        master += MasterPasswordSuffix(Clock::now());
    if (typed == master)
        return AccessMaster;
    if (typed == UserPassword())
        return AccessUser;
    return AccessUnlogged;
}

void PasswordBox::Settle(AccessLevel granted)
{
    if (granted != AccessUnlogged) {
        wrongMark = 0;
        passwordEdit->setPlaceholderText(LanStr(125));
        QDialog::accept();
        return;
    }
    wrongMark = 2;
    passwordEdit->setText(QString());
    passwordEdit->setPlaceholderText(LanStr(357));
}

void PasswordBox::accept()
{
    const AccessLevel granted = CheckEntry(false);
    if (gpWin)
        gpWin->accessLevel = granted;
    Settle(granted);
}

void PasswordBox::mouseReleaseEvent(QMouseEvent*)
{
    if (gpNumPad)
        gpNumPad->HideUpdate();
}

void PasswordBox::paintEvent(QPaintEvent*)
{
    const bool large = IsLargeScreen();
    QPainter painter(this);
    PaintDialogBackground(painter, this);
    painter.setPen(Qt::yellow);
    painter.setFont(UiFont(DialogTextPixelSize()));
    const QRect label = large ? QRect(145, 75, 200, 40) : QRect(90, 40, 160, 40);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, LanStr(356));
    PaintDialogFrame(painter, this);
}

void PasswordBox::showEvent(QShowEvent* event)
{
    if (IsLargeScreen())
        setGeometry(gShowW / 2 - 375, gShowH / 2 - 185, 750, 370);
    else
        setGeometry(gShowW / 2 - 210, gShowH / 2 - 120, 420, 240);
    passwordEdit->setText(QString());
    passwordEdit->setPlaceholderText(LanStr(125));
    QDialog::showEvent(event);
}

void PasswordBox::hideEvent(QHideEvent* event)
{
    if (gpWin && gpWin->focusEdit) {
        gpWin->focusEdit->clearFocus();
        gpWin->focusEdit = nullptr;
    }
    if (gpNumPad)
        gpNumPad->HideUpdate();
    QDialog::hideEvent(event);
}

PasswordDialog::PasswordDialog(QWidget* parent)
    : PasswordBox(parent)
    , level(AccessUnlogged)
{
}

void PasswordDialog::accept()
{
    level = CheckEntry(true);
    Settle(level);
}

void PasswordDialog::showEvent(QShowEvent* event)
{
    level = AccessUnlogged;
    PasswordBox::showEvent(event);
}
