// The settings screen's drawing (title bar, page headings, labels, unit
// notes and separators), the simple display of the camera page, the touch
// calibration and the screens the settings open and return from.

#include "settings/wizardparawidget.h"

#include <QPainter>
#include <QTimer>

#include "app/backgroundcommand.h"
#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "platform/commandrunner.h"
#include "roi/editcavitywidget.h"
#include "settings/settingslayout.h"
#include "widgets/checkbox.h"
#include "widgets/choosecalinumwidget.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editbox.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"

namespace {

const QColor kCyan(0, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 255, 0);

// Headings of pages 0 to 5.
const int kHeadingRows[6] = { 215, 260, 328, 259, 229, 206 };
// Labels of the initial states of outputs 1 to 4; outputs 5 to 9 share one.
const int kInitialStateRows[4] = { 273, 274, 275, 281 };
constexpr int kOutputStateRow = 496;

constexpr const char* kVersion = "15.0.2.6";

using Item = WizardParaWidget::PaintItem;

Item Text(const QRect& rect, const QString& text, const QColor& color, int px)
{
    return Item { Item::Text, rect, text, color, px };
}

// A separator: the line picture, 5 pixels high.
Item Line(int x, int y, int w)
{
    return Item { Item::Line, QRect(x, y, w, 5), QString(), kCyan, 0 };
}

// The width text takes at a pixel size.
int TextWidth(const QString& text, int px)
{
    return QFontMetrics(UiFont(px)).horizontalAdvance(text);
}

// The pixel size of a label: px, or less where the text would not fit into
// width otherwise (down to two thirds of px).
int FittingPx(const QString& text, int px, int width)
{
    int size = px;
    while (size > px * 2 / 3 && TextWidth(text, size) > width)
        --size;
    return size;
}

} // namespace

void WizardParaWidget::ConnectDisplayButtons()
{
    connect(showModeButton, &QPushButton::clicked, this, &WizardParaWidget::SlotChangeShowMode);
    inactive_.removeAll(showModeButton);
    showModeButton->setEnabled(true);

    calibrationDialog = new ChooseCaliNumWidget(nullptr);
    calibrationDialog->hide();
    connect(calibrateButton, &QPushButton::clicked, this, &WizardParaWidget::SlotCalibration);
    inactive_.removeAll(calibrateButton);
    calibrateButton->setEnabled(true);

    connect(cavityButton, &QPushButton::clicked, this, &WizardParaWidget::SlotShowEditcavityWidget);
    if (win_ != nullptr && win_->editCavitywidget != nullptr) {
        inactive_.removeAll(cavityButton);
        cavityButton->setEnabled(true);
    }

    // Only cameras that tell their serial numbers can be bound to slots.
    if (!CameraFamilyTellsSerials() && !inactive_.contains(renumberButton))
        Inactive(renumberButton);
}

QList<QWidget*> WizardParaWidget::SimpleDisplayHidden() const
{
    return { renumberButton, speedBox, autoShadingBox, noLensBox, colorCameraBox, grayChannelBox,
        externalTriggerBox, displayAllBox, defectBox, spotBox, ignoreAreaBox, manualLocateBox, blackAreaBox,
        whiteAreaBox, whiteNumberBox, similarityBox, directionBox, distanceBox, vMirrorBox, hMirrorBox };
}

void WizardParaWidget::ApplyDisplayMode()
{
    const QString caption = LanStr(simpleDisplay ? 299 : 300);
    if (showModeButton->text().remove(QLatin1Char('\n')) != QString(caption).remove(QLatin1Char('\n'))) {
        showModeButton->setText(caption);
        FitButton(showModeButton, showModeButton->geometry());
    }
    if (!simpleDisplay)
        return;
    for (ColorButton* tab : tabButtons)
        tab->hide();
    confirmButton->hide();
    for (QWidget* control : SimpleDisplayHidden())
        control->hide();
}

void WizardParaWidget::SlotChangeShowMode()
{
    simpleDisplay = !simpleDisplay;
    if (simpleDisplay) {
        ApplyDisplayMode();
        // The main window shows the camera being adjusted behind the
        // reduced page.
        if (win_ != nullptr) {
            win_->curCamera = currentCamera;
            win_->ChangeCammer();
        }
    } else {
        // The page's own rules bring back what the simple display hid.
        DoChangePage();
    }
    update();
    if (win_ != nullptr)
        win_->update();
}

void WizardParaWidget::SlotCalibration()
{
    if (calibrationDialog == nullptr || calibrating_)
        return;
    calibrationDialog->setText(LanStr(459));
    calibrationDialog->pointCombo->setCurrentIndex(0);
    if (calibrationDialog->exec() != 1)
        return;
    const int choice = calibrationDialog->pointCombo->currentIndex();
    const int points = choice == 1 ? 9 : choice == 2 ? 25 : 4;
    calibrating_ = true;
    // The operator touches the points while the calibration program runs;
    // the detection cycle goes on meanwhile. The machine reboots afterwards
    // whatever the program's result, so that the new calibration is used.
    RunCommandInBackground(
        this, QStringLiteral("./tsc"), { QString::number(points) }, -1, [this](const CommandResult&) {
            QTimer::singleShot(500, this, [this] {
                if (win_ != nullptr)
                    win_->FLushAll();
                calibrating_ = false;
                RestartMachine(QStringLiteral("reboot"));
            });
        });
}

void WizardParaWidget::SlotShowEditcavityWidget()
{
    EditCavitywidget* editor = win_ != nullptr ? win_->editCavitywidget : nullptr;
    if (editor == nullptr)
        return;
    hide();
    editor->returnScreen = this;
    editor->init();
    editor->show();
    editor->raise();
}

QList<WizardParaWidget::PaintItem> WizardParaWidget::PageItems(int page) const
{
    const SettingsMetrics m = SettingsMetrics::Current();
    const int labelPx = m.large ? 30 : 18;
    const int notePx = m.large ? 25 : 12;
    const int titleHeight = m.large ? 50 : 30;
    // Everything is placed at the 1920x1080 size of the layout, where the
    // controls were placed too; the painter scales it with the screen.
    const int screenW = DesignRect(this).width();
    const int halfLine = screenW / 2 - 30;
    const int rightX = screenW / 2 + 30;
    const int rightLine = screenW - rightX - 10;
    QList<Item> items;

    // A section label between top and bottom, with its separator at the
    // bottom; a unit note may follow the label.
    auto section
        = [&](int x, int top, int bottom, const QString& text, int lineW, const QString& note = QString()) {
              const QRect label(x, top, lineW, bottom - top - 5);
              items << Text(label, text, kCyan, FittingPx(text, labelPx, lineW));
              if (!note.isEmpty()) {
                  const int noteX = x + TextWidth(text, labelPx) + m.gap;
                  items << Text(QRect(noteX, top, x + lineW - noteX, label.height()), note, kGreen,
                      FittingPx(note, notePx, x + lineW - noteX));
              }
              items << Line(x, bottom - 5, lineW);
          };
    // A field label left of a control, from x to where the control begins.
    auto fieldLabel = [&](int x, const QWidget* control, const QString& text, int px) {
        const QRect place = DesignRect(control);
        const int w = place.x() - m.gap / 2 - x;
        items << Text(QRect(x, place.y(), w, place.height()), text, kYellow, FittingPx(text, px, w));
    };

    switch (page) {
    case PageSystem: {
        section(30, titleHeight, DesignRect(delayBox[0]).y(), LanStr(219), halfLine, LanStr(220));
        // Below the delay boxes: as many as the multi-detection mode has
        // detections, else two.
        const int delays
            = multiDetection_ && gpWParaBak != nullptr ? qBound(2, gpWParaBak->multi_det_count, 8) : 2;
        section(30, DesignRect(delayBox[delays - 1]).bottom() + 1, DesignRect(reDetectBox).y(), LanStr(222),
            halfLine);
        if (!displayAllBox->value())
            section(30, DesignRect(reDetectBox).bottom() + 1, DesignRect(filterSizeBox).y(), LanStr(333),
                halfLine);
        section(rightX, titleHeight, DesignRect(resetCountButton).y(), LanStr(228), rightLine);
        break;
    }
    case PageCamera:
        section(30, titleHeight, DesignRect(exposureBox).y(), LanStr(221).arg(currentCamera + 1), halfLine,
            LanStr(214));
        break;
    case PageNetwork: {
        const QString card = cardCombo->currentText();
        const QString mac = gpNet != nullptr ? gpNet->curNetCard.macs.value(card) : QString();
        const QString macLine = QStringLiteral("MAC:         %1").arg(mac);
        // Right of the combo, after the dot that marks a card named on the
        // machine's case (PaintNetworkPage).
        const QRect combo = DesignRect(cardCombo);
        const int macX = combo.right() + 1 + 3 * m.gap + 20;
        const int macW = DesignRect(useCardBox).x() - m.gap - macX;
        items << Text(
            QRect(macX, combo.y(), macW, combo.height()), macLine, kYellow, FittingPx(macLine, notePx, macW));
        if (dataNetworkBox->value()) {
            const int x = DesignRect(useCardBox).x();
            fieldLabel(x, hostNameEdit, LanStr(363), notePx);
            fieldLabel(x, videoTypeCombo, LanStr(416), notePx);
            fieldLabel(x, transferRateCombo, LanStr(417), notePx);
        }
        break;
    }
    case PageIO: {
        const int px = m.large ? 28 : 14;
        fieldLabel(10, input4SyncCombo, LanStr(203), px);
        fieldLabel(DesignRect(input4SyncCombo).right() + 1 + m.gap, output4SyncCombo, LanStr(334), px);
        // The label of every output whose initial state is offered, and of
        // no other.
        const int labelW = m.large ? 330 : 160;
        for (int k = 0; k < 9; ++k) {
            const ComboBox* combo = polarityCombo[k];
            if (combo->isHidden())
                continue;
            const QString text = k < 4 ? LanStr(kInitialStateRows[k]) : LanStr(kOutputStateRow).arg(k + 1);
            fieldLabel(qMax(0, DesignRect(combo).x() - labelW), combo, text, px);
        }
        break;
    }
    case PageAdvanced: {
        const int px = m.large ? 25 : 14;
        fieldLabel(10, newPasswordEdit, LanStr(226), px);
        fieldLabel(DesignRect(newPasswordEdit).right() + 1 + m.gap, confirmPasswordEdit, LanStr(227), px);
        // The headings of the password and of the parameter groups in the
        // strips above their rows, each with its line clear of the row, and
        // a line in the gap under the group row.
        const int lineW = DesignRect(confirmPasswordEdit).right() + 1 - 10;
        const int headingPx = m.large ? 28 : 16;
        auto heading = [&](int top, int bottom, const QString& text) {
            const int lineY = bottom - 5 - 2;
            items << Text(QRect(10, top, lineW, lineY - top), text, kCyan, FittingPx(text, headingPx, lineW));
            items << Line(10, lineY, lineW);
        };
        const QWidget* lastBox = m.large ? static_cast<const QWidget*>(offsetBox) : angleBox;
        heading(DesignRect(lastBox).bottom() + 1, DesignRect(newPasswordEdit).y(), LanStr(225));
        heading(DesignRect(newPasswordEdit).bottom() + 1, DesignRect(groupNameEdit).y(), LanStr(261));
        const int below = DesignRect(groupNameEdit).bottom() + 1;
        items << Line(10, below + (DesignRect(exportButton).y() - below - 5) / 2, lineW);
        break;
    }
    default:
        break;
    }
    return items;
}

void WizardParaWidget::PaintTitleBar(QPainter& painter)
{
    const bool large = IsLargeScreen();
    const int screenW = DesignRect(this).width();
    const QRect bar(0, 0, screenW, large ? 50 : 30);
    if (gpPixmapTitle != nullptr && !gpPixmapTitle->isNull())
        painter.drawPixmap(bar, *gpPixmapTitle);
    else
        painter.fillRect(bar, QColor(0, 64, 128));
    if (currentPage >= 0 && currentPage < 6) {
        painter.setPen(kCyan);
        painter.setFont(UiFont(large ? 30 : 20));
        painter.drawText(bar, Qt::AlignCenter, LanStr(kHeadingRows[currentPage]));
    }
    painter.setPen(kYellow);
    painter.setFont(UiFont(large ? 32 : 20));
    const int x = screenW - (large ? 235 : 170);
    painter.drawText(QRect(x, 0, screenW - x, bar.height()), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("%1%2").arg(QStringLiteral("Q"), QLatin1String(kVersion)));
}

void WizardParaWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The simple display leaves the main window's camera view visible
    // around its controls.
    if (!simpleDisplay) {
        if (gpPixmapBG != nullptr && !gpPixmapBG->isNull())
            painter.drawPixmap(rect(), *gpPixmapBG);
        else
            painter.fillRect(rect(), QColor(0, 0, 64));
    }
    const double s = LayoutScaleOf(this);
    painter.scale(s, s);
    const QList<PaintItem> items = PageItems(simpleDisplay ? int(PageCamera) : currentPage);
    for (const PaintItem& item : items) {
        switch (item.kind) {
        case PaintItem::Text:
            painter.setPen(item.color);
            painter.setFont(UiFont(item.pixelSize));
            painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter, item.text);
            break;
        case PaintItem::Line:
            if (gpPixmapLine != nullptr && !gpPixmapLine->isNull())
                painter.drawPixmap(item.rect, *gpPixmapLine);
            else
                painter.fillRect(item.rect.adjusted(0, 2, 0, -2), item.color);
            break;
        }
    }
    if (!simpleDisplay && currentPage == PageNetwork)
        PaintNetworkPage(painter);
    if (!simpleDisplay)
        PaintTitleBar(painter);
}
