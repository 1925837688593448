// The camera page works on the camera while the operator changes it: each
// value goes into the edit block and at once onto the current camera (and
// only that one), "Switch C" steps through the cameras in use, "AutoExpos"
// lets the camera find its exposure and takes it over within the boxes'
// ranges, and "Restore" puts the camera's defaults on the page after a yes.

#include "support/camerafixture.h"
#include "support/settingsscreenopen.h"
#include "support/testmain.h"

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "settings/wizardparawidget.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/editbox.h"
#include "widgets/modalscript.h"

#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Touch = std::function<void(WizardParaWidget&)>;
using Field = std::function<int32_t(const WizardPara&, int camera)>;

QByteArray Cameras(int count, const QByteArray& extra = QByteArray())
{
    QByteArray list;
    for (int i = 1; i <= count; ++i) {
        if (!list.isEmpty())
            list += ",";
        list += "{\"family\": \"mindvision\", \"color\": false, \"serial\": \"MV000000"
            + QByteArray::number(i) + "\"" + extra + "}";
    }
    return "{\"cameras\": [" + list + "]}";
}

QString Serial(int camera)
{
    return QStringLiteral("MV000000%1").arg(camera + 1);
}

// The settings screen on a bare main window with the given simulated
// MindVision cameras open, shown as the side menu shows it.
class Page {
public:
    explicit Page(int cameras, const QByteArray& extra = QByteArray())
    {
        WizardPara& live = f.toolkit->para;
        live.LoadDatafromFile();
        live.enable_defect_detect = 1;
        for (int c = 0; c < 8; ++c) {
            live.exposeTime[c] = 10;
            live.adjustPlus[c] = 0;
        }
        live.SaveDatatoFile();
        if (cameras > 0) {
            QVERIFY(f.probe(Cameras(cameras, extra)));
            f.createSlots();
        }
        screen = LinkedSettingsScreen(f.win());
        f.bak = live;
        screen->currentPage = WizardParaWidget::PageCamera;
        screen->show();
        ModalScript::instance().clear();
        f.cameras.hub().ClearCallLog();
    }

    ~Page()
    {
        gpSettingsScreen = nullptr;
        screen.reset();
    }

    WizardPara& live() { return f.toolkit->para; }
    WizardPara& edit() { return f.bak; }

    // The calls of one SDK function on one camera.
    QStringList calls(const QString& function, int camera) const
    {
        QStringList found;
        for (const QString& line : f.cameras.callsOf(function)) {
            if (line.startsWith(function + QLatin1Char('(') + Serial(camera)))
                found << line;
        }
        return found;
    }

    double feature(int camera, const char* name)
    {
        SimFeature value;
        return f.cameras.hub().Feature(Serial(camera).toStdString(), name, &value) ? value.value : -1;
    }

    CameraFixture f;
    std::unique_ptr<WizardParaWidget> screen;
};

// The mean grey of a frame the camera delivers from now on: the second new
// one, as the first may have been exposed before.
double NextFrameMean(CammerWidget* w)
{
    while (w->TakeFrame()) { }
    for (int frame = 0; frame < 2; ++frame) {
        if (!QTest::qWaitFor([w] { return w->TakeFrame(); }, 3000))
            return -1;
    }
    quint64 sum = 0;
    for (int i = 0; i < gImageLen; ++i)
        sum += w->frameWork[i];
    return double(sum) / gImageLen;
}

} // namespace

Q_DECLARE_METATYPE(Touch)
Q_DECLARE_METATYPE(Field)

class TestCameraAdjust : public QObject {
    Q_OBJECT
private slots:
    void liveValueReachesTheCurrentCamera_data();
    void liveValueReachesTheCurrentCamera();
    void shadingReachesEveryCamera();
    void leavingWithoutConfirm_data();
    void leavingWithoutConfirm();
    void switchCamera_data();
    void switchCamera();
    void autoExposure_data();
    void autoExposure();
    void restoreDefaults_data();
    void restoreDefaults();
    void tuneCamera();
};

void TestCameraAdjust::liveValueReachesTheCurrentCamera_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<Touch>("touch");
    QTest::addColumn<QString>("call"); // the SDK call it makes, with its arguments after the serial
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("value");

    for (int camera : { 0, 1 }) {
        const QByteArray name = camera == 0 ? "camera 1, " : "camera 2, ";
        QTest::newRow(name + "exposure")
            << camera << Touch([](WizardParaWidget& s) { s.exposureBox->setValue(33); })
            << "CameraSetExposureTime(%1, 33000)"
            << Field([](const WizardPara& p, int c) { return p.exposeTime[c]; }) << 33;
        // 0..64 over the analog range 16..128.
        QTest::newRow(name + "gain") << camera << Touch([](WizardParaWidget& s) { s.gainBox->setValue(40); })
                                     << "CameraSetAnalogGain(%1, 86)"
                                     << Field([](const WizardPara& p, int c) { return p.adjustPlus[c]; })
                                     << 40;
        QTest::newRow(name + "clarity")
            << camera << Touch([](WizardParaWidget& s) { s.clarityBox->setValue(70); })
            << "CameraSetSharpness(%1, 70)" << Field([](const WizardPara& p, int c) { return p.sharp[c]; })
            << 70;
        QTest::newRow(name + "contrast")
            << camera << Touch([](WizardParaWidget& s) { s.truthBox->setValue(150); })
            << "CameraSetContrast(%1, 150)" << Field([](const WizardPara& p, int c) { return p.contrast[c]; })
            << 150;
        QTest::newRow(name + "gamma")
            << camera << Touch([](WizardParaWidget& s) { s.gammaBox->setValue(200); })
            << "CameraSetGamma(%1, 200)" << Field([](const WizardPara& p, int c) { return p.gamma[c]; })
            << 200;
        QTest::newRow(name + "exposure above the box")
            << camera << Touch([](WizardParaWidget& s) { s.exposureBox->setValue(500); })
            << "CameraSetExposureTime(%1, 1e+05)"
            << Field([](const WizardPara& p, int c) { return p.exposeTime[c]; }) << 100;
        QTest::newRow(name + "horizontal mirror")
            << camera << Touch([](WizardParaWidget& s) { s.hMirrorBox->click(); })
            << "CameraSetMirror(%1, 0, 1)" << Field([](const WizardPara& p, int c) { return p.hMirror[c]; })
            << 1;
        // The stored 1 leaves the sensor's own vertical read-out.
        QTest::newRow(name + "vertical mirror")
            << camera << Touch([](WizardParaWidget& s) { s.vMirrorBox->click(); })
            << "CameraSetMirror(%1, 1, 0)" << Field([](const WizardPara& p, int c) { return p.vMirror[c]; })
            << 1;
    }
}

void TestCameraAdjust::liveValueReachesTheCurrentCamera()
{
    QFETCH(int, camera);
    QFETCH(Touch, touch);
    QFETCH(QString, call);
    QFETCH(Field, field);
    QFETCH(int, value);

    Page p(2);
    if (camera == 1)
        p.screen->switchCameraButton->click();
    QCOMPARE(p.screen->currentCamera, camera);
    const WizardPara live = p.live();
    const int other = 1 - camera;
    const int otherBefore = field(p.edit(), other);
    p.f.cameras.hub().ClearCallLog();

    touch(*p.screen);

    const QString expected = call.arg(Serial(camera));
    const QString function = expected.section(QLatin1Char('('), 0, 0);
    QCOMPARE(p.calls(function, camera), QStringList { expected });
    QCOMPARE(p.calls(function, other), QStringList());
    QCOMPARE(field(p.edit(), camera), value);
    QCOMPARE(field(p.edit(), other), otherBefore);
    // Nothing is live before Confirm.
    QCOMPARE(WizardPara::Differences(p.live(), live), QStringList());
}

void TestCameraAdjust::shadingReachesEveryCamera()
{
    Page p(3);
    p.screen->autoShadingBox->setValue(1);
    QCOMPARE(p.edit().auto_shading, 1);
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(p.calls(QStringLiteral("CameraSetExposureTime"), c).size(), 1);
        QCOMPARE(p.feature(c, "AwdrEnable"), 1.0);
    }
    p.screen->autoShadingBox->setValue(0);
    QCOMPARE(p.edit().auto_shading, 0);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(p.feature(c, "AwdrEnable"), 0.0);
}

void TestCameraAdjust::leavingWithoutConfirm_data()
{
    QTest::addColumn<bool>("subScreen"); // hidden for a sub-screen opened from the page
    QTest::addColumn<double>("exposure"); // camera 2's afterwards, microseconds
    QTest::addColumn<double>("gain");

    QTest::newRow("taken away") << false << 10000.0 << 16.0;
    QTest::newRow("for a sub-screen") << true << 33000.0 << 86.0;
}

void TestCameraAdjust::leavingWithoutConfirm()
{
    QFETCH(bool, subScreen);
    QFETCH(double, exposure);
    QFETCH(double, gain);
    Page p(2);
    p.screen->switchCameraButton->click();
    p.screen->exposureBox->setValue(33);
    p.screen->gainBox->setValue(40);
    QCOMPARE(p.feature(1, "ExposureTime"), 33000.0);
    p.f.cameras.hub().ClearCallLog();

    // As a latched alarm takes the screen away.
    p.screen->keepPage = subScreen;
    p.screen->hide();

    QCOMPARE(p.feature(1, "ExposureTime"), exposure);
    QCOMPARE(p.feature(1, "AnalogGain"), gain);
    // The other camera had nothing to put back.
    QCOMPARE(p.calls(QStringLiteral("CameraSetExposureTime"), 0), QStringList());
    QCOMPARE(p.live().exposeTime[1], 10);
}

void TestCameraAdjust::switchCamera_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<QList<int>>("sequence"); // the current camera after each press

    QTest::newRow("none") << 0 << QList<int> { 0, 0 };
    QTest::newRow("one") << 1 << QList<int> { 0, 0 };
    QTest::newRow("two") << 2 << QList<int> { 1, 0, 1 };
    QTest::newRow("three") << 3 << QList<int> { 1, 2, 0, 1 };
}

void TestCameraAdjust::switchCamera()
{
    QFETCH(int, cameras);
    QFETCH(QList<int>, sequence);

    Page p(cameras);
    QCOMPARE(numCamera, cameras);
    // Each camera its own values.
    for (int c = 0; c < 8; ++c) {
        p.edit().exposeTime[c] = 20 + c;
        p.edit().hMirror[c] = c % 2;
    }
    const int mainCamera = p.f.win()->curCamera;

    for (int expected : sequence) {
        p.screen->switchCameraButton->click();
        QCOMPARE(p.screen->currentCamera, expected);
        if (cameras > 1) {
            QCOMPARE(p.f.win()->curCamera, expected);
            QCOMPARE(p.screen->exposureBox->value(), 20 + expected);
            QCOMPARE(p.screen->hMirrorBox->value(), expected % 2);
        } else {
            QCOMPARE(p.f.win()->curCamera, mainCamera);
        }
    }
}

void TestCameraAdjust::autoExposure_data()
{
    QTest::addColumn<int>("grey"); // the scene at the configured exposure
    QTest::addColumn<int>("configured"); // exposure of the camera's defaults, microseconds
    QTest::addColumn<int>("exposure"); // what the page takes over, ms
    QTest::addColumn<int>("mean"); // the frames afterwards
    QTest::addColumn<int>("settled"); // the camera's own exposure at the end, microseconds

    // The page starts at 10 ms.
    QTest::newRow("dark scene, longer exposure") << 60 << 10000 << 20 << 120 << 20000;
    QTest::newRow("bright scene, shorter exposure") << 200 << 10000 << 6 << 120 << 6000;
    // The range given to the camera ends at 100 ms.
    QTest::newRow("too dark for the range") << 6 << 10000 << 100 << 60 << 100000;
    // Settles at 0.5 ms: the box keeps 1 ms, which the camera then gets.
    QTest::newRow("below a millisecond") << 120 << 500 << 1 << 240 << 500;
}

void TestCameraAdjust::autoExposure()
{
    QFETCH(int, grey);
    QFETCH(int, configured);
    QFETCH(int, exposure);
    QFETCH(int, mean);
    QFETCH(int, settled);

    const QByteArray extra = ", \"exposureResponse\": true, \"pattern\": \"solid\", \"rgb\": ["
        + QByteArray::number(grey) + ", " + QByteArray::number(grey) + ", " + QByteArray::number(grey)
        + "], \"frameRate\": 50, \"features\": {\"ExposureTime\": {\"value\": "
        + QByteArray::number(configured) + ", \"min\": 1, \"max\": 10000000}}";
    Page p(1, extra);
    CammerWidget* w = p.f.slot(0);
    QVERIFY(w != nullptr && w->IsOpen());
    QCOMPARE(p.feature(0, "ExposureTime"), 10000.0);
    QCOMPARE(p.edit().adjustPlus[0], 0);

    p.screen->autoExposeButton->click();

    QStringList started;
    for (const QString& line : p.f.cameras.calls()) {
        if (line.startsWith(QLatin1String("CameraSetAe"))
            || line.startsWith(QLatin1String("CameraSetAntiFlick")))
            started << line;
    }
    QCOMPARE(started,
        (QStringList { "CameraSetAeState(MV0000001, 1)", "CameraSetAeTarget(MV0000001, 120)",
            "CameraSetAeExposureRange(MV0000001, 0, 1e+05)", "CameraSetAntiFlick(MV0000001, 1)" }));
    QVERIFY(p.screen->autoExposeTimer->isActive());
    QCOMPARE(p.screen->autoExposeTimer->interval(), 2000);
    // The camera's capture goes on meanwhile and settles within a few
    // frames; the page takes over two seconds later. Two seconds are a few
    // frames on a busy machine too, so the timer starts again once the
    // camera has settled: the page takes over what the camera settled at.
    p.screen->autoExposeTimer->stop();
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(p.feature(0, "ExposureTime") / settled - 1) < 0.02,
        qPrintable(QString::number(p.feature(0, "ExposureTime"))), 20000);
    p.screen->autoExposeTimer->start();
    QTRY_VERIFY_WITH_TIMEOUT(!p.screen->autoExposeTimer->isActive(), 5000);

    QCOMPARE(p.feature(0, "AeState"), 0.0);
    QCOMPARE(p.screen->exposureBox->value(), exposure);
    QCOMPARE(p.edit().exposeTime[0], exposure);
    QCOMPARE(p.feature(0, "ExposureTime"), exposure * 1000.0);
    // The gain stayed at the bottom of the camera's range: 0 on the page.
    QCOMPARE(p.screen->gainBox->value(), 0);
    QCOMPARE(p.edit().adjustPlus[0], 0);
    QCOMPARE(p.live().exposeTime[0], 10);
    const double seen = NextFrameMean(w);
    QVERIFY2(qAbs(seen - mean) <= 3, qPrintable(QString::number(seen)));
}

void TestCameraAdjust::restoreDefaults_data()
{
    QTest::addColumn<int>("answer");
    QTest::addRow("declined") << 0;
    QTest::addRow("agreed") << 1;
}

void TestCameraAdjust::restoreDefaults()
{
    QFETCH(int, answer);
    Page p(2);
    p.screen->switchCameraButton->click();
    p.screen->exposureBox->setValue(33);
    p.screen->speedBox->setValue(7);
    p.f.cameras.hub().ClearCallLog();
    ModalScript::instance().queueAnswer(answer);

    p.screen->restoreCameraButton->click();

    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 527 });
    QCOMPARE(p.calls(QStringLiteral("CameraLoadParameter"), 1).size(), answer);
    QCOMPARE(p.calls(QStringLiteral("CameraLoadParameter"), 0).size(), 0);
    // The camera's default exposure is 10 ms; its default gain is the
    // bottom of its range.
    QCOMPARE(p.screen->exposureBox->value(), answer ? 10 : 33);
    QCOMPARE(p.edit().exposeTime[1], answer ? 10 : 33);
    QCOMPARE(p.screen->gainBox->value(), 0);
    // The speed box shows the field it edits.
    QCOMPARE(p.screen->speedBox->value(), answer ? p.edit().capture_speed : 7);
    QCOMPARE(p.feature(1, "ExposureTime"), answer ? 10000.0 : 33000.0);
}

void TestCameraAdjust::tuneCamera()
{
    Page p(1);
    // Without the renumbering screen the button offers nothing.
    QVERIFY(!p.screen->renumberButton->isEnabled());

    QWidget renumbering;
    gMainScreenLinks.cameraRenumbering = &renumbering;
    p.screen->DoChangePage();
    QVERIFY(p.screen->renumberButton->isEnabled());

    p.screen->renumberButton->click();

    QVERIFY(p.screen->isHidden());
    QVERIFY(renumbering.isVisible());
    // Renumbering does not come back to the settings: they open anew on the
    // first page.
    QCOMPARE(p.screen->currentPage, int(WizardParaWidget::PageSystem));
    gMainScreenLinks.cameraRenumbering = nullptr;
}

MONITOR_TEST_MAIN(TestCameraAdjust)

#include "tst_cameraadjust.moc"
