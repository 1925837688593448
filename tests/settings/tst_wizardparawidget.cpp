// The settings screen: every parameter control shows and reads back its own
// field, the pages switch with the advanced login, each page shows what its
// rules say for the machine mode and the factory switches, every value a
// control offers survives a save and a load, the texts fit on both screen
// classes in the three languages, and the side menu opens the screen on the
// running main window without touching the live parameters.

#include "support/mainconnections.h"
#include "support/parascreencase.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cammerwidget.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "settings/settingslayout.h"
#include "settings/wizardparawidget.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/editbox.h"
#include "widgets/editip.h"
#include "widgets/editparam.h"
#include "widgets/modalscript.h"
#include "widgets/toolkitstyle.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using Field = std::function<int32_t*(WizardPara&)>;

// A field the pages edit, with the values its control offers.
struct PageField {
    const char* name;
    Field field;
    int lowest;
    int highest;
    bool multiOnly; // only in the multi-detection mode
};

#define F(member) #member, [](WizardPara & p) { return &p.member; }
#define A(member, i) #member "[" #i "]", [](WizardPara & p) { return &p.member[i]; }

// Every field of pages 0 to 4, with the range its control offers.
const QList<PageField>& PageFields()
{
    static const QList<PageField> fields {
        // System page.
        { A(trigInDelay, 0), 0, 10000, false },
        { A(trigInDelay, 1), 0, 10000, false },
        { A(trigInDelay, 2), 0, 10000, true },
        { A(trigInDelay, 3), 0, 10000, true },
        { A(trigInDelay, 4), 0, 10000, true },
        { A(trigInDelay, 5), 0, 10000, true },
        { A(trigInDelay, 6), 0, 10000, true },
        { A(trigInDelay, 7), 0, 10000, true },
        { F(mold_redetect_times), 0, 10, false },
        { F(minimum_size), 1, 10, false },
        { F(minimum_area), 0, 1000, false },
        { F(enable_prod_detect), 0, 1, false },
        { F(semi_auto), 0, 1, false },
        { F(mold_param_sync), 0, 1, false },
        { F(enable_correct), -1, 0, false },
        { F(isPswUsed), 0, 1, false },
        // Camera page, camera 0.
        { A(exposeTime, 0), 1, 100, false },
        { A(adjustPlus, 0), 0, 64, false },
        { A(sharp, 0), 0, 100, false },
        { A(contrast, 0), 1, 200, false },
        { A(gamma, 0), 0, 250, false },
        { F(capture_speed), 0, 32, false },
        { F(auto_shading), 0, 1, false },
        { F(prohibit_optimize), 0, 1, false },
        { F(enable_color_camera), 0, 1, false },
        { F(enable_gray_channel), 0, 1, false },
        { F(external_trigger), 0, 1, false },
        { F(enable_display_detail), 0, 1, false },
        { F(enable_defect_detect), 0, 1, false },
        { F(enable_spot_detect), 0, 1, false },
        { F(enable_ignore_area), 0, 1, false },
        { F(enable_manual_edit), 0, 1, false },
        { F(enable_black_area), 0, 1, false },
        { F(enable_white_area), 0, 1, false },
        { F(enable_similarity), 0, 1, false },
        { A(vMirror, 0), 0, 1, false },
        { A(hMirror, 0), 0, 1, false },
        { F(enable_white_number), 0, 1, false },
        { F(enable_direction), 0, 1, false },
        { F(enable_distance), 0, 1, false },
        // Network page.
        { F(cnt_net_enable), 0, 1, false },
        { F(video_share_mode), 0, 2, false },
        { F(video_fps_index), 0, 4, false },
        { F(serial_port), 0, 7, false },
        // Input-output page.
        { F(input_timeout_len), 0, 10000, false },
        { F(thimble_pulse), 0, 1000, false },
        { F(mold_pulse), 0, 1000, false },
        { F(pre_cut), 0, 100, false },
        { F(debounce_time), 0, 100, false },
        { F(skip_detect_times), 0, 100, false },
        { F(input4_sync), 0, 3, false },
        { F(output4_sync), 0, 3, false },
        { A(outputInitState, 0), 0, 1, false },
        { A(outputInitState, 1), 0, 1, false },
        { A(outputInitState, 2), 0, 1, false },
        { A(outputInitState, 3), 0, 1, false },
        { A(outputInitState, 4), 0, 1, true },
        { A(outputInitState, 5), 0, 1, true },
        { A(outputInitState, 6), 0, 1, true },
        { A(outputInitState, 7), 0, 1, true },
        { F(output8InitState), 0, 1, true },
        { F(enable_stop_mold), 0, 1, false },
        { F(sys_fun_pending), 0, 4, false },
        { F(mold_cutoff), 0, 1, false },
        { F(station_option), 0, 2, false },
        { F(prod_no_ejector_ctrl), 0, 1, false },
        { F(enable_stop_not_alarm), 0, 1, false },
        { F(mold_ng_clamp_pulse), 0, 1, false },
        { F(ok_ng_pulse), 0, 1, false },
        { F(is_cut_ontime), 0, 1, false },
        { F(is_cut_ontime_thimble), 0, 1, false },
        { F(enable_trigger_safety), 0, 1, false },
        { F(enable_disarm_before_open), 0, 1, false },
        { F(prod_alarm_cut_ejector), 0, 1, false },
        { F(mold_alarm_cut_clamp), 0, 1, false },
        // Advanced page.
        { F(location_adge), 1, 8000, false },
        { F(difference_multiplier), 0, 4, false },
        { F(min_spot), 1, 20, false },
        { F(rotate_angle), 0, 180, false },
        { F(screen_off_time), 30, 9999, false },
        { F(auto_cancel_timelen), 0, 1000, false },
        { F(max_mold_num), 1, 100, false },
        { F(ng_max_num), 0, 500, false },
        { F(ok_record_max_num), 0, 500, false },
        { F(factory_param), 0, 1, false },
        { F(snap_shot), 0, 1, false },
        { F(auto_gen_area), 0, 1, false },
        { F(enable_pass_protect), 0, 1, false },
        { F(template_pass_protect), 0, 1, false },
        { F(ignore_pass_protect), 0, 1, false },
        { F(stop_pass_protect), 0, 1, false },
        { F(template_is_ng), 0, 1, false },
        { F(show_roi_realtime), 0, 1, false },
        { F(template_auto_update), 0, 1, false },
        { F(use_statistics), 0, 1, false },
        { F(show_mold_no), 0, 1, false },
        { F(use_log), 0, 1, false },
        { F(skip_detect), 0, 1, false },
        { F(separate_detect_signal), 0, 1, false },
        { F(camera_lost_optimize), 0, 1, false },
        { F(io_lost_notice), 0, 1, false },
    };
    return fields;
}

#undef F
#undef A

// The value of field i in pattern p. Fields of a few values take the digits
// of i in their base, so that any two of them differ in some pattern; wide
// fields take values spread over their range.
int PatternValue(int i, int p, int lowest, int highest)
{
    const int span = highest - lowest + 1;
    if (span <= 8) {
        int digit = i;
        for (int k = 0; k < p; ++k)
            digit /= span;
        return lowest + digit % span;
    }
    return lowest + (i * 131 + p * 977 + 17) % span;
}

WizardPara Sentinel()
{
    WizardPara s;
    std::memset(static_cast<void*>(&s), 0x5A, sizeof s);
    return s;
}

// The names of the controls a page shows on the visibility rules.
const QStringList kSystem { "delay1", "delay2", "reDetect", "filterSize", "maxArea", "resetCount", "language",
    "shutDown", "enablePassword", "semiAuto", "enableFirst", "twoSame", "motion" };
const QStringList kNetworkBasic { "dataNetwork", "address", "mask", "gateway", "card" };
const QStringList kNetworkData { "hostName", "transferRate", "videoType", "useCard", "test", "otherNetwork" };
const QStringList kIO { "inputTimeout", "input4Sync", "output4Sync", "preCut", "ejectorPulse", "clampPulse",
    "debounce", "notDetected", "stopClamp", "cutEjectorClamping", "noEjectorControl", "ejectorPulseNG",
    "clampPulseNG", "okNgPulse", "cutClampFixed", "cutEjectorFixed", "safetyTrigger", "safetyLift",
    "cutEjectorAlarm", "cutClampAlarm", "machineMode" };
const QStringList kAdvanced { "amplify", "templateCount", "ngLimit", "okLimit", "screenOff", "autoLogout",
    "minSpot", "angle", "changePassword", "newPassword", "confirmPassword", "groupName", "group",
    "groupBackup", "groupRestore", "groupDelete", "factoryParam", "manualSnapshot", "autoArea", "detectPass",
    "templatePass", "ignorePass", "stopPass", "ngImage", "testImages", "realtimeRoi", "templateUpdate",
    "statistics", "mouldNo", "useLog", "skipDetect", "separateSignal", "cameraDisconnect", "ioDisconnect",
    "factoryReset", "hardware", "cavity", "record", "exit", "modifyTime", "calibrate", "export", "update" };

QStringList Outputs(int count)
{
    QStringList names;
    for (int k = 1; k <= count; ++k)
        names << QStringLiteral("output%1").arg(k);
    return names;
}

QStringList Delays(int from, int to)
{
    QStringList names;
    for (int k = from; k <= to; ++k)
        names << QStringLiteral("delay%1").arg(k);
    return names;
}

QStringList Without(QStringList names, const QStringList& left)
{
    for (const QString& name : left)
        names.removeAll(name);
    return names;
}

// What a control shows as its text, and the rectangle the text has there;
// an empty text when the control shows none.
struct ShownText {
    QString text;
    QSize need;
    QSize room;
};

ShownText TextOf(QWidget* control)
{
    if (auto* box = qobject_cast<CheckBox*>(control))
        return { box->text(), box->sizeHint(), box->size() };
    if (auto* button = qobject_cast<ColorButton*>(control)) {
        const QFontMetrics metrics(button->CaptionFont());
        return { button->text(), metrics.size(0, button->text()), button->size() };
    }
    if (auto* box = qobject_cast<EditBox*>(control)) {
        const QFontMetrics metrics(box->titleLabel->font());
        return { box->titleLabel->text(), metrics.size(0, box->titleLabel->text()), box->titleLabel->size() };
    }
    if (auto* address = qobject_cast<EditIP*>(control)) {
        const QFontMetrics metrics(address->titleLabel->font());
        const QString title = address->titleLabel->text();
        // The title ends where the first field begins.
        const QSize room(address->octetEdit0->x() - address->titleLabel->x(), address->titleLabel->height());
        return { title, metrics.size(0, title), room };
    }
    if (auto* combo = qobject_cast<ComboBox*>(control)) {
        // The widest item beside the arrow.
        ShownText shown { QString(), QSize(), combo->size() };
        const QFontMetrics metrics(combo->font());
        for (int i = 0; i < combo->count(); ++i) {
            const QSize need = metrics.size(0, combo->itemText(i)) + QSize(24, 0);
            if (need.width() > shown.need.width()) {
                shown.text = combo->itemText(i);
                shown.need = need;
            }
        }
        return shown;
    }
    return {};
}

} // namespace

class TestWizardParaWidget : public QObject, private ParaScreenCase {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyControlReadsBackItsField_data();
    void everyControlReadsBackItsField();
    void choiceWithoutItemKeepsItsField();
    void tenthsShowOneDecimal_data();
    void tenthsShowOneDecimal();
    void pageSwitch_data();
    void pageSwitch();
    void visibility_data();
    void visibility();
    void machineModeShowsItsControlsAtOnce();
    void delayBoxesMoveWithTheDetectionCount_data();
    void delayBoxesMoveWithTheDetectionCount();
    void hidingReturnsToTheFirstPage();
    void offeredValuesSurviveSaveAndLoad_data();
    void offeredValuesSurviveSaveAndLoad();
    void textsFit_data();
    void textsFit();
    void sideMenuOpensTheScreen();
};

void TestWizardParaWidget::init()
{
    QVERIFY(makeDir());
}

void TestWizardParaWidget::cleanup()
{
    closeScreen();
    dir_.reset();
}

void TestWizardParaWidget::everyControlReadsBackItsField_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("width");
    for (int p = 0; p < 7; ++p) {
        QTest::addRow("standard mode, pattern %d", p) << 0 << p << 800;
        QTest::addRow("multi-detection mode, pattern %d", p) << 4 << p << 800;
    }
    QTest::addRow("wide screen") << 0 << 1 << 1920;
}

void TestWizardParaWidget::everyControlReadsBackItsField()
{
    QFETCH(int, mode);
    QFETCH(int, pattern);
    QFETCH(int, width);
    Build(width, width > 1024 ? 1080 : 600, pattern % 3, mode);
    toolkit_->win->saveTestImages = pattern % 2 == 1;

    WizardPara block;
    block.sys_fun = mode;
    const QList<PageField>& fields = PageFields();
    for (int i = 0; i < fields.size(); ++i)
        *fields[i].field(block) = PatternValue(i, pattern, fields[i].lowest, fields[i].highest);
    // Another camera's values must not show: the screen starts on camera 0.
    block.exposeTime[3] = 77;
    screen_->currentCamera = 3;
    bak_ = block;

    screen_->WizardParaInit();

    QCOMPARE(WizardPara::Differences(bak_, block), QStringList());
    QCOMPARE(screen_->currentCamera, 0);
    QCOMPARE(screen_->languageCombo->currentData().toInt(), gLan);
    QCOMPARE(screen_->testImagesBox->value(), pattern % 2);

    const WizardPara sentinel = Sentinel();
    WizardPara read = sentinel;
    screen_->ReadControls(read);

    // Exactly the page fields are written, each with its own value.
    WizardPara expected = sentinel;
    for (const PageField& f : fields) {
        if (!f.multiOnly || mode == 4)
            *f.field(expected) = *f.field(block);
    }
    for (const PageField& f : fields)
        QVERIFY2(*f.field(read) == *f.field(expected), f.name);
    QCOMPARE(WizardPara::Differences(read, expected), QStringList());
}

void TestWizardParaWidget::choiceWithoutItemKeepsItsField()
{
    Build(800, 600, 1, 0);
    bak_.serial_port = 12; // loading keeps ports up to 100; the combo lists eight
    bak_.minimum_size = 50; // loading keeps up to 100; the box offers up to 10
    screen_->WizardParaInit();

    WizardPara read = bak_;
    read.serial_port = 3;
    screen_->ReadControls(read);
    QCOMPARE(read.serial_port, 3);
    QCOMPARE(read.minimum_size, 10);
}

void TestWizardParaWidget::tenthsShowOneDecimal_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("delay 2.5 s") << "delay1" << 25 << "2.5";
    QTest::newRow("delay 0.7 s") << "delay2" << 7 << "0.7";
    QTest::newRow("longest delay") << "delay1" << 10000 << "1000";
    QTest::newRow("ejector pulse") << "ejectorPulse" << 13 << "1.3";
    QTest::newRow("debounce") << "debounce" << 99 << "9.9";
    QTest::newRow("input time-out in seconds") << "inputTimeout" << 60 << "60";
}

void TestWizardParaWidget::tenthsShowOneDecimal()
{
    QFETCH(QString, box);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    Build(800, 600, 1, 0);
    auto* control = screen_->findChild<EditBox*>(box);
    QVERIFY(control != nullptr);
    const ParamBinding* binding = nullptr;
    for (const ParamBinding& b : screen_->bindings()) {
        if (b.control == control)
            binding = &b;
    }
    QVERIFY(binding != nullptr);
    *binding->field(bak_) = stored;

    screen_->WizardParaInit();

    QCOMPARE(control->paramEdit->text(), shown);
    WizardPara read = bak_;
    *binding->field(read) = -1;
    screen_->ReadControls(read);
    QCOMPARE(*binding->field(read), stored);
}

void TestWizardParaWidget::pageSwitch_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("psw");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("prompts");

    QTest::newRow("system to camera is free") << 0 << 1 << 0 << 0 << QStringList() << 1 << 0;
    QTest::newRow("camera back to system") << 1 << 0 << 0 << 0 << QStringList() << 0 << 0;
    QTest::newRow("system tab on the system page") << 0 << 0 << 0 << 0 << QStringList() << 0 << 0;
    QTest::newRow("network with the master password") << 0 << 2 << 0 << 0 << QStringList { "7391" } << 2 << 1;
    QTest::newRow("input-output with the master password")
        << 1 << 3 << 0 << 0 << QStringList { "7391" } << 3 << 1;
    QTest::newRow("advanced with the master password")
        << 0 << 4 << 0 << 0 << QStringList { "7391" } << 4 << 1;
    QTest::newRow("login cancelled") << 1 << 3 << 0 << 0 << QStringList { "0" } << 1 << 1;
    QTest::newRow("user password is not the advanced login")
        << 0 << 4 << 1 << 0 << QStringList { "1234" } << 0 << 1;
    QTest::newRow("logged in as master, no question") << 0 << 3 << 0 << 2 << QStringList() << 3 << 0;
    QTest::newRow("input-output tab on its own page") << 3 << 3 << 0 << 0 << QStringList() << 3 << 0;
    QTest::newRow("advanced tab on its own page") << 4 << 4 << 0 << 0 << QStringList() << 4 << 0;
    QTest::newRow("advanced to system") << 4 << 0 << 0 << 0 << QStringList() << 0 << 0;
}

void TestWizardParaWidget::pageSwitch()
{
    QFETCH(int, from);
    QFETCH(int, tab);
    QFETCH(int, psw);
    QFETCH(int, level);
    QFETCH(QStringList, answers);
    QFETCH(int, to);
    QFETCH(int, prompts);
    Build(800, 600, 1, 0);
    toolkit_->para.isPswUsed = psw;
    toolkit_->setUserPassword("1234");
    toolkit_->win->accessLevel = AccessLevel(level);
    screen_->WizardParaInit();
    screen_->currentPage = from;
    screen_->DoChangePage();
    for (const QString& answer : answers) {
        bool number = false;
        const int result = answer.toInt(&number);
        if (number && answer.size() == 1)
            ModalScript::instance().queueAnswer(result);
        else
            ModalScript::instance().queueEntry(answer);
    }

    screen_->tabButtons[tab]->click();

    QCOMPARE(screen_->currentPage, to);
    int shown = 0;
    for (const ModalScript::Shown& box : ModalScript::instance().shown())
        shown += box.kind == ModalScript::Password ? 1 : 0;
    QCOMPARE(shown, prompts);
    for (int page = 0; page < 6; ++page) {
        bool anyShown = false;
        for (QWidget* control : screen_->pageControls(page))
            anyShown = anyShown || !control->isHidden();
        QCOMPARE(anyShown, page == to);
    }
}

void TestWizardParaWidget::visibility_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode"); // active machine mode of the live block
    QTest::addColumn<int>("count"); // detections of the multi-detection mode
    QTest::addColumn<int>("chosen"); // machine mode in the edit block
    QTest::addColumn<int>("factory");
    QTest::addColumn<int>("displayAll");
    QTest::addColumn<int>("network");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("system") << 0 << 0 << 2 << 0 << 0 << 0 << 0 << 800 << kSystem;
    QTest::newRow("system, all parameters displayed")
        << 0 << 0 << 2 << 0 << 0 << 1 << 0 << 800 << Without(kSystem, { "filterSize", "maxArea" });
    QTest::newRow("system, two detections") << 0 << 4 << 2 << 4 << 0 << 0 << 0 << 800 << kSystem;
    QTest::newRow("system, five detections")
        << 0 << 4 << 5 << 4 << 0 << 0 << 0 << 800 << kSystem + Delays(3, 5);
    QTest::newRow("system, eight detections, wide")
        << 0 << 4 << 8 << 4 << 0 << 0 << 0 << 1920 << kSystem + Delays(3, 8);
    QTest::newRow("camera") << 1 << 0 << 2 << 0 << 0 << 0 << 0 << 800 << kCameraBasic;
    QTest::newRow("camera, factory parameters")
        << 1 << 0 << 2 << 0 << 1 << 0 << 0 << 800 << kCameraBasic + kCameraFactory;
    QTest::newRow("network off") << 2 << 0 << 2 << 0 << 0 << 0 << 0 << 800 << kNetworkBasic;
    QTest::newRow("network on") << 2 << 0 << 2 << 0 << 0 << 0 << 1 << 800 << kNetworkBasic + kNetworkData;
    QTest::newRow("network, factory parameters")
        << 2 << 0 << 2 << 0 << 1 << 0 << 0 << 800 << kNetworkBasic + QStringList { "ioPort" };
    QTest::newRow("input-output") << 3 << 0 << 2 << 0 << 0 << 0 << 0 << 800 << kIO;
    QTest::newRow("input-output, factory parameters")
        << 3 << 0 << 2 << 0 << 1 << 0 << 0 << 800 << kIO + Outputs(4);
    QTest::newRow("input-output, two-color")
        << 3 << 0 << 2 << 1 << 0 << 0 << 0 << 800 << kIO + QStringList { "mouldChoice" };
    QTest::newRow("input-output, turntable")
        << 3 << 1 << 2 << 2 << 0 << 0 << 0 << 800 << kIO + QStringList { "mouldChoice" };
    QTest::newRow("input-output, multi-Det chosen")
        << 3 << 0 << 2 << 4 << 0 << 0 << 0 << 800 << kIO + QStringList { "customIO", "ioName" };
    QTest::newRow("input-output, six detections, factory parameters")
        << 3 << 4 << 6 << 4 << 1 << 0 << 0 << 800 << kIO + Outputs(6) + QStringList { "customIO", "ioName" };
    QTest::newRow("input-output, eight detections, factory parameters")
        << 3 << 4 << 8 << 4 << 1 << 0 << 0 << 1920 << kIO + Outputs(8) + QStringList { "customIO", "ioName" };
    QTest::newRow("advanced") << 4 << 0 << 2 << 0 << 0 << 0 << 0 << 800 << kAdvanced;
    QTest::newRow("advanced, wide") << 4 << 0 << 2 << 0 << 0 << 0 << 0 << 1920
                                    << kAdvanced + QStringList { "offset" };
    QTest::newRow("operation record")
        << 5 << 0 << 2 << 0 << 1 << 0 << 1 << 800 << QStringList { "recordList", "recordTable" };
    QTest::newRow("no page") << 6 << 0 << 2 << 0 << 1 << 0 << 1 << 800 << QStringList();
}

void TestWizardParaWidget::visibility()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(int, chosen);
    QFETCH(int, factory);
    QFETCH(int, displayAll);
    QFETCH(int, network);
    QFETCH(int, width);
    QFETCH(QStringList, shown);
    Build(width, width > 1024 ? 1080 : 600, 1, mode);
    bak_.sys_fun_pending = chosen;
    ShowPage(page, count, factory, displayAll, network);

    QCOMPARE(Visible(), Sorted(shown));
    for (ColorButton* tab : screen_->tabButtons)
        QVERIFY(!tab->isHidden() && tab->isEnabled());
    QVERIFY(!screen_->confirmButton->isHidden());
    QVERIFY(!screen_->transferRateCombo->isEnabled());
    QVERIFY(screen_->videoTypeCombo->isEnabled());
    QVERIFY(screen_->exposureBox->isEnabled());
}

void TestWizardParaWidget::machineModeShowsItsControlsAtOnce()
{
    Build(800, 600, 1, 0);
    toolkit_->win->accessLevel = AccessMaster;
    screen_->WizardParaInit();
    screen_->tabButtons[WizardParaWidget::PageIO]->click();
    QCOMPARE(screen_->currentPage, int(WizardParaWidget::PageIO));
    const WizardPara before = bak_;

    screen_->machineModeCombo->setCurrentIndex(1);
    QVERIFY(!screen_->mouldChoiceCombo->isHidden());
    QVERIFY(screen_->customIOButton->isHidden());

    screen_->machineModeCombo->setCurrentIndex(4);
    QVERIFY(screen_->mouldChoiceCombo->isHidden());
    QVERIFY(!screen_->customIOButton->isHidden());
    QVERIFY(!screen_->ioNameButton->isHidden());

    screen_->machineModeCombo->setCurrentIndex(0);
    QVERIFY(screen_->customIOButton->isHidden() && screen_->ioNameButton->isHidden());
    QCOMPARE(WizardPara::Differences(bak_, before), QStringList());
    QCOMPARE(WizardPara::Differences(*gpWPara, toolkit_->para), QStringList());
}

void TestWizardParaWidget::delayBoxesMoveWithTheDetectionCount_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("reDetectY");
    QTest::addColumn<int>("filterY");
    QTest::addColumn<int>("areaY");

    QTest::newRow("standard") << 0 << 2 << 800 << 168 << 238 << 273;
    QTest::newRow("two detections") << 4 << 2 << 800 << 168 << 238 << 273;
    QTest::newRow("five detections") << 4 << 5 << 800 << 273 << 343 << 378;
    QTest::newRow("standard, wide") << 0 << 2 << 1920 << 275 << 395 << 455;
    QTest::newRow("eight detections, wide") << 4 << 8 << 1920 << 579 << 692 << 752;
}

void TestWizardParaWidget::delayBoxesMoveWithTheDetectionCount()
{
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, reDetectY);
    QFETCH(int, filterY);
    QFETCH(int, areaY);
    Build(width, width > 1024 ? 1080 : 600, 1, mode);
    bak_.multi_det_count = count;
    screen_->WizardParaInit();

    QCOMPARE(screen_->reDetectBox->pos(), QPoint(30, reDetectY));
    QCOMPARE(screen_->filterSizeBox->pos(), QPoint(30, filterY));
    QCOMPARE(screen_->maxAreaBox->pos(), QPoint(30, areaY));
    // The last delay box shown ends above the re-detection box.
    const EditBox* last = screen_->delayBox[mode == 4 ? count - 1 : 1];
    QVERIFY(!last->isHidden());
    QVERIFY(last->geometry().bottom() < reDetectY);
}

void TestWizardParaWidget::hidingReturnsToTheFirstPage()
{
    Build(800, 600, 1, 0);
    toolkit_->win->accessLevel = AccessMaster;
    screen_->hide();
    toolkit_->win->show();
    screen_->show();
    screen_->tabButtons[WizardParaWidget::PageAdvanced]->click();
    QCOMPARE(screen_->currentPage, int(WizardParaWidget::PageAdvanced));

    screen_->hide();
    screen_->show();
    QCOMPARE(screen_->currentPage, int(WizardParaWidget::PageSystem));
    QVERIFY(!screen_->delayBox[0]->isHidden());

    screen_->tabButtons[WizardParaWidget::PageAdvanced]->click();
    screen_->keepPage = true;
    screen_->hide();
    QVERIFY(!screen_->keepPage);
    screen_->show();
    QCOMPARE(screen_->currentPage, int(WizardParaWidget::PageAdvanced));
    QVERIFY(!screen_->exitButton->isHidden());
}

void TestWizardParaWidget::offeredValuesSurviveSaveAndLoad_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("standard mode") << 0;
    QTest::newRow("multi-detection mode") << 4;
}

void TestWizardParaWidget::offeredValuesSurviveSaveAndLoad()
{
    QFETCH(int, mode);
    QCOMPARE(dir_->createParamDb(), QString());
    QCOMPARE(dir_->createSnDb(), QString());
    MainConnections db;
    QVERIFY(db.isOpen());
    Build(1920, 1080, 1, mode);

    int checked = 0;
    for (const ParamBinding& binding : screen_->bindings()) {
        QList<int> ends { binding.Lowest(), binding.Highest() };
        if (auto* box = qobject_cast<EditBox*>(binding.control); box && box->allowZero)
            ends << box->minValue;
        for (int v : ends) {
            WizardPara saved;
            // The initial states of outputs 5 to 9 belong to the mode that
            // shows them; the standard mode derives them at loading.
            saved.sys_fun_pending = mode;
            int32_t* field = binding.field(saved);
            if (field == nullptr)
                continue;
            *field = v;
            QVERIFY(saved.SaveDatatoFile());
            WizardPara loaded;
            loaded.LoadDatafromFile();
            const QString what = QStringLiteral("%1 = %2").arg(binding.control->objectName()).arg(v);
            QVERIFY2(*binding.field(loaded) == v, qPrintable(what));
            ++checked;
        }
    }
    QVERIFY(checked > 2 * 90);
}

void TestWizardParaWidget::textsFit_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("lan");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");

    const char* const kLanguages[3] = { "Simplified Chinese", "English", "Traditional Chinese" };
    for (int width : { 1024, 1920 }) {
        for (int lan = 0; lan < 3; ++lan) {
            for (int page = 0; page < 6; ++page)
                QTest::addRow("page %d, %s, %d wide", page, kLanguages[lan], width)
                    << page << lan << width << 0 << 2;
            QTest::addRow("system page, six detections, %s, %d wide", kLanguages[lan], width)
                << 0 << lan << width << 4 << 6;
            QTest::addRow("input-output page, eight detections, %s, %d wide", kLanguages[lan], width)
                << 3 << lan << width << 4 << 8;
        }
    }
}

void TestWizardParaWidget::textsFit()
{
    QFETCH(int, page);
    QFETCH(int, lan);
    QFETCH(int, width);
    QFETCH(int, mode);
    QFETCH(int, count);
    Build(width, width > 1024 ? 1080 : 768, lan, mode);
    // Everything a page can show at once.
    bak_.multi_det_count = count;
    bak_.factory_param = 1;
    bak_.cnt_net_enable = 1;
    bak_.sys_fun_pending = mode == 4 ? 4 : 1;
    screen_->WizardParaInit();
    screen_->currentPage = page;
    screen_->DoChangePage();

    const SettingsMetrics m = SettingsMetrics::Current();
    const QRect inside(0, m.top - m.gap, m.width, m.height - m.top + m.gap);
    QList<QWidget*> shown { screen_->confirmButton };
    for (ColorButton* tab : screen_->tabButtons)
        shown << tab;
    for (QWidget* control : screen_->pageControls(page)) {
        if (!control->isHidden())
            shown << control;
    }
    for (QWidget* control : shown) {
        const QString name = control->objectName();
        QVERIFY2(inside.contains(control->geometry()), qPrintable(name + " lies outside the screen"));
        const ShownText text = TextOf(control);
        QVERIFY2(text.need.width() <= text.room.width() && text.need.height() <= text.room.height(),
            qPrintable(QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6")
                           .arg(name, text.text)
                           .arg(text.need.width())
                           .arg(text.need.height())
                           .arg(text.room.width())
                           .arg(text.room.height())));
        for (QWidget* other : shown) {
            if (other != control && other->geometry().intersects(control->geometry()))
                QFAIL(qPrintable(name + " overlaps " + other->objectName()));
        }
    }
}

void TestWizardParaWidget::sideMenuOpensTheScreen()
{
    QCOMPARE(dir_->createDatabases(), QString());
    SimCameras cameras;
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ModalScript::instance().queueAnswer(0); // no cameras: do not clear the bindings
    ZuZeWizard* win = startup.start();
    WizardParaWidget* screen = win->wizardParaWidget;
    QVERIFY(screen != nullptr);
    QVERIFY(screen->isHidden());
    QCOMPARE(gpSettingsScreen, static_cast<QWidget*>(screen));
    QCOMPARE(gMainScreenLinks.settingsScreen.data(), static_cast<QWidget*>(screen));
    const WizardPara live = *gpWPara;

    win->indexButton->show();
    win->indexButton->systemParaButton->click();

    QVERIFY(!screen->isHidden());
    QCOMPARE(screen->geometry().center(), win->rect().center());
    QCOMPARE(screen->currentPage, int(WizardParaWidget::PageSystem));
    QCOMPARE(screen->delayBox[0]->value(), live.trigInDelay[0]);

    // Declining the question of Confirm keeps the live block and what is
    // stored (unanswered, the question is declined).
    screen->defectBox->setValue(1);
    screen->delayBox[0]->AddFive();
    screen->confirmButton->click();
    QCOMPARE(ModalScript::instance().shownRows().last(), 234);
    QVERIFY(screen->isHidden());
    QCOMPARE(WizardPara::Differences(*gpWPara, live), QStringList());
    WizardPara stored;
    stored.LoadDatafromFile();
    QCOMPARE(stored.trigInDelay[0], live.trigInDelay[0]);

    // A latched alarm takes the screen and the side menu away; so does the
    // area check of a resampling.
    win->show();
    win->indexButton->systemParaButton->click();
    QVERIFY(screen->isVisible());
    CycleLink().hideScreens();
    QVERIFY(screen->isHidden());
    QVERIFY(win->indexButton->isHidden());
    win->indexButton->show();
    win->indexButton->systemParaButton->click();
    QVERIFY(screen->isVisible());
    win->CheckArea(false);
    QVERIFY(screen->isHidden());
}

MONITOR_TEST_MAIN(TestWizardParaWidget)

#include "tst_wizardparawidget.moc"
