// The interface on the screen sizes of the panels. The large layout is taken
// only by a screen that holds it (1920 x 1080 and larger); a smaller wide
// screen (1280 x 1024, 1366 x 768, 1280 x 800) takes the small one. On every
// size the large screens (settings, I/O settings, other network settings,
// hardware configuration) lie within the screen with every control they
// show, and so do the side menu and the zoom buttons, which end above the
// I/O status panel.

#include "support/mainscreenfixture.h"
#include "support/netlinkfixture.h"
#include "support/programdir.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "netlink/othernetwidget.h"
#include "platform/kolv.h"
#include "settings/hardwareconfigurationwidget.h"
#include "settings/iowidget.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/toolkitstyle.h"

#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// A widget's rectangle on the screen (the main window of the fixtures sits
// at the origin).
QRect OnScreen(const QWidget* widget)
{
    QRect rect(QPoint(0, 0), widget->size());
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        rect.translate(w->pos());
    return rect;
}

QString Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The screen and every control it shows that do not lie within bounds.
QStringList Outside(const QWidget* screen, const QRect& bounds)
{
    QStringList outside;
    if (!bounds.contains(OnScreen(screen)))
        outside << QStringLiteral("%1 at %2")
                       .arg(QLatin1String(screen->metaObject()->className()), Text(OnScreen(screen)));
    for (const QWidget* child : screen->findChildren<QWidget*>()) {
        // A control of no size draws nothing.
        if (child->isWindow() || !child->isVisibleTo(screen) || child->size().isEmpty()
            || bounds.contains(OnScreen(child)))
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(child);
        outside << QStringLiteral("%1 \"%2\" at %3")
                       .arg(QLatin1String(child->metaObject()->className()),
                           button != nullptr ? button->text() : child->objectName(), Text(OnScreen(child)));
    }
    return outside;
}

void AddScreenRows()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("large"); // takes the large layout

    QTest::newRow("1024x768") << QSize(1024, 768) << false;
    QTest::newRow("800x600") << QSize(800, 600) << false;
    QTest::newRow("1280x1024") << QSize(1280, 1024) << false;
    QTest::newRow("1366x768") << QSize(1366, 768) << false;
    QTest::newRow("1280x800") << QSize(1280, 800) << false;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << true;
}

} // namespace

class TestPanelSizes : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void largeScreensWithinTheScreen_data();
    void largeScreensWithinTheScreen();
    void menuAndZoomWithinTheScreen_data();
    void menuAndZoomWithinTheScreen();

private:
    std::unique_ptr<ProgramDir> dir_;
};

void TestPanelSizes::cleanup()
{
    gisUseStatistics = 0;
    gpWParaBak = nullptr;
    gpNet = nullptr;
    dir_.reset();
}

void TestPanelSizes::largeScreensWithinTheScreen_data()
{
    AddScreenRows();
}

void TestPanelSizes::largeScreensWithinTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(bool, large);

    const QSize show = screen;
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
    ToolkitFixture toolkit(show.width(), show.height(), 1);
    toolkit.para.cnt_net_enable = 1;
    WizardPara bak = toolkit.para;
    gpWParaBak = &bak;
    const QRect bounds(QPoint(0, 0), show);
    QCOMPARE(IsLargeScreen(), large);

    WizardParaWidget settings(toolkit.win);
    for (int page = 0; page < 5; ++page) {
        settings.currentPage = page;
        settings.DoChangePage();
        const QStringList outside = Outside(&settings, bounds);
        QVERIFY2(outside.isEmpty(),
            qPrintable(QStringLiteral("page %1: ").arg(page) + outside.join(QStringLiteral("; "))));
    }
    QVERIFY(settings.ioWidget != nullptr);
    settings.ioWidget->initIOWidget(bak);
    settings.ioWidget->show();
    QStringList outside = Outside(settings.ioWidget, bounds);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));

    HardwareConfigurationWidget hardware(toolkit.win);
    outside = Outside(&hardware, bounds);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));

    CNT_Net net(TestNetOptions());
    gpNet = &net;
    OtherNetWidget otherNet(nullptr, &net);
    for (auto page : { OtherNetWidget::PageTel, OtherNetWidget::PageStatistics, OtherNetWidget::PageWifi,
             OtherNetWidget::PageServer, OtherNetWidget::PageRemind }) {
        otherNet.hideshow(page);
        outside = Outside(&otherNet, bounds);
        QVERIFY2(outside.isEmpty(),
            qPrintable(QStringLiteral("page %1: ").arg(int(page)) + outside.join(QStringLiteral("; "))));
    }
    gpNet = nullptr;
}

void TestPanelSizes::menuAndZoomWithinTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("mode"); // machine mode: 4 has the snapshot with its detection choice

    for (const QSize& screen : { QSize(1024, 768), QSize(800, 600), QSize(1280, 1024), QSize(1366, 768),
             QSize(1280, 800), QSize(1920, 1080) }) {
        const QByteArray size
            = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height());
        QTest::newRow(size + ", mould and product snapshots") << screen << 0;
        QTest::newRow(size + ", multi-detection snapshot") << screen << 4;
    }
}

void TestPanelSizes::menuAndZoomWithinTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, mode);

    const QSize show = screen;
    // Every row of the menu that parameters can show.
    gisUseStatistics = 1;
    MainScreenFixture f(show.width(), show.height(), 2);
    QVERIFY(f.isValid());
    ZuZeWizard* win = f.win;
    gpWPara->skip_detect = 1;
    gpWPara->snap_shot = 1;
    gpWPara->enable_prod_detect = 1;
    gpWPara->sys_fun = mode;
    win->show();
    IndexButton* menu = win->indexButton;
    menu->show();
    QVERIFY(!menu->helpButton->isHidden());

    // Above the I/O status panel, and the panel along the screen's bottom.
    const QRect above(0, 0, show.width(), show.height() - IOStatusWidget::PanelHeight());
    QCOMPARE(OnScreen(win->ioStatusWidget).bottom(), show.height() - 1);
    QStringList outside = Outside(menu, above);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
    // The rows keep the full size while they fit.
    const int rows = mode == 4 ? 10 : 11;
    if (menu->logo->height() + rows * (83 + 1) <= above.height())
        QCOMPARE(menu->helpButton->height(), 83);

    // One camera enlarged with all seven zoom buttons shown.
    win->curCamera = 1;
    win->ChangeCammer();
    win->MShowHide(2);
    QRect column;
    for (ColorButton* button : win->zoomButtons) {
        QVERIFY(button->isVisible());
        QVERIFY2(above.contains(OnScreen(button)), qPrintable(Text(OnScreen(button))));
        QVERIFY(!OnScreen(button).intersects(OnScreen(menu)));
        QVERIFY2(!OnScreen(button).intersects(column), qPrintable(Text(OnScreen(button))));
        column |= OnScreen(button);
    }
    // Where the screen is high enough, where they always were.
    if (above.height() >= 300 + 7 * 75)
        QCOMPARE(win->zoomButtons[0]->geometry(), QRect(5, 300, 70, 70));
}

MONITOR_TEST_MAIN(TestPanelSizes)

#include "tst_panelsizes.moc"
