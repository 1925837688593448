#include "startupfixture.h"

#include "boardfixture.h"

#include "accounts/adduserdialog.h"
#include "accounts/allocatedialog.h"
#include "accounts/changepsddialog.h"
#include "accounts/changeuserdialog.h"
#include "accounts/deleteuserdialog.h"
#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "inspection/controlport.h"
#include "inspection/mojuwizard.h"
#include "inspection/savefailimagethread.h"
#include "inspection/startuphooks.h"
#include "platform/commandrunner.h"
#include "inspection/mainscreenlinks.h"
#include "statistics/myxls.h"
#include "statistics/resstatisticsparam.h"
#include "widgets/choosebox.h"
#include "widgets/modalscript.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/passwordbox.h"
#include "widgets/warnbox.h"

#include <QSqlDatabase>
#include <QSqlQuery>

StartupFixture::StartupFixture()
    : board_(std::make_unique<BoardFixture>(0))
{
    InitLanStr();
    InitProcessLocks();
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
    ModalScript::instance().setScripted(true);
    ModalScript::instance().clear();
}

StartupFixture::~StartupFixture()
{
    stop();
    gStartupHooks = StartupHooks {};
    ModalScript::instance().clear();
    ModalScript::instance().setScripted(false);
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
}

bool StartupFixture::boardIsValid() const
{
    return board_->isValid();
}

ZuZeWizard* StartupFixture::start()
{
    stop();
    win = new ZuZeWizard(nullptr);
    return win;
}

void StartupFixture::stop()
{
    if (win == nullptr)
        return;
    if (win->saveFailThread != nullptr) {
        win->saveFailThread->stop();
        delete win->saveFailThread;
    }
    delete gpControlIO;
    gpControlIO = nullptr;
    delete gpTimingWarnBox;
    delete gpLostCameraWarnBox;
    delete gpReconnectCameraWarnBox;
    delete gpLostComWarnBox;
    delete gpCameraLossWarnBox;
    delete gpNoInputWarnBox;
    // The statistics screen is a window of its own.
    delete gMainScreenLinks.statisticsScreen.data();
    delete gpMyxls;
    gpMyxls = nullptr;
    // The account dialogs have no parent; the account store keeps its
    // connection on this program directory's file.
    DeleteAccountScreens();
    // The shared boxes and keyboards are the window's children by now.
    delete win;
    win = nullptr;
    gpWin = nullptr;
    gpWarnBox = nullptr;
    gpTimingWarnBox = nullptr;
    gpLostCameraWarnBox = nullptr;
    gpReconnectCameraWarnBox = nullptr;
    gpLostComWarnBox = nullptr;
    gpCameraLossWarnBox = nullptr;
    gpNoInputWarnBox = nullptr;
    gpChooseBox = nullptr;
    gpNumPad = nullptr;
    gpNumCharPad = nullptr;
    gpPasswordBox = nullptr;
    delete gpResStatisticsParam;
    gpResStatisticsParam = nullptr;
    delete gpWPara;
    gpWPara = nullptr;
    delete gpWParaBak;
    gpWParaBak = nullptr;
    for (const char* name : { "dbIn", "dbRecord", "dbT" })
        QSqlDatabase::removeDatabase(QLatin1String(name));
    numCamera = 0;
    gisRunWTD = false;
    // The camera binding goes with the process it was loaded in.
    for (auto& serial : gSerialNB)
        qstrncpy(serial, "0", kParaTextSize);
}

void DeleteAccountScreens()
{
    delete adduserdlg;
    adduserdlg = nullptr;
    delete changepsddlg;
    changepsddlg = nullptr;
    delete changeuserdlg;
    changeuserdlg = nullptr;
    delete allocatedlg;
    allocatedlg = nullptr;
    delete deleteuserdlg;
    deleteuserdlg = nullptr;
    delete UserManager::instance;
}

namespace {

// Runs use on a connection of its own (name) to SN.db of the current program
// directory, if it opens; the connection is removed afterwards.
template <typename Use> void OnSerialDatabase(const QString& name, Use use)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral("SN.db"));
        if (db.open()) {
            QSqlQuery q(db);
            use(q);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QString StoredSerial(int slot)
{
    QString serial;
    OnSerialDatabase(QStringLiteral("storedSerial"), [&](QSqlQuery& q) {
        q.prepare(QStringLiteral("SELECT value FROM sysparam WHERE name = :name"));
        q.bindValue(QStringLiteral(":name"), QStringLiteral("serialNB%1").arg(slot));
        if (q.exec() && q.next())
            serial = q.value(0).toString();
    });
    return serial;
}

bool StoreSerial(int slot, const QString& serial)
{
    bool ok = false;
    OnSerialDatabase(QStringLiteral("snSetup"), [&](QSqlQuery& q) {
        q.prepare(QStringLiteral("UPDATE sysparam SET value = :value WHERE name = :name"));
        q.bindValue(QStringLiteral(":value"), serial);
        q.bindValue(QStringLiteral(":name"), QStringLiteral("serialNB%1").arg(slot));
        ok = q.exec() && q.numRowsAffected() == 1;
    });
    return ok;
}
