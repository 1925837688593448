#include "settings/helpwidget.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include "app/lanstr.h"
#include "platform/kolv.h"
#include "roi/editorstate.h"
#include "widgets/colorbutton.h"

namespace {

bool LargeScreen()
{
    return gShowW > 1024;
}

// The gray band behind the buttons, corners included.
QRect ButtonBand()
{
    return LargeScreen() ? QRect(QPoint(0, 0), QPoint(629, 69)) : QRect(QPoint(0, 0), QPoint(354, 39));
}

} // namespace

HelpWidget::HelpWidget(QWidget* parent)
    : QWidget(parent)
{
    setGeometry(0, 0, gShowW, gShowH);

    lastButton = new ColorButton(LanStr(339), this, 3);
    nextButton = new ColorButton(LanStr(340), this, 3);
    alarmButton = new ColorButton(LanStr(146), this, 3);
    returnButton = new ColorButton(LanStr(58), this, 3);
    const QList<ColorButton*> buttons { lastButton, nextButton, alarmButton, returnButton };
    for (int i = 0; i < buttons.size(); ++i) {
        if (LargeScreen())
            buttons[i]->setGeometry(10 + i * 155, 5, 150, 60);
        else
            buttons[i]->setGeometry(10 + i * 85, 5, 80, 30);
    }
    connect(lastButton, &QPushButton::clicked, this, &HelpWidget::SlotLast);
    connect(nextButton, &QPushButton::clicked, this, &HelpWidget::SlotNext);
    connect(alarmButton, &QPushButton::clicked, this, &HelpWidget::SlotAlarm);
    connect(returnButton, &QPushButton::clicked, this, &HelpWidget::SlotReturn);

    const QString folder = PageFolder(gLan);
    for (const QString& file : PageFiles(folder))
        files_.append(folder + file);
    pages_.resize(files_.size());
    read_.fill(false, files_.size());
}

const QPixmap& HelpWidget::Page(int index)
{
    if (!read_.at(index)) {
        pages_[index] = QPixmap(files_.at(index));
        read_[index] = true;
    }
    return pages_.at(index);
}

QString HelpWidget::PageFolder(int language)
{
    return language != 0 ? QStringLiteral("./help-en/") : QStringLiteral("./help/");
}

QStringList HelpWidget::PageFiles(const QString& folder)
{
    QStringList files = QDir(folder).entryList(
        QStringList { QStringLiteral("*.png") }, QDir::Files | QDir::Readable, QDir::Name);
    if (files.size() > kMaxPages)
        files.erase(files.begin() + kMaxPages, files.end());
    return files;
}

QRect HelpWidget::PagePlace(const QSize& page, const QSize& viewer, bool scale)
{
    if (!scale || page.isEmpty())
        return QRect(QPoint(0, 0), page);
    const QSize scaled = page.scaled(viewer, Qt::KeepAspectRatio);
    return QRect(
        QPoint((viewer.width() - scaled.width()) / 2, (viewer.height() - scaled.height()) / 2), scaled);
}

void HelpWidget::SlotLast()
{
    const int count = PageCount();
    if (count == 0)
        gHelpC = 0;
    else if (gHelpC <= 0 || gHelpC > count)
        gHelpC = count - 1;
    else
        --gHelpC;
    update();
}

void HelpWidget::SlotNext()
{
    const int count = PageCount();
    gHelpC = count == 0 ? 0 : (qMax(gHelpC, -1) + 1) % count;
    update();
}

void HelpWidget::SlotAlarm()
{
    gHelpC = kAlarmPage;
    update();
}

void HelpWidget::SlotReturn()
{
    hide();
}

void HelpWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The screen around a page smaller than it stays dark.
    painter.fillRect(rect(), Qt::black);
    // Only a page that exists is drawn.
    if (gHelpC >= 0 && gHelpC < PageCount()) {
        const QPixmap& page = Page(gHelpC);
        // The pages are made for a screen of 1024 x 768; a wider one shows
        // them scaled.
        const QRect place = PagePlace(page.size(), size(), LargeScreen());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, place.size() != page.size());
        painter.drawPixmap(place, page);
    }
    painter.fillRect(ButtonBand(), QColor(160, 160, 164));
}
