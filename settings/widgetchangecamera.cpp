#include "settings/widgetchangecamera.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstring>

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

namespace {

// The message when SN.db refused the new numbering.
constexpr int kSaveFailedRow = 1180;

} // namespace

struct WidgetChangeCamera::Sizes {
    int width;
    int height;
    int row;
    int spacing;
    int comboX;
    int comboW;
    int comboPx;
    int captionX;
    int captionW;
    int captionPx;
    int okX;
    int okW;
    int top(int i) const { return 10 + i * (row + spacing); }
};

WidgetChangeCamera::Sizes WidgetChangeCamera::Current()
{
    if (IsLargeScreen())
        return Sizes { 550, 560, 50, 10, 360, 160, 32, 20, 400, 32, 30, 490 };
    return Sizes { 400, 330, 30, 5, 245, 100, 16, 55, 260, 20, 30, 340 };
}

WidgetChangeCamera::WidgetChangeCamera(ZuZeWizard* parent)
    : QWidget(parent)
    , win_(parent)
{
    const Sizes s = Current();
    setGeometry(gShowW / 2 - s.width / 2, gShowH / 2 - s.height / 2, s.width, s.height);
    const QFont comboFont = TimesFont(s.comboPx);

    count_ = qBound(0, numCamera, 8);
    for (int i = 0; i < count_; ++i) {
        ComboBox* combo = new ComboBox(this);
        combo->setObjectName(QStringLiteral("camera%1").arg(i));
        combo->setGeometry(s.comboX, s.top(i), s.comboW, s.row);
        for (int n = 0; n < count_; ++n)
            combo->addItem(LanStr(394).arg(n + 1), n);
        combo->setFont(comboFont);
        combo->setItemHeight(s.row);
        gCamNO[i] = i;
        combo->setCurrentIndex(i);
        cameraCombo[i] = combo;
    }
    void (WidgetChangeCamera::*const setters[8])(int)
        = { &WidgetChangeCamera::SetCameraNO0, &WidgetChangeCamera::SetCameraNO1,
              &WidgetChangeCamera::SetCameraNO2, &WidgetChangeCamera::SetCameraNO3,
              &WidgetChangeCamera::SetCameraNO4, &WidgetChangeCamera::SetCameraNO5,
              &WidgetChangeCamera::SetCameraNO6, &WidgetChangeCamera::SetCameraNO7 };
    for (int k = 0; k < count_; ++k)
        connect(cameraCombo[k], qOverload<int>(&QComboBox::currentIndexChanged), this, setters[k]);

    // Where a ninth choice would be, whatever the number of cameras.
    okButton = new ColorButton(LanStr(121), this, 3);
    okButton->setObjectName(QStringLiteral("confirm"));
    okButton->setGeometry(s.okX, s.top(8), s.okW, s.row);
    connect(okButton, &QPushButton::clicked, this, &WidgetChangeCamera::SlotOK);
}

void WidgetChangeCamera::SetCameraNO0(int index)
{
    SetCameraNO(0, index);
}
void WidgetChangeCamera::SetCameraNO1(int index)
{
    SetCameraNO(1, index);
}
void WidgetChangeCamera::SetCameraNO2(int index)
{
    SetCameraNO(2, index);
}
void WidgetChangeCamera::SetCameraNO3(int index)
{
    SetCameraNO(3, index);
}
void WidgetChangeCamera::SetCameraNO4(int index)
{
    SetCameraNO(4, index);
}
void WidgetChangeCamera::SetCameraNO5(int index)
{
    SetCameraNO(5, index);
}
void WidgetChangeCamera::SetCameraNO6(int index)
{
    SetCameraNO(6, index);
}
void WidgetChangeCamera::SetCameraNO7(int index)
{
    SetCameraNO(7, index);
}

void WidgetChangeCamera::SetCameraNO(int slot, int number)
{
    if (slot < 0 || slot >= 8 || number < 0 || number >= 8)
        return;
    gCamNO[slot] = number;
}

void WidgetChangeCamera::SlotOK()
{
    for (int i = 0; i < count_; ++i) {
        for (int j = i + 1; j < count_; ++j) {
            if (gCamNO[i] != gCamNO[j])
                continue;
            ShowWarning(LanStr(361).arg(gCamNO[i] + 1));
            return;
        }
    }
    hide();
    if (!SaveSN()) {
        ShowWarning(LanStr(kSaveFailedRow));
        show();
        return;
    }
    // The new numbering is stored; whether the machine goes down now or
    // later, the next start binds the cameras by it.
    if (win_ != nullptr && win_->wizardParaWidget != nullptr)
        win_->wizardParaWidget->SlotShutDown();
}

void WidgetChangeCamera::Leave()
{
    // Choices left behind must not be stored by a later save of the
    // binding either (the resampling stores it by gCamNO).
    for (int i = 0; i < count_; ++i)
        cameraCombo[i]->setCurrentIndex(i);
    hide();
    if (win_ != nullptr && win_->wizardParaWidget != nullptr)
        win_->wizardParaWidget->show();
}

bool WidgetChangeCamera::SaveSN()
{
    if (!CameraFamilyTellsSerials() || win_ == nullptr)
        return false;
    // The stored binding, with the slots the cameras move to replaced.
    QByteArray serials[8];
    for (int s = 0; s < 8; ++s)
        serials[s] = QByteArray(gSerialNB[s], int(strnlen(gSerialNB[s], kParaTextSize)));
    bool moved[8] = {};
    for (int i = 0; i < count_; ++i) {
        const int target = gCamNO[i];
        if (target < 0 || target >= 8)
            continue;
        CammerWidget* camera = win_->cammerWidget[i];
        QByteArray serial;
        if (camera != nullptr && camera->IsOpen())
            serial = ReadCameraSerial(camera).left(kParaTextSize - 1);
        serials[target] = serial.isEmpty() ? QByteArrayLiteral("0") : serial;
        moved[target] = true;
    }

    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("dbT"), false);
    if (!db.isOpen() || !db.transaction())
        return false;
    QSqlQuery query(db);
    bool ok = query.prepare(QStringLiteral("update sysparam set value=:value where name=:name"));
    for (int s = 0; ok && s < 8; ++s) {
        if (!moved[s])
            continue;
        query.bindValue(QStringLiteral(":value"), QString::fromLatin1(serials[s]));
        query.bindValue(QStringLiteral(":name"), QStringLiteral("serialNB%1").arg(s));
        // A slot without its row would lose the camera moved there.
        ok = query.exec() && query.numRowsAffected() == 1;
    }
    query.finish();
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    for (int s = 0; s < 8; ++s) {
        std::memset(gSerialNB[s], 0, kParaTextSize);
        std::memcpy(gSerialNB[s], serials[s].constData(), size_t(serials[s].size()));
    }
    for (int s = 0; s < count_; ++s)
        win_->InsertRecord(QStringLiteral("Save SN %1: %2").arg(s + 1).arg(QString::fromLatin1(serials[s])));
    return true;
}

void WidgetChangeCamera::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (gpPixmapBG != nullptr && !gpPixmapBG->isNull())
        painter.drawPixmap(rect(), *gpPixmapBG);
    else
        painter.fillRect(rect(), QColor(0, 0, 64));
    painter.setPen(Qt::yellow);
    painter.setFont(TimesFont(Current().captionPx));
    for (int i = 1; i <= count_; ++i)
        painter.drawText(captionRect(i - 1), Qt::AlignLeft | Qt::AlignVCenter, LanStr(395).arg(i));
}

QRect WidgetChangeCamera::captionRect(int slot) const
{
    // Left of the combo box; a caption too long for its place starts
    // further left, down to the screen's margin.
    const Sizes s = Current();
    const int right = s.comboX - s.spacing;
    const int need = QFontMetrics(TimesFont(s.captionPx)).horizontalAdvance(LanStr(395).arg(slot + 1));
    const int x = qBound(s.spacing, right - need, s.captionX);
    return QRect(x, s.top(slot), right - x, s.row);
}
