#include "roi/newuserwidget.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "inspection/indexbutton.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/drawroiwidget.h"
#include "roi/imagewidget.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/editbox.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

#include <cstring>

namespace {

constexpr int kViewAlarm = 2;
constexpr int kRunDetecting = 1;
constexpr int kRunTraining = 2;

} // namespace

NewUserWidget::NewUserWidget(ZuZeWizard* parent)
    : QWidget(parent)
    , win(parent)
    , cameraCount(qMin(numCamera, kCameraSlots))
{
    setGeometry(0, 0, gShowW, gShowH);
    selectedCamera = qBound(0, win ? win->curCamera : 0, cameraCount);
    for (int c = 0; c < kCameraSlots; ++c) {
        shown[c] = -1;
        if (c < cameraCount && gImageW > 0 && gImageH > 0) {
            rgba[c].assign(size_t(gImageW) * size_t(gImageH), 0u);
            image[c] = QImage(reinterpret_cast<uchar*>(rgba[c].data()), gImageW, gImageH, gImageW * 4,
                QImage::Format_RGB32);
        }
    }

    const bool large = IsLargeScreen();
    const QSize buttonSize = large ? QSize(160, 55) : QSize(110, 40);
    const int gap = large ? 20 : 5;
    auto makeButton = [&](int row, QWidget* owner, void (NewUserWidget::*slot)()) {
        auto* button = new ColorButton(LanStr(row), owner, 3);
        button->setFixedSize(buttonSize);
        if (slot)
            connect(button, &QPushButton::clicked, this, slot);
        return button;
    };

    buttonBar = new QWidget(this);
    tempButton = makeButton(346, buttonBar, &NewUserWidget::SlotChangeTemp);
    delayButton = makeButton(344, buttonBar, &NewUserWidget::SlotDelay);
    lastButton = makeButton(339, buttonBar, &NewUserWidget::SlotLast);
    snapButton = makeButton(132, buttonBar, nullptr);
    if (win)
        connect(snapButton, &QPushButton::clicked, win, &ZuZeWizard::SlotManualTrig1);
    nextButton = makeButton(340, buttonBar, &NewUserWidget::SlotNext);
    areaButton = makeButton(130, buttonBar, &NewUserWidget::SlotAdjustArea);
    exitButton = makeButton(348, buttonBar, &NewUserWidget::SlotReturn);
    barLayout = new QHBoxLayout(buttonBar);
    barLayout->setContentsMargins(5, 5, 5, 5);
    barLayout->setSpacing(gap);
    // The area settings and the snapshot share the bar with the step
    // buttons; only the buttons of the step take room.
    for (ColorButton* button :
        { tempButton, delayButton, lastButton, nextButton, areaButton, snapButton, exitButton })
        barLayout->addWidget(button);
    barLayout->setSizeConstraint(QLayout::SetFixedSize);
    buttonBar->move(0, gShowH - (buttonSize.height() + 10));

    void (NewUserWidget::*const cameraSlots[kCameraButtons])() = {
        &NewUserWidget::SlotChangeCamera0,
        &NewUserWidget::SlotChangeCamera1,
        &NewUserWidget::SlotChangeCamera2,
        &NewUserWidget::SlotChangeCamera3,
        &NewUserWidget::SlotChangeCameraMulti,
    };
    int x = 5;
    for (int i = 0; i < kCameraButtons; ++i) {
        const bool present = i < 4 ? i < cameraCount : cameraCount >= 2;
        if (!present)
            continue;
        cameraButton[i] = makeButton(349 + i, this, cameraSlots[i]);
        cameraButton[i]->move(x, 5);
        x += buttonSize.width() + gap;
    }

    imageWidget = new ImageWidget(this);
    UpdateState(0);
}

void NewUserWidget::UpdateState(int s)
{
    step = qBound(0, s, 2);
    imageWidget->ShowStep(step);
    for (ColorButton* button : { tempButton, delayButton, lastButton, nextButton, areaButton, snapButton })
        button->hide();
    for (ColorButton* button : cameraButton) {
        if (button)
            button->setVisible(true);
    }
    switch (step) {
    case 0:
        nextButton->show();
        lastButton->show();
        break;
    case 1:
        tempButton->show();
        delayButton->setText(LanStr(344));
        delayButton->show();
        lastButton->show();
        // The step the area settings are reached from.
        nextButton->show();
        waiting = true;
        ShowLive();
        imageWidget->LoadDelays();
        break;
    default:
        areaButton->show();
        snapButton->show();
        break;
    }
    update();
}

void NewUserWidget::SlotNext()
{
    UpdateState(step + 1);
}

void NewUserWidget::SlotLast()
{
    UpdateState(step - 1);
}

void NewUserWidget::SelectCamera(int c)
{
    selectedCamera = c;
    if (win) {
        win->curCamera = c;
        win->ChangeCammer();
    }
    update();
}

void NewUserWidget::SlotChangeCamera0()
{
    SelectCamera(0);
}

void NewUserWidget::SlotChangeCamera1()
{
    SelectCamera(1);
}

void NewUserWidget::SlotChangeCamera2()
{
    SelectCamera(2);
}

void NewUserWidget::SlotChangeCamera3()
{
    SelectCamera(3);
}

void NewUserWidget::SlotChangeCameraMulti()
{
    SelectCamera(cameraCount);
}

void NewUserWidget::ShowLive()
{
    for (int& source : shown)
        source = -1;
}

void NewUserWidget::ShowTemplates(int d, bool allCameras)
{
    for (int c = 0; c < cameraCount; ++c) {
        if (allCameras || c == selectedCamera)
            shown[c] = d;
    }
}

void NewUserWidget::SlotChangeTemp()
{
    if (waiting)
        return;
    const int k = templateKind;
    ShowTemplates(k, selectedCamera >= cameraCount);
    tempButton->setText(LanStr(346 + k));
    templateKind = 1 - k;
    update();
}

void NewUserWidget::BoxDelays(int* product, int* mould) const
{
    *product = imageWidget->productDelay->value();
    *mould = imageWidget->mouldDelay->value();
    if (*mould < *product)
        *product = *mould;
}

void NewUserWidget::SlotDelay()
{
    waiting = !waiting;
    if (waiting) {
        delayButton->setText(LanStr(344));
        ShowLive();
        imageWidget->ShowDelayBoxes(true);
        update();
        return;
    }
    ShowTemplates(templateKind, true);
    if (gpWPara) {
        if (!delaysReplaced_) {
            delaysBefore_[0] = gpWPara->trigInDelay[0];
            delaysBefore_[1] = gpWPara->trigInDelay[1];
            delaysReplaced_ = true;
        }
        BoxDelays(&gpWPara->trigInDelay[0], &gpWPara->trigInDelay[1]);
    }
    delayButton->setText(LanStr(345));
    // A latched alarm holds the machine until it is handled.
    if (win && win->viewState != kViewAlarm)
        win->StartResampling();
    update();
}

void NewUserWidget::SlotAdjustArea()
{
    hide();
    if (win)
        win->SlotAdjustArea();
}

void NewUserWidget::SlotReturn()
{
    hide();
    UpdateState(0);
    waiting = true;
    delayButton->setText(LanStr(344));
    ShowLive();
    if (win) {
        if (win->runState == kRunTraining)
            win->runState = kRunDetecting;
        if (win->indexButton)
            win->indexButton->show();
        if (win->drawROIWidget)
            win->drawROIWidget->hide();
    }
    if (AskYes(LanStr(234)))
        ConfirmDelays();
}

void NewUserWidget::ConfirmDelays()
{
    if (!gpWPara)
        return;
    int product = 0;
    int mould = 0;
    BoxDelays(&product, &mould);
    const int oldProduct = delaysReplaced_ ? delaysBefore_[0] : gpWPara->trigInDelay[0];
    const int oldMould = delaysReplaced_ ? delaysBefore_[1] : gpWPara->trigInDelay[1];
    for (WizardPara* block : { gpWPara, gpWParaBak }) {
        if (!block)
            continue;
        block->trigInDelay[0] = product;
        block->trigInDelay[1] = mould;
    }
    if (gpWPara->SaveDatatoFile()) {
        delaysReplaced_ = false;
    } else {
        ShowWarning(LanStr(1041));
    }

    QString record = LanStr(235);
    const struct {
        int nameRow;
        int from;
        int to;
    } changes[] = { { 263, oldProduct, product }, { 264, oldMould, mould } };
    for (const auto& c : changes) {
        if (c.from != c.to)
            record += LanStr(236).arg(LanStr(c.nameRow), QString::number(c.from), QString::number(c.to));
    }
    if (win)
        win->InsertRecord(record);
}

bool NewUserWidget::Convert(int c)
{
    CammerWidget* view = win ? win->View(c) : nullptr;
    if (!view || c >= cameraCount || image[c].isNull())
        return false;
    const int w = view->engine.width;
    const int h = view->engine.height;
    if (w != image[c].width() || h != image[c].height())
        return false;
    const bool colour = view->engine.colour;
    const uchar* source = nullptr;
    cv::Mat picture;
    if (shown[c] < 0) {
        source = view->frameShow;
    } else {
        picture = view->engine.templates[shown[c]].at(0);
        if (picture.cols == w && picture.rows == h && picture.isContinuous()
            && picture.type() == view->engine.frameType())
            source = picture.data;
    }
    if (!source)
        return false;
    if (colour)
        std::memcpy(rgba[c].data(), source, size_t(w) * size_t(h) * 4);
    else
        Gray2RGBA(source, reinterpret_cast<int*>(rgba[c].data()), w, h);
    return true;
}

void NewUserWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (gpPixmapBG && !gpPixmapBG->isNull())
        painter.drawPixmap(rect(), *gpPixmapBG);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (selectedCamera >= cameraCount) {
        bool converted[kCameraSlots] = {};
        for (int c = 0; c < cameraCount; ++c)
            converted[c] = Convert(c);
        if (cameraCount == 2) {
            const int half = width() / 2;
            if (converted[0])
                painter.drawImage(QRect(0, 0, half, height()), image[0]);
            if (converted[1])
                painter.drawImage(QRect(half, 0, width() - half, height()), image[1]);
        }
    } else if (Convert(selectedCamera)) {
        painter.drawImage(rect(), image[selectedCamera]);
    }
}
