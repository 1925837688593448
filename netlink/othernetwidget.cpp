// The other-network-settings dialog: its pages and layout, the parameter
// pages, the product and memo answers and the statistics reset. The Wi-Fi,
// server and port-state pages are in othernetwidget_machine.cpp.

#include "netlink/othernetwidget.h"

#include "app/backgroundcommand.h"
#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "netlink/cnt_path_manualstop.h"
#include "netlink/cnt_path_statistics.h"
#include "netlink/network.h"
#include "netlink/othernet.h"
#include "platform/kolv.h"
#include "widgets/checkbox.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editip.h"
#include "widgets/layoutscale.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <glog/logging.h>

namespace {

// Page buttons in page order: text row and slot.
const int kPageRows[7] = { 425, 426, 431, 443, 449, 456, 525 };

// The labels each page draws: (content row, text row).
QList<QPair<int, int>> PageLabels(int page)
{
    switch (page) {
    case OtherNetWidget::PageTel:
        return { { 1, 427 }, { 2, 428 } };
    case OtherNetWidget::PageStatistics:
        return { { 0, 432 }, { 1, 434 }, { 2, 435 }, { 3, 436 }, { 4, 437 } };
    case OtherNetWidget::PageWifi:
        return { { 0, 445 }, { 1, 446 } };
    default:
        return {};
    }
}

// The edits stand right of their labels: where the widest label of the
// language would run into them, the edit column moves right by the rest.
int EditColumnX(bool large)
{
    const int labelX = large ? 300 : 150;
    const QFontMetrics metrics(UiFont(large ? 30 : 20));
    int widest = 0;
    for (int page : { OtherNetWidget::PageTel, OtherNetWidget::PageStatistics, OtherNetWidget::PageWifi }) {
        for (const auto& label : PageLabels(page))
            widest = qMax(widest, metrics.horizontalAdvance(LanStr(label.second)));
    }
    return qMax(large ? 550 : 300, labelX + widest + (large ? 15 : 10));
}

// Content row k of the page area.
struct Metrics {
    bool large;
    int editColumn;
    int rowY(int k) const { return large ? 50 + 90 * k : 10 + 50 * k; }
    int rowH() const { return large ? 50 : 40; }
    int labelX() const { return large ? 300 : 150; }
    int labelW() const { return editColumn - labelX(); }
    int editX() const { return editColumn; }
    int editW() const { return large ? 300 : 200; }
    int boxX() const { return large ? 300 : 150; }
    int boxW() const { return large ? 300 : 200; }
    int fontPx() const { return large ? 30 : 20; }
    QRect edit(int k) const { return QRect(editX(), rowY(k), editW(), rowH()); }
    QRect box(int k) const { return QRect(boxX(), rowY(k), boxW(), rowH()); }
    QRect label(int k) const { return QRect(labelX(), rowY(k), labelW(), rowH()); }
};

Metrics Current()
{
    const bool large = IsLargeScreen();
    return Metrics { large, EditColumnX(large) };
}

} // namespace

OtherNetWidget::OtherNetWidget(QWidget* parent, CNT_Net* link)
    : ChooseBox(parent)
    , link_(link)
    , large_(IsLargeScreen())
{
    const Metrics m = Current();
    const int w = large_ ? 1800 : 700;
    const int h = large_ ? 950 : 500;
    setGeometry((gShowW - w) / 2, (gShowH - h) / 2, w, h);
    const QFont font = UiFont(m.fontPx());
    setFont(font);

    // The base box's buttons become Confirm and Return.
    yesButton->setText(LanStr(121));
    noButton->setText(LanStr(58));
    const int bw = large_ ? 220 : 140;
    const int bh = large_ ? 100 : 60;
    const int returnX = large_ ? w - 550 : w - 350;
    const int returnY = large_ ? h - 150 : h - 70;
    noButton->setGeometry(returnX, returnY, bw, bh);
    yesButton->setGeometry(returnX + (large_ ? 250 + 20 : 150 + 5), returnY, bw, bh);

    using Slot = void (OtherNetWidget::*)();
    const Slot pageSlots[7] = { &OtherNetWidget::SlotTel, &OtherNetWidget::SlotNgVideo,
        &OtherNetWidget::SlotStatistics, &OtherNetWidget::SlotWifi, &OtherNetWidget::SlotServer,
        &OtherNetWidget::SlotRemind, &OtherNetWidget::SlotStartChk };
    for (int i = 0; i < 7; ++i) {
        pageButtons[i] = new ColorButton(LanStr(kPageRows[i]), this, 3);
        pageButtons[i]->setObjectName(QStringLiteral("page%1").arg(i + 1));
        // The column is as wide as the room left of the content allows.
        pageButtons[i]->setGeometry(large_ ? 40 : 10, large_ ? 40 + 100 * i : 10 + 55 * i, large_ ? 240 : 130,
            large_ ? 80 : 50);
        connect(pageButtons[i], &QPushButton::clicked, this, pageSlots[i]);
    }

    auto edit = [&](int flags, int row, const char* name) {
        auto* e = new Edit(flags, this, 1);
        e->setObjectName(QLatin1String(name));
        e->setFont(font);
        e->setGeometry(m.edit(row));
        return e;
    };
    auto check = [&](int text, int row, const char* name) {
        auto* box = new CheckBox(this, LanStr(text));
        box->setObjectName(QLatin1String(name));
        box->setFont(font);
        box->setGeometry(m.box(row));
        return box;
    };
    auto button = [&](int text, const QRect& rect, const char* name) {
        auto* b = new ColorButton(LanStr(text), this, 3);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(rect);
        return b;
    };

    // Page 1: alarm notification.
    alarmSmsBox = check(429, 0, "alarmSms");
    techNameEdit = edit(Edit::kAlphanumeric, 1, "techName");
    techPhoneEdit = edit(0, 2, "techPhone");
    // Page 2: alarm video.
    ngVideoBox = check(430, 0, "ngVideo");
    // Page 3: device parameters.
    productCombo = new ComboBox(this);
    productCombo->setObjectName(QStringLiteral("product"));
    productCombo->setFont(font);
    productCombo->setGeometry(m.edit(0));
    productCombo->setItemHeight(large_ ? 50 : 40);
    productCombo->setItemWidth(large_ ? 400 : 300);
    // The button keeps the page buttons' margin from the dialog's right
    // edge; where the edit column has moved right for long labels, the
    // product list gives up the room it needs.
    const int getProductW = large_ ? 300 : 150;
    const int rightMargin = large_ ? 40 : 10;
    const int getProductX = qMin(
        qMax(large_ ? 900 : 550, m.editX() + m.editW() + (large_ ? 50 : 10)), w - rightMargin - getProductW);
    productCombo->resize(qMin(m.editW(), getProductX - (large_ ? 50 : 10) - m.editX()), m.rowH());
    getProductButton = button(433, QRect(getProductX, m.rowY(0), getProductW, m.rowH()), "getProduct");
    operatorEdit = edit(Edit::kAlphanumeric, 1, "operator");
    cavityEdit = edit(0, 2, "cavity");
    capacityEdit = edit(0, 3, "capacity");
    batchEdit = edit(0, 4, "batch");
    resetStatisticsButton = button(438, m.box(5), "resetStatistics");
    connect(getProductButton, &QPushButton::clicked, this, &OtherNetWidget::SlotGetProductName);
    connect(resetStatisticsButton, &QPushButton::clicked, this, &OtherNetWidget::SlotResetStatistics);

    // Page 4: Wi-Fi; the password is shown as typed.
    wifiNameEdit = edit(Edit::kAlphanumeric, 0, "wifiName");
    wifiPasswordEdit = edit(Edit::kAlphanumeric, 1, "wifiPassword");
    updateWifiButton = button(444, m.box(2), "updateWifi");
    connect(updateWifiButton, &QPushButton::clicked, this, &OtherNetWidget::SlotUpdateWifi);

    // Page 5: servers.
    infoServerEdit = new EditIP(LanStr(450), this);
    infoServerEdit->setObjectName(QStringLiteral("infoServer"));
    infoServerEdit->setGeometry(large_ ? 300 : 150, m.rowY(0), large_ ? 750 : 375, m.rowH());
    fileServerEdit = new EditIP(LanStr(451), this);
    fileServerEdit->setObjectName(QStringLiteral("fileServer"));
    fileServerEdit->setGeometry(large_ ? 300 : 150, m.rowY(1), large_ ? 750 : 375, m.rowH());
    infoPortEdit = edit(0, 0, "infoPort");
    infoPortEdit->setGeometry(large_ ? QRect(1200, 65, 150, 50) : QRect(600, 10, 75, 40));
    filePortEdit = edit(0, 1, "filePort");
    filePortEdit->setGeometry(large_ ? QRect(1200, 155, 150, 50) : QRect(600, 60, 75, 40));
    for (Edit* port : { infoPortEdit, filePortEdit })
        port->setRange(0, 65535);
    updateServerButton = button(453, m.box(2), "updateServer");
    connect(updateServerButton, &QPushButton::clicked, this, &OtherNetWidget::SlotUpdateServer);

    // Page 6: the memo table.
    memoModel = new QStandardItemModel(0, 5, this);
    const char* const headers[5] = { "操作者", "创建时间", "提醒时间", "持续时间(min)", "提醒事项名称" };
    for (int c = 0; c < 5; ++c)
        memoModel->setHorizontalHeaderItem(c, new QStandardItem(QString::fromUtf8(headers[c])));
    memoTable = new QTableView(this);
    memoTable->setObjectName(QStringLiteral("memo"));
    memoTable->setModel(memoModel);
    memoTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // On the small screen the table reaches to the dialog's right margin,
    // so that all five columns can be seen at once.
    memoTable->setGeometry(large_ ? QRect(300, 50, 1400, 700) : QRect(150, 10, w - 160, 400));
    FitMemoColumns();

    // Page 7: the port state, refreshed every 3 s once the page was chosen.
    portTimer = new QTimer(this);
    portTimer->setInterval(3000);
    connect(portTimer, &QTimer::timeout, this, &OtherNetWidget::SlotTimerChk);
    readProcNetDev = [] {
        QFile file(QStringLiteral("/proc/net/dev"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString();
        return QString::fromLocal8Bit(file.readAll());
    };
    readRunning = [] { return OtherNet::RunningCards(); };
    installedWifiPath = QLatin1String(OtherNet::kWifiInstalled);

    ScaleLayout(this);
    hideshow(PageNone);
    hide();
}

OtherNetWidget::~OtherNetWidget() = default;

void OtherNetWidget::FitMemoColumns()
{
    // The column widths of the memo list; the headers are in a font small
    // enough that each fits its column, and the columns together fit the
    // table wherever the cells' texts allow it.
    const int widths[5] = { 150, 200, 200, 150, 400 };
    const QFontMetrics cells(UiFont(15));
    const int padding = 12;
    // The widest text a cell of the column holds, besides its header.
    const int content[5] = { 0, cells.horizontalAdvance(QStringLiteral("88-88-88 88:88:88")) + padding,
        cells.horizontalAdvance(QStringLiteral("88-88-88 88:88:88")) + padding,
        cells.horizontalAdvance(QStringLiteral("99999")) + padding, 0 };
    const int view = memoTable->width() - 2 * memoTable->frameWidth()
        - memoTable->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memoTable);
    int sum = 0;
    for (int width : widths)
        sum += width;

    int need[5] = {};
    int px = large_ ? 30 : 20;
    for (; px > 12; --px) {
        const QFontMetrics header(UiFont(px));
        int needed = 0;
        bool fits = true;
        for (int c = 0; c < 5; ++c) {
            const int text = header.horizontalAdvance(memoModel->horizontalHeaderItem(c)->text()) + padding;
            need[c] = qMax(text, content[c]);
            needed += need[c];
            fits = fits && text <= widths[c];
        }
        if (fits && (sum <= view || needed <= view))
            break;
    }
    memoTable->horizontalHeader()->setFont(UiFont(px));
    memoTable->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 5; ++c) {
        int width = widths[c];
        if (sum > view)
            width = c < 4 ? need[c] : qMax(need[c], view - need[0] - need[1] - need[2] - need[3]);
        memoTable->setColumnWidth(c, width);
    }
}

void OtherNetWidget::hideshow(type page)
{
    const QList<QWidget*> all { alarmSmsBox, techNameEdit, techPhoneEdit, ngVideoBox, productCombo,
        getProductButton, operatorEdit, cavityEdit, capacityEdit, batchEdit, resetStatisticsButton, wifiNameEdit,
        wifiPasswordEdit, updateWifiButton, infoServerEdit, fileServerEdit, infoPortEdit, filePortEdit,
        updateServerButton, memoTable };
    for (QWidget* control : all)
        control->hide();
    QList<QWidget*> shown;
    switch (page) {
    case PageTel:
        shown = { alarmSmsBox, techNameEdit, techPhoneEdit };
        break;
    case PageNgVideo:
        shown = { ngVideoBox };
        break;
    case PageStatistics:
        shown = { productCombo, getProductButton, operatorEdit, cavityEdit, capacityEdit, batchEdit,
            resetStatisticsButton };
        break;
    case PageWifi:
        shown = { wifiNameEdit, wifiPasswordEdit, updateWifiButton };
        break;
    case PageServer:
        shown = { infoServerEdit, fileServerEdit, infoPortEdit, filePortEdit, updateServerButton };
        break;
    case PageRemind:
        shown = { memoTable };
        break;
    default:
        break;
    }
    for (QWidget* control : shown)
        control->show();
    // A keyboard left open belongs to a control of the page left.
    if (gpNumPad != nullptr)
        gpNumPad->HideUpdate();
    if (gpNumCharPad != nullptr)
        gpNumCharPad->HideUpdate();
    curPage = page;
    update();
}

void OtherNetWidget::SlotTel()
{
    hideshow(PageTel);
}

void OtherNetWidget::SlotNgVideo()
{
    hideshow(PageNgVideo);
}

void OtherNetWidget::SlotStatistics()
{
    SlotGetProductName();
    hideshow(PageStatistics);
}

void OtherNetWidget::SlotRemind()
{
    SlotGetRemindList();
    hideshow(PageRemind);
}

bool OtherNetWidget::ClientReachable() const
{
    return gpWPara != nullptr && gpWPara->cnt_net_enable != 0 && link_ != nullptr && link_->isReady()
        && link_->isClientConnected();
}

void OtherNetWidget::SlotGetProductName()
{
    if (ClientReachable())
        link_->CNT_SendGetProduct();
}

void OtherNetWidget::SlotGetRemindList()
{
    if (ClientReachable())
        link_->CNT_SendGetRemindList();
}

void OtherNetWidget::cnt_reset_product(const QString& body)
{
    const std::optional<QStringList> names = OtherNet::ParseProductNames(body);
    if (!names)
        return;
    // The product shown stays first; an empty box has none (a null text).
    QString shown;
    if (productCombo->count() > 0)
        shown = productCombo->currentText().isNull() ? QStringLiteral("") : productCombo->currentText();
    const QStringList list = OtherNet::MergeProducts(shown, *names);
    productCombo->clear();
    productCombo->addItems(list);
    if (productCombo->count() > 0)
        productCombo->setCurrentIndex(0);
    update();
}

void OtherNetWidget::cnt_reset_remind(const QString& body)
{
    const std::optional<OtherNet::MemoAnswer> answer = OtherNet::ParseMemoAnswer(body);
    if (!answer)
        return;
    // The list is shown only while it is looked at; page 6 asks for it.
    const bool looking = isVisible() && curPage == PageRemind;
    if (!looking)
        return;
    if (answer->elements > 0)
        memoModel->removeRows(0, memoModel->rowCount());
    // The columns were fitted to this size and shrink with the dialog.
    const QFont cellFont = UiFont(ScaledFontPx(this, 15));
    for (int i = 0; i < answer->rows.size(); ++i) {
        const QStringList& cells = answer->rows.at(i);
        if (memoModel->rowCount() <= i)
            memoModel->insertRow(i);
        for (int c = 0; c < cells.size() && c < 5; ++c) {
            auto* item = new QStandardItem(cells.at(c));
            item->setFont(cellFont);
            item->setTextAlignment(Qt::AlignCenter);
            memoModel->setItem(i, c, item);
        }
    }
    memoTable->viewport()->update();
}

void OtherNetWidget::SlotResetStatistics()
{
    if (!AskYes(LanStr(447)))
        return;
    if (link_ != nullptr)
        link_->CNT_ResetStatisticsRecords();
    // The network client's picture folders; removing them may take a while.
    RunInBackground(
        this,
        [] {
            for (const char* folder : { "./cnt_net/cnt_alarmimage", "./cnt_net/cnt_tempimage", "./cnt_net/cnt_fail" }) {
                QDir dir { QString::fromLatin1(folder) };
                if (dir.exists() && !dir.removeRecursively())
                    LOG(WARNING) << "the folder " << folder << " could not be removed completely";
            }
            return QString();
        },
        {});
}

void OtherNetWidget::SlotCloseWgt()
{
    portTimer->stop();
    if (gpNumPad != nullptr)
        gpNumPad->HideUpdate();
    if (gpNumCharPad != nullptr)
        gpNumCharPad->HideUpdate();
}

void OtherNetWidget::Refuse(int row)
{
    refusal = row;
    ShowWarning(LanStr(row));
}

void OtherNetWidget::showEvent(QShowEvent* event)
{
    // A plain show: the dialog keeps its own place and size. Inside the main
    // window it goes above the screen that opened it.
    raise();
    QDialog::showEvent(event);
}

void OtherNetWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (gpPixmapBG != nullptr && !gpPixmapBG->isNull())
        painter.drawPixmap(rect(), *gpPixmapBG);
    else
        painter.fillRect(rect(), QColor(0, 0, 64));

    // The captions are placed at the dialog's 1920x1080 size.
    const double s = LayoutScaleOf(this);
    painter.scale(s, s);
    const Metrics m = Current();
    painter.setFont(UiFont(m.fontPx()));
    painter.setPen(Qt::yellow);
    for (const auto& label : PageLabels(curPage))
        painter.drawText(m.label(label.first), Qt::AlignLeft | Qt::AlignVCenter, LanStr(label.second));
    if (curPage == PageServer) {
        // The port boxes' rows, at the 1920x1080 size the painter draws at.
        const QTransform toDesign = painter.transform().inverted();
        const QRect info = toDesign.mapRect(infoPortEdit->geometry());
        const QRect file = toDesign.mapRect(filePortEdit->geometry());
        const int x = large_ ? 1080 : 540;
        const int w = large_ ? 300 : 150;
        painter.drawText(QRect(x, info.y(), w, info.height()), Qt::AlignLeft | Qt::AlignVCenter, LanStr(452));
        painter.drawText(QRect(x, file.y(), w, file.height()), Qt::AlignLeft | Qt::AlignVCenter, LanStr(452));
    }
    if (curPage == PagePorts)
        PaintPortState(painter);
}
