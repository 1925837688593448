// The advanced page's parameter groups and the factory reset. The file work
// itself is in paragroups.cpp and datatransfer.cpp; it runs on a worker
// thread, and its end comes back here on the GUI thread, which keeps running
// the detection cycle meanwhile.

#include "settings/wizardparawidget.h"

#include "app/backgroundcommand.h"
#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "platform/commandrunner.h"
#include "settings/datatransfer.h"
#include "settings/paragroups.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/numcharinput.h"
#include "widgets/warnbox.h"

#include <QDebug>

namespace {

void ShowRow(int row)
{
    ShowWarning(LanStr(row));
}

// The name of the group chosen in the list; false when none is chosen.
bool ChosenGroup(const QComboBox* combo, QString* name)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return false;
    *name = combo->itemText(index);
    return true;
}

// Keeps the selected group's position in both parameter blocks and in
// sysadd.txt: the edit block follows, or Confirm would take the old position
// back.
void KeepGroupPosition(int position)
{
    gpWPara->para_group_index = position;
    if (gpWParaBak != nullptr)
        gpWParaBak->para_group_index = position;
    if (!gpWPara->SaveAddFile())
        qWarning() << "parameter group: sysadd.txt was not written";
}

} // namespace

void WizardParaWidget::ConnectParaGroups()
{
    TidyParaGroups();
    connect(groupCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &WizardParaWidget::SlotParaGroupChange);
    connect(groupBackupButton, &QPushButton::clicked, this, &WizardParaWidget::SlotParaGroupBackup);
    connect(groupRestoreButton, &QPushButton::clicked, this, &WizardParaWidget::SlotParaGroupRestore);
    connect(groupDeleteButton, &QPushButton::clicked, this, &WizardParaWidget::SlotParaGroupDelete);
    connect(factoryResetButton, &QPushButton::clicked, this, &WizardParaWidget::SlotRestoreFactorySet);
    for (QWidget* control : QList<QWidget*> { groupNameEdit, groupCombo, groupBackupButton,
             groupRestoreButton, groupDeleteButton, factoryResetButton }) {
        inactive_.removeAll(control);
        control->setEnabled(true);
    }
    ParaGroupUpdateList();
}

void WizardParaWidget::ParaGroupUpdateList()
{
    const QStringList groups = ListParaGroups();
    {
        const QSignalBlocker blocker(groupCombo);
        groupCombo->clear();
        for (int i = 0; i < groups.size(); ++i)
            groupCombo->addItem(groups.at(i), i);
    }
    FindSelectedParaGroup();
}

void WizardParaWidget::FindSelectedParaGroup()
{
    if (gpWPara == nullptr)
        return;
    QString name = LoadSelectedGroupName();
    if (name.isEmpty()) {
        // Known only by its position so far: the name at that position now
        // is the selected group from here on.
        const int position = gpWPara->para_group_index;
        if (position < 0 || position >= groupCombo->count())
            return;
        name = groupCombo->itemText(position);
        if (!SaveSelectedGroupName(name))
            qWarning() << "parameter group: the selected group's name was not stored";
    }
    const int position = groupCombo->findText(name);
    if (position == gpWPara->para_group_index)
        return;
    KeepGroupPosition(position);
}

void WizardParaWidget::SelectParaGroup(const QString& name)
{
    if (!SaveSelectedGroupName(name))
        qWarning() << "parameter group: the selected group's name was not stored";
    const int position = groupCombo->findText(name);
    groupCombo->setCurrentIndex(position);
    if (gpWPara != nullptr)
        KeepGroupPosition(position);
}

void WizardParaWidget::SlotParaGroupChange(int index)
{
    groupNameEdit->setText(index >= 0 ? groupCombo->itemText(index) : QString());
}

void WizardParaWidget::SlotParaGroupBackup()
{
    if (fileJob_)
        return;
    if (gpNumCharPad != nullptr)
        gpNumCharPad->HideUpdate();
    const QString name = groupNameEdit->text();
    if (name.isEmpty()) {
        ShowRow(282);
        return;
    }
    if (!IsSafeGroupName(name)) {
        ShowRow(1160);
        return;
    }
    if (!AskYes(LanStr(283)))
        return;
    // Pending edits are confirmed and saved before PARAM.db is copied; the
    // backup goes on whatever Confirm decided.
    accept();
    if (groupCombo->findText(name) >= 0 && !AskYes(LanStr(284)))
        return;

    fileJob_ = true;
    const int detections = gDNum;
    RunInBackground(
        this, [name, detections] { return QString::number(int(BackupParaGroup(name, detections))); },
        [this, name](const QString& result) {
            fileJob_ = false;
            ParaGroupUpdateList();
            if (GroupJob(result.toInt()) != GroupJob::Done) {
                ShowRow(1162);
                return;
            }
            SelectParaGroup(name);
        });
}

void WizardParaWidget::SlotParaGroupRestore()
{
    QString name;
    if (fileJob_ || !ChosenGroup(groupCombo, &name))
        return;
    if (!AskYes(LanStr(285)))
        return;

    fileJob_ = true;
    RunInBackground(
        this, [name] { return QString::number(int(StageParaGroupRestore(name))); },
        [this, name](const QString& result) {
            fileJob_ = false;
            if (GroupJob(result.toInt()) != GroupJob::Done || !DecideParaGroupRestore(gDNum)) {
                ShowRow(1164);
                return;
            }
            // Decided: from here the group replaces the working set, at the
            // latest at the next start.
            SelectParaGroup(name);
            if (win_ != nullptr)
                win_->InsertRecord(LanStr(286).arg(name));
            if (win_ != nullptr)
                win_->FLushAll();
            if (!ApplyParaGroupRestore())
                qWarning() << "parameter group: the restore is finished at the next start";
            SyncAndReboot();
        });
}

void WizardParaWidget::SlotParaGroupDelete()
{
    QString name;
    if (fileJob_ || !ChosenGroup(groupCombo, &name))
        return;
    if (name == QLatin1String(kDefaultParaGroup)) {
        ShowRow(1161);
        return;
    }
    if (!AskYes(LanStr(287)))
        return;
    QString hidden;
    if (!HideParaGroup(name, &hidden)) {
        ShowRow(1163);
        return;
    }
    ParaGroupUpdateList();
    SlotParaGroupChange(groupCombo->currentIndex());
    // Out of the list already; its files go on a worker.
    RunInBackground(
        this, [hidden] { return RemoveHiddenGroup(hidden) ? QString() : hidden; },
        [](const QString& left) {
            if (!left.isEmpty())
                qWarning() << "parameter group:" << left << "is removed at the next start";
        });
}

void WizardParaWidget::SlotRestoreFactorySet()
{
    if (fileJob_)
        return;
    if (!AskYes(LanStr(551) + QLatin1Char('?')))
        return;
    fileJob_ = true;
    RunInBackground(
        this,
        [] {
            return QString::number(
                int(PlaceUpdatePackage(QLatin1String(kFactoryPackage), QStringLiteral("newupdate.tar.gz"))));
        },
        [this](const QString& result) {
            fileJob_ = false;
            if (PlaceResult(result.toInt()) != PlaceResult::Placed) {
                ShowRow(1165);
                return;
            }
            if (win_ != nullptr)
                win_->FLushAll();
            SyncAndReboot();
        });
}

void WizardParaWidget::SyncAndReboot()
{
    fileJob_ = true;
    RunCommandInBackground(
        this, QStringLiteral("sync"), {}, CommandRunner::kDefaultTimeoutMs, [this](const CommandResult&) {
            fileJob_ = false;
            // The databases are closed by now: off the panel, where the
            // reboot is only recorded, the monitor ends in its place.
            RestartMachine(QStringLiteral("reboot"));
        });
}
