#include "accounts/messagedialog.h"

#include "accounts/accountdialog.h"
#include "accounts/changeuserdialog.h"
#include "platform/kolv.h"
#include "widgets/modalscript.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MessageDialog::MessageDialog(QString title, QString message, int flags, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
    , hasLogin((flags & kLogin) != 0)
{
    setFixedSize(500, 400);
    setObjectName(QStringLiteral("messageDialog"));
    setStyleSheet(QStringLiteral("QDialog#messageDialog{background-color:gray;}"));

    auto* bar = new QWidget(this);
    bar->setFixedSize(500, 60);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QLatin1String(AccountDialog::kTitleStyle));
    titleLabel = new QLabel(title, bar);
    titleLabel->setFixedHeight(60);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(10, 0, 5, 0);
    barRow->setSpacing(5);
    barRow->addWidget(titleLabel);
    barRow->addStretch();
    if (flags & kConfirm) {
        QPushButton* confirm = AccountTitleButton(121, "#8BC34A", bar);
        connect(confirm, &QPushButton::pressed, this, &QDialog::close);
        buttons << confirm;
    }
    if (flags & kCancel) {
        QPushButton* cancel = AccountTitleButton(124, "#E91E63", bar);
        connect(cancel, &QPushButton::pressed, this, &QDialog::reject);
        buttons << cancel;
    }
    if (flags & kLogin) {
        QPushButton* cancel = AccountTitleButton(124, "#E91E63", bar);
        connect(cancel, &QPushButton::pressed, this, &QDialog::reject);
        QPushButton* login = AccountTitleButton(121, "#8BC34A", bar);
        connect(login, &QPushButton::pressed, this, &MessageDialog::loginaccept);
        buttons << cancel << login;
    }
    for (QPushButton* button : buttons)
        barRow->addWidget(button);

    messageLabel = new QLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setWordWrap(true);
    messageLabel->setMargin(10);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setStyleSheet(QStringLiteral("color:white;font-size:28px;"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(messageLabel, 1);
}

int MessageDialog::exec()
{
    return ModalScript::instance().exec(
        this, hasLogin ? ModalScript::Question : ModalScript::Message, messageLabel->text());
}

void MessageDialog::accept()
{
    if (hasLogin)
        loginaccept();
    else
        QDialog::accept();
}

void MessageDialog::loginaccept()
{
    QDialog::accept();
    if (changeuserdlg == nullptr)
        changeuserdlg = new ChangeUserDialog(nullptr);
    changeuserdlg->Initialize();
    changeuserdlg->exec();
}

void MessageDialog::showEvent(QShowEvent* event)
{
    move(qMax(0, (gShowW - width()) / 2), qMax(0, (gShowH - height()) / 2));
    QDialog::showEvent(event);
}
