// The advanced page's program update and data export through the USB drive.
// Finding and mounting the drive, copying and checking run on worker
// threads; the GUI thread only asks the operator and shows the outcome, so
// the detection cycle keeps answering the machine meanwhile.

#include "settings/wizardparawidget.h"

#include "app/backgroundcommand.h"
#include "app/findau.h"
#include "app/lanstr.h"
#include "app/processstart.h"
#include "camera/cameraframe.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "platform/kolv.h"
#include "settings/datatransfer.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

#include <QDateTime>
#include <QDebug>
#include <QFileDialog>

std::function<int(QFileDialog&)> WizardParaWidget::updateFileDialog;

namespace {

void ShowRow(int row)
{
    ShowWarning(LanStr(row));
}

// Lets go of the drive on a worker; nothing waits for it.
void Release(QObject* receiver, const QString& drive)
{
    RunInBackground(
        receiver, [drive] { return ReleaseAU(drive) ? QString() : drive; },
        [](const QString& left) {
            if (!left.isEmpty())
                qWarning() << "drive" << left << "was not let go cleanly";
        });
}

} // namespace

void WizardParaWidget::ConnectTransfer()
{
    connect(exportButton, &QPushButton::clicked, this, &WizardParaWidget::SlotExportData);
    connect(updateButton, &QPushButton::clicked, this, &WizardParaWidget::SlotUpdateApp);
    for (QWidget* control : QList<QWidget*> { exportButton, updateButton }) {
        inactive_.removeAll(control);
        control->setEnabled(true);
    }
}

void WizardParaWidget::LookForDrive(const std::function<void(const QString& drive)>& found)
{
    RunInBackground(
        this, [] { return FindAU(); },
        [this, found](const QString& drive) {
            if (!drive.isEmpty()) {
                found(drive);
                return;
            }
            if (AskYes(LanStr(320))) {
                LookForDrive(found);
                return;
            }
            fileJob_ = false;
        });
}

void WizardParaWidget::SlotExportData()
{
    if (fileJob_)
        return;
    if (!AskYes(LanStr(324)))
        return;
    fileJob_ = true;
    LookForDrive([this](const QString& drive) { ExportToDrive(drive); });
}

void WizardParaWidget::ExportToDrive(const QString& drive)
{
    ExportJob job;
    job.drive = drive;
    job.stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss"));
    // The unannotated pictures of the cameras and detections in use.
    for (int camera = 1; camera <= numCamera && camera <= 8; ++camera) {
        for (int detection = 1; detection <= gDNum && detection <= 8; ++detection)
            job.clearFolders.append(QStringLiteral("originalimage/cammer%1%2").arg(camera).arg(detection));
    }
    RunInBackground(
        this,
        [job] {
            const ExportResult result = ExportData(job);
            if (!ReleaseAU(job.drive))
                qWarning() << "export: the drive" << job.drive << "was not let go cleanly";
            return QString::number(int(result));
        },
        [this](const QString& result) {
            fileJob_ = false;
            switch (ExportResult(result.toInt())) {
            case ExportResult::Done:
                ShowRow(147);
                break;
            case ExportResult::NoSpace:
                ShowRow(1168);
                break;
            case ExportResult::NotWritten:
                ShowRow(1169);
                break;
            }
        });
}

void WizardParaWidget::SlotUpdateApp()
{
    if (fileJob_)
        return;
    fileJob_ = true;
    LookForDrive([this](const QString& drive) { UpdateWithDrive(drive); });
}

void WizardParaWidget::UpdateWithDrive(const QString& drive)
{
    QFileDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("选择投影数据文件目录"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::List);
    dialog.resize(gShowW - 50, gShowH - 100);
    dialog.setNameFilter(QStringLiteral("*.[r,t]ar*"));
    dialog.setDirectory(drive);
    dialog.setFont(UiFont(gShowW <= 800 ? 20 : 30));
    const int answer = updateFileDialog ? updateFileDialog(dialog) : dialog.exec();
    const QStringList chosen = dialog.selectedFiles();
    const QString path = chosen.isEmpty() ? QString() : chosen.first();

    const auto end = [this, drive] {
        Release(this, drive);
        fileJob_ = false;
    };
    if (answer != QDialog::Accepted || path.size() <= 2 || !AskYes(LanStr(323))) {
        end();
        return;
    }
    // The target is known before anything is stopped or copied.
    const QString target = UpdateTarget(UpdateFileName(path));
    if (target.isEmpty()) {
        ShowRow(1166);
        end();
        return;
    }
    RunInBackground(
        this,
        [path, target, drive] {
            const PlaceResult result = PlaceUpdatePackage(path, target);
            if (!ReleaseAU(drive))
                qWarning() << "update: the drive" << drive << "was not let go cleanly";
            return QString::number(int(result));
        },
        [this](const QString& result) {
            fileJob_ = false;
            switch (PlaceResult(result.toInt())) {
            case PlaceResult::Unusable:
                ShowRow(1166);
                return;
            case PlaceResult::NotCopied:
                ShowRow(1167);
                return;
            case PlaceResult::Placed:
                break;
            }
            StopWTD();
            if (win_ != nullptr)
                win_->FLushAll();
            SyncAndReboot();
        });
}
