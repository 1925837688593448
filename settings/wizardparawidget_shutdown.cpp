// The settings screen's ways out of the running system: shutting down or
// rebooting, leaving the program, switching the language and setting the
// clock; and the two small actions of the system and advanced pages, the
// count reset and the password change.
//
// Each way out confirms the pending settings first (accept), saves the live
// parameters and records the action. Reboot and power-off go through the
// command runner: off the panel they are only recorded, and the monitor then
// ends as the machine would have, so that it comes back, when started again,
// with what was saved (the new language among it).

#include "settings/wizardparawidget.h"

#include "app/counters.h"
#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "camera/cammerwidget.h"
#include "inspection/controlport.h"
#include "inspection/iothread.h"
#include "inspection/mojuwizard.h"
#include "inspection/savefailimagethread.h"
#include "netlink/network.h"
#include "platform/commandrunner.h"
#include "widgets/checkbox.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editdatetime.h"
#include "widgets/modifytimewidget.h"
#include "widgets/numberinput.h"
#include "widgets/toolkithooks.h"
#include "widgets/warnbox.h"

#include <glog/logging.h>

#include <QSignalBlocker>
#include <QThread>

namespace {

constexpr int kShutDownQuestion = 291;
constexpr int kShutDownRecord = 292;
constexpr int kRestartQuestion = 293;
constexpr int kExitQuestion = 294;
constexpr int kExitRecord = 295;
constexpr int kExitNote = 296;
constexpr int kLanguageQuestion = 318;
constexpr int kLanguageRecord = 319;
constexpr int kModifyTime = 401;
constexpr int kTimeQuestion = 402;
constexpr int kCountCleared = 255;
constexpr int kPasswordEmpty = 278;
constexpr int kPasswordChanged = 279;
constexpr int kPasswordMismatch = 280;
constexpr int kSaveFailed = 1041;
constexpr int kTimeNotSet = 1150;

// The stored password keeps at most this many characters.
constexpr int kPasswordCharacters = 32;

bool Ask(int row)
{
    return AskYes(LanStr(row));
}

// Saves the live block; a failure is logged (the caller decides whether to
// go on).
bool SaveLive()
{
    if (gpWPara == nullptr)
        return false;
    if (gpWPara->SaveDatatoFile())
        return true;
    LOG(ERROR) << "settings: saving the system parameters to PARAM.db failed";
    return false;
}

// The first count characters of text, never cutting a character in two.
QString FirstCharacters(const QString& text, int count)
{
    int end = 0;
    for (int n = 0; n < count && end < text.size(); ++n)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

} // namespace

std::function<void(int)> WizardParaWidget::endProcess = [](int status) {
    // Every thread of the monitor's own is stopped and joined before the end
    // of the process destroys what it uses (the locks, the wait conditions,
    // the debug log's file). The capture threads first: they use OpenCV on
    // every frame, whose teardown would abort the process.
    if (gpWin != nullptr) {
        for (CammerWidget* w : gpWin->cammerWidget) {
            if (w != nullptr && w->IsOpen()) {
                w->CameraStop();
                w->CameraClose();
            }
        }
        // The judgements already made are written and counted.
        if (gpWin->saveFailThread != nullptr)
            gpWin->saveFailThread->finish();
    }
    if (gpControlIO != nullptr && gpControlIO->ioThread != nullptr)
        gpControlIO->ioThread->Stop();
    // Nothing is left half-written behind a journal.
    ToolkitHooks::FLushAll();
    if (gpNet != nullptr) {
        gpNet->CNT_StopSender();
        // The video segments and semaphores would outlive the process; the
        // video copier goes with them.
        gpNet->CNT_FreeShareMemory();
    }
    Exit(status);
};

void WizardParaWidget::ConnectSystemActions()
{
    connect(resetCountButton, &QPushButton::clicked, this, &WizardParaWidget::ResetTotal);
    connect(shutDownButton, &QPushButton::clicked, this, &WizardParaWidget::SlotShutDown);
    connect(languageCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
        [this](int index) { SlotChangeLan(languageCombo->itemData(index).toInt()); });
}

void WizardParaWidget::ConnectAdvancedActions()
{
    connect(changePasswordButton, &QPushButton::clicked, this, &WizardParaWidget::ChangePwd);
    connect(exitButton, &QPushButton::clicked, this, &WizardParaWidget::SlotExit);
    connect(modifyTimeButton, &QPushButton::clicked, this, &WizardParaWidget::SlotModifyTime);

    // A window of its own, as the other boxes; it goes with this screen.
    modifyTimeWidget = new ModifyTimeWidget(nullptr);
    modifyTimeWidget->setObjectName(QStringLiteral("modifyTimeDialog"));
    ModifyTimeWidget* dialog = modifyTimeWidget;
    connect(this, &QObject::destroyed, [dialog] { delete dialog; });
}

void WizardParaWidget::RestartMachine(const QString& command)
{
    CommandRunner& runner = CommandRunner::instance();
    const CommandResult result = runner.runShell(command);
    if (runner.isLive()) {
        if (!result.ok())
            LOG(ERROR) << "settings: \"" << command.toStdString() << "\" failed";
        return;
    }
    // Off the panel the machine stays up: the monitor ends in its place.
    LOG(INFO) << "settings: \"" << command.toStdString() << "\" recorded; the monitor ends";
    endProcess(0);
}

void WizardParaWidget::SlotShutDown()
{
    if (!Ask(kShutDownQuestion))
        return;
    accept();
    SaveLive();
    if (win_ != nullptr)
        win_->InsertRecord(LanStr(kShutDownRecord));
    ToolkitHooks::StopWTD();
    ToolkitHooks::FLushAll();
    RestartMachine(Ask(kRestartQuestion) ? QStringLiteral("reboot") : QStringLiteral("init 0"));
}

void WizardParaWidget::SlotExit()
{
    if (!Ask(kExitQuestion))
        return;
    if (win_ != nullptr)
        win_->InsertRecord(LanStr(kExitRecord));
    accept();
    SaveLive();
    ShowNote(LanStr(kExitNote));
    endProcess(0);
}

void WizardParaWidget::SlotChangeLan(int lan)
{
    if (lan == gLan || lan < 0 || lan > 2)
        return;
    const int old = gLan;
    auto showLanguage = [this](int language) {
        const QSignalBlocker quiet(languageCombo);
        languageCombo->setCurrentIndex(languageCombo->findData(language));
    };
    if (!Ask(kLanguageQuestion)) {
        showLanguage(old);
        return;
    }
    if (win_ != nullptr)
        win_->InsertRecord(LanStr(kLanguageRecord));
    gLan = lan;
    accept();
    // The new language lives only in what is saved: without it the machine
    // would come back in the old one.
    if (!SaveLive()) {
        gLan = old;
        showLanguage(old);
        ShowNote(LanStr(kSaveFailed));
        return;
    }
    ToolkitHooks::StopWTD();
    ToolkitHooks::FLushAll();
    RestartMachine(QStringLiteral("reboot"));
}

void WizardParaWidget::SlotModifyTime()
{
    if (modifyTimeWidget == nullptr)
        return;
    modifyTimeWidget->dateTimeEdit->ShowDateTime();
    if (modifyTimeWidget->exec() != 1)
        return;
    if (!Ask(kTimeQuestion))
        return;
    // A clock that is not set is not worth a restart into the old time.
    if (!modifyTimeWidget->dateTimeEdit->setSysDateTime()) {
        ShowNote(LanStr(kTimeNotSet));
        return;
    }
    accept();
    SaveLive();
    if (win_ != nullptr)
        win_->InsertRecord(LanStr(kModifyTime));
    ToolkitHooks::StopWTD();
    ToolkitHooks::FLushAll();
    QThread::sleep(1);
    RestartMachine(QStringLiteral("reboot"));
}

void WizardParaWidget::ResetTotal()
{
    for (int c = 0; c < 8; ++c) {
        gFailNum[c] = 0;
        gAllNum[c] = 0;
    }
    if (win_ != nullptr) {
        win_->InsertRecord(LanStr(kCountCleared));
        win_->CountWrite();
    } else {
        RequestCountFileWrite();
    }
    gLost = 0;
}

void WizardParaWidget::ChangePwd()
{
    const QString typed = newPasswordEdit->text();
    const QString confirmed = confirmPasswordEdit->text();
    if (gpNumPad != nullptr)
        gpNumPad->HideUpdate();
    if (typed.isEmpty() || confirmed.isEmpty()) {
        ShowNote(LanStr(kPasswordEmpty));
        return;
    }
    if (typed != confirmed) {
        ShowNote(LanStr(kPasswordMismatch));
        return;
    }
    // UTF-8, as the password box reads it back; SetText keeps it within the
    // field's bytes without cutting a character.
    if (gpWParaBak != nullptr)
        WizardPara::SetText(gpWParaBak->password, FirstCharacters(typed, kPasswordCharacters));
    ShowNote(LanStr(kPasswordChanged));
    newPasswordEdit->clear();
    confirmPasswordEdit->clear();
}
