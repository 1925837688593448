#include "widgets/warnbox.h"

#include <QApplication>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "widgets/colorbutton.h"
#include "widgets/dialoglook.h"
#include "widgets/modalscript.h"
#include "widgets/toolkithooks.h"
#include "widgets/toolkitstyle.h"
#include "widgets/windowstacking.h"

WarnBox* gpWarnBox = nullptr;

void ShowWarning(const QString& text)
{
    if (gpWarnBox == nullptr)
        return;
    gpWarnBox->setText(text);
    gpWarnBox->exec();
}
LostComWarnBox* gpLostComWarnBox = nullptr;
LostCameraWarnBox* gpLostCameraWarnBox = nullptr;
ReconnectCameraWarnBox* gpReconnectCameraWarnBox = nullptr;
TimingWarnBox* gpTimingWarnBox = nullptr;
WarnBox* gpCameraLossWarnBox = nullptr;
WarnBox* gpNoInputWarnBox = nullptr;

void ShowCameraLossBox(bool lostCameraBox)
{
    if (gpReconnectCameraWarnBox)
        gpReconnectCameraWarnBox->hide();
    if (lostCameraBox) {
        if (gpLostCameraWarnBox)
            gpLostCameraWarnBox->showAbove();
    } else if (gpCameraLossWarnBox) {
        gpCameraLossWarnBox->showAbove(LanStr(39));
    }
}

void ShowCameraReturnBox()
{
    if (gpCameraLossWarnBox)
        gpCameraLossWarnBox->hide();
    if (gpLostCameraWarnBox)
        gpLostCameraWarnBox->hide();
    if (gpReconnectCameraWarnBox)
        gpReconnectCameraWarnBox->showAbove();
}

WarnBox::WarnBox(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::CustomizeWindowHint);
    setGeometry(MessageBoxGeometry());
    confirmButton = new ColorButton(LanStr(121), this, 3);
    if (IsLargeScreen())
        confirmButton->setGeometry((width() - 220) / 2, height() - 150, 220, 100);
    else
        confirmButton->setGeometry(140, 105, 140, 60);
    connect(confirmButton, &QPushButton::clicked, this, &QDialog::accept);
    // Stays hidden when a parent it is moved into is shown.
    hide();
}

void WarnBox::setText(const QString& text)
{
    message = text;
}

int WarnBox::exec()
{
    return ModalScript::instance().exec(this, ModalScript::Message, message);
}

void WarnBox::showAbove()
{
    if (answeredOver_ != nullptr && answeredOver_->isVisible()) {
        if (!comingBack_) {
            comingBack_ = true;
            QTimer::singleShot(200, this, &WarnBox::comeBack);
        }
        return;
    }
    answeredOver_ = nullptr;
    ShowAboveWaitingBoxes(this);
}

void WarnBox::comeBack()
{
    if (!comingBack_)
        return;
    comingBack_ = false;
    showAbove();
}

void WarnBox::setVisible(bool visible)
{
    if (!visible) {
        comingBack_ = false;
        forgetAnsweredOver();
    }
    QDialog::setVisible(visible);
}

void WarnBox::forgetAnsweredOver()
{
    if (answeredOver_ != nullptr)
        answeredOver_->removeEventFilter(this);
    answeredOver_ = nullptr;
}

bool WarnBox::eventFilter(QObject* watched, QEvent* event)
{
    // The box it was answered over is answered too: a new showing comes at
    // once, also over the next box that waits.
    if (watched == answeredOver_ && event->type() == QEvent::Hide)
        forgetAnsweredOver();
    return QDialog::eventFilter(watched, event);
}

void WarnBox::showAbove(const QString& text)
{
    setText(text);
    showAbove();
    update();
}

void WarnBox::done(int result)
{
    QDialog::done(result);
    QWidget* waiting = QApplication::activeModalWidget();
    if (waiting != nullptr && waiting != this && waiting->isVisible()) {
        answeredOver_ = waiting;
        waiting->installEventFilter(this);
    }
}

void WarnBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDialogBackground(painter, this);
    painter.setPen(Qt::red);
    painter.setFont(UiFont(DialogTextPixelSize()));
    painter.drawText(QRect(0, 5, width(), height() / 2), Qt::AlignHCenter | Qt::AlignVCenter, message);
    PaintDialogFrame(painter, this);
}

void WarnBox::showEvent(QShowEvent* event)
{
    setGeometry(MessageBoxGeometry());
    // Every message lights the screen.
    if (gpWin && gpWin->isLCDOff) {
        ToolkitHooks::LCDOnOff(1);
        if (gpWPara && gpWPara->screen_off_time > 0 && gpWin->timerLCD)
            gpWin->timerLCD->start(gpWPara->screen_off_time * 1000);
    }
    QDialog::showEvent(event);
}

LostComWarnBox::LostComWarnBox(QWidget* parent)
    : WarnBox(parent)
{
}

void LostComWarnBox::hideEvent(QHideEvent* event)
{
    WarnBox::hideEvent(event);
    if (ToolkitHooks::IsLostCom() == 1)
        QTimer::singleShot(0, this, [this] {
            if (ToolkitHooks::IsLostCom() == 1)
                showAbove();
        });
}

LostCameraWarnBox::LostCameraWarnBox(QWidget* parent)
    : WarnBox(parent)
{
    confirmButton->setText(LanStr(209));
    setText(LanStr(587));
    disconnect(confirmButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(confirmButton, &QPushButton::clicked, this, &LostCameraWarnBox::acceptShutdown);
}

void LostCameraWarnBox::acceptShutdown()
{
    if (ToolkitHooks::IsCameraLost() != 0) {
        ToolkitHooks::InsertRecord(QStringLiteral("因丢失相机手动关闭电源"));
        ToolkitHooks::StopWTD();
        ToolkitHooks::FLushAll();
        QThread::sleep(1);
        ToolkitHooks::PowerOff();
    }
    accept();
}

ReconnectCameraWarnBox::ReconnectCameraWarnBox(QWidget* parent)
    : WarnBox(parent)
{
    setText(LanStr(588));
}

TimingWarnBox::TimingWarnBox(QWidget* parent)
    : WarnBox(parent)
{
    setText(QStringLiteral("定时报警时间到"));
}
