// The account panel: its place at the right edge on both screen classes,
// which buttons each account type sees, logging in through the login dialog,
// the automatic logout with the panel open or closed, and the return to the
// main screen; and, on the monitor's real start-up, the side menu's account
// entry and the automatic logout reaching the panel and the store.

#include "support/mainscreenfixture.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "accounts/accountlist.h"
#include "accounts/adduserdialog.h"
#include "accounts/allocatedialog.h"
#include "accounts/changepsddialog.h"
#include "accounts/changeuserdialog.h"
#include "accounts/deleteuserdialog.h"
#include "accounts/drawuserwidget.h"
#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "camera/cammerwidget.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "widgets/colorbutton.h"
#include "widgets/edit.h"
#include "widgets/modalscript.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// The shown buttons of the panel, top to bottom.
QString Shown(const DrawUserWidget* panel)
{
    const std::pair<const char*, const QWidget*> items[] = {
        { "add", panel->addButton },
        { "modify", panel->modifyButton },
        { "delete", panel->deleteButton },
        { "switch", panel->switchButton },
        { "assign", panel->allocateButton },
        { "return", panel->returnButton },
    };
    QStringList shown;
    for (const auto& item : items) {
        if (!item.second->isHidden())
            shown << QLatin1String(item.first);
    }
    return shown.join(QLatin1Char(' '));
}

// Answers the login dialog once it runs: the account and its password.
void AnswerLogin(const QString& name, const QString& password)
{
    QTimer::singleShot(0, changeuserdlg, [name, password] {
        changeuserdlg->accountList->setCurrentText(name);
        changeuserdlg->passwordEdit->setText(password);
        QMetaObject::invokeMethod(changeuserdlg->confirmButton, "pressed");
        // A refusal leaves the dialog open.
        QTimer::singleShot(800, changeuserdlg, [] {
            if (changeuserdlg->isVisible())
                changeuserdlg->reject();
        });
    });
}

} // namespace

class TestAccountPanel : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void placeOnTheScreen_data();
    void placeOnTheScreen();
    void buttonsByAccount_data();
    void buttonsByAccount();
    void automaticLogout_data();
    void automaticLogout();
    void returnToTheMainScreen();
    void runningMonitor();

private:
    DrawUserWidget* Panel(int width, int height);

    std::unique_ptr<MainScreenFixture> f_;
};

void TestAccountPanel::cleanup()
{
    DeleteAccountScreens();
    f_.reset();
}

DrawUserWidget* TestAccountPanel::Panel(int width, int height)
{
    f_ = std::make_unique<MainScreenFixture>(width, height, 2);
    f_->win->CreateAccountScreens();
    return f_->win->drawUserWidget;
}

void TestAccountPanel::placeOnTheScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("element");
    QTest::addColumn<QString>("name"); // logged in; empty: nobody

    QTest::newRow("1024x768") << 1024 << 768 << QSize(120, 45) << "";
    QTest::newRow("1280x1024") << 1280 << 1024 << QSize(240, 81) << "";
    QTest::newRow("1920x1080") << 1920 << 1080 << QSize(240, 81) << "";
    // Every button shown, on a screen too low for the column from y 250.
    QTest::newRow("1366x768, administrator") << 1366 << 768 << QSize(240, 68) << "admin";
    QTest::newRow("1280x800, administrator") << 1280 << 800 << QSize(240, 72) << "admin";
    // A name longer than the column is wide.
    QTest::newRow("1024x768, 20-character name") << 1024 << 768 << QSize(120, 45) << "12345678901234567890";
    QTest::newRow("1920x1080, 20-character name") << 1920 << 1080 << QSize(240, 81) << "12345678901234567890";
}

void TestAccountPanel::placeOnTheScreen()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, element);
    QFETCH(QString, name);

    DrawUserWidget* panel = Panel(width, height);
    QString message;
    UserManager::instance->LogOut();
    if (!name.isEmpty()) {
        QVERIFY(UserManager::instance->changeUser(QStringLiteral("admin"), QStringLiteral("7391"), message));
        if (name != QLatin1String("admin")) {
            UserManager::instance->addUser(UserTechnician, name, QStringLiteral("1"), message);
            QVERIFY(UserManager::instance->changeUser(name, QStringLiteral("1"), message));
        }
    }
    QVERIFY(panel->isHidden());
    f_->win->show();
    f_->win->SlotAccount();
    QVERIFY(panel->isVisible());
    QVERIFY(f_->win->indexButton->isHidden());

    // Every element at the right edge, below the camera view's title line
    // and above the I/O status panel; the label is at least as wide as the
    // buttons, and wide enough for its text.
    const int bottom = height - IOStatusWidget::PanelHeight();
    const int top = width > 1024 ? 100 : 50;
    const QWidget* column[] = { panel->accountLabel, panel->addButton, panel->modifyButton,
        panel->deleteButton, panel->switchButton, panel->allocateButton, panel->returnButton };
    for (const QWidget* item : column) {
        if (item->isHidden())
            continue;
        if (item == panel->accountLabel)
            QVERIFY(item->width() >= element.width() && item->height() == element.height());
        else
            QCOMPARE(item->size(), element);
        const QRect onWindow(item->mapTo(f_->win, QPoint(0, 0)), item->size());
        QCOMPARE(onWindow.right(), width - 6);
        QVERIFY2(onWindow.bottom() < bottom, qPrintable(QString::number(onWindow.bottom())));
        QVERIFY(onWindow.left() >= 0 && onWindow.top() >= top);
    }
    const QLabel* label = panel->accountLabel;
    QVERIFY2(
        label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
    if (width == 1920 && name.isEmpty())
        QCOMPARE(panel->accountLabel->mapTo(f_->win, QPoint(0, 0)), QPoint(1675, 250));
    // The buttons are drawn on the window, inside the screen.
    const QImage shot = f_->win->grab().toImage();
    const QPoint centre = panel->returnButton->mapTo(f_->win, panel->returnButton->rect().center());
    QCOMPARE(QColor(shot.pixel(centre.x() - element.width() / 2 + 3, centre.y())), QColor(kFixtureButtonUp));
    UserManager::instance->LogOut();
}

void TestAccountPanel::buttonsByAccount_data()
{
    QTest::addColumn<QString>("name"); // logged in through the login dialog; empty: none
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("switchRow");
    QTest::addColumn<QString>("shown");

    QTest::newRow("logged out") << "" << "" << " " << 607 << "switch return";
    QTest::newRow("administrator") << "admin" << "7391" << "admin" << 610
                                   << "add modify delete switch assign return";
    QTest::newRow("technician") << "tech" << "22" << "tech" << 610 << "add modify delete switch return";
    QTest::newRow("operator") << "op" << "33" << "op" << 610 << "modify switch return";
    QTest::newRow("wrong password") << "admin" << "1" << " " << 607 << "switch return";
}

void TestAccountPanel::buttonsByAccount()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, label);
    QFETCH(int, switchRow);
    QFETCH(QString, shown);

    DrawUserWidget* panel = Panel(1280, 1024);
    QString message;
    UserManager::instance->LogOut();
    QVERIFY(UserManager::instance->changeUser(QStringLiteral("admin"), QStringLiteral("7391"), message));
    UserManager::instance->addUser(UserTechnician, QStringLiteral("tech"), QStringLiteral("22"), message);
    UserManager::instance->addUser(UserOperator, QStringLiteral("op"), QStringLiteral("33"), message);
    UserManager::instance->LogOut();

    f_->win->SlotAccount();
    QCOMPARE(Shown(panel), QStringLiteral("switch return"));
    if (!name.isEmpty()) {
        AnswerLogin(name, password);
        panel->SlotSwiaccount();
    }
    QCOMPARE(panel->accountLabel->text(), LanStr(612) + QStringLiteral("  [%1]").arg(label));
    QCOMPARE(panel->switchButton->text(), LanStr(switchRow));
    QCOMPARE(Shown(panel), shown);
}

void TestAccountPanel::automaticLogout_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("panel open") << true;
    QTest::newRow("panel closed") << false;
}

void TestAccountPanel::automaticLogout()
{
    QFETCH(bool, open);

    DrawUserWidget* panel = Panel(1024, 768);
    QString message;
    QVERIFY(UserManager::instance->changeUser(QStringLiteral("admin"), QStringLiteral("7391"), message));
    f_->win->accessLevel = AccessMaster;
    if (open) {
        f_->win->SlotAccount();
        QCOMPARE(Shown(panel), QStringLiteral("add modify delete switch assign return"));
    }

    f_->win->TimerLogout();
    QCOMPARE(f_->win->accessLevel, AccessUnlogged);
    QCOMPARE(UserManager::instance->getUserType(), 0);
    QCOMPARE(!panel->isHidden(), open);
    QCOMPARE(panel->isOpen, open);
    if (!open)
        f_->win->SlotAccount();
    // The logged-out look.
    QCOMPARE(panel->accountLabel->text(), LanStr(612) + QStringLiteral("  [ ]"));
    QCOMPARE(panel->switchButton->text(), LanStr(607));
    QCOMPARE(Shown(panel), QStringLiteral("switch return"));
}

void TestAccountPanel::returnToTheMainScreen()
{
    DrawUserWidget* panel = Panel(1024, 768);
    f_->win->show();
    f_->win->indexButton->show();
    f_->win->SlotAccount();
    f_->win->ioStatusWidget->hide();
    f_->win->viewState = 3;
    QVERIFY(f_->win->indexButton->isHidden());

    QTest::mouseClick(panel->returnButton, Qt::LeftButton);
    QVERIFY(panel->isHidden());
    QVERIFY(!panel->isOpen);
    QVERIFY(f_->win->indexButton->isVisible());
    QVERIFY(f_->win->ioStatusWidget->isVisible());
    QCOMPARE(f_->win->viewState, 0);
    // Closed, the automatic logout leaves it closed.
    f_->win->TimerLogout();
    QVERIFY(panel->isHidden());
}

void TestAccountPanel::runningMonitor()
{
    ProgramDir dir;
    QCOMPARE(dir.createDatabases(), QString());
    SimCameras cameras;
    QVERIFY(cameras.loadGalaxy(1));
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ZuZeWizard* win = startup.start();

    DrawUserWidget* panel = win->drawUserWidget;
    QVERIFY(panel != nullptr);
    QVERIFY(panel->isHidden());
    for (QDialog* d : std::initializer_list<QDialog*> { adduserdlg, changepsddlg, changeuserdlg, allocatedlg, deleteuserdlg }) {
        QVERIFY(d != nullptr);
        QVERIFY(d->parent() == nullptr);
    }
    QVERIFY(QFile::exists(QStringLiteral("UserDataBase.db")));

    // The side menu's account entry opens the panel.
    win->show();
    win->indexButton->show();
    QVERIFY(win->indexButton->accountButton->isVisible());
    QTest::mouseClick(win->indexButton->accountButton, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QVERIFY(win->indexButton->isHidden());

    AnswerLogin(QStringLiteral("admin"), QStringLiteral("7391"));
    QTest::mouseClick(panel->switchButton, Qt::LeftButton);
    QCOMPARE(UserManager::instance->getUserType(), 1);
    QCOMPARE(Shown(panel), QStringLiteral("add modify delete switch assign return"));

    // The automatic logout reaches the store and the open panel.
    win->TimerLogout();
    QCOMPARE(UserManager::instance->getUserType(), 0);
    QCOMPARE(Shown(panel), QStringLiteral("switch return"));

    // Return ends any drawing on the camera view.
    QVERIFY(win->View(0) != nullptr);
    win->drawTool = 1;
    QTest::mouseClick(panel->returnButton, Qt::LeftButton);
    QCOMPARE(win->drawTool, 0);
    QVERIFY(panel->isHidden());
    QVERIFY(win->indexButton->isVisible());

    // A latched alarm closes the open panel and leaves the view to the alarm.
    win->SlotAccount();
    QVERIFY(panel->isVisible());
    win->viewState = 2;
    CycleLink().hideScreens();
    QVERIFY(panel->isHidden());
    QVERIFY(!panel->isOpen);
    QCOMPARE(win->viewState, 2);
    startup.stop();
}

MONITOR_TEST_MAIN(TestAccountPanel)
#include "tst_accountpanel.moc"
