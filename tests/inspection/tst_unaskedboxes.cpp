// The boxes the monitor raises on its own (a camera pulled and plugged back,
// the I/O board silent and back, the input time-out) while a box waits for
// the operator, on the real start-up with real windows: an X server without
// a window manager, as on a panel. Every box is answered by a tap at its
// button's place, delivered to the window the X server shows there; each
// raised box closes, and then the waiting box, whole, answers its own tap.

#include "support/boardfixture.h"
#include "support/demoprogram.h"
#include "support/monitorsetup.h"
#include "support/operationlog.h"
#include "support/programdir.h"
#include "support/testmain.h"
#include "support/xvfbdisplay.h"

#include "accounts/adduserdialog.h"
#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "inspection/cycletimer.h"
#include "inspection/mojuwizard.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/edit.h"
#include "widgets/modalscript.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/passwordbox.h"
#include "widgets/warnbox.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

QString gNoDisplay; // why the test cannot run, empty when it can

enum Waiting { Message, Question, Password };
enum Episode {
    CameraBack, // camera pulled and back, with the lost-camera box
    CameraWarned, // the same with the loss warning (the SDK's loss events off)
    BoardBack, // the I/O board silent and back
    BoardStillSilent, // the I/O board silent; its box answered while it is
    NoInput, // the input time-out
};

QDialog* WaitingBox(Waiting waiting)
{
    switch (waiting) {
    case Question:
        return gpChooseBox;
    case Password:
        return gpPasswordBox;
    default:
        return gpWarnBox;
    }
}

// The button that answers the waiting box.
QAbstractButton* AnswerOf(Waiting waiting)
{
    switch (waiting) {
    case Question:
        return gpChooseBox->yesButton;
    case Password:
        return gpPasswordBox->cancelButton;
    default:
        return gpWarnBox->confirmButton;
    }
}

QString Describe(QWindow* window)
{
    if (window == nullptr)
        return QStringLiteral("nothing");
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == window)
            return QString::fromLatin1(w->metaObject()->className());
    }
    return QStringLiteral("a window");
}

// A tap at the widget's centre: pressed and released on the window the X
// server shows there, as a finger on the panel is. False while that window
// is not on the screen yet.
bool Tap(QWidget* widget, QString* tapped)
{
    if (widget == nullptr || !widget->isVisible())
        return false;
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    QWindow* top = QGuiApplication::topLevelAt(at);
    if (top == nullptr || !top->isExposed())
        return false;
    *tapped = Describe(top);
    QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFromGlobal(at));
    return true;
}

// Steps run one after the other from a timer while the waiting box runs: a
// step is done when it answers true. A step that is not done in time fails
// the run: every box is then closed so that the waiting box returns.
class Steps : public QObject {
public:
    struct Step {
        QString what;
        std::function<bool()> done;
        int timeoutMs;
    };

    void add(const QString& what, std::function<bool()> done, int timeoutMs = 3000)
    {
        steps_.append({ what, std::move(done), timeoutMs });
    }
    void tap(const QString& what, std::function<QWidget*()> widget)
    {
        add(QStringLiteral("tap ") + what, [this, widget] { return Tap(widget(), &tapped_); });
    }

    void start()
    {
        connect(&timer_, &QTimer::timeout, this, [this] { next(); });
        stepTime_.start();
        timer_.start(50);
    }

    QString failure;

private:
    void next()
    {
        if (index_ >= steps_.size()) {
            timer_.stop();
            return;
        }
        const Step& step = steps_[index_];
        if (step.done()) {
            ++index_;
            stepTime_.restart();
            return;
        }
        if (stepTime_.elapsed() < step.timeoutMs)
            return;
        timer_.stop();
        failure = QStringLiteral("step %1 \"%2\" not done (last tap reached: %3)")
                      .arg(index_ + 1)
                      .arg(step.what, tapped_.isEmpty() ? QStringLiteral("none") : tapped_);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible())
                box->done(-1);
        }
    }

    QList<Step> steps_;
    int index_ = 0;
    QTimer timer_;
    QElapsedTimer stepTime_;
    QString tapped_;
};

bool Exposed(QWidget* w)
{
    return w != nullptr && w->isVisible() && w->windowHandle() != nullptr && w->windowHandle()->isExposed();
}

// The message box on the screen with this text, other than the waiting box;
// null when there is none.
WarnBox* Showing(const QString& text, QDialog* waiting)
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* box = qobject_cast<WarnBox*>(w);
        if (box != nullptr && box != waiting && box->isWindow() && Exposed(box) && box->text() == text)
            return box;
    }
    return nullptr;
}

// Any message box still shown, other than the waiting box.
QString StillShown(QDialog* waiting)
{
    QStringList shown;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* box = qobject_cast<WarnBox*>(w);
        if (box != nullptr && box != waiting && box->isVisible())
            shown << box->text();
    }
    return shown.join(QStringLiteral(", "));
}

// The steps of a box the monitor raises on its own over the waiting box:
// its cause, the box shown, its answer, the box closed. The I/O board falls
// silent and answers again; the input time-out runs out.
void AddRaisedAndAnswered(Steps& steps, Episode episode, QDialog* box, ZuZeWizard* win, BoardSimulator& board)
{
    if (episode == NoInput) {
        steps.add(QStringLiteral("input time-out"), [win] {
            win->timerInCheck->start(100);
            return true;
        });
    } else {
        steps.add(QStringLiteral("board silent"), [&board] {
            board.setSilent(true);
            return true;
        });
        steps.add(
            QStringLiteral("the lost link shown"), [box] { return Showing(LanStr(589), box) != nullptr; },
            15000);
        steps.add(QStringLiteral("board answers"), [&board] {
            board.setSilent(false);
            return true;
        });
    }
    const QString last = LanStr(episode == NoInput ? 335 : 590);
    // One box of its kind for both showings.
    auto raised = std::make_shared<WarnBox*>(nullptr);
    steps.add(
        QStringLiteral("the raised box shown"),
        [raised, box, last] {
            *raised = Showing(last, box);
            return *raised != nullptr;
        },
        10000);
    steps.tap(QStringLiteral("the raised box"), [raised] { return (*raised)->confirmButton; });
    steps.add(
        QStringLiteral("the raised box closed"), [raised] { return !(*raised)->isVisible(); }, 1000);
}

} // namespace

class TestUnaskedBoxes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    // By cause, one function each: a board or a camera coming back takes
    // half a minute of real time per row, for the I/O thread and the
    // capture notice the loss and the return only as they poll.
    void cameraRaisedWhileABoxWaits_data() { raisedRows({ CameraBack, CameraWarned }); }
    void cameraRaisedWhileABoxWaits() { raisedWhileABoxWaits(); }
    void boardRaisedWhileABoxWaits_data() { raisedRows({ BoardBack, BoardStillSilent }); }
    void boardRaisedWhileABoxWaits() { raisedWhileABoxWaits(); }
    void timeOutRaisedWhileABoxWaits_data() { raisedRows({ NoInput }); }
    void timeOutRaisedWhileABoxWaits() { raisedWhileABoxWaits(); }
    void raisedAgainOverTheNextBox_data();
    void raisedAgainOverTheNextBox();
    void keyboardComesBack();

private:
    static void raisedRows(const QList<Episode>& episodes);
    void raisedWhileABoxWaits();

    MonitorSetup monitor_;
};

void TestUnaskedBoxes::initTestCase()
{
    if (!gNoDisplay.isEmpty())
        QSKIP(qPrintable(gNoDisplay));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestUnaskedBoxes::cleanup()
{
    ModalScript::instance().setScripted(true);
    monitor_.clear();
}

void TestUnaskedBoxes::raisedRows(const QList<Episode>& episodes)
{
    QTest::addColumn<int>("waiting");
    QTest::addColumn<int>("episode");

    struct Row {
        const char* name;
        Waiting waiting;
        Episode episode;
    };
    static const Row rows[] = {
        { "camera pulled and back, lost-camera box, over a message", Message, CameraBack },
        { "camera pulled and back, loss warning, over a message", Message, CameraWarned },
        { "I/O board silent and back over a message", Message, BoardBack },
        { "I/O board silent and back over the password box and its keypad", Password, BoardBack },
        { "I/O board still silent, its box answered over a message", Message, BoardStillSilent },
        { "input time-out over the yes/no box", Question, NoInput },
        { "input time-out over the password box and its keypad", Password, NoInput },
    };
    for (const Row& row : rows) {
        if (episodes.contains(row.episode))
            QTest::newRow(row.name) << int(row.waiting) << int(row.episode);
    }
}

void TestUnaskedBoxes::raisedWhileABoxWaits()
{
    QFETCH(int, waiting);
    QFETCH(int, episode);
    const Waiting kind = Waiting(waiting);
    const bool camera = episode == CameraBack || episode == CameraWarned;

    QCOMPARE(monitor_.make(), QString());
    if (camera) {
        QVERIFY(PrepareDemo());
        QVERIFY(monitor_.cameras->load(DemoCameras()));
    } else {
        ModalScript::instance().queueAnswer(0); // no cameras: keep the bindings
    }
    ZuZeWizard* win = monitor_.startup->start();
    QVERIFY(win);
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
    if (camera)
        QVERIFY(QTest::qWaitFor([win] { return win->frameCount[0] > 2 && win->frameCount[1] > 2; }, 10000));
    gpWPara->camera_lost_optimize = episode == CameraBack ? 1 : 0;
    gpWPara->io_lost_notice = 1;
    // From here every box waits for a tap.
    ModalScript::instance().setScripted(false);

    QDialog* box = WaitingBox(kind);
    SimCameraHub& hub = monitor_.cameras->hub();
    BoardSimulator& board = monitor_.startup->board().sim;
    const QByteArray pulled(kWatchedCamera);
    Steps steps;
    steps.add(QStringLiteral("the waiting box on the screen"), [box] { return Exposed(box); });
    if (kind == Password) {
        steps.tap(QStringLiteral("the password field"), [] { return gpPasswordBox->passwordEdit; });
        steps.add(QStringLiteral("the keypad open"), [] { return Exposed(gpNumPad); });
        steps.tap(QStringLiteral("keypad 1"), [] { return gpNumPad->digitKeys[0]; });
        steps.tap(QStringLiteral("keypad 2"), [] { return gpNumPad->digitKeys[1]; });
        steps.add(QStringLiteral("12 typed"),
            [] { return gpPasswordBox->passwordEdit->text() == QLatin1String("12"); });
    }

    // The text of the box the episode ends with, answered last.
    QString last;
    WarnBox* warning = nullptr;
    switch (Episode(episode)) {
    case CameraBack:
    case CameraWarned: {
        const QString loss = LanStr(episode == CameraBack ? 587 : 39);
        steps.add(
            QStringLiteral("camera pulled"), [&hub, pulled] { return hub.Unplug(pulled.toStdString()); });
        steps.add(
            QStringLiteral("the loss shown"), [box, loss] { return Showing(loss, box) != nullptr; }, 15000);
        if (episode == CameraWarned) {
            // The warning answers while the loss lasts.
            steps.add(QStringLiteral("the loss warning found"), [&warning, box, loss] {
                warning = Showing(loss, box);
                return warning != nullptr;
            });
            steps.tap(QStringLiteral("the loss warning"), [&warning] { return warning->confirmButton; });
            steps.add(
                QStringLiteral("the loss warning closed"), [&warning] { return !warning->isVisible(); },
                1000);
        }
        steps.add(QStringLiteral("camera plugged back"),
            [&hub, pulled] { return hub.Replug(pulled.toStdString()); });
        last = LanStr(588);
        steps.add(
            QStringLiteral("the return shown"), [box, last] { return Showing(last, box) && gisLost == 0; },
            30000);
        break;
    }
    case BoardBack:
    case BoardStillSilent:
        steps.add(QStringLiteral("board silent"), [&board] {
            board.setSilent(true);
            return true;
        });
        last = LanStr(589);
        steps.add(
            QStringLiteral("the lost link shown"), [box, last] { return Showing(last, box) != nullptr; },
            15000);
        if (episode == BoardStillSilent)
            break;
        steps.add(QStringLiteral("board answers"), [&board] {
            board.setSilent(false);
            return true;
        });
        last = LanStr(590);
        steps.add(
            QStringLiteral("the return shown"), [box, last] { return Showing(last, box) != nullptr; }, 10000);
        break;
    case NoInput:
        steps.add(QStringLiteral("input time-out"), [win] {
            win->timerInCheck->start(100);
            return true;
        });
        last = LanStr(335);
        steps.add(
            QStringLiteral("the time-out shown"), [box, last] { return Showing(last, box) != nullptr; });
        break;
    }

    // The waiting box kept what it held.
    const QString text = kind == Message ? LanStr(278) : kind == Question ? LanStr(291) : QString();
    steps.add(QStringLiteral("the waiting box whole"), [box, kind, text] {
        if (!box->isVisible())
            return false;
        if (kind == Message)
            return gpWarnBox->text() == text;
        if (kind == Question)
            return gpChooseBox->text() == text;
        return gpPasswordBox->passwordEdit->text() == QLatin1String("12") && gpNumPad->isVisible();
    });
    WarnBox* raised = nullptr;
    steps.add(QStringLiteral("the raised box found"), [&raised, box, last] {
        raised = Showing(last, box);
        return raised != nullptr;
    });
    steps.tap(QStringLiteral("the raised box"), [&raised] { return raised->confirmButton; });
    steps.add(
        QStringLiteral("the raised box closed"), [&raised] { return !raised->isVisible(); }, 1000);
    if (episode == BoardStillSilent) {
        // It does not come back over the waiting box while the board is
        // silent.
        QElapsedTimer away;
        steps.add(
            QStringLiteral("the lost link stays away"),
            [&away, box] {
                if (!away.isValid())
                    away.start();
                return away.elapsed() > 1000 && Showing(LanStr(589), nullptr) == nullptr && box->isVisible();
            },
            2000);
    }
    if (kind == Password) {
        steps.tap(QStringLiteral("keypad 3"), [] { return gpNumPad->digitKeys[2]; });
        steps.add(
            QStringLiteral("123 typed"),
            [] { return gpPasswordBox->passwordEdit->text() == QLatin1String("123"); }, 1000);
    }
    steps.tap(QStringLiteral("the waiting box's answer"), [kind] { return AnswerOf(kind); });

    if (kind == Message)
        gpWarnBox->setText(text);
    else if (kind == Question)
        gpChooseBox->setText(text);
    const int level = win->accessLevel;
    steps.start();
    const int result = box->exec();

    QVERIFY2(steps.failure.isEmpty(), qPrintable(steps.failure));
    // Confirm and yes give 1; Cancel gives 0 without checking what was typed.
    QCOMPARE(result, kind == Password ? 0 : 1);
    QCOMPARE(win->accessLevel, level);
    if (episode == BoardStillSilent) {
        // Back once the waiting box is answered, and closed once the board
        // answers again.
        QTRY_VERIFY_WITH_TIMEOUT(Showing(LanStr(589), nullptr) != nullptr, 3000);
        board.setSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(Showing(LanStr(590), nullptr) != nullptr, 10000);
        QString tapped;
        QVERIFY(Tap(Showing(LanStr(590), nullptr)->confirmButton, &tapped));
        QTRY_VERIFY(Showing(LanStr(590), nullptr) == nullptr);
        // One loss, recorded once however long its box was held back.
        QCOMPARE(OperationLogRemarks().count(QStringLiteral("IO通讯异常")), 1);
    }
    // Nothing holds the screen any more.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(StillShown(box), QString());
}

void TestUnaskedBoxes::raisedAgainOverTheNextBox_data()
{
    QTest::addColumn<int>("episode");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    QTest::newRow("I/O board silent again, over the yes/no box twice")
        << int(BoardBack) << int(Question) << int(Question);
    QTest::newRow("I/O board silent again, over a message, then the yes/no box")
        << int(BoardBack) << int(Message) << int(Question);
    QTest::newRow("input time-out again, over the yes/no box twice")
        << int(NoInput) << int(Question) << int(Question);
    QTest::newRow("input time-out again, over a message twice")
        << int(NoInput) << int(Message) << int(Message);
}

// The same kind of box raised again while the next box waits, after its
// first showing was answered over a box that has been answered since: it
// shows at once, as the first time.
void TestUnaskedBoxes::raisedAgainOverTheNextBox()
{
    QFETCH(int, episode);
    QFETCH(int, first);
    QFETCH(int, second);

    QCOMPARE(monitor_.make(), QString());
    ModalScript::instance().queueAnswer(0); // no cameras: keep the bindings
    ZuZeWizard* win = monitor_.startup->start();
    QVERIFY(win);
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
    gpWPara->io_lost_notice = 1;
    ModalScript::instance().setScripted(false);
    BoardSimulator& board = monitor_.startup->board().sim;

    const int waitingBoxes[2] = { first, second };
    for (int showing = 0; showing < 2; ++showing) {
        const Waiting kind = Waiting(waitingBoxes[showing]);
        QDialog* box = WaitingBox(kind);
        Steps steps;
        steps.add(QStringLiteral("the waiting box on the screen"), [box] { return Exposed(box); });
        AddRaisedAndAnswered(steps, Episode(episode), box, win, board);
        steps.tap(QStringLiteral("the waiting box's answer"), [kind] { return AnswerOf(kind); });
        if (kind == Message)
            gpWarnBox->setText(LanStr(278));
        else
            gpChooseBox->setText(LanStr(291));
        steps.start();
        const int result = box->exec();
        QVERIFY2(steps.failure.isEmpty(),
            qPrintable(QStringLiteral("showing %1: ").arg(showing + 1) + steps.failure));
        QCOMPARE(result, 1);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(StillShown(box), QString());
    }
}

// A box raised while the keyboard is open over the add-user dialog's name
// field: once it is answered, the keyboard is back, typing into the field,
// and what was typed is kept.
void TestUnaskedBoxes::keyboardComesBack()
{
    QCOMPARE(monitor_.make(), QString());
    ModalScript::instance().queueAnswer(0); // no cameras: keep the bindings
    ZuZeWizard* win = monitor_.startup->start();
    QVERIFY(win);
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
    ModalScript::instance().setScripted(false);
    QVERIFY(adduserdlg != nullptr && gpNumCharPad != nullptr);
    BoardSimulator& board = monitor_.startup->board().sim;

    Edit* name = adduserdlg->nameEdit;
    QAbstractButton* one = gpNumCharPad->keys[1];
    QAbstractButton* two = gpNumCharPad->keys[2];
    const QString first = one->text();
    const QString both = one->text() + two->text();
    Steps steps;
    steps.add(QStringLiteral("the add-user dialog on the screen"), [] { return Exposed(adduserdlg); });
    steps.tap(QStringLiteral("the name field"), [name] { return name; });
    steps.add(QStringLiteral("the keyboard open"), [] { return Exposed(gpNumCharPad); });
    steps.tap(QStringLiteral("a key"), [one] { return one; });
    steps.add(QStringLiteral("typed"), [name, first] { return name->text() == first; });
    AddRaisedAndAnswered(steps, NoInput, adduserdlg, win, board);
    steps.add(
        QStringLiteral("the keyboard back"), [] { return Exposed(gpNumCharPad); }, 2000);
    steps.tap(QStringLiteral("another key"), [two] { return two; });
    steps.add(
        QStringLiteral("typed on"), [name, both] { return name->text() == both; }, 1000);
    steps.tap(QStringLiteral("cancel"), [] { return adduserdlg->cancelButton; });

    adduserdlg->Initialize();
    steps.start();
    adduserdlg->exec();
    QVERIFY2(steps.failure.isEmpty(), qPrintable(steps.failure));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

int main(int argc, char** argv)
{
    PrepareTestProcess();
    // A panel-sized screen of the small class, as in the field.
    XvfbDisplay display(QSize(1024, 768));
    display.use();
    gNoDisplay = display.error();
    QApplication app(argc, argv);
    TestUnaskedBoxes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unaskedboxes.moc"
