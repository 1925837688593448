// "Confirm" on the settings screen: nothing changed asks nothing and saves
// nothing; a declined change puts the cameras back with one setter call per
// setting; settings without any detection function are refused; the chosen
// machine mode becomes active at once or at the next start; the notes of
// what needs a restart come in their order; network changes copy the host
// files only when the host name changed; a confirmed change is in PARAM.db
// and in force after a restart.

#include "support/camerafixture.h"
#include "support/mainconnections.h"
#include "support/netlinkfixture.h"
#include "support/programdir.h"
#include "support/settingsscreenopen.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cammerwidget.h"
#include "inspection/indexbutton.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "platform/commandrunner.h"
#include "settings/wizardparawidget.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editbox.h"
#include "widgets/modalscript.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Change = std::function<void(WizardPara&)>;
using Touch = std::function<void(WizardParaWidget&)>;

// The link of a test, taken away again however the test ends.
struct NetLink {
    explicit NetLink(CNT_Net* net) { gpNet = net; }
    ~NetLink() { gpNet = nullptr; }
};

QByteArray MindCameras(int count)
{
    QByteArray list;
    for (int i = 1; i <= count; ++i) {
        if (!list.isEmpty())
            list += ",";
        list += "{\"family\": \"mindvision\", \"serial\": \"MV000000" + QByteArray::number(i) + "\"}";
    }
    return "{\"cameras\": [" + list + "]}";
}

// The stored text of a row of PARAM.db.
QString Stored(const QString& row)
{
    return MainConnections::rows(QStringLiteral("dbIn"),
        QStringLiteral("select value from sysparam where name='%1'").arg(row))
        .value(0);
}

// The SDK calls of one function for one camera.
int CallCount(const SimCameras& cameras, const QString& function, const QString& serial)
{
    int n = 0;
    for (const QString& line : cameras.calls())
        n += line.startsWith(function + QLatin1Char('(') + serial + QLatin1Char(',')) ? 1 : 0;
    return n;
}

int StoredValue(const QString& row, int position)
{
    return Stored(row).split(QLatin1Char(' ')).value(position).toInt();
}

// The settings screen on a bare main window whose live block was loaded from
// a fresh PARAM.db with defect detection on, in the given active machine
// mode, with the given number of simulated MindVision cameras.
class Confirming {
public:
    explicit Confirming(int activeMode = 0, int cameras = 0, int detections = 2)
    {
        WizardPara& live = f.toolkit->para;
        live.LoadDatafromFile();
        live.enable_defect_detect = 1;
        // Inside the ranges of the camera page's boxes.
        for (int c = 0; c < 8; ++c)
            live.exposeTime[c] = 10;
        live.sys_fun = live.sys_fun_pending = activeMode;
        live.multi_det_count = detections;
        for (int d = 0; d < detections; ++d) {
            live.multi_det_row[d] = d;
            live.multi_row_input[d] = d;
        }
        live.DeriveDetections();
        live.SaveDatatoFile();
        if (cameras > 0) {
            QVERIFY(f.probe(MindCameras(cameras)));
            f.createSlots();
        }
        screen = LinkedSettingsScreen(f.win());
        ModalScript::instance().clear();
    }

    ~Confirming()
    {
        gpSettingsScreen = nullptr;
        screen.reset();
    }

    WizardPara& live() { return f.toolkit->para; }
    WizardPara& edit() { return f.bak; }

    // As the side menu opens it: the edit block is the live one.
    void open()
    {
        edit() = live();
        screen->show();
        QVERIFY(screen->isVisible());
    }

    void confirm(int answer = -1)
    {
        if (answer >= 0)
            ModalScript::instance().queueAnswer(answer);
        screen->confirmButton->click();
    }

    static QList<int> shownRows() { return ModalScript::instance().shownRows(); }

    CameraFixture f;
    std::unique_ptr<WizardParaWidget> screen;
};

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Touch)

class TestSettingsConfirm : public QObject {
    Q_OBJECT
private slots:
    void noChangeAsksNothing_data();
    void noChangeAsksNothing();
    void declineRestoresTheCameras_data();
    void declineRestoresTheCameras();
    void confirmPutsCameraSettingsOnTheCameras();
    void refusalWithoutDetectionFunction_data();
    void refusalWithoutDetectionFunction();
    void machineMode_data();
    void machineMode();
    void restartNotes_data();
    void restartNotes();
    void confirmedChangeIsRecordedAndSaved();
    void changeIsRecordedOnlyOnceStored();
    void masterLoginEnds_data();
    void masterLoginEnds();
    void networkChanges_data();
    void networkChanges();
    void survivesRestart();
    void defaultParametersAskNothing_data();
    void defaultParametersAskNothing();
};

void TestSettingsConfirm::noChangeAsksNothing_data()
{
    QTest::addColumn<Touch>("touch");
    QTest::addColumn<bool>("testImages");

    QTest::newRow("nothing touched") << Touch([](WizardParaWidget&) { })
                                     << false;
    QTest::newRow("changed and changed back")
        << Touch([](WizardParaWidget& s) {
               s.delayBox[0]->AddFive();
               s.delayBox[0]->SubFive();
               s.semiAutoBox->setValue(!s.semiAutoBox->value());
               s.semiAutoBox->setValue(!s.semiAutoBox->value());
           })
        << false;
    // Not a parameter: the main window takes it over without a question.
    QTest::newRow("test images only")
        << Touch([](WizardParaWidget& s) { s.testImagesBox->setValue(1); })
        << true;
}

void TestSettingsConfirm::noChangeAsksNothing()
{
    QFETCH(Touch, touch);
    QFETCH(bool, testImages);
    Confirming c;
    // A stored text that the same values would not write: a save shows.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
    QVERIFY(q.exec(QStringLiteral("update sysparam set value='0  0 0 0 0 0 0 0' where name='trigInDelay'")));
    c.open();
    const WizardPara before = c.live();

    touch(*c.screen);
    c.confirm();

    QVERIFY(c.screen->isHidden());
    QCOMPARE(Confirming::shownRows(), QList<int>());
    QCOMPARE(CameraFixture::records(), QStringList());
    QCOMPARE(Stored(QStringLiteral("trigInDelay")), QStringLiteral("0  0 0 0 0 0 0 0"));
    QCOMPARE(WizardPara::Differences(c.live(), before), QStringList());
    QCOMPARE(c.f.win()->saveTestImages, testImages);
}

void TestSettingsConfirm::declineRestoresTheCameras_data()
{
    QTest::addColumn<Change>("change"); // of the second camera in the edit block
    QTest::addColumn<QStringList>("setters"); // SDK calls expected once each for it

    QTest::newRow("exposure") << Change([](WizardPara& p) { p.exposeTime[1] = 33; })
                              << QStringList { "CameraSetExposureTime" };
    QTest::newRow("gain") << Change([](WizardPara& p) { p.adjustPlus[1] = 40; })
                          << QStringList { "CameraSetAnalogGain" };
    QTest::newRow("sharpness") << Change([](WizardPara& p) { p.sharp[1] = 70; })
                               << QStringList { "CameraSetSharpness" };
    QTest::newRow("contrast") << Change([](WizardPara& p) { p.contrast[1] = 150; })
                              << QStringList { "CameraSetContrast" };
    QTest::newRow("gamma") << Change([](WizardPara& p) { p.gamma[1] = 200; }) << QStringList { "CameraSetGamma" };
    QTest::newRow("horizontal mirror") << Change([](WizardPara& p) { p.hMirror[1] = 1; })
                                       << QStringList { "CameraSetMirror" };
    QTest::newRow("vertical mirror") << Change([](WizardPara& p) { p.vMirror[1] = 1; })
                                     << QStringList { "CameraSetMirror" };
    QTest::newRow("every setting at once") << Change([](WizardPara& p) {
        p.exposeTime[1] = 33;
        p.adjustPlus[1] = 40;
        p.sharp[1] = 70;
        p.contrast[1] = 150;
        p.gamma[1] = 200;
        p.hMirror[1] = 1;
    }) << QStringList { "CameraSetExposureTime", "CameraSetAnalogGain", "CameraSetSharpness",
           "CameraSetContrast", "CameraSetGamma", "CameraSetMirror" };
}

void TestSettingsConfirm::declineRestoresTheCameras()
{
    QFETCH(Change, change);
    QFETCH(QStringList, setters);
    Confirming c(0, 2);
    c.open();
    const WizardPara live = c.live();
    const QString storedDelays = Stored(QStringLiteral("exposeTime"));
    // The camera page previews its values on the camera at once.
    change(c.edit());
    c.f.cameras.hub().ClearCallLog();

    c.confirm(0);

    QCOMPARE(Confirming::shownRows(), QList<int> { 234 });
    QVERIFY(c.screen->isHidden());
    QCOMPARE(WizardPara::Differences(c.edit(), live), QStringList());
    QCOMPARE(WizardPara::Differences(c.live(), live), QStringList());
    QCOMPARE(CameraFixture::records(), QStringList());
    QCOMPARE(Stored(QStringLiteral("exposeTime")), storedDelays);
    const QStringList primary { "CameraSetExposureTime", "CameraSetAnalogGain", "CameraSetSharpness",
        "CameraSetContrast", "CameraSetGamma", "CameraSetMirror" };
    for (const QString& function : primary) {
        QCOMPARE(CallCount(c.f.cameras, function, "MV0000001"), 0);
        QCOMPARE(CallCount(c.f.cameras, function, "MV0000002"), setters.contains(function) ? 1 : 0);
    }
    if (setters.contains("CameraSetExposureTime"))
        QCOMPARE(c.f.cameras.callsOf("CameraSetExposureTime"),
            QStringList { QStringLiteral("CameraSetExposureTime(MV0000002, %1)").arg(live.exposeTime[1] * 1000) });
}

void TestSettingsConfirm::confirmPutsCameraSettingsOnTheCameras()
{
    Confirming c(0, 2);
    c.open();
    c.screen->exposureBox->setValue(42); // camera 1 on the page
    c.edit().gamma[1] = 180;
    c.f.cameras.hub().ClearCallLog();

    c.confirm(1);

    QCOMPARE(c.live().exposeTime[0], 42);
    QCOMPARE(c.live().gamma[1], 180);
    QCOMPARE(c.f.cameras.callsOf("CameraSetExposureTime"), QStringList { "CameraSetExposureTime(MV0000001, 42000)" });
    QCOMPARE(c.f.cameras.callsOf("CameraSetGamma").size(), 1);
    QCOMPARE(CallCount(c.f.cameras, "CameraSetGamma", "MV0000002"), 1);
    QCOMPARE(StoredValue(QStringLiteral("exposeTime"), 0), 42);
    QCOMPARE(StoredValue(QStringLiteral("numAllDetect"), 1), 180);
}

void TestSettingsConfirm::refusalWithoutDetectionFunction_data()
{
    QTest::addColumn<QString>("box"); // the one function box checked, or empty
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("displayAll"); // "Display all the parameters" afterwards

    QTest::newRow("none") << QString() << true << 0;
    QTest::newRow("defect") << "defect" << false << 0;
    QTest::newRow("spot") << "spot" << false << 1;
    QTest::newRow("white area") << "whiteArea" << false << 1;
    QTest::newRow("white number") << "whiteNumber" << false << 1;
    QTest::newRow("black area") << "blackArea" << false << 1;
    QTest::newRow("similarity") << "similarity" << false << 0;
    QTest::newRow("direction") << "direction" << false << 1;
    QTest::newRow("distance") << "distance" << false << 1;
}

void TestSettingsConfirm::refusalWithoutDetectionFunction()
{
    QFETCH(QString, box);
    QFETCH(bool, refused);
    QFETCH(int, displayAll);
    Confirming c;
    c.open();
    const WizardPara live = c.live();
    for (const char* name :
        { "defect", "spot", "whiteArea", "whiteNumber", "blackArea", "similarity", "direction", "distance" })
        c.screen->findChild<CheckBox*>(QLatin1String(name))->setValue(box == QLatin1String(name) ? 1 : 0);
    c.screen->displayAllBox->setValue(0);
    c.screen->delayBox[0]->AddFive();

    c.confirm(1);

    if (refused) {
        QCOMPARE(Confirming::shownRows(), QList<int> { 232 });
        QVERIFY(c.screen->isVisible());
        // What was read stays in the edit block for the next try.
        QCOMPARE(c.edit().trigInDelay[0], live.trigInDelay[0] + 5);
        QCOMPARE(WizardPara::Differences(c.live(), live), QStringList());
        QCOMPARE(CameraFixture::records(), QStringList());
        QCOMPARE(Stored(QStringLiteral("trigInDelay")), live.RowText(QStringLiteral("trigInDelay")));
        return;
    }
    QCOMPARE(Confirming::shownRows(), QList<int> { 234 });
    QVERIFY(c.screen->isHidden());
    QCOMPARE(c.live().trigInDelay[0], live.trigInDelay[0] + 5);
    QCOMPARE(c.live().enable_display_detail, displayAll);
    QCOMPARE(c.screen->displayAllBox->value(), displayAll);
    QCOMPARE(CameraFixture::records().size(), 1);
}

void TestSettingsConfirm::machineMode_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("newActive");
    QTest::addColumn<int>("detections"); // gDNum afterwards
    QTest::addColumn<bool>("note"); // row 277: in force at the next start
    QTest::addColumn<int>("count"); // detections chosen for the multi-detection mode

    QTest::newRow("standard to two-color, at once") << 0 << 1 << 1 << 2 << true << 3;
    QTest::newRow("standard to auto parts, at once") << 0 << 3 << 3 << 2 << false << 3;
    QTest::newRow("two-color to turntable, at once") << 1 << 2 << 2 << 4 << false << 3;
    QTest::newRow("turntable to standard, at once") << 2 << 0 << 0 << 4 << true << 3;
    QTest::newRow("standard to multi-detection, at the next start") << 0 << 4 << 0 << 2 << true << 3;
    QTest::newRow("multi-detection to standard, at the next start") << 4 << 0 << 4 << 3 << true << 3;
    QTest::newRow("multi-detection, three detections to two") << 4 << 4 << 4 << 2 << false << 2;
    QTest::newRow("multi-detection, three detections kept") << 4 << 4 << 4 << 3 << false << 3;
}

void TestSettingsConfirm::machineMode()
{
    QFETCH(int, active);
    QFETCH(int, chosen);
    QFETCH(int, newActive);
    QFETCH(int, detections);
    QFETCH(bool, note);
    QFETCH(int, count);
    Confirming c(active, 1, 3);
    c.f.win()->curDetect = 0;
    c.f.win()->imageState[0][1] = 5;
    c.open();
    c.screen->machineModeCombo->setCurrentIndex(chosen);
    // Set on the I/O settings screen.
    c.edit().multi_det_count = count;
    c.screen->delayBox[0]->AddFive();

    c.confirm(1);

    QCOMPARE(c.live().sys_fun, newActive);
    QCOMPARE(c.live().sys_fun_pending, chosen);
    QCOMPARE(StoredValue(QStringLiteral("numFailDetect"), 0), chosen);
    QCOMPARE(gDNum, detections);
    QCOMPARE(Confirming::shownRows().contains(277), note);
    // A new detection count starts the cycle over at its last detection.
    const bool recounted = active == 4 && chosen == 4 && count != 3;
    QCOMPARE(c.f.win()->curDetect, recounted ? count - 1 : 0);
    QCOMPARE(c.f.win()->imageState[0][1], recounted ? 0 : 5);
    if (active == 4 && chosen == 4)
        QCOMPARE(c.live().io_detect_count, count);
    // After a restart the chosen mode is the active one.
    WizardPara loaded;
    loaded.LoadDatafromFile();
    QCOMPARE(loaded.sys_fun, chosen);
}

void TestSettingsConfirm::restartNotes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("delay only") << Change([](WizardPara& p) { p.trigInDelay[0] += 10; }) << QList<int> { 234 };
    QTest::newRow("NG limit and colour camera") << Change([](WizardPara& p) {
        p.ng_max_num += 5;
        p.enable_color_camera = !p.enable_color_camera;
    }) << QList<int> { 234, 276, 309 };
    QTest::newRow("statistics, lens and template count") << Change([](WizardPara& p) {
        p.use_statistics = !p.use_statistics;
        p.prohibit_optimize = !p.prohibit_optimize;
        p.max_mold_num += 1;
    }) << QList<int> { 234, 276, 309, 277 };
    QTest::newRow("OK limit") << Change([](WizardPara& p) { p.ok_record_max_num += 1; }) << QList<int> { 234, 276 };
    QTest::newRow("I/O port and gray channel") << Change([](WizardPara& p) {
        p.serial_port = 2;
        p.enable_gray_channel = 1;
    }) << QList<int> { 234, 309 };
}

void TestSettingsConfirm::restartNotes()
{
    QFETCH(Change, change);
    QFETCH(QList<int>, rows);
    Confirming c;
    c.open();
    change(c.edit());
    // The controls show the changed block, as after a re-show.
    c.screen->FillControls(c.edit());

    c.confirm(1);

    QCOMPARE(Confirming::shownRows(), rows);
}

void TestSettingsConfirm::confirmedChangeIsRecordedAndSaved()
{
    Confirming c;
    c.open();
    c.screen->delayBox[0]->AddFive();
    c.screen->semiAutoBox->setValue(1);
    c.screen->useLogBox->setValue(1);
    const int delay = c.live().trigInDelay[0];

    c.confirm(1);

    QCOMPARE(CameraFixture::records(),
        QStringList { QStringLiteral("Modify the system parameters, The time delay for detection Prodis changed "
                                     "from %1 to %2, Semiauto is changed to active")
                          .arg(delay)
                          .arg(delay + 5) });
    QCOMPARE(c.live().trigInDelay[0], delay + 5);
    QCOMPARE(c.live().use_log, 1);
    QCOMPARE(StoredValue(QStringLiteral("trigInDelay"), 0), delay + 5);
    QCOMPARE(StoredValue(QStringLiteral("system8"), 18), 1);
    // Semi-automatic mode moves the mould detection to its own input at once.
    QCOMPARE(c.live().detect_input[1], 2);
}

// The power goes after the change was made live but before PARAM.db took
// it: the operation log must not claim a change that the file does not hold.
// A save that fails stands for that moment.
void TestSettingsConfirm::changeIsRecordedOnlyOnceStored()
{
    Confirming c;
    c.open();
    const int delay = c.live().trigInDelay[0];
    c.screen->delayBox[0]->AddFive();
    QSqlQuery cut(QSqlDatabase::database(QStringLiteral("dbIn")));
    QVERIFY(cut.exec(QStringLiteral(
        "create trigger powercut before update on sysparam begin select raise(abort, 'power cut'); end")));

    c.confirm(1);

    QCOMPARE(CameraFixture::records(), QStringList());
    QCOMPARE(StoredValue(QStringLiteral("trigInDelay"), 0), delay);
    QVERIFY(Confirming::shownRows().contains(1041));
    QVERIFY(cut.exec(QStringLiteral("drop trigger powercut")));
}

void TestSettingsConfirm::masterLoginEnds_data()
{
    QTest::addColumn<int>("password");
    QTest::addColumn<int>("level");
    QTest::newRow("password protection on") << 1 << int(AccessUser);
    QTest::newRow("password protection off") << 0 << int(AccessUnlogged);
}

void TestSettingsConfirm::masterLoginEnds()
{
    QFETCH(int, password);
    QFETCH(int, level);
    Confirming c;
    c.live().isPswUsed = password;
    c.open();
    c.f.win()->accessLevel = AccessMaster;
    c.confirm();
    QCOMPARE(int(c.f.win()->accessLevel), level);
}

void TestSettingsConfirm::networkChanges_data()
{
    QTest::addColumn<int>("network"); // the data network on in both blocks
    QTest::addColumn<QString>("hostName"); // typed into the host-name edit
    QTest::addColumn<int>("video"); // video mode in the edit block
    QTest::addColumn<bool>("copied"); // host files copied into the system
    QTest::addColumn<bool>("restarted"); // the network client restarted
    QTest::addColumn<QString>("liveHostName");

    QTest::newRow("host name") << 1 << "press-7" << 1 << true << true << "press-7";
    QTest::newRow("video mode") << 1 << "press-1" << 2 << false << true << "press-1";
    QTest::newRow("no network change") << 1 << "press-1" << 1 << false << false << "press-1";
    // Without the data network the host name typed is written for the next
    // boot all the same; the running record keeps the old one.
    QTest::newRow("host name without the data network") << 0 << "press-7" << 1 << true << true << "press-1";
}

void TestSettingsConfirm::networkChanges()
{
    QFETCH(int, network);
    QFETCH(QString, hostName);
    QFETCH(int, video);
    QFETCH(bool, copied);
    QFETCH(bool, restarted);
    QFETCH(QString, liveHostName);
    Confirming c;
    c.live().cnt_net_enable = network;
    c.live().video_share_mode = 1;
    QVERIFY(c.f.dir.writeFile(QStringLiteral("cnt_net/runNetClient.py"), "# client\n"));
    CNT_Net net(TestNetOptions());
    NetLink link(&net);
    net.curNetCard.hostName = QStringLiteral("press-1");
    net.curNetCard.cards.insert(QStringLiteral("eth0"), { "192.168.1.5", "255.255.255.0", "192.168.1.1" });
    net.editNetCard = net.curNetCard;
    CommandRunner::instance().clearRecorded();
    c.open();
    QCOMPARE(c.screen->hostNameEdit->text(), QStringLiteral("press-1"));
    c.screen->hostNameEdit->setText(hostName);
    c.screen->videoTypeCombo->setCurrentIndex(video);
    c.screen->delayBox[0]->AddFive();

    c.confirm(1);

    const QStringList cp { "cp ./cnt_net/ls_hostname /etc/hostname", "cp ./cnt_net/ls_hosts /etc/hosts" };
    const QString restart = QStringLiteral("pkill -f cnt_net/runNetClient.py");
    if (restarted)
        QTRY_VERIFY(CommandRunner::instance().recordedLines().contains(restart));
    const QStringList lines = CommandRunner::instance().recordedLines();
    QCOMPARE(lines.contains(cp[0]) && lines.contains(cp[1]), copied);
    QCOMPARE(lines.contains(cp[0]) || lines.contains(cp[1]), copied);
    if (copied)
        QVERIFY(lines.indexOf(cp[1]) < lines.indexOf(restart));
    QCOMPARE(lines.count(restart), restarted ? 1 : 0);
    QCOMPARE(Confirming::shownRows().contains(418), restarted);
    QCOMPARE(net.curNetCard.hostName, liveHostName);
    QVERIFY(net.editNetCard == net.curNetCard);
}

void TestSettingsConfirm::survivesRestart()
{
    ProgramDir dir;
    QCOMPARE(dir.createDatabases(), QString());
    SimCameras cameras;
    QVERIFY(cameras.load(MindCameras(1)));
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ModalScript::instance().queueAnswer(0); // the camera count changed: keep the bindings
    ZuZeWizard* win = startup.start();
    WizardParaWidget* screen = win->wizardParaWidget;
    QCOMPARE(numCamera, 1);
    const int delay = gpWPara->trigInDelay[1];
    win->show();
    win->indexButton->show();
    win->indexButton->systemParaButton->click();
    QVERIFY(screen->isVisible());
    screen->defectBox->setValue(1);
    screen->delayBox[1]->AddFive();
    screen->tabButtons[WizardParaWidget::PageCamera]->click();
    screen->exposureBox->setValue(37);
    ModalScript::instance().clear();
    cameras.hub().ClearCallLog();

    ModalScript::instance().queueAnswer(1);
    screen->confirmButton->click();

    QVERIFY(screen->isHidden());
    QCOMPARE(gpWPara->trigInDelay[1], delay + 5);
    QCOMPARE(cameras.callsOf("CameraSetExposureTime"), QStringList { "CameraSetExposureTime(MV0000001, 37000)" });
    // In the language of the fresh installation.
    const QStringList records = MainConnections::rows(QStringLiteral("dbRecord"),
        QStringLiteral("select remarks from RECORD where remarks like '%1%'").arg(LanStr(235)));
    QCOMPARE(records.size(), 1);
    QVERIFY2(records[0].contains(LanStr(236).arg(LanStr(264), QString::number(delay), QString::number(delay + 5))),
        qPrintable(records[0]));
    QVERIFY2(records[0].contains(LanStr(237).arg("1", "0", "37")), qPrintable(records[0]));

    // A new start of the monitor runs with the confirmed values.
    startup.stop();
    cameras.hub().ClearCallLog();
    ModalScript::instance().clear();
    win = startup.start();
    QCOMPARE(gpWPara->trigInDelay[1], delay + 5);
    QCOMPARE(gpWPara->exposeTime[0], 37);
    QCOMPARE(gpWPara->enable_defect_detect, 1);
    QVERIFY(cameras.callsOf("CameraSetExposureTime").contains("CameraSetExposureTime(MV0000001, 37000)"));
}

void TestSettingsConfirm::defaultParametersAskNothing_data()
{
    QTest::addColumn<Touch>("touch");

    QTest::newRow("opened") << Touch([](WizardParaWidget&) { });
    QTest::newRow("after Switch C") << Touch([](WizardParaWidget& s) { s.switchCameraButton->click(); });
    QTest::newRow("after Switch C twice") << Touch([](WizardParaWidget& s) {
        s.switchCameraButton->click();
        s.switchCameraButton->click();
    });
}

// A fresh installation stores values the camera page's boxes cannot show (an
// exposure of 0 in a box of 1 to 100): showing them is no edit. Confirm
// right away hides the screen without a question, records nothing, saves
// nothing and sets nothing on the cameras.
void TestSettingsConfirm::defaultParametersAskNothing()
{
    QFETCH(Touch, touch);
    ProgramDir dir;
    QCOMPARE(dir.createDatabases(), QString());
    SimCameras cameras;
    QVERIFY(cameras.load(MindCameras(2)));
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ModalScript::instance().queueAnswer(0); // the camera count changed: keep the bindings
    ZuZeWizard* win = startup.start();
    QVERIFY(win);
    QCOMPARE(numCamera, 2);
    WizardParaWidget* screen = win->wizardParaWidget;
    // The defaults with a detection function, as the demonstration stores
    // them (without one Confirm refuses).
    gpWPara->enable_defect_detect = 1;
    QVERIFY(gpWPara->SaveDatatoFile());
    const WizardPara stored = *gpWPara;
    QVERIFY(stored.exposeTime[0] < screen->exposureBox->minValue);
    QVERIFY(stored.exposeTime[1] < screen->exposureBox->minValue);
    QFile param(QStringLiteral("PARAM.db"));
    QVERIFY(param.open(QIODevice::ReadOnly));
    const QByteArray before = param.readAll();
    param.close();
    const QStringList recordsBefore = MainConnections::rows(
        QStringLiteral("dbRecord"), QStringLiteral("select remarks from RECORD"));
    win->show();
    win->indexButton->show();
    win->indexButton->systemParaButton->click();
    QVERIFY(screen->isVisible());
    screen->tabButtons[WizardParaWidget::PageCamera]->click();
    ModalScript::instance().clear();
    cameras.hub().ClearCallLog();

    touch(*screen);
    QCOMPARE(WizardPara::Differences(*gpWParaBak, stored), QStringList());
    screen->confirmButton->click();

    QCOMPARE(ModalScript::instance().shownRows(), QList<int>());
    QVERIFY(screen->isHidden());
    QCOMPARE(MainConnections::rows(QStringLiteral("dbRecord"), QStringLiteral("select remarks from RECORD")),
        recordsBefore);
    QCOMPARE(WizardPara::Differences(*gpWPara, stored), QStringList());
    QVERIFY(param.open(QIODevice::ReadOnly));
    QVERIFY(param.readAll() == before);
    for (const char* call : { "CameraSetExposureTime", "CameraSetAnalogGain", "CameraSetGamma" })
        QCOMPARE(cameras.callsOf(QLatin1String(call)), QStringList());
}

MONITOR_TEST_MAIN(TestSettingsConfirm)

#include "tst_settingsconfirm.moc"
