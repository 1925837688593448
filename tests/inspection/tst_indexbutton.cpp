// The side menu: which buttons show for the parameters and the expansion,
// the logo collapsing and expanding it, hiding and showing it again
// expanded, the detection choice of the snapshot button, and the buttons
// reaching the main window's commands.

#include "support/mainscreenfixture.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "inspection/indexbutton.h"
#include "inspection/mojuwizard.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// The shown items, by name, top to bottom.
QString Shown(const IndexButton* menu)
{
    const std::pair<const char*, const QWidget*> items[] = {
        { "return", menu->returnButton },
        { "startStop", menu->startStopButton },
        { "para", menu->systemParaButton },
        { "retrain", menu->reTrainButton },
        { "area", menu->adjustAreaButton },
        { "statistics", menu->statisticsButton },
        { "account", menu->accountButton },
        { "skip", menu->skipButton },
        { "help", menu->helpButton },
        { "snapshot", menu->snapshotButton },
        { "combo", menu->chooseTrigCombo },
        { "mould", menu->moldSnapButton },
        { "product", menu->prodSnapButton },
    };
    QStringList shown;
    for (const auto& item : items) {
        if (item.second != nullptr && !item.second->isHidden())
            shown << QLatin1String(item.first);
    }
    return shown.join(QLatin1Char(' '));
}

const char* const kBase = "return startStop para retrain area";

} // namespace

class TestIndexButton : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void visibility_data();
    void visibility();
    void logoCollapsesAndExpands();
    void hiddenAndShownAgainExpanded();
    void detectionChoice();
    void buttonsReachCommands();

private:
    std::unique_ptr<MainScreenFixture> f_;
};

void TestIndexButton::cleanup()
{
    f_.reset();
    gisUseStatistics = 0;
}

void TestIndexButton::visibility_data()
{
    QTest::addColumn<int>("statistics");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("snap");
    QTest::addColumn<int>("prod");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("showMode");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("shown");

    const QString base = QLatin1String(kBase);
    QTest::newRow("plain") << 0 << 0 << 0 << 0 << 0 << 1 << true << base + " account help";
    QTest::newRow("statistics") << 1 << 0 << 0 << 0 << 0 << 1 << true << base + " statistics account help";
    QTest::newRow("skip") << 0 << 1 << 0 << 0 << 0 << 1 << true << base + " account skip help";
    QTest::newRow("snapshots without product detection")
        << 0 << 0 << 1 << 0 << 0 << 1 << true << base + " account help mould";
    QTest::newRow("snapshots with product detection")
        << 0 << 0 << 1 << 1 << 0 << 1 << true << base + " account help mould product";
    QTest::newRow("multi-detection snapshot")
        << 0 << 0 << 1 << 1 << 4 << 1 << true << base + " account help snapshot combo";
    QTest::newRow("product detection without snapshots")
        << 0 << 0 << 0 << 1 << 0 << 1 << true << base + " account help";
    QTest::newRow("collapsed") << 1 << 1 << 1 << 1 << 0 << 1 << false << "";
    QTest::newRow("mode 2 ignores the collapse")
        << 1 << 1 << 1 << 1 << 0 << 2 << false << base + " statistics account skip help mould product";
    QTest::newRow("mode 0 sets the items expanded")
        << 0 << 1 << 1 << 0 << 0 << 0 << false << base + " account skip help mould";
}

void TestIndexButton::visibility()
{
    QFETCH(int, statistics);
    QFETCH(int, skip);
    QFETCH(int, snap);
    QFETCH(int, prod);
    QFETCH(int, mode);
    QFETCH(int, showMode);
    QFETCH(bool, expanded);
    QFETCH(QString, shown);

    gisUseStatistics = statistics;
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    IndexButton* menu = f_->win->indexButton;
    QCOMPARE(menu->statisticsButton != nullptr, statistics != 0);
    gpWPara->skip_detect = skip;
    gpWPara->snap_shot = snap;
    gpWPara->enable_prod_detect = prod;
    gpWPara->sys_fun = mode;
    menu->show();
    menu->isExpanded = expanded;

    menu->ShowHide(showMode);

    QCOMPARE(Shown(menu), shown);
    QCOMPARE(menu->isHidden(), showMode == 0);
    QVERIFY(!menu->logo->isHidden());
}

void TestIndexButton::logoCollapsesAndExpands()
{
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    IndexButton* menu = f_->win->indexButton;
    gpWPara->skip_detect = 1;
    f_->win->show();
    menu->show();
    QCOMPARE(menu->geometry().topRight(), QPoint(799, 0));
    const QString expanded = Shown(menu);
    QCOMPARE(expanded, QLatin1String(kBase) + QLatin1String(" account skip help"));

    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QCOMPARE(Shown(menu), QString());
    QVERIFY(!menu->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(menu->height(), 110, 1000);

    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QCOMPARE(Shown(menu), expanded);

    // A press below the logo (on the gap between buttons) toggles nothing.
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, QPoint(100, 110));
    QCOMPARE(Shown(menu), expanded);

    // A press on a camera view expands a collapsed menu.
    menu->isExpanded = false;
    menu->ShowHide(1);
    menu->checkShowHide();
    QCOMPARE(Shown(menu), expanded);
}

void TestIndexButton::hiddenAndShownAgainExpanded()
{
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    IndexButton* menu = f_->win->indexButton;
    // Built hidden.
    QVERIFY(menu->isHidden());
    f_->win->show();
    menu->show();
    menu->isExpanded = false;
    menu->ShowHide(1);
    menu->timerHide->start(120000);

    menu->timerHide->setInterval(1);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isHidden(), 1000);
    QVERIFY(!menu->timerHide->isActive());

    menu->show();
    QVERIFY(menu->isExpanded);
    QCOMPARE(Shown(menu), QLatin1String(kBase) + QLatin1String(" account help"));
}

void TestIndexButton::detectionChoice()
{
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    IndexButton* menu = f_->win->indexButton;
    gpWPara->multi_det_count = 3;
    menu->ResetComboChooseManualTrig();
    QStringList items;
    for (int i = 0; i < menu->chooseTrigCombo->count(); ++i)
        items << menu->chooseTrigCombo->itemText(i);
    QCOMPARE(items, QStringList({ "1st", "2nd", "3rd" }));
    menu->chooseTrigCombo->setCurrentIndex(1);
    QCOMPARE(menu->CurChooseTrig(), 1);
}

void TestIndexButton::buttonsReachCommands()
{
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    IndexButton* menu = f_->win->indexButton;
    ZuZeWizard* win = f_->win;

    win->curCamera = 1;
    win->ChangeCammer();
    menu->returnButton->click();
    QCOMPARE(win->curCamera, 2);

    win->runState = 3;
    menu->startStopButton->click();
    QCOMPARE(win->runState, 1);

    menu->helpButton->click();
    QVERIFY(f_->screens[5].isVisible());

    menu->moldSnapButton->click();
    QCOMPARE(f_->manualReq, 1);
    menu->prodSnapButton->click();
    QCOMPARE(f_->manualReq, 0);
}

MONITOR_TEST_MAIN(TestIndexButton)
#include "tst_indexbutton.moc"
