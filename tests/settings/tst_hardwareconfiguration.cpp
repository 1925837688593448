// The hardware-configuration viewer: the configuration files as they are
// parsed, the pages built from them with their colours and the camera count,
// and the way from the settings screen's "read configuration" and back.

#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "camera/cameraframe.h"
#include "camera/cameraprobe.h"
#include "inspection/mojuwizard.h"
#include "settings/hardwareconfigurationwidget.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using Rows = HardwareConfigurationWidget::Rows;

namespace {

QStringList Flat(const Rows& rows)
{
    QStringList flat;
    for (const auto& row : rows)
        flat << row.first + QLatin1Char('=') + row.second;
    return flat;
}

// The label pairs of a page, "name=value=colour" with colour c(yan) or
// y(ellow), top to bottom.
QStringList PageRows(QWidget* page)
{
    QStringList rows;
    auto* grid = static_cast<QGridLayout*>(page->layout());
    for (int r = 0; r < grid->rowCount(); ++r) {
        QLayoutItem* name = grid->itemAtPosition(r, 0);
        QLayoutItem* value = grid->itemAtPosition(r, 1);
        auto* nameLabel = name != nullptr ? qobject_cast<QLabel*>(name->widget()) : nullptr;
        auto* valueLabel = value != nullptr ? qobject_cast<QLabel*>(value->widget()) : nullptr;
        if (nameLabel == nullptr || valueLabel == nullptr)
            continue;
        const QString style = nameLabel->styleSheet();
        if (valueLabel->styleSheet() != style) {
            rows << QStringLiteral("<colours differ>");
            continue;
        }
        const QString colour = style.contains(QLatin1String("0, 255, 255")) ? QStringLiteral("c")
            : style.contains(QLatin1String("255, 255, 0"))                  ? QStringLiteral("y")
                                                                            : style;
        rows << nameLabel->text() + QLatin1Char('=') + valueLabel->text() + QLatin1Char('=') + colour;
    }
    return rows;
}

} // namespace

class TestHardwareConfiguration : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void pages_data();
    void pages();
    void countRow_data();
    void countRow();
    void readConfigurationAndBack();
    void programDirectorySample();

private:
    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ToolkitFixture> toolkit_;
    int savedCameraId_ = 0;
    int savedNumCamera_ = 0;
};

void TestHardwareConfiguration::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    savedCameraId_ = gCameraID;
    savedNumCamera_ = numCamera;
}

void TestHardwareConfiguration::cleanup()
{
    toolkit_.reset();
    dir_.reset();
    gCameraID = savedCameraId_;
    numCamera = savedNumCamera_;
}

void TestHardwareConfiguration::parse_data()
{
    QTest::addColumn<QByteArray>("content"); // "-": no file
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("missing file") << QByteArray("-") << false << QStringList();
    QTest::newRow("empty file") << QByteArray("") << true << QStringList();
    QTest::newRow("name and value, underscores") << QByteArray("Camera_model\tMV_GE134\n") << true
                                                 << QStringList { "Camera model=MV GE134" };
    QTest::newRow("heading without a tab") << QByteArray("Cameras\nCount\t2\n") << true
                                           << QStringList { "Cameras=", "Count=2" };
    QTest::newRow("empty lines skipped, last line without newline")
        << QByteArray("\n\nA\t1\n\n\nB\t2") << true << QStringList { "A=1", "B=2" };
    QTest::newRow("missing value after the tab") << QByteArray("Lens\t\n") << true << QStringList { "Lens=" };
    QTest::newRow("parts after the value ignored")
        << QByteArray("Port\tCOM1\tignored\textra\n") << true << QStringList { "Port=COM1" };
    QTest::newRow("blanks kept as they are")
        << QByteArray(" Memory \t 4 GB \n   \n") << true << QStringList { " Memory = 4 GB ", "   =" };
    QTest::newRow("Chinese values") << QByteArray("相机_型号\t工业_相机\n主板\t研华\n") << true
                                    << QStringList { "相机 型号=工业 相机", "主板=研华" };
    QTest::newRow("Windows line ends") << QByteArray("A\t1\r\nB\r\n") << true << QStringList { "A=1", "B=" };
    QTest::newRow("tab first: empty name") << QByteArray("\tvalue\n") << true << QStringList { "=value" };
}

void TestHardwareConfiguration::parse()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opened);
    QFETCH(QStringList, rows);

    if (content != "-")
        QVERIFY(dir_->writeFile(QStringLiteral("conf.txt"), content));
    Rows read { qMakePair(QStringLiteral("old"), QStringLiteral("row")) };
    QCOMPARE(HardwareConfigurationWidget::ReadConfiguration(QStringLiteral("conf.txt"), read), opened);
    QCOMPARE(Flat(read), rows);
}

void TestHardwareConfiguration::pages_data()
{
    QTest::addColumn<QByteArray>("conf"); // "-": no file
    QTest::addColumn<QByteArray>("confnext");
    QTest::addColumn<QStringList>("page1");
    QTest::addColumn<bool>("hasPage2");
    QTest::addColumn<QStringList>("page2");
    QTest::addColumn<bool>("nextOffered");

    QTest::newRow("both files")
        << QByteArray("Host\nCPU_type\tx86_64\n") << QByteArray("Power\nSupply\t24_V\n")
        << QStringList { "Host==c", "CPU type=x86 64=y" } << true << QStringList { "Power==c", "Supply=24 V=y" }
        << true;
    QTest::newRow("no second file") << QByteArray("A\t1\n") << QByteArray("-") << QStringList { "A=1=y" } << false
                                    << QStringList() << false;
    QTest::newRow("empty second file: never reached")
        << QByteArray("A\t1\n") << QByteArray("") << QStringList { "A=1=y" } << true << QStringList() << false;
    QTest::newRow("no first file") << QByteArray("-") << QByteArray("B\t2\n") << QStringList() << true
                                   << QStringList { "B=2=y" } << true;
    QTest::newRow("count on the second page stays empty")
        << QByteArray("A\t1\n") << QByteArray("Count\t9\n") << QStringList { "A=1=y" } << true
        << QStringList { "Count==y" } << true;
}

void TestHardwareConfiguration::pages()
{
    QFETCH(QByteArray, conf);
    QFETCH(QByteArray, confnext);
    QFETCH(QStringList, page1);
    QFETCH(bool, hasPage2);
    QFETCH(QStringList, page2);
    QFETCH(bool, nextOffered);

    if (conf != "-")
        QVERIFY(dir_->writeFile(QStringLiteral("conf.txt"), conf));
    if (confnext != "-")
        QVERIFY(dir_->writeFile(QStringLiteral("confnext.txt"), confnext));
    toolkit_ = std::make_unique<ToolkitFixture>(1920, 1080, 1);
    toolkit_->win->show();
    HardwareConfigurationWidget viewer(toolkit_->win);
    QCOMPARE(viewer.geometry(), QRect(960 - 750, 540 - 400, 1500, 800));
    QCOMPARE(PageRows(viewer.page1), page1);
    QCOMPARE(viewer.page2 != nullptr, hasPage2);
    if (hasPage2)
        QCOMPARE(PageRows(viewer.page2), page2);
    QCOMPARE(viewer.confirmButton1->text(), LanStr(121));
    QCOMPARE(viewer.nextButton1->text(), LanStr(569));

    viewer.show();
    QVERIFY(viewer.confirmButton1->isVisible());
    QCOMPARE(viewer.nextButton1->isVisible(), nextOffered);
    QVERIFY(viewer.page1->isVisible());
    if (hasPage2) {
        QVERIFY(!viewer.page2->isVisible());
        viewer.slotNextpage();
        QCOMPARE(viewer.currentPage, 2);
        QVERIFY(viewer.page2->isVisible());
        QVERIFY(!viewer.page1->isVisible());
        viewer.nextButton2->click();
        QCOMPARE(viewer.currentPage, 1);
    } else {
        viewer.slotNextpage();
        QCOMPARE(viewer.currentPage, 1);
    }
    QVERIFY(viewer.page1->isVisible());
}

void TestHardwareConfiguration::countRow_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("cameras");
    QTest::addColumn<QString>("shown");

    QTest::newRow("three cameras open") << int(kCameraMind) << 3 << "3";
    QTest::newRow("no camera family") << int(kCameraNone) << 2 << "0";
}

void TestHardwareConfiguration::countRow()
{
    QFETCH(int, family);
    QFETCH(int, cameras);
    QFETCH(QString, shown);

    QVERIFY(dir_->writeFile(QStringLiteral("conf.txt"), "Cameras\nCount\t8\nModel\tX\n"));
    toolkit_ = std::make_unique<ToolkitFixture>(800, 600, 0);
    toolkit_->win->show();
    HardwareConfigurationWidget viewer(toolkit_->win);
    QVERIFY(viewer.countLabel != nullptr);
    gCameraID = family;
    numCamera = cameras;
    viewer.show();
    QCOMPARE(PageRows(viewer.page1), (QStringList { "Cameras==c", "Count=" + shown + "=y", "Model=X=y" }));
    // Each showing counts again.
    viewer.hide();
    numCamera = 1;
    viewer.show();
    QCOMPARE(viewer.countLabel->text(), family == kCameraNone ? QStringLiteral("0") : QStringLiteral("1"));
    // On the small screen class it stays on the screen.
    QVERIFY(QRect(0, 0, 800, 600).contains(viewer.geometry()));
}

void TestHardwareConfiguration::readConfigurationAndBack()
{
    QCOMPARE(dir_->createDatabases(), QString());
    QVERIFY(dir_->writeFile(QStringLiteral("conf.txt"), "Host\nCount\t5\n"));
    QVERIFY(dir_->writeFile(QStringLiteral("confnext.txt"), "Power\t24_V\n"));
    SimCameras cameras;
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ModalScript::instance().queueAnswer(0); // no cameras: do not clear the bindings
    ZuZeWizard* win = startup.start();
    HardwareConfigurationWidget* viewer = win->hardwareConfigurationWidget;
    QVERIFY(viewer != nullptr);
    QVERIFY(viewer->isHidden());
    QVERIFY(viewer->page2 != nullptr);
    win->show();

    WizardParaWidget* settings = win->wizardParaWidget;
    win->SlotSystemPara();
    QVERIFY(settings->isVisible());
    win->accessLevel = 2;
    settings->SlotToAdvance();
    QCOMPARE(settings->currentPage, int(WizardParaWidget::PageAdvanced));
    QVERIFY(settings->hardwareButton->isEnabled());
    settings->hardwareButton->click();
    QVERIFY(settings->isHidden());
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->countLabel->text(), QString::number(gCameraID == kCameraNone ? 0 : numCamera));

    // The page shown survives leaving; Confirm returns to the same settings
    // page.
    viewer->nextButton1->click();
    QCOMPARE(viewer->currentPage, 2);
    viewer->confirmButton2->click();
    QVERIFY(viewer->isHidden());
    QVERIFY(settings->isVisible());
    QCOMPARE(settings->currentPage, int(WizardParaWidget::PageAdvanced));
    settings->hardwareButton->click();
    QCOMPARE(viewer->currentPage, 2);
    QVERIFY(viewer->page2->isVisible());
}

void TestHardwareConfiguration::programDirectorySample()
{
    // The program directory of the build describes a machine on two pages,
    // with the camera count on the first.
    const QString program = QStringLiteral(MONITOR_PROGRAM_DIR);
    Rows first;
    Rows second;
    QVERIFY(HardwareConfigurationWidget::ReadConfiguration(program + QStringLiteral("/conf.txt"), first));
    QVERIFY(HardwareConfigurationWidget::ReadConfiguration(program + QStringLiteral("/confnext.txt"), second));
    QVERIFY(Flat(first).filter(QRegularExpression(QStringLiteral("^Count="))).size() == 1);
    QVERIFY(!second.isEmpty());
}

MONITOR_TEST_MAIN(TestHardwareConfiguration)

#include "tst_hardwareconfiguration.moc"
