#include "accounts/accountdialog.h"

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "widgets/edit.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/toolkitstyle.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

const char* const AccountDialog::kPromptStyle = "font-size:28px;color:#03A9F4;font:italic;";
const char* const AccountDialog::kRefusalStyle = "font-size:28px;color:#F44336;font:italic;";
const char* const AccountDialog::kTitleStyle = "color:white;background-color:rgb(80,80,80);font-size:32px";
const char* const AccountDialog::kListTitleStyle = "color:white;background-color:rgb(80,80,80);font-size:28px";

int AccountTitlePixelSize()
{
    // 32-pixel captions, smaller where a language's Confirm or Cancel would
    // not fit its button; both buttons keep one size.
    int size = 32;
    for (int row : { 121, 124 }) {
        while (size > 16 && QFontMetrics(UiFont(size)).horizontalAdvance(LanStr(row)) > 100 - 6)
            --size;
    }
    return size;
}

QPushButton* AccountTitleButton(int row, const char* colour, QWidget* parent)
{
    auto* button = new QPushButton(LanStr(row), parent);
    button->setFixedSize(100, 50);
    button->setFocusPolicy(Qt::NoFocus);
    const int size = AccountTitlePixelSize();
    // The caption is measured in the toolkit's font: the button draws in it.
    button->setFont(UiFont(size));
    button->setStyleSheet(
        QStringLiteral("outline:0px;border:none;font-size:%1px;color:white;background-color:%2;")
            .arg(size)
            .arg(QLatin1String(colour)));
    return button;
}

void HideAccountKeypads(bool forgetFocusedEdit)
{
    if (forgetFocusedEdit && gpWin && gpWin->focusEdit) {
        gpWin->focusEdit->clearFocus();
        gpWin->focusEdit = nullptr;
    }
    if (gpNumPad)
        gpNumPad->HideUpdate();
    if (gpNumCharPad && gpNumCharPad->isVisible())
        gpNumCharPad->hide();
}

AccountDialog::AccountDialog(
    const QString& title, int width, int height, const QString& titleStyle, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
{
    setFixedSize(width, height);
    setObjectName(QStringLiteral("accountDialog"));
    acceptTimer = new QTimer(this);
    acceptTimer->setSingleShot(true);
    connect(acceptTimer, &QTimer::timeout, this, &QDialog::accept);
    setStyleSheet(QStringLiteral("QDialog#accountDialog{background-color:gray;}"
                                 "QLineEdit{color:white;font-size:25px;background-color:#505050;"
                                 "border:none;min-height:40px;}"));

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedSize(width, 60);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(titleStyle);
    titleLabel = new QLabel(title, bar);
    titleLabel->setFixedHeight(60);
    titleLabel->setStyleSheet(titleStyle);
    cancelButton = AccountTitleButton(124, "#E91E63", bar);
    confirmButton = AccountTitleButton(121, "#8BC34A", bar);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(10, 0, 5, 0);
    barRow->setSpacing(5);
    barRow->addWidget(titleLabel);
    barRow->addStretch();
    barRow->addWidget(cancelButton);
    barRow->addWidget(confirmButton);
    connect(cancelButton, &QPushButton::pressed, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    content = new QVBoxLayout;
    content->setContentsMargins(20, 10, 20, 20);
    content->setSpacing(10);
    column->addLayout(content, 1);
}

QLabel* AccountDialog::AddMessageLabel()
{
    messageLabel = new QLabel(this);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->setStyleSheet(QLatin1String(kPromptStyle));
    content->addWidget(messageLabel, 1);
    return messageLabel;
}

Edit* AccountDialog::AddEdit(int height, bool password, bool alphanumeric)
{
    // 5: the numeric keypad; 6: the letter keyboard.
    auto* edit = new Edit(alphanumeric ? 6 : 5, this, 0);
    edit->setFixedHeight(height);
    // Focus comes from a tap only: a field focused when the dialog opens
    // would lose its hint to the keypad's.
    edit->setFocusPolicy(Qt::ClickFocus);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void AccountDialog::ShowPrompt(const QString& text)
{
    refused = false;
    messageLabel->setStyleSheet(QLatin1String(kPromptStyle));
    messageLabel->setText(text);
}

void AccountDialog::ShowRefusal(const QString& text)
{
    refused = true;
    messageLabel->setStyleSheet(QLatin1String(kRefusalStyle));
    messageLabel->setText(text);
}

void AccountDialog::AcceptSoon(const QString& text)
{
    if (messageLabel != nullptr)
        ShowPrompt(text);
    acceptTimer->start(500);
}

void AccountDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (hidesKeypads)
        HideAccountKeypads(false);
    QDialog::mouseReleaseEvent(event);
}

void AccountDialog::hideEvent(QHideEvent* event)
{
    acceptTimer->stop();
    if (hidesKeypads)
        HideAccountKeypads(true);
    QDialog::hideEvent(event);
}

void AccountDialog::showEvent(QShowEvent* event)
{
    // Centred on the screen the monitor draws on.
    const int w = gShowW > 0 ? gShowW : QGuiApplication::primaryScreen()->geometry().width();
    const int h = gShowH > 0 ? gShowH : QGuiApplication::primaryScreen()->geometry().height();
    move(qMax(0, (w - width()) / 2), qMax(0, (h - height()) / 2));
    QDialog::showEvent(event);
}
