#include "roi/imagewidget.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "platform/kolv.h"
#include "widgets/editbox.h"
#include "widgets/label.h"
#include "widgets/toolkitstyle.h"

#include <QVBoxLayout>

namespace {

// The pictures of step 0 and step 1 in the column's picture list.
constexpr int kFirstOfStep[2] = { 0, 3 };
constexpr int kCountOfStep[2] = { 3, 2 };
constexpr double kShrink = 0.6;

} // namespace

ImageWidget::ImageWidget(QWidget* parent)
    : QWidget(parent)
{
    for (int k = 0; k < 3; ++k)
        pictures[k] = QPixmap(QStringLiteral("./newuser/h%1.png").arg(k));
    out = QPixmap(QStringLiteral("./newuser/out.png"));
    enlargedSize = out.isNull() ? thumbSize : out.size();

    const int shown[kPictures] = { 0, 1, 2, 0, 1 };
    void (ImageWidget::*const handlers[kPictures])() = {
        &ImageWidget::SlotClickedLabel_01,
        &ImageWidget::SlotClickedLabel_02,
        &ImageWidget::SlotClickedLabel_03,
        &ImageWidget::SlotClickedLabel_11,
        &ImageWidget::SlotClickedLabel_12,
    };
    for (int i = 0; i < kPictures; ++i) {
        picture[i] = new Label(this, pictures[shown[i]]);
        picture[i]->setFixedSize(thumbSize);
        connect(picture[i], &Label::clicked, this, handlers[i]);
    }
    picture[0]->setStyleSheet(QStringLiteral("border:2px solid red;"));

    const bool large = IsLargeScreen();
    productDelay = new EditBox(0, 1000, this, LanStr(161), QStringLiteral("S"), 2, 10);
    mouldDelay = new EditBox(0, 1000, this, LanStr(162), QStringLiteral("S"), 2, 10);
    for (EditBox* box : { productDelay, mouldDelay }) {
        box->setSampleShow();
        box->setFixedSize(large ? QSize(400, 45) : QSize(110, 40));
    }
    LoadDelays();

    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(large ? 10 : 5);
    layout->addWidget(productDelay, 0, Qt::AlignRight);
    layout->addWidget(mouldDelay, 0, Qt::AlignRight);
    for (Label* label : picture)
        layout->addWidget(label, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ShowStep(0);
}

void ImageWidget::LoadDelays()
{
    if (!gpWPara)
        return;
    productDelay->setValue(gpWPara->trigInDelay[0]);
    mouldDelay->setValue(gpWPara->trigInDelay[1]);
}

void ImageWidget::ShowStep(int s)
{
    step = s;
    ShowDelayBoxes(s == 1);
    for (int i = 0; i < kPictures; ++i) {
        const bool ofStep = s < 2 && i >= kFirstOfStep[s] && i < kFirstOfStep[s] + kCountOfStep[s];
        picture[i]->setVisible(ofStep);
    }
    Arrange(s);
}

void ImageWidget::ShowDelayBoxes(bool show)
{
    productDelay->setVisible(show);
    mouldDelay->setVisible(show);
    Arrange(step);
}

void ImageWidget::ClickPicture(int s, int index)
{
    if (s != step)
        return;
    enlarged[s] = enlarged[s] == index ? -1 : index;
    Arrange(s);
}

void ImageWidget::Arrange(int s)
{
    int width = thumbSize.width();
    if (s < 2) {
        const QSize small(int(thumbSize.width() * kShrink), int(thumbSize.height() * kShrink));
        for (int k = 0; k < kCountOfStep[s]; ++k) {
            Label* label = picture[kFirstOfStep[s] + k];
            if (enlarged[s] < 0)
                label->setFixedSize(thumbSize);
            else
                label->setFixedSize(k == enlarged[s] ? enlargedSize : small);
        }
        if (enlarged[s] >= 0)
            width = enlargedSize.width();
    }
    layout->activate();
    move(gShowW - width, 0);
}

void ImageWidget::SlotClickedLabel_01()
{
    ClickPicture(0, 0);
}

void ImageWidget::SlotClickedLabel_02()
{
    ClickPicture(0, 1);
}

void ImageWidget::SlotClickedLabel_03()
{
    ClickPicture(0, 2);
}

void ImageWidget::SlotClickedLabel_11()
{
    ClickPicture(1, 0);
}

void ImageWidget::SlotClickedLabel_12()
{
    ClickPicture(1, 1);
}
