// The camera renumbering screen on the running main window with simulated
// cameras: the choices it offers, a number given twice refused, a new
// numbering stored in SN.db (also when the operator does not power off),
// the serial numbers of slots no camera moves to kept, a failed write that
// changes nothing, and the cameras opening in their new slots after a
// restart. The side menu's "System Parameter" leaves the screen for the
// settings without storing anything. The screen's size and places on both
// screen classes.

#include "support/monitorsetup.h"
#include "support/operationlog.h"
#include "support/testmain.h"
#include "support/textfit.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/indexbutton.h"
#include "inspection/mojuwizard.h"
#include "platform/commandrunner.h"
#include "settings/widgetchangecamera.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/modalscript.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// MindVision cameras with the given serial numbers, small pictures.
QByteArray MindCameras(const QStringList& serials)
{
    QByteArray list;
    for (const QString& serial : serials) {
        if (!list.isEmpty())
            list += ',';
        list += QStringLiteral(R"({"family": "mindvision", "serial": "%1", "width": 160, "height": 120})")
                    .arg(serial)
                    .toLatin1();
    }
    return "{\"cameras\": [" + list + "]}";
}

QStringList StoredSerials(int count)
{
    QStringList serials;
    for (int s = 0; s < count; ++s)
        serials << StoredSerial(s);
    return serials;
}

// The serial numbers of the cameras open in the slots, in slot order.
QStringList OpenedSerials(ZuZeWizard* win)
{
    QStringList serials;
    for (int s = 0; s < numCamera; ++s) {
        CammerWidget* view = win->cammerWidget[s];
        serials << (view != nullptr && view->IsOpen() ? QString::fromLatin1(ReadCameraSerial(view))
                                                      : QString());
    }
    return serials;
}

// Sets choice k to item choices[k] (numbers 1 to n as the operator sees them).
void Choose(WidgetChangeCamera* screen, const QList<int>& choices)
{
    for (int k = 0; k < choices.size(); ++k)
        screen->cameraCombo[k]->setCurrentIndex(choices[k] - 1);
}

} // namespace

class TestCameraRenumbering : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void offeredOnlyWithSerialNumbers_data();
    void offeredOnlyWithSerialNumbers();
    void confirm_data();
    void confirm();
    void swappedCamerasOpenInTheirNewSlotsAfterARestart();
    void failedWriteChangesNothing();
    void sideMenuLeavesWithoutSaving_data();
    void sideMenuLeavesWithoutSaving();
    void layout_data();
    void layout();
    void captionsFitBesideTheirChoices_data();
    void captionsFitBesideTheirChoices();

private:
    ZuZeWizard* Start(const QStringList& serials);

    MonitorSetup monitor_;
};

void TestCameraRenumbering::init()
{
    QCOMPARE(monitor_.make(), QString());
}

void TestCameraRenumbering::cleanup()
{
    monitor_.clear();
}

ZuZeWizard* TestCameraRenumbering::Start(const QStringList& serials)
{
    if (!monitor_.cameras->load(MindCameras(serials)))
        return nullptr;
    ZuZeWizard* win = monitor_.startup->start();
    win->show();
    ModalScript::instance().clear();
    CommandRunner::instance().clearRecorded();
    return win;
}

void TestCameraRenumbering::offeredOnlyWithSerialNumbers_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<bool>("offered");

    QTest::newRow("mindvision") << MindCameras({ "MV0000001", "MV0000002" }) << true;
    QTest::newRow("galaxy") << QByteArray(R"({"cameras": [{"family": "galaxy", "width": 160, "height": 120},
                                                         {"family": "galaxy", "width": 160, "height": 120}]})")
                            << false;
    QTest::newRow("no camera") << QByteArray() << false;
}

void TestCameraRenumbering::offeredOnlyWithSerialNumbers()
{
    QFETCH(QByteArray, cameras);
    QFETCH(bool, offered);
    if (!cameras.isEmpty())
        QVERIFY(monitor_.cameras->load(cameras));
    else
        ModalScript::instance().queueAnswer(0); // no cameras: keep the bindings
    ZuZeWizard* win = monitor_.startup->start();
    win->show();
    WizardParaWidget* settings = win->wizardParaWidget;
    win->SlotSystemPara();
    settings->SlotToCamera();
    QVERIFY(settings->renumberButton->isVisible());
    QCOMPARE(settings->renumberButton->isEnabled(), offered);

    // Without serial numbers nothing is stored, whatever reaches the screen.
    const QStringList before = StoredSerials(8);
    if (!offered)
        QVERIFY(!win->widgetChangeCamera->SaveSN());
    QCOMPARE(StoredSerials(8), before);
}

void TestCameraRenumbering::confirm_data()
{
    QTest::addColumn<QStringList>("cameras");
    QTest::addColumn<QStringList>("stored"); // SN.db before, slots 0 to 3
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QString>("message"); // the refusal; none: the power-off question follows
    QTest::addColumn<QStringList>("after"); // SN.db afterwards, slots 0 to 3

    const QStringList two { "MV0000001", "MV0000002" };
    const QStringList three { "MV0000001", "MV0000002", "MV0000003" };
    QTest::newRow("swap two") << two << QStringList { "0", "0", "0", "0" } << QList<int> { 2, 1 } << QString()
                              << QStringList { "MV0000002", "MV0000001", "0", "0" };
    QTest::newRow("NO.1, NO.3, NO.3 refused")
        << three << QStringList { "0", "0", "0", "0" } << QList<int> { 1, 3, 3 } << LanStr(361).arg(3)
        << QStringList { "0", "0", "0", "0" };
    QTest::newRow("NO.2 twice refused")
        << three << QStringList { "0", "0", "0", "0" } << QList<int> { 2, 2, 3 } << LanStr(361).arg(2)
        << QStringList { "0", "0", "0", "0" };
    QTest::newRow("rotate three") << three << QStringList { "0", "0", "0", "0" } << QList<int> { 3, 1, 2 }
                                  << QString() << QStringList { "MV0000002", "MV0000003", "MV0000001", "0" };
    QTest::newRow("one camera stores its serial again")
        << QStringList { "MV0000001" } << QStringList { "0", "0", "0", "0" } << QList<int> { 1 } << QString()
        << QStringList { "MV0000001", "0", "0", "0" };
    // A camera bound to slot 3 is not plugged in: its binding stays.
    QTest::newRow("slot no camera moves to keeps its serial")
        << two << QStringList { "MV0000001", "MV0000002", "0", "MV0000009" } << QList<int> { 2, 1 }
        << QString() << QStringList { "MV0000002", "MV0000001", "0", "MV0000009" };
}

void TestCameraRenumbering::confirm()
{
    QFETCH(QStringList, cameras);
    QFETCH(QStringList, stored);
    QFETCH(QList<int>, choices);
    QFETCH(QString, message);
    QFETCH(QStringList, after);
    for (int s = 0; s < stored.size(); ++s)
        QVERIFY(StoreSerial(s, stored[s]));
    // Asked when the stored bindings outnumber the cameras: keep them.
    ModalScript::instance().queueAnswer(0);
    ZuZeWizard* win = Start(cameras);
    QVERIFY(win != nullptr);
    QCOMPARE(numCamera, cameras.size());
    WidgetChangeCamera* screen = win->widgetChangeCamera;
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->cameraCount(), cameras.size());

    WizardParaWidget* settings = win->wizardParaWidget;
    win->SlotSystemPara();
    settings->SlotToCamera();
    QVERIFY(settings->renumberButton->isEnabled());
    settings->renumberButton->click();
    QVERIFY(settings->isHidden());
    QVERIFY(screen->isVisible());
    Choose(screen, choices);
    for (int k = 0; k < choices.size(); ++k)
        QCOMPARE(gCamNO[k], choices[k] - 1);

    // The power-off question is declined.
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(0);
    screen->okButton->click();

    const bool refused = !message.isEmpty();
    const QList<ModalScript::Shown> shown = ModalScript::instance().shown();
    if (refused) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, ModalScript::Message);
        QCOMPARE(shown.first().text, message);
    } else {
        QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 291 });
    }
    QCOMPARE(screen->isVisible(), refused);
    QCOMPARE(StoredSerials(after.size()), after);
    QStringList records;
    for (int s = 0; s < cameras.size(); ++s)
        records << QStringLiteral("Save SN %1: %2").arg(s + 1).arg(after[s]);
    const QStringList log = OperationLogRemarks();
    for (const QString& record : records)
        QCOMPARE(log.contains(record), !refused);
    // Declining the power-off runs nothing.
    QVERIFY(CommandRunner::instance().recordedLines().isEmpty());
}

void TestCameraRenumbering::swappedCamerasOpenInTheirNewSlotsAfterARestart()
{
    const QStringList serials { "MV0000001", "MV0000002", "MV0000003" };
    ZuZeWizard* win = Start(serials);
    QVERIFY(win != nullptr);
    QCOMPARE(OpenedSerials(win), serials);
    WidgetChangeCamera* screen = win->widgetChangeCamera;
    screen->show();
    Choose(screen, { 3, 2, 1 });
    ModalScript::instance().queueAnswer(0); // not now
    screen->okButton->click();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 291 });
    // Until the restart the cameras stay where they are.
    QCOMPARE(OpenedSerials(win), serials);

    win = monitor_.startup->start();
    QCOMPARE(numCamera, 3);
    QCOMPARE(OpenedSerials(win), (QStringList { "MV0000003", "MV0000002", "MV0000001" }));
    // The new screen starts from the numbering there is.
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(gCamNO[k], k);
        QCOMPARE(win->widgetChangeCamera->cameraCombo[k]->currentIndex(), k);
    }
}

void TestCameraRenumbering::failedWriteChangesNothing()
{
    ZuZeWizard* win = Start({ "MV0000001", "MV0000002" });
    QVERIFY(win != nullptr);
    // The row of slot 1 is gone from SN.db.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbT")));
    QVERIFY(q.exec(QStringLiteral("delete from sysparam where name='serialNB1'")));
    const QByteArray kept(gSerialNB[0]);
    WidgetChangeCamera* screen = win->widgetChangeCamera;
    screen->show();
    Choose(screen, { 2, 1 });
    screen->okButton->click();

    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 1180 });
    QVERIFY(screen->isVisible());
    QCOMPARE(StoredSerial(0), QStringLiteral("0"));
    QCOMPARE(QByteArray(gSerialNB[0]), kept);
    QVERIFY(!OperationLogRemarks().contains(QStringLiteral("Save SN 1: MV0000002")));
}

void TestCameraRenumbering::sideMenuLeavesWithoutSaving_data()
{
    QTest::addColumn<bool>("saveFails");

    QTest::newRow("choices made") << false;
    QTest::newRow("after a numbering that could not be saved") << true;
}

// The screen has no button of its own to leave by: the side menu's "System
// Parameter" takes the operator back to the settings, which open anew on
// their first page (only the hardware viewer keeps the page). Nothing is
// stored, and the choices go back to the numbering there is, so that a
// later save of the binding does not take them up.
void TestCameraRenumbering::sideMenuLeavesWithoutSaving()
{
    QFETCH(bool, saveFails);
    ZuZeWizard* win = Start({ "MV0000001", "MV0000002" });
    QVERIFY(win != nullptr);
    const QStringList stored = StoredSerials(2);
    WizardParaWidget* settings = win->wizardParaWidget;
    WidgetChangeCamera* screen = win->widgetChangeCamera;
    win->SlotSystemPara();
    settings->SlotToCamera();
    settings->renumberButton->click();
    QVERIFY(screen->isVisible());
    Choose(screen, { 2, 1 });
    if (saveFails) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbT")));
        QVERIFY(q.exec(QStringLiteral("delete from sysparam where name='serialNB1'")));
        screen->okButton->click();
        QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 1180 });
        QVERIFY(screen->isVisible());
    }
    ModalScript::instance().clear();

    win->indexButton->show();
    win->indexButton->systemParaButton->click();

    QVERIFY(screen->isHidden());
    QVERIFY(settings->isVisible());
    QCOMPARE(settings->currentPage, int(WizardParaWidget::PageSystem));
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>());
    for (int k = 0; k < 2; ++k) {
        QCOMPARE(gCamNO[k], k);
        QCOMPARE(screen->cameraCombo[k]->currentIndex(), k);
    }
    QCOMPARE(StoredSerial(0), stored[0]);
    if (!saveFails)
        QCOMPARE(StoredSerial(1), stored[1]);
    QVERIFY(!OperationLogRemarks().contains(QStringLiteral("Save SN 1: MV0000002")));
    QVERIFY(CommandRunner::instance().recordedLines().isEmpty());

    // Opened again, the screen offers the numbering there is.
    settings->renumberButton->click();
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->cameraCombo[0]->currentIndex(), 0);
}

void TestCameraRenumbering::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("secondCombo");
    QTest::addColumn<QRect>("confirm");

    QTest::newRow("small") << 800 << 600 << QRect(200, 135, 400, 330) << QRect(245, 45, 100, 30)
                           << QRect(30, 290, 340, 30);
    QTest::newRow("large") << 1920 << 1080 << QRect(685, 260, 550, 560) << QRect(360, 70, 160, 50)
                           << QRect(30, 490, 490, 50);
}

void TestCameraRenumbering::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, geometry);
    QFETCH(QRect, secondCombo);
    QFETCH(QRect, confirm);
    ToolkitFixture toolkit(width, height, 1);
    numCamera = 3;
    WidgetChangeCamera screen(toolkit.win);
    numCamera = 0;

    QCOMPARE(screen.geometry(), geometry);
    QCOMPARE(screen.cameraCount(), 3);
    QVERIFY(screen.cameraCombo[3] == nullptr);
    QCOMPARE(screen.cameraCombo[1]->geometry(), secondCombo);
    QCOMPARE(screen.okButton->geometry(), confirm);
    QStringList items;
    for (int i = 0; i < screen.cameraCombo[1]->count(); ++i)
        items << screen.cameraCombo[1]->itemText(i) + "=" + screen.cameraCombo[1]->itemData(i).toString();
    QCOMPARE(items, (QStringList { "NO.1=0", "NO.2=1", "NO.3=2" }));
    QCOMPARE(screen.cameraCombo[1]->currentIndex(), 1);

    // The captions stand left of their choices, in yellow.
    QImage image(screen.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    screen.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int k = 0; k < 3; ++k) {
        const QRect caption(0, screen.cameraCombo[k]->y(), screen.cameraCombo[k]->x(), secondCombo.height());
        bool yellow = false;
        for (int y = caption.top(); y <= caption.bottom() && !yellow; ++y) {
            for (int x = caption.left(); x <= caption.right() && !yellow; ++x)
                yellow = image.pixel(x, y) == qRgb(255, 255, 0);
        }
        QVERIFY2(yellow, qPrintable(QStringLiteral("caption %1").arg(k)));
    }
}

void TestCameraRenumbering::captionsFitBesideTheirChoices_data()
{
    AddScreenLanguageRows();
}

// "Camera 8 switches to:" ends before its combo box, inside the screen.
void TestCameraRenumbering::captionsFitBesideTheirChoices()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, language);
    ToolkitFixture toolkit(width, height, language);
    numCamera = 8;
    WidgetChangeCamera screen(toolkit.win);
    numCamera = 0;
    const QFontMetrics metrics(TimesFont(width > 1024 ? 32 : 20));
    for (int k = 0; k < 8; ++k) {
        const QRect caption = screen.captionRect(k);
        const QString text = LanStr(395).arg(k + 1);
        QVERIFY(caption.left() >= 0);
        QVERIFY2(caption.right() < screen.cameraCombo[k]->x(), qPrintable(text));
        QVERIFY2(metrics.horizontalAdvance(text) <= caption.width(),
            qPrintable(QStringLiteral("'%1' needs %2 px in %3").arg(text).arg(metrics.horizontalAdvance(text)).arg(caption.width())));
    }
}

MONITOR_TEST_MAIN(TestCameraRenumbering)
#include "tst_camerarenumbering.moc"
