// The multi-detection I/O settings and the custom I/O names: the assignment
// rules on the model and mirrored by the boxes (one signal per touch), the
// input cascade, lowering the count, a refused Confirm that writes nothing,
// Confirm writing the set-up, a declined settings confirmation that does not
// come back, the names in each language reaching the screen, the I/O status
// panel's labels and the stored name indexes out of their tables.

#include "support/boardfixture.h"
#include "support/camerafixture.h"
#include "support/cyclefixture.h"
#include "support/mainconnections.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "support/textfit.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/controlport.h"
#include "inspection/cyclecalls.h"
#include "inspection/failimage.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "platform/clock.h"
#include "platform/kolv.h"
#include "settings/customionamewidget.h"
#include "settings/ionames.h"
#include "settings/iowidget.h"
#include "settings/wizardparawidget.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/editbox.h"
#include "widgets/modalscript.h"

#include <QLabel>
#include <QStyleOptionComboBox>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using SetUp = std::function<void(WizardPara&)>;

QList<int> Ints(const QString& text)
{
    QList<int> values;
    for (const QString& v : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << v.toInt();
    return values;
}

// The boxes of rows 0 to count - 1, a row per "|"-separated part, a box per
// character: x checked, o may be checked, . may not.
QString Boxes(const MultiDetectSetup& s)
{
    QStringList rows;
    for (int r = 0; r < s.count; ++r) {
        QString row;
        for (int k = 0; k < s.count; ++k)
            row += s.Checked(r, k) ? QLatin1Char('x') : s.allowed[r][k] ? QLatin1Char('o') : QLatin1Char('.');
        rows << row;
    }
    return rows.join(QLatin1Char('|'));
}

// The same read off the screen: the rows and boxes shown, and what each box
// shows. A box that may be checked shows yellow text, one that may not gray.
QString Boxes(const IOWidget& w)
{
    QStringList rows;
    for (IOCheckComBO* row : w.rows) {
        if (!row->isVisibleTo(&w))
            continue;
        QString text;
        for (CheckBox* box : row->boxes) {
            if (!box->isVisibleTo(&w))
                continue;
            const QColor colour = box->palette().color(
                box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
            if (box->isEnabled() != (colour == QColor(Qt::yellow)))
                return QStringLiteral("box colour wrong");
            text += box->isChecked() ? QLatin1Char('x') : box->isEnabled() ? QLatin1Char('o') : QLatin1Char('.');
        }
        rows << text;
    }
    return rows.join(QLatin1Char('|'));
}

QStringList Entries(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The settings screen and the custom names screen on a bare main window, in
// the multi-detection mode, with the live block stored in a fresh PARAM.db.
// By default four detections, one per row, on inputs 0 to 3, all "Cut All".
class IOScreens {
public:
    explicit IOScreens(const SetUp& setUp = {}, int language = LanEnglish)
    {
        WizardPara& p = f.toolkit->para;
        p.LoadDatafromFile();
        gLan = language;
        p.enable_defect_detect = 1;
        p.enable_prod_detect = 1;
        for (int c = 0; c < 8; ++c)
            p.exposeTime[c] = 10;
        p.sys_fun = p.sys_fun_pending = 4;
        p.multi_det_count = 4;
        for (int d = 0; d < 8; ++d) {
            p.multi_det_row[d] = d < 4 ? d : -1;
            p.multi_row_input[d] = qMin(d, 3);
            p.multi_row_cut_mode[d] = 0;
            p.input_name_idx[d] = d;
            p.output_name_idx[d] = d;
        }
        if (setUp)
            setUp(p);
        p.DeriveDetections();
        p.LoadTerminalLabels();
        p.SaveDatatoFile();
        settings = std::make_unique<WizardParaWidget>(f.win());
        settings->hide();
        f.win()->wizardParaWidget = settings.get();
        gpSettingsScreen = settings.get();
        names = std::make_unique<CustomIONameWidget>(f.win());
        names->init();
        names->hide();
        f.win()->customIONameWidget = names.get();
        f.win()->show();
        ModalScript::instance().clear();
    }

    ~IOScreens()
    {
        f.win()->customIONameWidget = nullptr;
        names.reset();
        f.win()->wizardParaWidget = nullptr;
        gpSettingsScreen = nullptr;
        settings.reset();
        gLan = LanEnglish;
    }

    WizardPara& live() { return f.toolkit->para; }
    WizardPara& edit() { return f.bak; }
    IOWidget& io() { return *settings->ioWidget; }

    // As the side menu opens the settings, then the input-output page
    // (advanced login) and "Custom IO".
    void openIO()
    {
        edit() = live();
        settings->show();
        f.win()->accessLevel = AccessMaster;
        settings->tabButtons[WizardParaWidget::PageIO]->click();
        QCOMPARE(settings->currentPage, int(WizardParaWidget::PageIO));
        QVERIFY(settings->customIOButton->isVisible());
        settings->customIOButton->click();
        QVERIFY(io().isVisible());
    }

    // Checks (or unchecks) a box as a finger does; nothing when it already
    // shows that.
    void touch(int row, int k, bool on)
    {
        CheckBox* box = io().rows[row]->boxes[k];
        if (box->isChecked() != on)
            box->click();
    }

    void pickInput(int row, int choice)
    {
        IOCheckComBO* r = io().rows[row];
        r->inputCombo->setCurrentIndex(choice - r->firstInput);
    }

    void settingsConfirm(int answer)
    {
        ModalScript::instance().queueAnswer(answer);
        settings->confirmButton->click();
    }

    CameraFixture f;
    std::unique_ptr<WizardParaWidget> settings;
    std::unique_ptr<CustomIONameWidget> names;
};

// Applies "+r.k" (check) and "-r.k" (uncheck) steps.
template <typename Apply> void Steps(const QString& steps, Apply apply)
{
    for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList rk = step.mid(1).split(QLatin1Char('.'));
        apply(rk.value(0).toInt(), rk.value(1).toInt(), step.startsWith(QLatin1Char('+')));
    }
}

SetUp NoAssignments(int count)
{
    return [count](WizardPara& p) {
        p.multi_det_count = count;
        for (int& r : p.multi_det_row)
            r = -1;
    };
}

} // namespace

class TestIOWidget : public QObject {
    Q_OBJECT
private slots:
    void assignmentRules_data();
    void assignmentRules();
    void inputCascade_data();
    void inputCascade();
    void countShowsRowsAndBoxes();
    void loweringTheCountDropsAssignments();
    void resetClearsEveryAssignment();
    void refusedConfirmWritesNothing();
    void confirmWritesTheSetUp();
    void declinedSettingsDoNotComeBack();
    void namesPerLanguage_data();
    void namesPerLanguage();
    void confirmedNamesReachTheStatusPanel();
    void pageEditsSurviveTheNamesScreen();
    void storedSetUpOutOfRange();
    void storedNameIndexesOutOfRange();
    void setUpConfirmedOnScreenRunsOnTheBoard();
    void startUpWiresTheScreens();
    void textsFitTheirPlaces_data();
    void textsFitTheirPlaces();
};

void TestIOWidget::assignmentRules_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("boxes");

    QTest::newRow("nothing checked: every box may be checked") << 3 << "" << "ooo|ooo|ooo";
    QTest::newRow("detection 2 in row 1 closes the staircase around it")
        << 4 << "+1.2" << "oo..|ooxo|...o|...o";
    QTest::newRow("detection 3 in row 2, then detection 2 out of row 1")
        << 4 << "+1.2 +2.3 -1.2" << "ooo.|ooo.|ooox|....";
    QTest::newRow("a row may hold several detections") << 4 << "+0.0 +0.1 +1.3" << "xxo.|..ox|....|....";
    QTest::newRow("a detection already in a row is refused in another")
        << 3 << "+0.1 +1.1" << "oxo|..o|..o";
    QTest::newRow("a forbidden box is refused") << 4 << "+2.1 +0.2" << "o...|o...|oxoo|..oo";
    QTest::newRow("unchecking the only assignment frees every box") << 3 << "+1.1 -1.1" << "ooo|ooo|ooo";
    QTest::newRow("one detection per row, in order") << 4 << "+0.0 +1.1 +2.2 +3.3" << "x...|.x..|..x.|...x";
    QTest::newRow("a box still forbidden by another checked box stays forbidden")
        << 4 << "+0.0 +2.2 +1.1 -1.1" << "xo..|.o..|.oxo|...o";
}

void TestIOWidget::assignmentRules()
{
    QFETCH(int, count);
    QFETCH(QString, steps);
    QFETCH(QString, boxes);

    MultiDetectSetup model;
    model.SetCount(count);
    Steps(steps, [&](int r, int k, bool on) { model.SetAssigned(r, k, on); });
    QCOMPARE(Boxes(model), boxes);

    // The screen: each touch reports once and runs the rules once; the boxes
    // show the model.
    IOScreens s(NoAssignments(count));
    s.openIO();
    QList<QSignalSpy*> spies;
    for (IOCheckComBO* row : s.io().rows)
        spies << new QSignalSpy(row, &IOCheckComBO::clickeCheckBox);
    int touches = 0;
    Steps(steps, [&](int r, int k, bool on) {
        CheckBox* box = s.io().rows[r]->boxes[k];
        if (box->isEnabled() && box->isChecked() != on)
            ++touches;
        s.touch(r, k, on);
    });
    int reported = 0;
    for (QSignalSpy* spy : spies)
        reported += spy->count();
    qDeleteAll(spies);
    QCOMPARE(reported, touches);
    QCOMPARE(Boxes(s.io()), boxes);
    QCOMPARE(Boxes(s.io().setup), boxes);
}

void TestIOWidget::inputCascade_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("inputs"); // stored choices of rows 0 to 7
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("after"); // choices of rows 0 to 7
    QTest::addColumn<QString>("offered"); // first offered input of rows 0 to 7

    QTest::newRow("row 0 to input 2 lifts every later row below it")
        << 4 << "0,0,1,3,3,3,3,3" << 0 << 2 << "2,2,2,3,3,3,3,3" << "0,2,2,2,3,3,3,3";
    QTest::newRow("a later row above the new choice keeps its own")
        << 6 << "0,1,2,4,5,5,5,5" << 1 << 3 << "0,3,3,4,5,5,5,5" << "0,0,3,3,4,5,5,5";
    QTest::newRow("the last offered input reaches every row") << 3 << "0,1,2,2,2,2,2,2" << 0 << 2
                                                               << "2,2,2,2,2,2,2,2" << "0,2,2,2,2,2,2,2";
    QTest::newRow("lowering a row leaves the later rows where they are")
        << 5 << "0,3,3,4,4,4,4,4" << 1 << 1 << "0,1,3,4,4,4,4,4" << "0,0,1,3,4,4,4,4";
    QTest::newRow("two rows may share an input") << 4 << "0,1,2,3,3,3,3,3" << 2 << 1 << "0,1,1,3,3,3,3,3"
                                                 << "0,0,1,1,3,3,3,3";
}

void TestIOWidget::inputCascade()
{
    QFETCH(int, count);
    QFETCH(QString, inputs);
    QFETCH(int, row);
    QFETCH(int, choice);
    QFETCH(QString, after);
    QFETCH(QString, offered);
    const QList<int> stored = Ints(inputs);

    IOScreens s([&](WizardPara& p) {
        NoAssignments(count)(p);
        for (int r = 0; r < 8; ++r)
            p.multi_row_input[r] = stored[r];
    });
    s.openIO();
    s.pickInput(row, choice);

    const MultiDetectSetup& m = s.io().setup;
    QCOMPARE(QList<int>(m.rowInput, m.rowInput + 8), Ints(after));
    QCOMPARE(QList<int>(m.rowFirst, m.rowFirst + 8), Ints(offered));
    // Each row shown lists its inputs from its first offered one to the
    // last and selects its choice.
    for (int r = 0; r < count; ++r) {
        const IOCheckComBO* shown = s.io().rows[r];
        QStringList expected;
        for (int c = m.rowFirst[r]; c < count; ++c)
            expected << s.io().InputName(c);
        QCOMPARE(Entries(shown->inputCombo), expected);
        QCOMPARE(shown->inputCombo->currentIndex(), m.rowInput[r] - m.rowFirst[r]);
    }
}

void TestIOWidget::countShowsRowsAndBoxes()
{
    IOScreens s;
    s.openIO();
    s.io().countCombo->setCurrentIndex(1); // "3 times"
    for (int r = 0; r < 8; ++r) {
        QCOMPARE(s.io().rows[r]->isVisibleTo(&s.io()), r < 3);
        for (int k = 0; k < 8; ++k)
            QCOMPARE(s.io().rows[r]->boxes[k]->isVisibleTo(s.io().rows[r]), k < 3);
    }
    // Row 0 lists inputs 0 to count - 1.
    QCOMPARE(s.io().rows[0]->inputCombo->count(), 3);
}

void TestIOWidget::loweringTheCountDropsAssignments()
{
    // Eight detections: 0 and 1 in row 0, 2 to 4 in row 3, 5 to 7 in row 6.
    IOScreens s([](WizardPara& p) {
        p.multi_det_count = 8;
        const int rows[8] = { 0, 0, 3, 3, 3, 6, 6, 6 };
        std::copy(rows, rows + 8, p.multi_det_row);
    });
    s.openIO();
    QCOMPARE(QList<int>(s.io().setup.detRow, s.io().setup.detRow + 8), QList<int>({ 0, 0, 3, 3, 3, 6, 6, 6 }));
    s.io().countCombo->setCurrentIndex(2); // "4 times"
    QCOMPARE(QList<int>(s.io().setup.detRow, s.io().setup.detRow + 8),
        QList<int>({ 0, 0, 3, 3, -1, -1, -1, -1 }));
    QCOMPARE(Boxes(s.io()), QStringLiteral("xx..|....|....|..xx"));
    // Raising it again brings nothing back.
    s.io().countCombo->setCurrentIndex(6);
    QCOMPARE(s.io().setup.detRow[4], -1);
    QCOMPARE(s.io().setup.detRow[7], -1);
}

void TestIOWidget::resetClearsEveryAssignment()
{
    IOScreens s;
    s.openIO();
    s.io().resetButton->click();
    QCOMPARE(Boxes(s.io()), QStringLiteral("oooo|oooo|oooo|oooo"));
    QCOMPARE(QList<int>(s.io().setup.detRow, s.io().setup.detRow + 8), QList<int>(8, -1));
}

void TestIOWidget::refusedConfirmWritesNothing()
{
    // Detections 0 to 2 in rows, the last (3) in none.
    IOScreens s(NoAssignments(4));
    s.openIO();
    s.touch(0, 0, true);
    s.touch(1, 1, true);
    s.touch(1, 2, true);
    s.pickInput(1, 2);
    s.io().rows[1]->cutCombo->setCurrentIndex(5);
    const WizardPara before = s.edit();
    s.io().confirmButton->click();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 512 }));
    QVERIFY(s.io().isVisible());
    QVERIFY(s.edit() == before);
}

void TestIOWidget::confirmWritesTheSetUp()
{
    IOScreens s(NoAssignments(4));
    s.openIO();
    s.io().countCombo->setCurrentIndex(1); // three detections
    s.pickInput(0, 1);
    s.pickInput(1, 2);
    s.io().rows[0]->cutCombo->setCurrentIndex(3);
    s.io().rows[1]->cutCombo->setCurrentIndex(5);
    s.touch(0, 0, true);
    s.touch(0, 1, true);
    s.touch(1, 2, true);
    s.io().notSequentialBox->click();
    s.io().confirmButton->click();
    QVERIFY(ModalScript::instance().shownRows().isEmpty());
    QVERIFY(!s.io().isVisible());

    const WizardPara& e = s.edit();
    QCOMPARE(e.multi_det_count, 3);
    QCOMPARE(QList<int>(e.multi_det_row, e.multi_det_row + 8), QList<int>({ 0, 0, 1, -1, -1, -1, -1, -1 }));
    // All eight rows, whatever the count: the hidden ones followed row 1.
    QCOMPARE(QList<int>(e.multi_row_input, e.multi_row_input + 8), QList<int>({ 1, 2, 2, 2, 2, 2, 2, 2 }));
    QCOMPARE(e.multi_row_cut_mode[0], 3);
    QCOMPARE(e.multi_row_cut_mode[1], 5);
    QCOMPARE(e.multi_not_sequential, 1);
    // The live block is untouched until the settings are confirmed.
    QCOMPARE(s.live().multi_det_count, 4);
    // The system page names the last detection's re-detection.
    QCOMPARE(s.settings->reDetectBox->titleLabel->text(), QStringLiteral("re-detect 3rd"));

    s.settingsConfirm(1);
    QCOMPARE(s.live().multi_det_count, 3);
    QCOMPARE(gDNum, 3);
    QCOMPARE(s.live().detect_input[0], 2); // input choice 1 is terminal 3
    QCOMPARE(s.live().detect_input[2], 3);
    QCOMPARE(s.live().detect_enable[3], 0);
}

void TestIOWidget::declinedSettingsDoNotComeBack()
{
    IOScreens s;
    s.openIO();
    s.io().countCombo->setCurrentIndex(0); // two detections
    s.touch(0, 0, true);
    s.touch(1, 1, true);
    s.io().confirmButton->click();
    QCOMPARE(s.edit().multi_det_count, 2);

    // The names too, from their own screen.
    s.settings->ioNameButton->click();
    QVERIFY(s.names->isVisible());
    QVERIFY(!s.settings->isVisible());
    s.names->outputCombo[1]->setCurrentIndex(9);
    s.names->confirmButton->click();
    QVERIFY(s.settings->isVisible());
    QCOMPARE(s.edit().output_name_idx[1], 9);

    s.settingsConfirm(0); // "no": nothing of it is taken
    QCOMPARE(s.live().multi_det_count, 4);
    QCOMPARE(s.live().output_name_idx[1], 1);

    // Opened again, both screens show what is in force.
    s.openIO();
    QCOMPARE(s.io().countCombo->currentIndex(), 2);
    QCOMPARE(Boxes(s.io()), QStringLiteral("x...|.x..|..x.|...x"));
    QCOMPARE(s.io().rows[0]->boxes[0]->text(), s.io().DetectionOutputName(0));
    QCOMPARE(s.io().rows[0]->boxes[0]->text(), QStringLiteral("Al thim"));
    s.io().confirmButton->click();
    s.settings->ioNameButton->click();
    QCOMPARE(s.names->outputCombo[1]->currentIndex(), 1);
}

void TestIOWidget::namesPerLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("labels"); // input slots 0, 1, 7; output slots 0, 1, 2, 7
    QTest::addColumn<QString>("allowEjector"); // gOutName 1
    QTest::addColumn<QString>("resetKey"); // gInName 7

    QTest::newRow("English") << int(LanEnglish)
                             << QStringList { "Input 1", "Input 3", "Input 9", "Output 1", "Output 2", "Output 4",
                                    "Output 9" }
                             << "Al thim" << "Res but";
    QTest::newRow("Simplified Chinese")
        << int(LanZhCN)
        << QStringList { "输入 1", "输入 3", "输入 9", "输出 1", "输出 2", "输出 4", "输出 9" } << "允许顶针"
        << "复位键";
    // The labels have no Traditional Chinese column: the Chinese one shows.
    QTest::newRow("Traditional Chinese")
        << int(LanZhTW)
        << QStringList { "输入 1", "输入 3", "输入 9", "输出 1", "输出 2", "输出 4", "输出 9" } << "允許頂針"
        << "復位鍵";
}

void TestIOWidget::namesPerLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, labels);
    QFETCH(QString, allowEjector);
    QFETCH(QString, resetKey);

    IOScreens s({}, language);
    CustomIONameWidget& n = *s.names;
    QCOMPARE(QStringList({ n.inputLabel[0]->text(), n.inputLabel[1]->text(), n.inputLabel[7]->text(),
                 n.outputLabel[0]->text(), n.outputLabel[1]->text(), n.outputLabel[2]->text(),
                 n.outputLabel[7]->text() }),
        labels);
    QCOMPARE(n.inputCombo[0]->count(), kInNameCount);
    QCOMPARE(n.outputCombo[0]->count(), kOutNameCount);

    s.openIO();
    s.io().confirmButton->click();
    s.settings->ioNameButton->click();
    // "Al thim" for output slot 1, "Res but" for input slot 2.
    n.outputCombo[1]->setCurrentIndex(1);
    n.inputCombo[2]->setCurrentIndex(7);
    n.outputCombo[0]->setCurrentIndex(13);
    n.confirmButton->click();
    QVERIFY(!n.isVisible());
    QVERIFY(s.settings->isVisible());
    QCOMPARE(s.settings->currentPage, int(WizardParaWidget::PageIO));

    // At once on the I/O settings screen: detection box 0 drives output
    // slot 1, the last detection (3 of 4) output slot 0; entry 2 of row 0
    // is input slot 2.
    s.settings->customIOButton->click();
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(s.io().rows[r]->boxes[0]->text(), allowEjector);
        QCOMPARE(s.io().rows[r]->boxes[3]->text(), OutNameText(13));
    }
    QCOMPARE(s.io().rows[0]->inputCombo->itemText(2), resetKey);
}

void TestIOWidget::confirmedNamesReachTheStatusPanel()
{
    IOScreens s;
    s.openIO();
    s.io().confirmButton->click();
    s.settings->ioNameButton->click();
    s.names->inputCombo[2]->setCurrentIndex(7); // input terminal 4
    s.names->outputCombo[1]->setCurrentIndex(12); // output terminal 2
    s.names->confirmButton->click();
    // Not yet in force.
    QCOMPARE(gaName[3], QStringLiteral("op door"));
    s.settingsConfirm(1);
    QCOMPARE(s.live().input_name_idx[2], 7);
    QCOMPARE(s.live().output_name_idx[1], 12);
    // The panel's labels: inputs 1 to 9 in entries 0 to 8, outputs 1 to 9 in
    // 9 to 17.
    QCOMPARE(gaName[3], QStringLiteral("Res but"));
    QCOMPARE(gaName[10], QStringLiteral("Mov mol"));
    QCOMPARE(gaName[1], LanStr(302));
    QCOMPARE(gaName[11], LanStr(307));
    // The ROI panel names detection 0 by the output it drives.
    QCOMPARE(DetectionOutputLabel(0, 4), QStringLiteral("Mov mol"));
    QCOMPARE(DetectionOutputLabel(3, 4), gaName[9]);
}

void TestIOWidget::pageEditsSurviveTheNamesScreen()
{
    // Showing the settings again refills the page from the edit block: what
    // was changed on the page before "IO name" must be there.
    IOScreens s;
    s.openIO();
    s.io().confirmButton->click();
    s.settings->okNgPulseBox->setValue(1);
    s.settings->ioNameButton->click();
    s.names->confirmButton->click();
    QVERIFY(s.settings->isVisible());
    QCOMPARE(s.settings->okNgPulseBox->value(), 1);
    s.settingsConfirm(1);
    QCOMPARE(s.live().ok_ng_pulse, 1);
}

void TestIOWidget::storedSetUpOutOfRange()
{
    // A damaged PARAM.db: a row, an input, a cut mode and a count outside
    // their ranges, and rows out of order.
    IOScreens s([](WizardPara& p) {
        p.multi_det_count = 3;
        const int rows[8] = { 1, 0, 42, -1, -1, -1, -1, -1 };
        std::copy(rows, rows + 8, p.multi_det_row);
        p.multi_row_input[0] = 2;
        p.multi_row_input[1] = 9;
        p.multi_row_cut_mode[2] = 17;
    });
    s.openIO();
    const MultiDetectSetup& m = s.io().setup;
    // Detection 0 keeps row 1; detection 1 in row 0 would break the order.
    QCOMPARE(QList<int>(m.detRow, m.detRow + 3), QList<int>({ 1, -1, -1 }));
    QCOMPARE(m.rowInput[0], 2);
    QCOMPARE(m.rowInput[1], 2);
    QCOMPARE(m.cutMode[2], 0);
    QCOMPARE(s.io().rows[2]->cutCombo->currentIndex(), 0);

    MultiDetectSetup bad;
    WizardPara p;
    p.multi_det_count = 11;
    bad.Load(p);
    QCOMPARE(bad.count, 2);
}

void TestIOWidget::storedNameIndexesOutOfRange()
{
    IOScreens s([](WizardPara& p) {
        p.input_name_idx[3] = 99;
        p.output_name_idx[2] = -4;
    });
    s.openIO();
    // Input slot 3 and output slot 2 (detection 1's) show their terminals.
    QCOMPARE(s.io().rows[0]->inputCombo->itemText(3), QStringLiteral("Input 5"));
    QCOMPARE(s.io().rows[0]->boxes[1]->text(), QStringLiteral("Output 4"));
    QCOMPARE(gaName[4], QString());
    s.io().confirmButton->click();

    s.settings->ioNameButton->click();
    QCOMPARE(s.names->inputCombo[3]->currentIndex(), -1);
    QCOMPARE(s.names->outputCombo[2]->currentIndex(), -1);
    s.names->inputCombo[0]->setCurrentIndex(5);
    s.names->confirmButton->click();
    // A slot without a choice keeps what it had; the others are taken.
    QCOMPARE(s.edit().input_name_idx[3], 99);
    QCOMPARE(s.edit().output_name_idx[2], -4);
    QCOMPARE(s.edit().input_name_idx[0], 5);
}

void TestIOWidget::setUpConfirmedOnScreenRunsOnTheBoard()
{
    // Outputs as the board shows them: every output open while inactive.
    IOScreens s([](WizardPara& p) {
        NoAssignments(4)(p);
        for (int& state : p.outputInitState)
            state = 0;
        p.output8InitState = 0;
        p.debounce_time = 0;
        p.input_timeout_len = 0;
        p.mold_redetect_times = 0;
        for (int d = 0; d < 8; ++d)
            p.trigInDelay[d] = 2; // 0.2 s
    });

    // Three detections in three rows on inputs 1, 3 and 4 (choices 0, 1, 2),
    // every row "Cut All", set up and confirmed on the screens.
    s.openIO();
    s.io().countCombo->setCurrentIndex(1);
    s.pickInput(0, 0);
    s.pickInput(1, 1);
    s.pickInput(2, 2);
    for (int r = 0; r < 3; ++r)
        s.io().rows[r]->cutCombo->setCurrentIndex(0);
    s.touch(0, 0, true);
    s.touch(1, 1, true);
    s.touch(2, 2, true);
    s.io().confirmButton->click();
    QVERIFY(!s.io().isVisible());
    s.settingsConfirm(1);
    QVERIFY(!s.settings->isVisible());
    QCOMPARE(gDNum, 3);
    QCOMPARE(QList<int>(s.live().detect_input, s.live().detect_input + 4), QList<int>({ 0, 2, 3, -1 }));

    // The cycle of the live block on the board simulator, with one camera
    // whose images are good. The I/O thread runs in real time: a loaded
    // machine running sanitised tests side by side starves it.
    constexpr int kBoardWaitMs = 10000;
    Clock::freezeMonotonic();
    BoardFixture board(0);
    QVERIFY(board.isValid());
    auto port = std::make_unique<ControlPort>();
    gpControlIO = port.get();
    FakeCycleScreens();
    gImageW = 64;
    gImageH = 48;
    gisColor = 0;
    gImageLen = gColorLen = 64 * 48;
    gPicNumOK = gPicNumNG = 10;
    FakeCamera camera(0, 64, 48);
    camera.frameSinceOpen = true;
    ZuZeWizard* win = s.f.win();
    win->cycleCameras << &camera;
    AllocFailImages(1);
    ClearFailImageQueue();
    win->InitCycle();
    QVERIFY(BoardFixture::WaitForFirstReport(kBoardWaitMs));
    win->StartDetect();
    win->Run();

    const auto machine = [&](int input, bool on) { return board.SetInputSeen(input, on, kBoardWaitMs); };
    const auto passes = [&](int ms) {
        for (int gone = 0; gone < ms; gone += 10) {
            Clock::advance(10);
            win->Run();
        }
    };
    // Outputs 0 (clamp, the last detection's cut), 1 (detection 0's), 2
    // (alarm) and 3 (detection 1's).
    const auto shows = [&](int word) { return board.WaitForOutputs(0xF, word, kBoardWaitMs); };
    QVERIFY(shows(0x0));

    // Input 1 starts the cycle: "Cut All" cuts every detection to come.
    QVERIFY(machine(0, true));
    passes(10);
    QVERIFY(shows(0xB));
    // Detection 0's OK frees its own output.
    passes(300);
    QVERIFY(shows(0x9));
    QCOMPARE(camera.detected, QList<int>({ 0 }));
    QVERIFY(machine(0, false));
    passes(10);
    // Input 4 belongs to a later detection than the next one: nothing.
    QVERIFY(machine(3, true));
    passes(300);
    QCOMPARE(camera.detected, QList<int>({ 0 }));
    QVERIFY(machine(3, false));
    passes(10);
    // Input 3 runs detection 1, which frees output 4 (index 3).
    QVERIFY(machine(2, true));
    passes(300);
    QCOMPARE(camera.detected, QList<int>({ 0, 1 }));
    QVERIFY(shows(0x1));
    QVERIFY(machine(2, false));
    passes(10);
    // Input 4 runs the last detection, which frees clamping.
    QVERIFY(machine(3, true));
    passes(300);
    QCOMPARE(camera.detected, QList<int>({ 0, 1, 2 }));
    QVERIFY(shows(0x0));
    QVERIFY(machine(3, false));
    passes(2100);

    // The next cycle cuts again.
    QVERIFY(machine(0, true));
    passes(10);
    QVERIFY(shows(0xB));

    win->StopDetect();
    win->cycleCameras.clear();
    gpControlIO = nullptr;
    port.reset();
    ClearFailImageQueue();
    ResetCycleLink();
    Clock::reset();
}

void TestIOWidget::startUpWiresTheScreens()
{
    // The real start-up: the names screen exists, is known to the commands
    // and is reached from the settings' input-output page.
    auto dir = std::make_unique<ProgramDir>();
    QCOMPARE(dir->createDatabases(), QString());
    auto cameras = std::make_unique<SimCameras>();
    auto startup = std::make_unique<StartupFixture>();
    ModalScript::instance().queueAnswer(0);
    ZuZeWizard* win = startup->start();
    QVERIFY(win);
    QVERIFY(win->wizardParaWidget != nullptr && win->wizardParaWidget->ioWidget != nullptr);
    QVERIFY(win->customIONameWidget != nullptr);
    QCOMPARE(gMainScreenLinks.customIONames.data(), static_cast<QWidget*>(win->customIONameWidget));
    QVERIFY(win->customIONameWidget->ioWidget == win->wizardParaWidget->ioWidget);

    win->show();
    *gpWParaBak = *gpWPara;
    win->wizardParaWidget->show();
    win->wizardParaWidget->ioNameButton->click();
    const bool namesShown = win->customIONameWidget->isVisible() && !win->wizardParaWidget->isVisible();
    win->customIONameWidget->confirmButton->click();
    const bool settingsBack = !win->customIONameWidget->isVisible() && win->wizardParaWidget->isVisible();
    win->wizardParaWidget->customIOButton->click();
    const bool ioShown = win->wizardParaWidget->ioWidget->isVisible();

    startup.reset();
    delete gpNet;
    gpNet = nullptr;
    cameras.reset();
    dir.reset();
    QVERIFY(namesShown);
    QVERIFY(settingsBack);
    QVERIFY(ioShown);
}

void TestIOWidget::textsFitTheirPlaces_data()
{
    AddScreenLanguageRows();
}

// The check boxes of the input-output page keep the toolkit's text size and
// their lines fit them; every name of the custom names screen reads whole
// beside its combo's arrow, and the screen fits the display.
void TestIOWidget::textsFitTheirPlaces()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, language);
    ProgramDir dir;
    QCOMPARE(dir.createDatabases(), QString());
    MainConnections connections;
    ToolkitFixture toolkit(width, height, language);
    WizardPara bak = toolkit.para;
    gpWParaBak = &bak;
    {
        WizardParaWidget settings(toolkit.win);
        toolkit.win->wizardParaWidget = &settings;
        const int toolkitPx = width > 1024 ? 28 : 14;
        for (CheckBox* box : { settings.stopClampBox, settings.cutEjectorClampingBox, settings.noEjectorControlBox,
                 settings.ejectorPulseNGBox, settings.clampPulseNGBox, settings.okNgPulseBox, settings.cutClampFixedBox,
                 settings.cutEjectorFixedBox, settings.safetyTriggerBox, settings.safetyLiftBox,
                 settings.cutEjectorAlarmBox, settings.cutClampAlarmBox }) {
            const QSize lines = QFontMetrics(box->font()).size(0, box->text());
            QVERIFY2(box->font().pixelSize() == toolkitPx && lines.height() <= box->height()
                    && box->sizeHint().width() <= box->width(),
                qPrintable(QStringLiteral("%1: '%2' at %3 px, %4 x %5 in %6 x %7")
                               .arg(box->objectName(), box->text())
                               .arg(box->font().pixelSize())
                               .arg(box->sizeHint().width())
                               .arg(lines.height())
                               .arg(box->width())
                               .arg(box->height())));
        }

        CustomIONameWidget names(toolkit.win);
        QVERIFY2(names.width() <= width, qPrintable(QString::number(names.width())));
        for (int slot = 0; slot < 8; ++slot) {
            for (ComboBox* combo : { names.inputCombo[slot], names.outputCombo[slot] }) {
                combo->ensurePolished();
                QStyleOptionComboBox option;
                option.initFrom(combo);
                const QRect field
                    = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
                for (int i = 0; i < combo->count(); ++i)
                    QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <= field.width(),
                        qPrintable(QStringLiteral("'%1' in %2 px").arg(combo->itemText(i)).arg(field.width())));
            }
        }
        toolkit.win->wizardParaWidget = nullptr;
    }
    gpWParaBak = nullptr;
}

MONITOR_TEST_MAIN(TestIOWidget)
#include "tst_iowidget.moc"
