#include "settings/hardwareconfigurationwidget.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTextStream>

#include "app/lanstr.h"
#include "camera/cameraframe.h"
#include "camera/cameraprobe.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"

namespace {

const QString kCountName = QStringLiteral("Count");

bool LargeScreen()
{
    return gShowW > 1024;
}

} // namespace

HardwareConfigurationWidget::HardwareConfigurationWidget(ZuZeWizard* parent)
    : QWidget(parent)
    , win_(parent)
    , fontPx_(LargeScreen() ? 30 : 16)
{
    // 1,500 by 800 pixels centred on the screen; a small screen gets what
    // it has room for.
    const int w = LargeScreen() ? 1500 : qMin(1000, gShowW);
    const int h = LargeScreen() ? 800 : qMin(700, gShowH);
    setGeometry(gShowW / 2 - w / 2, gShowH / 2 - h / 2, w, h);
    setWindowFlags(Qt::CustomizeWindowHint);

    Rows rows;
    loadConfiguration(rows);
    page1 = MakePage(confirmButton1, nextButton1);
    auto* grid1 = static_cast<QGridLayout*>(page1->layout());
    countLabel = AddRows(grid1, rows, true);
    int last = int(rows.size());
    grid1->addWidget(confirmButton1, last, 0, 1, 2, Qt::AlignHCenter | Qt::AlignBottom);
    grid1->addWidget(nextButton1, last, 3, 1, 2, Qt::AlignHCenter | Qt::AlignBottom);
    grid1->setSpacing(10);
    nextButton1->hide();

    Rows next;
    if (loadConfigurationnext(next)) {
        page2 = MakePage(confirmButton2, nextButton2);
        auto* grid2 = static_cast<QGridLayout*>(page2->layout());
        AddRows(grid2, next, false);
        // The first page offers the second only when it has rows.
        if (!next.isEmpty())
            nextButton1->show();
        last = int(next.size());
        grid2->addWidget(confirmButton2, last, 0, 1, 2, Qt::AlignHCenter | Qt::AlignBottom);
        grid2->addWidget(nextButton2, last, 2, 1, 2, Qt::AlignHCenter | Qt::AlignBottom);
        grid2->setSpacing(6);
        page2->hide();
    }
    currentPage = 1;
    ScaleLayout(this);
}

QWidget* HardwareConfigurationWidget::MakePage(ColorButton*& confirm, ColorButton*& next)
{
    auto* page = new QWidget(this);
    page->setGeometry(rect());
    auto* grid = new QGridLayout(page);
    const int margin = LargeScreen() ? 50 : 25;
    grid->setContentsMargins(margin, margin, margin, margin);
    confirm = new ColorButton(LanStr(121), page, 3);
    next = new ColorButton(LanStr(569), page, 3);
    for (ColorButton* button : { confirm, next })
        button->setFixedSize(150, 50);
    connect(confirm, &QPushButton::clicked, this, &HardwareConfigurationWidget::slotConfirm);
    connect(next, &QPushButton::clicked, this, &HardwareConfigurationWidget::slotNextpage);
    return page;
}

QLabel* HardwareConfigurationWidget::AddRows(QGridLayout* grid, const Rows& rows, bool wantCount)
{
    QLabel* count = nullptr;
    const QFont font = UiFont(fontPx_);
    int row = 0;
    for (const auto& pair : rows) {
        const bool heading = pair.second.isEmpty();
        const QString style
            = heading ? QStringLiteral("color: rgb(0, 255, 255);") : QStringLiteral("color: rgb(255, 255, 0);");
        auto* name = new QLabel(pair.first, grid->parentWidget());
        const bool isCount = pair.first == kCountName;
        auto* value = new QLabel(isCount ? QString() : pair.second, grid->parentWidget());
        for (QLabel* label : { name, value }) {
            label->setFont(font);
            label->setStyleSheet(style);
        }
        if (isCount && wantCount && count == nullptr)
            count = value;
        grid->addWidget(name, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    return count;
}

bool HardwareConfigurationWidget::ReadConfiguration(const QString& path, Rows& rows)
{
    rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        QString name = parts.at(0);
        QString value = parts.value(1);
        name.replace(QLatin1Char('_'), QLatin1Char(' '));
        value.replace(QLatin1Char('_'), QLatin1Char(' '));
        rows.append(qMakePair(name, value));
    }
    return true;
}

void HardwareConfigurationWidget::loadConfiguration(Rows& rows)
{
    ReadConfiguration(QStringLiteral("conf.txt"), rows);
}

bool HardwareConfigurationWidget::loadConfigurationnext(Rows& rows)
{
    return ReadConfiguration(QStringLiteral("confnext.txt"), rows);
}

void HardwareConfigurationWidget::slotNextpage()
{
    if (currentPage == 1 && page2 != nullptr) {
        page2->show();
        page1->hide();
        currentPage = 2;
    } else {
        page1->show();
        if (page2 != nullptr)
            page2->hide();
        currentPage = 1;
    }
}

void HardwareConfigurationWidget::slotConfirm()
{
    hide();
    if (win_ != nullptr && win_->wizardParaWidget != nullptr)
        win_->wizardParaWidget->show();
}

void HardwareConfigurationWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (gpPixmapBG != nullptr && !gpPixmapBG->isNull())
        painter.drawPixmap(rect(), *gpPixmapBG);
    else
        painter.fillRect(rect(), QColor(0, 0, 64));
}

void HardwareConfigurationWidget::showEvent(QShowEvent* event)
{
    if (countLabel != nullptr)
        countLabel->setText(QString::number(gCameraID == kCameraNone ? 0 : numCamera));
    QWidget::showEvent(event);
}
