// The shared boxes come up above the main window after the real start-up:
// the window found at the box's centre and corners, as the platform stacks
// the windows, is the box itself while it runs.

#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "widgets/choosebox.h"
#include "widgets/modalscript.h"
#include "widgets/passwordbox.h"
#include "widgets/warnbox.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

enum Box { FirstMessage, SecondMessage, Question, Password };

QDialog* SharedBox(Box box)
{
    switch (box) {
    case Question:
        return gpChooseBox;
    case Password:
        return gpPasswordBox;
    default:
        return gpWarnBox;
    }
}

int Run(Box box)
{
    switch (box) {
    case Question:
        gpChooseBox->setText(LanStr(291));
        return gpChooseBox->exec();
    case Password:
        return gpPasswordBox->exec();
    default:
        // The message the settings show for an empty new password.
        ShowWarning(LanStr(278));
        return 1;
    }
}

// The windows on top at the box's centre and corners, as the box runs; each
// is the box's window when it is on top.
QStringList TopWindowsWhileRunning(Box box)
{
    QDialog* dialog = SharedBox(box);
    QStringList seen;
    // Queued before the box runs, so it is answered after this look.
    QTimer::singleShot(0, [dialog, &seen] {
        const QRect area = dialog->geometry();
        for (const QPoint& at : { area.center(), area.topLeft() + QPoint(3, 3),
                 area.bottomRight() - QPoint(3, 3) }) {
            QWindow* top = QGuiApplication::topLevelAt(at);
            seen << (top == nullptr ? QStringLiteral("nothing")
                    : top == dialog->windowHandle() ? QStringLiteral("box")
                    : top == gpWin->windowHandle() ? QStringLiteral("main window")
                                                   : top->objectName());
        }
    });
    Run(box);
    return seen;
}

} // namespace

class TestBoxStacking : public QObject {
    Q_OBJECT
private slots:
    void boxAboveMainWindow_data();
    void boxAboveMainWindow();
};

void TestBoxStacking::boxAboveMainWindow_data()
{
    QTest::addColumn<QList<int>>("boxes"); // run in this order after the start-up

    // The message box was shown at start-up ("initializing") before the main
    // window was on the screen.
    QTest::newRow("first message after the start") << QList<int> { FirstMessage };
    QTest::newRow("message after a password box") << QList<int> { Password, SecondMessage };
    QTest::newRow("yes/no box") << QList<int> { Question };
    QTest::newRow("password box") << QList<int> { Password };
}

void TestBoxStacking::boxAboveMainWindow()
{
    QFETCH(QList<int>, boxes);

    ProgramDir dir;
    QCOMPARE(dir.createDatabases(), QString());
    SimCameras cameras;
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ModalScript::instance().queueAnswer(0); // no cameras: keep the bindings
    ZuZeWizard* win = startup.start();
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));

    for (int box : boxes) {
        const QStringList seen = TopWindowsWhileRunning(Box(box));
        QCOMPARE(seen, QStringList(3, QStringLiteral("box")));
    }
}

MONITOR_TEST_MAIN(TestBoxStacking)
#include "tst_boxstacking.moc"
