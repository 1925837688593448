// The operation-log entry of a confirmed settings change: the exact clause
// of every recorded field, the clauses in their fixed order, fields saved
// without a clause, and the entry in the operator's language.

#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "settings/settingschangerecord.h"

#include <QTest>

#include <functional>

namespace {

using Change = std::function<void(WizardPara&)>;

struct Clause {
    const char* name;
    Change change; // from the base block
    QString text;
};

const QString kOpening = QStringLiteral("Modify the system parameters");

// Every number 3 in the base block, every switch off, motion correction on.
WizardPara Base()
{
    WizardPara p;
#define X(f) p.f = 3;
    X(minimum_size) X(minimum_area) X(mold_redetect_times) X(capture_speed) X(serial_port)
    X(input_timeout_len) X(pre_cut) X(thimble_pulse) X(mold_pulse) X(input4_sync) X(output4_sync)
    X(station_option) X(timing_alarm) X(skip_detect_times) X(max_mold_num) X(ng_max_num)
    X(ok_record_max_num) X(difference_multiplier) X(auto_cancel_timelen) X(location_adge)
    X(screen_off_time) X(min_spot) X(rotate_angle)
#undef X
    for (int c = 0; c < 8; ++c) {
        p.trigInDelay[c] = 3;
        p.exposeTime[c] = p.adjustPlus[c] = p.sharp[c] = p.contrast[c] = p.gamma[c] = 3;
        p.outputInitState[c] = 0;
    }
    p.enable_correct = 0;
    WizardPara::SetText(p.password, QStringLiteral("1234"));
    return p;
}

QString Value(const char* name)
{
    return QStringLiteral(", %1 is changed from 3 to 7").arg(QLatin1String(name));
}

QString Switch(const char* name)
{
    return QStringLiteral(", %1 is changed to active").arg(QString::fromUtf8(name));
}

#define VALUE(field, name) { #field, [](WizardPara& p) { p.field = 7; }, Value(name) }
#define SWITCH(field, name) { #field, [](WizardPara& p) { p.field = 1; }, Switch(name) }

// Every recorded field in the order of the entry.
const QList<Clause>& Clauses()
{
    static const QList<Clause> clauses {
        { "trigInDelay[0]", [](WizardPara& p) { p.trigInDelay[0] = 7; },
            ", The time delay for detection Prodis changed from 3 to 7" },
        { "trigInDelay[1]", [](WizardPara& p) { p.trigInDelay[1] = 7; },
            ", The time delay for detection Moldis changed from 3 to 7" },
        { "mold_redetect_times", [](WizardPara& p) { p.mold_redetect_times = 7; },
            ", The automatic redetecting times for detection Mold is changed from 3 to 7" },
        VALUE(minimum_size, "filter Size"),
        VALUE(minimum_area, "Area"),
        SWITCH(semi_auto, "Semiauto"),
        SWITCH(enable_prod_detect, "Enable detection prod"),
        { "enable_correct", [](WizardPara& p) { p.enable_correct = -1; },
            ", Motion correcte is changed to deactive" },
        SWITCH(mold_param_sync, "Two same parameters"),
        SWITCH(template_auto_update, "Template auto update"),
        // Camera by camera: camera 1 (index 0) and the last camera.
        { "exposeTime[0]", [](WizardPara& p) { p.exposeTime[0] = 7; },
            ", The exposure time of camera 1is changed from 3 to 7 " },
        { "adjustPlus[0]", [](WizardPara& p) { p.adjustPlus[0] = 7; },
            ", The gain of camera 1 is changed from 3 to 7" },
        { "sharp[0]", [](WizardPara& p) { p.sharp[0] = 7; }, ", the clarity of camera 1 is changed from 3 to 7 " },
        { "contrast[0]", [](WizardPara& p) { p.contrast[0] = 7; },
            ", the truth of camera 1 is changed from 3 to 7" },
        { "gamma[0]", [](WizardPara& p) { p.gamma[0] = 7; }, ", the Gamma of camera 1 is changed from 3 to 7" },
        { "exposeTime[7]", [](WizardPara& p) { p.exposeTime[7] = 7; },
            ", The exposure time of camera 8is changed from 3 to 7 " },
        { "adjustPlus[7]", [](WizardPara& p) { p.adjustPlus[7] = 7; },
            ", The gain of camera 8 is changed from 3 to 7" },
        { "sharp[7]", [](WizardPara& p) { p.sharp[7] = 7; }, ", the clarity of camera 8 is changed from 3 to 7 " },
        { "contrast[7]", [](WizardPara& p) { p.contrast[7] = 7; },
            ", the truth of camera 8 is changed from 3 to 7" },
        { "gamma[7]", [](WizardPara& p) { p.gamma[7] = 7; }, ", the Gamma of camera 8 is changed from 3 to 7" },
        VALUE(capture_speed, "Speed"),
        SWITCH(enable_color_camera, "Color camera instead of monochrome"),
        SWITCH(enable_gray_channel, "Gray channel instead of color"),
        SWITCH(auto_expose, "Auto exposure"),
        SWITCH(auto_shading, "Automatic shading"),
        SWITCH(prohibit_optimize, "No lens optimization"),
        SWITCH(external_trigger, "Use External Trigger"),
        SWITCH(enable_defect_detect, "Enable the defect detection algorithm"),
        SWITCH(enable_spot_detect, "Enable the spot detection algorithm"),
        SWITCH(enable_ignore_area, "Enable ignore area algorithm"),
        SWITCH(enable_manual_edit, "Enable manually editing to locate area"),
        SWITCH(enable_display_detail, "Display all the parameters"),
        SWITCH(enable_black_area, "Enable black area"),
        SWITCH(enable_white_area, "Enable white area"),
        SWITCH(enable_white_number, "Enable white number"),
        SWITCH(enable_similarity, "Enable similarity"),
        VALUE(serial_port, "IO Port"),
        VALUE(input_timeout_len, "I-Time"),
        VALUE(pre_cut, "Pre-Cut"),
        VALUE(thimble_pulse, "Ejector P"),
        VALUE(mold_pulse, "Clamp P"),
        VALUE(input4_sync, "Iuput 4 synch for"),
        VALUE(output4_sync, "Output 4 synch for"),
        { "outputInitState[0]", [](WizardPara& p) { p.outputInitState[0] = 1; },
            ", Output 1 initial state is changed from 0 to 1" },
        { "outputInitState[1]", [](WizardPara& p) { p.outputInitState[1] = 1; },
            ", Output 2 initial state is changed from 0 to 1" },
        { "outputInitState[2]", [](WizardPara& p) { p.outputInitState[2] = 1; },
            ", Alarm initial state is changed from 0 to 1" },
        { "outputInitState[3]", [](WizardPara& p) { p.outputInitState[3] = 1; },
            ", Output 4 initial state is changed from 0 to 1" },
        VALUE(station_option, "Mold choice"),
        VALUE(timing_alarm, "timing alarm"),
        VALUE(skip_detect_times, "Number of times not detected"),
        SWITCH(mold_cutoff, "Cut ejector when clamping"),
        { "enable_stop_mold", [](WizardPara& p) { p.enable_stop_mold = 1; },
            ", Stop clamping when stopping detection is changed to Prohibit to clamp" },
        SWITCH(prod_no_ejector_ctrl, "No ejector signal control in prod"),
        SWITCH(enable_stop_not_alarm, "Ejector pulse when NG in prod, don't' alarm"),
        SWITCH(mold_ng_clamp_pulse, "Clamp pulse when NG in mold, don't alarm"),
        SWITCH(is_cut_ontime, "Cut the clamping at fixed time after mold ok"),
        SWITCH(enable_disarm_before_open, "Open the safety door to lift the alarm"),
        SWITCH(enable_trigger_safety, "Safety door trigger detection"),
        SWITCH(ok_ng_pulse, "OK and NG output pulses"),
        VALUE(max_mold_num, "Temp number"),
        VALUE(ng_max_num, "NG-Rec"),
        VALUE(ok_record_max_num, "OK-Rec"),
        VALUE(difference_multiplier, "Amplify"),
        VALUE(auto_cancel_timelen, "A-Logout"),
        VALUE(location_adge, "Offset"),
        VALUE(screen_off_time, "Scr Off"),
        VALUE(min_spot, "Min Spot"),
        VALUE(rotate_angle, "Angle"),
        SWITCH(camera_lost_optimize, "camera disconnect"),
        SWITCH(io_lost_notice, "IO com disconnect Tips"),
        SWITCH(skip_detect, "skipDetect"),
        SWITCH(enable_pass_protect, "Don't detect this password protection"),
        SWITCH(template_pass_protect, "Add to template password protection"),
        SWITCH(ignore_pass_protect, "Ignore alarm point password protection"),
        SWITCH(auto_gen_area, "Automatic generate area"),
        SWITCH(save_ok_record, "Save the finished OK record"),
        SWITCH(isPswUsed, "Enable Password"),
        { "password", [](WizardPara& p) { WizardPara::SetText(p.password, QStringLiteral("9876")); },
            ", the password has been modified" },
    };
    return clauses;
}

#undef VALUE
#undef SWITCH

} // namespace

Q_DECLARE_METATYPE(Change)

class TestSettingsChangeRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void everyField_data();
    void everyField();
    void clausesInTheirOrder();
    void cameraBeforeCamera();
    void switchesBothWays_data();
    void switchesBothWays();
    void savedWithoutClause_data();
    void savedWithoutClause();
    void inTheOperatorsLanguage();
};

void TestSettingsChangeRecord::initTestCase()
{
    InitLanStr();
}

void TestSettingsChangeRecord::init()
{
    gLan = LanEnglish;
}

void TestSettingsChangeRecord::everyField_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("clause");
    for (const Clause& c : Clauses())
        QTest::newRow(c.name) << c.change << c.text;
}

void TestSettingsChangeRecord::everyField()
{
    QFETCH(Change, change);
    QFETCH(QString, clause);
    const WizardPara old = Base();
    WizardPara now = old;
    change(now);
    QCOMPARE(SettingsChangeRecord(old, now), kOpening + clause);
    // Unchanged, there is no clause.
    QCOMPARE(SettingsChangeRecord(now, now), kOpening);
}

void TestSettingsChangeRecord::clausesInTheirOrder()
{
    const WizardPara old = Base();
    WizardPara now = old;
    QString expected = kOpening;
    // Applied from the end, so that the order of changing tells nothing.
    const QList<Clause>& clauses = Clauses();
    for (int i = clauses.size() - 1; i >= 0; --i)
        clauses[i].change(now);
    for (const Clause& c : clauses)
        expected += c.text;
    QCOMPARE(SettingsChangeRecord(old, now), expected);
}

void TestSettingsChangeRecord::cameraBeforeCamera()
{
    // Camera by camera, each camera's values together.
    WizardPara old = Base();
    WizardPara now = old;
    now.exposeTime[2] = 50;
    now.adjustPlus[0] = 20;
    now.gamma[1] = 120;
    QCOMPARE(SettingsChangeRecord(old, now),
        kOpening + ", The gain of camera 1 is changed from 3 to 20" + ", the Gamma of camera 2 is changed from 3 to 120"
            + ", The exposure time of camera 3is changed from 3 to 50 ");
}

void TestSettingsChangeRecord::switchesBothWays_data()
{
    QTest::addColumn<Change>("from");
    QTest::addColumn<Change>("to");
    QTest::addColumn<QString>("clause");

    QTest::newRow("semi-automatic off") << Change([](WizardPara& p) { p.semi_auto = 1; })
                                        << Change([](WizardPara& p) { p.semi_auto = 0; })
                                        << ", Semiauto is changed to deactive";
    QTest::newRow("a switch stored as 2 is on") << Change([](WizardPara& p) { p.skip_detect = 0; })
                                                << Change([](WizardPara& p) { p.skip_detect = 2; })
                                                << ", skipDetect is changed to active";
    QTest::newRow("motion correction on") << Change([](WizardPara& p) { p.enable_correct = -1; })
                                          << Change([](WizardPara& p) { p.enable_correct = 0; })
                                          << ", Motion correcte is changed to active";
    QTest::newRow("clamping allowed while stopped")
        << Change([](WizardPara& p) { p.enable_stop_mold = 1; })
        << Change([](WizardPara& p) { p.enable_stop_mold = 0; })
        << ", Stop clamping when stopping detection is changed to Allow to clamp";
    QTest::newRow("delay 1.5 s to 2.0 s") << Change([](WizardPara& p) { p.trigInDelay[0] = 15; })
                                         << Change([](WizardPara& p) { p.trigInDelay[0] = 20; })
                                         << ", The time delay for detection Prodis changed from 15 to 20";
    QTest::newRow("negative to zero") << Change([](WizardPara& p) { p.outputInitState[1] = -1; })
                                      << Change([](WizardPara& p) { p.outputInitState[1] = 0; })
                                      << ", Output 2 initial state is changed from -1 to 0";
    QTest::newRow("password emptied") << Change([](WizardPara&) { })
                                      << Change([](WizardPara& p) { WizardPara::SetText(p.password, QString()); })
                                      << ", the password has been modified";
}

void TestSettingsChangeRecord::switchesBothWays()
{
    QFETCH(Change, from);
    QFETCH(Change, to);
    QFETCH(QString, clause);
    WizardPara old = Base();
    from(old);
    WizardPara now = old;
    to(now);
    QCOMPARE(SettingsChangeRecord(old, now), kOpening + clause);
}

void TestSettingsChangeRecord::savedWithoutClause_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("use log") << Change([](WizardPara& p) { p.use_log = 1; });
    QTest::newRow("delay of detection 3") << Change([](WizardPara& p) { p.trigInDelay[2] = 9; });
    QTest::newRow("output 5 polarity") << Change([](WizardPara& p) { p.outputInitState[4] = 1; });
    QTest::newRow("machine mode") << Change([](WizardPara& p) { p.sys_fun_pending = 4; });
    QTest::newRow("network page") << Change([](WizardPara& p) {
        p.cnt_net_enable = 1;
        p.video_share_mode = 2;
    });
    QTest::newRow("debounce") << Change([](WizardPara& p) { p.debounce_time = 5; });
    QTest::newRow("direction and distance") << Change([](WizardPara& p) {
        p.enable_direction = 1;
        p.enable_distance = 1;
    });
    QTest::newRow("mirror") << Change([](WizardPara& p) { p.hMirror[0] = 1; });
    QTest::newRow("password text after its end") << Change([](WizardPara& p) { p.password[50] = 'x'; });
}

void TestSettingsChangeRecord::savedWithoutClause()
{
    QFETCH(Change, change);
    const WizardPara old = Base();
    WizardPara now = old;
    change(now);
    QCOMPARE(SettingsChangeRecord(old, now), kOpening);
}

void TestSettingsChangeRecord::inTheOperatorsLanguage()
{
    WizardPara old = Base();
    WizardPara now = old;
    now.semi_auto = 1;
    now.trigInDelay[1] = 25;
    gLan = LanZhCN;
    QCOMPARE(SettingsChangeRecord(old, now), QStringLiteral("修改系统参数，检测模腔的延时由3改为25，半自动改为 启用"));
    gLan = LanZhTW;
    QVERIFY(SettingsChangeRecord(old, now).startsWith(QStringLiteral("修改系統參數")));
}

MONITOR_TEST_MAIN(TestSettingsChangeRecord)

#include "tst_settingschangerecord.moc"
