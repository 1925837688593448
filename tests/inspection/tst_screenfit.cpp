// Every screen and dialog an operator reaches on the running monitor, in the
// three languages on the panels it runs on (1024x768 of the small class;
// 1280x1024, 1366x768, 1280x800 and 1920x1080 of the large one): no window
// or control reaches beyond the screen or the widget that holds it, no two
// visible sibling controls lie on one another, every text is painted whole
// (not cut, not shortened, not covered) and an open keyboard leaves the field
// it types into in sight.
//
// The language and the screen are chosen when the monitor starts, so each
// combination runs in a process of its own: this program starts itself with
// "--walk <language> <width> <height>" on an offscreen screen of that size,
// and the walk prints one line per problem. The table kAllowed holds the
// places where the screens lie on one another on purpose, each with its
// reason.

#include "support/childprocess.h"
#include "support/monitorsetup.h"
#include "support/resstatisticsdb.h"
#include "support/roieditfixture.h"
#include "support/screenfit.h"
#include "support/testmain.h"

#include "accounts/accountlist.h"
#include "accounts/adduserdialog.h"
#include "accounts/allocatedialog.h"
#include "accounts/changepsddialog.h"
#include "accounts/changeuserdialog.h"
#include "accounts/deleteuserdialog.h"
#include "accounts/drawuserwidget.h"
#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cammerwidget.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "netlink/othernetwidget.h"
#include "platform/kolv.h"
#include "roi/drawroiwidget.h"
#include "roi/editcavitywidget.h"
#include "settings/customionamewidget.h"
#include "settings/hardwareconfigurationwidget.h"
#include "settings/helpwidget.h"
#include "settings/iowidget.h"
#include "settings/widgetchangecamera.h"
#include "settings/wizardparawidget.h"
#include "statistics/statisticswidget.h"
#include "widgets/checkbox.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/modalscript.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/passwordbox.h"
#include "widgets/warnbox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// A place where the screens want widgets on one another or beyond an edge.
struct Allowed {
    const char* screen; // regular expression on the screen's name
    FitProblem::Kind kind;
    const char* path; // regular expression on the widget's path
    const char* reason;
    const char* text = nullptr; // regular expression on the text, or any text
};

const QList<Allowed> kAllowed = {
    { "change password", FitProblem::TextElided, "ChangePsdDialog.*/Edit$",
        "the dialog's 550-pixel width, its fields' 25-pixel text and the English hints of its three fields are "
        "given; the field shows the start of its hint, and the label beside it names the field whole" },
    { "alarm review beside the camera views", FitProblem::TextCut, "/CammerWidget$",
        "the grey level of a live view is placed for the enlarged view; in a cell of the grid it lies beyond "
        "the cell and is not shown",
        "^(Aver|\u5747\u503c) " },
};

bool IsAllowed(const QString& screen, const FitProblem& p)
{
    for (const Allowed& a : kAllowed) {
        if (a.kind != p.kind)
            continue;
        if (!QRegularExpression(QLatin1String(a.screen)).match(screen).hasMatch())
            continue;
        if (a.path != nullptr && !QRegularExpression(QLatin1String(a.path)).match(p.path).hasMatch())
            continue;
        if (a.text != nullptr && !QRegularExpression(QString::fromUtf8(a.text)).match(p.text).hasMatch())
            continue;
        return true;
    }
    return false;
}

const char* const kLanguages[3] = { "zh", "en", "tw" };

// ---------------------------------------------------------------------------
// The walk, in the child process.

class ScreenWalk {
public:
    explicit ScreenWalk(int language)
        : language_(language)
    {
    }

    // Empty when the monitor started, else what failed.
    QString start(int mode);
    void stop();
    void walkAll();
    void walkMultiDetection();

    QStringList lines;

private:
    // Checks every window shown now as screen name.
    void look(const QString& name);
    // Runs open; every modal box or dialog that runs meanwhile is looked at
    // as name (with its class), inside() is run on it, and it is closed.
    void modal(const QString& name, const std::function<void()>& open,
        const std::function<void(QWidget*)>& inside = {});
    // Opens the keyboard of edit as a tap does and looks at it; the edit
    // must stay in sight.
    void keyboard(const QString& name, Edit* edit);
    void settle(int ms = 5);
    // False, with a line, when screen did not open.
    bool shown(QWidget* screen, const QString& name)
    {
        if (screen != nullptr && screen->isVisible())
            return true;
        notOpened(name);
        return false;
    }
    void notOpened(const QString& name)
    {
        lines << QStringLiteral("%1 %2x%3 | %4 | did not open")
                     .arg(QLatin1String(kLanguages[language_]))
                     .arg(gShowW)
                     .arg(gShowH)
                     .arg(name);
    }
    void closeOthers();

    void mainScreen();
    void settingsScreen();
    void roiEditor();
    void roiPanelWithSelection();
    void alarmReviewBesideViews();
    void accounts();
    void statusLineWithGroup();
    void accountsLoggedIn();
    void statistics();
    void help();
    void sharedBoxes();

    ZuZeWizard* win() const { return monitor_.startup ? monitor_.startup->win : nullptr; }
    WizardParaWidget* settings() const { return win()->wizardParaWidget; }
    void openSettings();
    void tab(int page);
    // Opens the settings on page, taps button and looks at screen as name;
    // false, with a line, when screen did not open.
    bool openFromSettings(int page, QAbstractButton* button, QWidget* screen, const QString& name);

    int language_;
    MonitorSetup monitor_;
    QSet<QString> seen_;
    QTimer* modalTimer_ = nullptr;
    QString modalName_;
    std::function<void(QWidget*)> modalInside_;
    QList<QWidget*> modalOpen_;
    int modalCount_ = 0;
    // Panels laid over the screen looked at (the ROI editing column over the
    // camera views).
    QList<const QWidget*> covers_;
};

// The box or dialog whose modal loop runs now and is not in handled: the
// application's modal window, or a dialog shown modally inside its parent
// window.
QWidget* RunningModal(const QList<QWidget*>& handled)
{
    QWidget* m = QApplication::activeModalWidget();
    if (m != nullptr && m->isVisible() && !handled.contains(m))
        return m;
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible() && w->testAttribute(Qt::WA_ShowModal)
            && !handled.contains(w))
            return w;
    }
    return nullptr;
}

// A machine's hardware configuration as the viewer shows it: headings, and
// names with their values.
const QByteArray kHardwarePage1 = "Main_board\n"
                                  "Processor\tIntel(R)_Celeron(R)_CPU_J1900_@_1.99GHz\n"
                                  "Memory\t3_GB\n"
                                  "Storage\t32_GB_SSD\n"
                                  "Cameras\n"
                                  "Count\t8\n"
                                  "Model\tMV-GE134GM-T\n"
                                  "Network_cards\n"
                                  "eth0\t00:0c:29:3e:5b:7a\n"
                                  "eth1\t00:0c:29:3e:5b:84\n";
const QByteArray kHardwarePage2 = "I/O_board\n"
                                  "Serial_port\t/dev/ttyS1\n"
                                  "Firmware\tV2.3.1_2019-06-18\n"
                                  "Touch_screen\n"
                                  "Controller\teGalax_Touch_Screen\n";

bool WriteParameters(int language, int mode)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbIn"));
        db.setDatabaseName(QStringLiteral("PARAM.db"));
        if (db.open()) {
            WizardPara para {};
            para.LoadRows();
            para.ApplyClamps();
            para.use_statistics = 1;
            para.isPswUsed = 0;
            para.sys_fun_pending = mode;
            gLan = language;
            ok = para.SaveDatatoFile();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dbIn"));
    return ok;
}

QString ScreenWalk::start(int mode)
{
    const QString error = monitor_.make();
    if (!error.isEmpty())
        return error;
    // Two small cameras of a family that tells its serial numbers (the
    // renumbering screen needs them).
    if (!monitor_.cameras->load(R"({"cameras": [)"
                                R"({"family": "mvs", "serial": "HK0000001", "width": 320, "height": 240},)"
                                R"({"family": "mvs", "serial": "HK0000002", "width": 320, "height": 240}]})"))
        return QStringLiteral("the simulated cameras could not be loaded");
    const QString statistics = CreateResStatisticsDb();
    if (!statistics.isEmpty())
        return statistics;
    // The hardware viewer lists what the machine's configuration file says.
    if (!monitor_.dir->writeFile(QStringLiteral("conf.txt"), kHardwarePage1)
        || !monitor_.dir->writeFile(QStringLiteral("confnext.txt"), kHardwarePage2))
        return QStringLiteral("the hardware configuration could not be written");
    if (!WriteParameters(language_, mode))
        return QStringLiteral("PARAM.db could not be written");
    // Unexpected questions of the start-up are answered no.
    if (monitor_.startup->start() == nullptr)
        return QStringLiteral("the monitor did not start");
    if (gLan != language_)
        return QStringLiteral("the monitor runs in language %1, not %2").arg(gLan).arg(language_);
    win()->show();
    settle(200);

    // From here on every box runs as on the panel; the walk looks at each
    // and closes it.
    ModalScript::instance().setScripted(false);
    modalTimer_ = new QTimer;
    modalTimer_->setInterval(10);
    QObject::connect(modalTimer_, &QTimer::timeout, [this] {
        QWidget* m = RunningModal(modalOpen_);
        if (m == nullptr)
            return;
        modalOpen_.append(m);
        ++modalCount_;
        settle(0);
        look(modalName_ + QStringLiteral(" / ") + QLatin1String(m->metaObject()->className()));
        if (modalInside_) {
            auto inside = modalInside_;
            modalInside_ = {};
            inside(m);
        }
        if (auto* d = qobject_cast<QDialog*>(m))
            d->done(0);
        else
            m->close();
        modalOpen_.removeAll(m);
    });
    modalTimer_->start();
    return QString();
}

void ScreenWalk::stop()
{
    delete modalTimer_;
    modalTimer_ = nullptr;
    ModalScript::instance().setScripted(true);
    monitor_.clear();
}

void ScreenWalk::settle(int ms)
{
    QApplication::processEvents();
    if (ms > 0)
        QTest::qWait(ms);
    QApplication::processEvents();
}

void ScreenWalk::look(const QString& name)
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    std::fprintf(stderr, "%lld looking at %s\n", clock.elapsed(), qPrintable(name));
    const QString size = QStringLiteral("%1x%2").arg(gShowW).arg(gShowH);
    const QList<FitProblem> found = CheckVisibleWindows(covers_);
    for (const FitProblem& p : found) {
        const QString key = p.toString();
        if (seen_.contains(key))
            continue;
        seen_.insert(key);
        if (IsAllowed(name, p))
            continue;
        lines << QStringLiteral("%1 %2 | %3 | %4").arg(QLatin1String(kLanguages[language_]), size, name, key);
    }
    // An open keyboard leaves the field it types into in sight.
    QWidget* edit = win() ? win()->focusEdit : nullptr;
    for (QWidget* pad : { static_cast<QWidget*>(gpNumPad), static_cast<QWidget*>(gpNumCharPad) }) {
        if (pad == nullptr || !pad->isVisible() || edit == nullptr || !edit->isVisible())
            continue;
        const QRect padRect(pad->mapToGlobal(QPoint()), pad->size());
        const QRect editRect(edit->mapToGlobal(QPoint()), edit->size());
        if (padRect.intersects(editRect)) {
            const QString key = QStringLiteral("keyboard covers its field | %1 at %2 | with %3 at %4")
                                    .arg(QLatin1String(pad->metaObject()->className()), RectText(padRect),
                                        QLatin1String(edit->metaObject()->className()), RectText(editRect));
            if (!seen_.contains(name + key)) {
                seen_.insert(name + key);
                lines << QStringLiteral("%1 %2 | %3 | %4").arg(QLatin1String(kLanguages[language_]), size, name, key);
            }
        }
    }
}

void ScreenWalk::modal(const QString& name, const std::function<void()>& open, const std::function<void(QWidget*)>& inside)
{
    modalName_ = name;
    modalInside_ = inside;
    const int before = modalCount_;
    open();
    settle();
    if (modalCount_ == before)
        notOpened(name);
    modalInside_ = {};
    modalName_.clear();
}

void ScreenWalk::keyboard(const QString& name, Edit* edit)
{
    if (edit == nullptr || !edit->isVisible())
        return;
    edit->setFocus(Qt::MouseFocusReason);
    win()->focusEdit = edit;
    // A tap on a focused field opens its keyboard.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), edit->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &release);
    settle();
    look(name + QStringLiteral(" / keyboard"));
    for (QWidget* pad : { static_cast<QWidget*>(gpNumPad), static_cast<QWidget*>(gpNumCharPad) }) {
        if (pad != nullptr)
            pad->hide();
    }
    edit->clearFocus();
    win()->focusEdit = nullptr;
    settle();
}

// Hides every window but the main window, and the menus and panels over it.
void ScreenWalk::closeOthers()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != win() && top->isVisible())
            top->hide();
    }
    const MainScreenLinks& l = gMainScreenLinks;
    for (QWidget* screen : { l.settingsScreen.data(), l.roiEditor.data(), l.cameraRenumbering.data(),
             l.customIONames.data(), l.cavityNames.data(), l.helpScreen.data(), l.statisticsScreen.data(),
             static_cast<QWidget*>(win()->hardwareConfigurationWidget), static_cast<QWidget*>(win()->drawUserWidget),
             static_cast<QWidget*>(win()->otherNetWidget) }) {
        if (screen != nullptr)
            screen->hide();
    }
    if (settings() != nullptr && settings()->ioWidget != nullptr)
        settings()->ioWidget->hide();
    win()->indexButton->SlotShowHideTimeout();
    settle();
}

void ScreenWalk::openSettings()
{
    closeOthers();
    win()->accessLevel = AccessMaster;
    win()->SlotSystemPara();
    settle();
}

void ScreenWalk::tab(int page)
{
    win()->accessLevel = AccessMaster;
    settings()->tabButtons[page]->click();
    settle();
}

bool ScreenWalk::openFromSettings(int page, QAbstractButton* button, QWidget* screen, const QString& name)
{
    openSettings();
    tab(page);
    button->click();
    settle(20);
    if (!shown(screen, name))
        return false;
    look(name);
    return true;
}

Edit* FirstEdit(QWidget* in)
{
    for (Edit* e : in->findChildren<Edit*>()) {
        if (e->isVisible() && e->isEnabled() && e->echoMode() == QLineEdit::Normal)
            return e;
    }
    return nullptr;
}

void ScreenWalk::mainScreen()
{
    win()->indexButton->show();
    win()->MShowHide(2);
    settle();
    look(QStringLiteral("main screen, side menu and zoom buttons"));
    win()->MShowHide(0);
    win()->indexButton->SlotShowHideTimeout();
    settle();
}

void ScreenWalk::settingsScreen()
{
    static const char* const kPages[5] = { "system", "camera", "network", "input-output", "advanced" };
    openSettings();
    if (!settings()->isVisible()) {
        notOpened(QStringLiteral("settings"));
        return;
    }
    for (int page = 0; page < 5; ++page) {
        tab(page);
        const QString name = QStringLiteral("settings, %1 page").arg(QLatin1String(kPages[page]));
        look(name);
        keyboard(name, FirstEdit(settings()));
    }
    // The camera page's reduced display.
    tab(WizardParaWidget::PageCamera);
    settings()->showModeButton->click();
    settle();
    look(QStringLiteral("settings, camera page, reduced display"));
    settings()->showModeButton->click();
    settle();

    // The network page: the data network on, and its other settings.
    tab(WizardParaWidget::PageNetwork);
    if (!settings()->dataNetworkBox->isChecked()) {
        settings()->dataNetworkBox->click();
        settle();
        look(QStringLiteral("settings, network page, data network on"));
    }
    modal(QStringLiteral("other network settings"), [this] { settings()->otherNetworkButton->click(); },
        [this](QWidget* m) {
            auto* dialog = qobject_cast<OtherNetWidget*>(m);
            if (dialog == nullptr)
                return;
            for (int i = 0; i < 7; ++i) {
                if (dialog->pageButtons[i] == nullptr || !dialog->pageButtons[i]->isVisible())
                    continue;
                dialog->pageButtons[i]->click();
                settle();
                look(QStringLiteral("other network settings, page %1").arg(i + 1));
                keyboard(QStringLiteral("other network settings, page %1").arg(i + 1), FirstEdit(dialog));
            }
        });

    // The advanced page's dialogs and screens.
    tab(WizardParaWidget::PageAdvanced);
    modal(QStringLiteral("touch calibration"), [this] { settings()->calibrateButton->click(); });
    modal(QStringLiteral("date and time"), [this] { settings()->modifyTimeButton->click(); });

    openFromSettings(WizardParaWidget::PageAdvanced, settings()->recordButton, settings()->recordTable,
        QStringLiteral("settings, operation record"));
    if (openFromSettings(WizardParaWidget::PageAdvanced, settings()->hardwareButton,
            win()->hardwareConfigurationWidget, QStringLiteral("hardware configuration, page 1"))) {
        win()->hardwareConfigurationWidget->slotNextpage();
        settle();
        look(QStringLiteral("hardware configuration, page 2"));
    }
    if (openFromSettings(WizardParaWidget::PageAdvanced, settings()->cavityButton, win()->editCavitywidget,
            QStringLiteral("cavity names")))
        keyboard(QStringLiteral("cavity names"), FirstEdit(win()->editCavitywidget));
    openFromSettings(WizardParaWidget::PageCamera, settings()->renumberButton, win()->widgetChangeCamera,
        QStringLiteral("camera renumbering"));

    openSettings();
    closeOthers();
}

void ScreenWalk::walkMultiDetection()
{
    openSettings();
    if (!settings()->isVisible())
        return;
    for (int page : { WizardParaWidget::PageSystem, WizardParaWidget::PageIO }) {
        tab(page);
        look(QStringLiteral("settings (multi-detection), %1 page").arg(page == 0 ? "system" : "input-output"));
    }
    tab(WizardParaWidget::PageIO);
    if (settings()->customIOButton->isVisible()) {
        settings()->customIOButton->click();
        settle(20);
        if (shown(settings()->ioWidget, QStringLiteral("I/O settings")))
            look(QStringLiteral("I/O settings"));
    }
    openSettings();
    tab(WizardParaWidget::PageIO);
    if (settings()->ioNameButton->isVisible()) {
        settings()->ioNameButton->click();
        settle(20);
        if (shown(win()->customIONameWidget, QStringLiteral("custom I/O names")))
            look(QStringLiteral("custom I/O names"));
        if (win()->customIONameWidget != nullptr)
            keyboard(QStringLiteral("custom I/O names"), FirstEdit(win()->customIONameWidget));
    }
    closeOthers();
    win()->indexButton->show();
    settle();
    look(QStringLiteral("main screen (multi-detection), side menu"));
    roiEditor();
}

void ScreenWalk::roiEditor()
{
    closeOthers();
    win()->accessLevel = AccessMaster;
    win()->SlotAdjustArea();
    settle(20);
    DrawROIWidget* panel = win()->drawROIWidget;
    if (panel == nullptr || !panel->isVisible()) {
        notOpened(QStringLiteral("ROI editor"));
        return;
    }
    look(QStringLiteral("ROI editor, template page"));
    if (panel->buttonPage != nullptr && panel->buttonPage->isVisible()) {
        panel->buttonPage->click();
        settle();
        look(QStringLiteral("ROI editor, ROI page"));
    }
    for (int source = 1; source < panel->comboSource->count(); ++source) {
        panel->comboSource->setCurrentIndex(source);
        settle();
        look(QStringLiteral("ROI editor, source %1").arg(source));
    }
    panel->Restart();
    settle();

    // The alarm review of a latched alarm.
    win()->viewState = 2;
    panel->Reset(false);
    settle(20);
    look(QStringLiteral("alarm panel"));
    panel->Restart();
    win()->viewState = 0;
    settle();
    closeOthers();
}

// The ROI editing panel with a ROI selected: the parameter sliders of every
// function code, the button row with the part selector and the step
// buttons, and the move row in each move mode, beside the editing column.
void ScreenWalk::roiPanelWithSelection()
{
    closeOthers();
    WizardPara& p = *gpWPara;
    const WizardPara before = p;
    // Every control of the panel shown: all parameters, the NG output of the
    // product detection and the function button.
    p.enable_display_detail = 1;
    p.enable_stop_not_alarm = 1;
    p.enable_prod_detect = 1;
    EnableFunctions(p, 0x3FF);
    win()->accessLevel = AccessMaster;
    win()->SlotAdjustArea();
    settle(20);
    DrawROIWidget* panel = win()->drawROIWidget;
    covers_ = { panel };
    const QString name = QStringLiteral("ROI editor, ROI selected");
    if (!shown(panel, name)) {
        p = before;
        covers_.clear();
        return;
    }
    panel->comboCamera->setCurrentIndex(0);
    panel->comboDetect->setCurrentIndex(0);
    // The ROI page: the column at its tallest.
    if (panel->page == 0)
        panel->buttonPage->click();
    settle();
    CammerWidget* view = win()->View(win()->curCamera);
    if (view == nullptr || win()->editDetect != 0) {
        notOpened(name);
        p = before;
        covers_.clear();
        return;
    }
    // A rectangle drawn as the operator draws it; it comes selected.
    const QRect roi(gShowW / 8, gShowH / 8, gShowW / 5, gShowH / 5);
    const int i = view->engine.editStore->count[0];
    panel->buttonRect->click();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, roi.topLeft());
    QTest::mouseMove(view, roi.center());
    QTest::mouseMove(view, roi.bottomRight());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, roi.bottomRight());
    settle();
    if (view->engine.selectedRoi != i || view->engine.editStore->count[0] != i + 1) {
        notOpened(name);
    } else {
        // Each function code in turn, with its captions.
        for (int k = 0; k < 10; ++k) {
            const int code = view->engine.editStore->algorithm[0][i];
            look(QStringLiteral("%1, function %2").arg(name).arg(code));
            if (code == AlgSpot) {
                view->buttonGray->click();
                settle();
                look(QStringLiteral("%1, function %2, maximum grey").arg(name).arg(code));
            }
            view->buttonFunc->click();
            settle();
        }
        for (int mode = 1; mode <= 2; ++mode) {
            view->buttonMoveMode->click();
            settle();
            look(QStringLiteral("%1, move mode %2").arg(name).arg(mode));
        }
        view->buttonMoveMode->click();
    }
    panel->Restart();
    p = before;
    covers_.clear();
    settle();
    closeOthers();
}

// The alarm review column as the cycle opens it when an alarm latches: all
// cameras in the grid, the column on their live images.
void ScreenWalk::alarmReviewBesideViews()
{
    closeOthers();
    CycleCalls& calls = CycleLink();
    win()->viewState = 2;
    calls.showAllCameras();
    calls.hideScreens();
    calls.roiReset(false);
    settle(20);
    const QString name = QStringLiteral("alarm review beside the camera views");
    DrawROIWidget* panel = win()->drawROIWidget;
    covers_ = { panel };
    if (shown(panel, name)) {
        look(name);
        // The last camera enlarged, as the operator chooses it to look
        // closer.
        panel->comboCamera->setCurrentIndex(numCamera - 1);
        settle();
        look(QStringLiteral("alarm review, one camera enlarged"));
    }
    covers_.clear();
    panel->Restart();
    win()->viewState = 0;
    settle();
    closeOthers();
}

void ScreenWalk::accounts()
{
    closeOthers();
    win()->SlotAccount();
    settle();
    look(QStringLiteral("account panel"));
    modal(QStringLiteral("add account"), [] { adduserdlg->Initialize(); adduserdlg->exec(); },
        [this](QWidget*) { keyboard(QStringLiteral("add account"), adduserdlg->nameEdit); });
    modal(QStringLiteral("change password"), [] { changepsddlg->Initialize(); changepsddlg->exec(); },
        [this](QWidget* m) { keyboard(QStringLiteral("change password"), FirstEdit(m)); });
    modal(QStringLiteral("delete account"), [] { deleteuserdlg->Initialize(); deleteuserdlg->exec(); });
    modal(QStringLiteral("allocate rights"), [] { allocatedlg->Initialize(); allocatedlg->exec(); });
    modal(QStringLiteral("log in"), [] { changeuserdlg->Initialize(); changeuserdlg->exec(); },
        [this](QWidget*) { keyboard(QStringLiteral("log in"), changeuserdlg->passwordEdit); });
    if (win()->drawUserWidget != nullptr)
        win()->drawUserWidget->SlotReturn();
    closeOthers();
}

// The status line of the main screen with a parameter group in use: the
// group's name beside the clock and the cycle time.
void ScreenWalk::statusLineWithGroup()
{
    closeOthers();
    const QString group = QStringLiteral("GROUP1");
    if (!QDir().mkpath(QStringLiteral("paraGroup/") + group)) {
        notOpened(QStringLiteral("parameter group ") + group);
        return;
    }
    settings()->ParaGroupUpdateList();
    const int before = gpWPara->para_group_index;
    gpWPara->para_group_index = settings()->groupCombo->findText(group);
    win()->ioStatusWidget->update();
    settle();
    look(QStringLiteral("main screen, parameter group %1").arg(group));
    gpWPara->para_group_index = before;
    win()->ioStatusWidget->update();
    settle();
}

// The account panel and the user list with the administrator logged in and
// two more accounts, one of them with a 20-character name: every name in
// the list stands out from its background.
void ScreenWalk::accountsLoggedIn()
{
    closeOthers();
    UserManager* store = UserManager::Instance();
    QString message;
    if (!store->changeUser(QStringLiteral("admin"), QStringLiteral("7391"), message)) {
        notOpened(QStringLiteral("log in as admin: ") + message);
        return;
    }
    store->addUser(UserTechnician, QStringLiteral("12345678901234567890"), QStringLiteral("1"), message);
    store->addUser(UserOperator, QStringLiteral("2024"), QStringLiteral("1"), message);
    store->changeUser(QStringLiteral("12345678901234567890"), QStringLiteral("1"), message);
    win()->SlotAccount();
    settle();
    look(QStringLiteral("account panel, 20-character name"));
    store->changeUser(QStringLiteral("admin"), QStringLiteral("7391"), message);
    win()->drawUserWidget->ShowType();
    settle();
    look(QStringLiteral("account panel, administrator"));
    for (auto* dialog :
        { static_cast<AccountDialog*>(changeuserdlg), static_cast<AccountDialog*>(deleteuserdlg) }) {
        const QString name
            = dialog == changeuserdlg ? QStringLiteral("log in") : QStringLiteral("delete account");
        modal(
            name + QStringLiteral(", user list"),
            [dialog] {
                if (dialog == changeuserdlg)
                    changeuserdlg->Initialize();
                else
                    deleteuserdlg->Initialize();
                dialog->exec();
            },
            [this, dialog, name](QWidget*) {
                AccountList* list
                    = dialog == changeuserdlg ? changeuserdlg->accountList : deleteuserdlg->accountList;
                list->showPopup();
                settle();
                for (const QString& entry : UnreadableEntries(list->view()))
                    lines << QStringLiteral(
                        "%1 %2x%3 | %4, user list | text not readable on its background | \"%5\"")
                                 .arg(QLatin1String(kLanguages[language_]))
                                 .arg(gShowW)
                                 .arg(gShowH)
                                 .arg(name, entry);
                list->hidePopup();
                settle();
            });
    }
    store->LogOut();
    if (win()->drawUserWidget != nullptr)
        win()->drawUserWidget->SlotReturn();
    closeOthers();
}

void ScreenWalk::statistics()
{
    closeOthers();
    win()->SlotShowStatisticsWidget();
    settle(20);
    auto* screen = qobject_cast<StatisticsWidget*>(gMainScreenLinks.statisticsScreen.data());
    if (screen == nullptr || !screen->isVisible()) {
        notOpened(QStringLiteral("statistics"));
        return;
    }
    look(QStringLiteral("statistics"));
    if (!screen->tabs.isEmpty()) {
        CamereaTabWidget* first = screen->tabs.first();
        if (first->count() > 1) {
            first->setCurrentIndex(1);
            settle();
            look(QStringLiteral("statistics, one detection"));
        }
    }
    closeOthers();
}

void ScreenWalk::help()
{
    closeOthers();
    win()->SlotHelp();
    settle(20);
    HelpWidget* viewer = win()->helpWidget;
    if (viewer == nullptr || !viewer->isVisible()) {
        notOpened(QStringLiteral("help"));
        return;
    }
    look(QStringLiteral("help"));
    viewer->SlotAlarm();
    settle();
    look(QStringLiteral("help, alarm page"));
    closeOthers();
}

void ScreenWalk::sharedBoxes()
{
    closeOthers();
    // The longest texts the boxes show in daily work.
    modal(QStringLiteral("message box"), [] { ShowWarning(LanStr(133)); });
    modal(QStringLiteral("message box, long text"), [] { ShowWarning(LanStr(589)); });
    modal(QStringLiteral("yes/no box"), [] { AskYes(LanStr(137)); });
    modal(QStringLiteral("password box"), [] { gpPasswordBox->exec(); },
        [this](QWidget* m) { keyboard(QStringLiteral("password box"), FirstEdit(m)); });
    for (WarnBox* box : { static_cast<WarnBox*>(gpTimingWarnBox), static_cast<WarnBox*>(gpLostCameraWarnBox),
             static_cast<WarnBox*>(gpReconnectCameraWarnBox), static_cast<WarnBox*>(gpLostComWarnBox) }) {
        if (box == nullptr)
            continue;
        box->show();
        settle();
        look(QStringLiteral("warning box %1").arg(QLatin1String(box->metaObject()->className())));
        box->hide();
    }
    closeOthers();
}

void ScreenWalk::walkAll()
{
    mainScreen();
    statusLineWithGroup();
    settingsScreen();
    roiEditor();
    roiPanelWithSelection();
    alarmReviewBesideViews();
    accounts();
    accountsLoggedIn();
    statistics();
    help();
    sharedBoxes();
}

int RunWalk(int language, int width, int height)
{
    // A screen that does not let the walk go on ends it with its name (the
    // last one on stderr) rather than at the test's time limit.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        std::fprintf(stderr, "the walk hangs\n");
        std::fflush(stderr);
        std::_Exit(3);
    });
    watchdog.start(300000);
    QStringList lines;
    for (int mode : { 0, 4 }) {
        ScreenWalk walk(language);
        const QString error = walk.start(mode);
        if (!error.isEmpty()) {
            std::printf("PROBLEM\t%s %dx%d | start-up | %s\n", kLanguages[language], width, height, qPrintable(error));
            walk.stop();
            return 1;
        }
        if (mode == 0)
            walk.walkAll();
        else
            walk.walkMultiDetection();
        walk.stop();
        for (const QString& line : walk.lines) {
            if (!lines.contains(line))
                lines << line;
        }
    }
    for (const QString& line : lines)
        std::printf("PROBLEM\t%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// The test, in the parent process.

const QSize kPanels[] = { QSize(1024, 768), QSize(1280, 1024), QSize(1366, 768), QSize(1280, 800), QSize(1920, 1080) };

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checksFindFaults_data();
    void checksFindFaults();
    void everyScreenFits_data();
    void everyScreenFits();

private:
    struct Run {
        QString name;
        QStringList arguments;
        std::unique_ptr<QProcess> process;
    };
    // Starts the walk of row index and those of the rows this run takes
    // next, parallel_ walks in all.
    void startFrom(int index);
    QTemporaryDir configs_;
    std::vector<Run> runs_;
    // The indices of the rows this run takes, in the order it takes them.
    QList<int> order_;
    int parallel_ = 1;
};

void TestScreenFit::initTestCase()
{
    QVERIFY(configs_.isValid());
    parallel_ = qBound(2, QThread::idealThreadCount() / 2, 3);
    for (const QSize& size : kPanels) {
        const QString config = configs_.filePath(QStringLiteral("screen-%1x%2.json").arg(size.width()).arg(size.height()));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("{ \"windowFrameMargins\": false, \"screens\": [ { \"name\": \"panel\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                  "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
                       .arg(size.width())
                       .arg(size.height())
                       .toUtf8());
        file.close();
        for (int lan = 0; lan < 3; ++lan) {
            Run run;
            run.name = QStringLiteral("%1 %2x%3").arg(QLatin1String(kLanguages[lan])).arg(size.width()).arg(size.height());
            run.arguments = QStringList { QStringLiteral("--walk"), QString::number(lan), QString::number(size.width()),
                QString::number(size.height()), config };
            runs_.push_back(std::move(run));
        }
    }
    // Rows named on the command line ("everyScreenFits:<row>", as the test
    // command gives a share of them) are the only ones run, in that order;
    // without one, every row is. A walk started ahead is always one that
    // runs.
    const QString prefix = QStringLiteral("everyScreenFits:");
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        if (!argument.startsWith(prefix))
            continue;
        const QString row = argument.mid(prefix.size());
        for (int i = 0; i < int(runs_.size()); ++i) {
            if (runs_[i].name == row && !order_.contains(i))
                order_ << i;
        }
    }
    if (order_.isEmpty()) {
        for (int i = 0; i < int(runs_.size()); ++i)
            order_ << i;
    }
}

void TestScreenFit::startFrom(int index)
{
    QList<int> next { index };
    const int at = int(order_.indexOf(index));
    if (at >= 0)
        next = order_.mid(at, parallel_);
    for (int i : next) {
        Run& run = runs_[i];
        if (run.process)
            continue;
        run.process = std::make_unique<QProcess>();
        EndsWithTest(*run.process);
        run.process->setProcessChannelMode(QProcess::SeparateChannels);
        run.process->start(QCoreApplication::applicationFilePath(), run.arguments);
    }
}

// A widget that paints one caption at its left, as the screens paint their
// labels.
class CaptionWidget : public QWidget {
public:
    using QWidget::QWidget;
    QString caption;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawText(QRect(10, 10, 300, 30), Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
};

// The checks on small windows made for the purpose: each fault is found,
// and a window without one passes.
void TestScreenFit::checksFindFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("kinds");

    QTest::newRow("none") << "none" << QStringList();
    QTest::newRow("window beyond the screen") << "window" << QStringList { "off screen" };
    QTest::newRow("button beyond its frame") << "cut" << QStringList { "cut by parent" };
    // The later button covers the caption of the first, too.
    QTest::newRow("buttons on one another") << "overlap" << QStringList { "overlap", "text covered" };
    QTest::newRow("label text wider than the label") << "label" << QStringList { "text cut" };
    QTest::newRow("button caption wider than the button") << "button" << QStringList { "text cut" };
    QTest::newRow("painted caption under an edit") << "covered" << QStringList { "text covered" };
    QTest::newRow("table heading wider than its column") << "heading" << QStringList { "text cut" };
    QTest::newRow("hint shortened in its field") << "elided" << QStringList { "text elided" };
    // A column of controls laid over the window, as the ROI column over the
    // camera views.
    QTest::newRow("column over a caption and a button")
        << "cover" << QStringList { "text covered", "overlap" };
}

void TestScreenFit::checksFindFaults()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, kinds);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CaptionWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(screen.x() + 20, screen.y() + 20, 400, 300);
    window.caption = QStringLiteral("Caption");
    auto* frame = new QWidget(&window);
    frame->setGeometry(10, 50, 380, 120);
    auto* first = new QPushButton(QStringLiteral("OK"), frame);
    first->setGeometry(10, 10, 100, 40);
    auto* second = new QPushButton(QStringLiteral("Cancel"), frame);
    second->setGeometry(120, 10, 100, 40);
    auto* label = new QLabel(QStringLiteral("Name"), &window);
    label->setGeometry(10, 180, 200, 30);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(220, 180, 150, 30);

    if (fault == QLatin1String("window"))
        window.move(screen.right() - 100, screen.y() + 20);
    else if (fault == QLatin1String("cut"))
        second->move(300, 10);
    else if (fault == QLatin1String("overlap"))
        second->move(60, 10);
    else if (fault == QLatin1String("label"))
        label->setText(QStringLiteral("A name much longer than the room the label has for it"));
    else if (fault == QLatin1String("button"))
        first->setText(QStringLiteral("A caption far too long"));
    else if (fault == QLatin1String("covered"))
        edit->setGeometry(30, 10, 150, 30);
    else if (fault == QLatin1String("elided"))
        edit->setPlaceholderText(QStringLiteral("A hint much longer than the field"));
    if (fault == QLatin1String("heading")) {
        auto* t = new QTableWidget(1, 1, &window);
        t->setGeometry(10, 220, 200, 70);
        t->setHorizontalHeaderLabels({ QStringLiteral("A heading much wider than its column") });
        t->horizontalHeader()->resizeSection(0, 80);
    }
    QList<const QWidget*> covers;
    if (fault == QLatin1String("cover")) {
        auto* column = new QWidget(&window);
        column->setGeometry(0, 0, 150, 100);
        (new QPushButton(QStringLiteral("Column"), column))->setGeometry(0, 0, 150, 100);
        covers << column;
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList found;
    for (const FitProblem& p : CheckVisibleWindows(covers))
        found << FitProblem::KindName(p.kind);
    found.removeDuplicates();
    QCOMPARE(found, kinds);
}

void TestScreenFit::everyScreenFits_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kPanels)) * 3; ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3")
                                     .arg(QLatin1String(kLanguages[i % 3]))
                                     .arg(kPanels[i / 3].width())
                                     .arg(kPanels[i / 3].height())))
            << i;
}

void TestScreenFit::everyScreenFits()
{
    QFETCH(int, index);
    startFrom(index);
    QProcess& process = *runs_[index].process;
    QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
    QVERIFY2(process.waitForFinished(600000), "the walk did not end");
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QStringList problems;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("PROBLEM\t")))
            problems << line.mid(8);
    }
    for (const QString& p : problems)
        std::printf("%s\n", p.toUtf8().constData());
    std::fflush(stdout);
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
        qPrintable(QStringLiteral("the walk ended with %1:\n%2").arg(process.exitCode()).arg(err.right(4000))));
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems").arg(problems.size())));
}

int main(int argc, char** argv)
{
    if (argc >= 6 && qstrcmp(argv[1], "--walk") == 0) {
        PrepareTestProcess();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + argv[5]);
        QApplication app(argc, argv);
        return RunWalk(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    }
    PrepareTestProcess();
    QApplication app(argc, argv);
    TestScreenFit tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_screenfit.moc"
