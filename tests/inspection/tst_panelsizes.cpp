// The main screen on the screen sizes of the panels: with every row the
// parameters can show, the side menu and the zoom buttons lie within the
// screen and end above the I/O status panel, also on screens of 768 and 800
// pixels; where the screen is high enough they keep their usual size and
// place.

#include "support/mainscreenfixture.h"
#include "support/testmain.h"

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "widgets/colorbutton.h"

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

} // namespace

class TestPanelSizes : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void menuAndZoomWithinTheScreen_data();
    void menuAndZoomWithinTheScreen();
};

void TestPanelSizes::cleanup()
{
    gisUseStatistics = 0;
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
