// The pages of the other-network-settings dialog that act on the machine at
// once: the Wi-Fi network of the WPA supplicant, the data servers in the
// network client's settings database and the state of the network ports.

#include "netlink/othernetwidget.h"

#include "app/backgroundcommand.h"
#include "app/lanstr.h"
#include "netlink/network.h"
#include "netlink/othernet.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/edit.h"
#include "widgets/editip.h"
#include "widgets/toolkitstyle.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>

#include <glog/logging.h>

namespace {

// The Wi-Fi file holds the password in clear: only its owner reads it.
bool WriteWifiFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A port text to write: empty (the row is left as it is) or 1 to 65535.
bool PortTextUsable(const QString& text)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

} // namespace

void OtherNetWidget::SlotWifi()
{
    QFile file(installedWifiPath);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString ssid;
        QString password;
        OtherNet::ReadWifiFile(QString::fromUtf8(file.readAll()), &ssid, &password);
        if (!ssid.isEmpty())
            wifiNameEdit->setText(ssid);
        if (!password.isEmpty())
            wifiPasswordEdit->setText(password);
    }
    hideshow(PageWifi);
}

void OtherNetWidget::SlotUpdateWifi()
{
    if (!AskYes(LanStr(448)))
        return;
    const QString ssid = wifiNameEdit->text();
    const QString password = wifiPasswordEdit->text();
    if (const int problem = OtherNet::WifiTextProblem(ssid, password)) {
        Refuse(problem);
        return;
    }
    const QString local = QLatin1String(OtherNet::kWifiFile);
    if (!WriteWifiFile(local, OtherNet::WifiFileText(ssid, password))) {
        LOG(WARNING) << "the Wi-Fi file " << local.toStdString() << " could not be written";
        Refuse(1122);
        return;
    }
    // Installed for the WPA supplicant, readable by its owner only; the
    // system restarts no network service.
    RunCommandInBackground(this, QStringLiteral("install"),
        { QStringLiteral("-m"), QStringLiteral("600"), local, QLatin1String(OtherNet::kWifiInstalled) }, 30000,
        [this](const CommandResult& result) {
            if (!result.ok()) {
                LOG(WARNING) << "the Wi-Fi file could not be installed (exit " << result.exitCode << ")";
                emit wifiInstalled(false);
                Refuse(1122);
                return;
            }
            emit wifiInstalled(true);
        });
}

void OtherNetWidget::SlotServer()
{
    hideshow(PageServer);
    const QString path = QLatin1String(OtherNet::kSysconfDb);
    if (!QFileInfo::exists(path))
        return;
    QMap<int, QString> values;
    QString error;
    if (!OtherNet::ReadServerSettings(path, &values, &error)) {
        LOG(INFO) << QStringLiteral("Error: Failed to connect database.%1").arg(error).toStdString();
        return;
    }
    if (values.contains(OtherNet::InfoAddress))
        infoServerEdit->setTextIP(values.value(OtherNet::InfoAddress));
    if (values.contains(OtherNet::FileAddress))
        fileServerEdit->setTextIP(values.value(OtherNet::FileAddress));
    if (values.contains(OtherNet::InfoPort))
        infoPortEdit->setText(values.value(OtherNet::InfoPort));
    if (values.contains(OtherNet::FilePort))
        filePortEdit->setText(values.value(OtherNet::FilePort));
}

void OtherNetWidget::SlotUpdateServer()
{
    if (!AskYes(LanStr(454)))
        return;
    const QString path = QLatin1String(OtherNet::kSysconfDb);
    if (!QFileInfo::exists(path))
        return;
    if (!PortTextUsable(infoPortEdit->text()) || !PortTextUsable(filePortEdit->text())) {
        Refuse(1123);
        return;
    }
    QMap<int, QString> values;
    values.insert(OtherNet::InfoAddress, infoServerEdit->getTextIP());
    values.insert(OtherNet::FileAddress, fileServerEdit->getTextIP());
    if (!infoPortEdit->text().isEmpty())
        values.insert(OtherNet::InfoPort, infoPortEdit->text());
    if (!filePortEdit->text().isEmpty())
        values.insert(OtherNet::FilePort, filePortEdit->text());
    QString error;
    const int updated = OtherNet::WriteServerSettings(path, values, &error);
    if (updated < 0) {
        LOG(INFO) << QStringLiteral("Error: Failed to connect database.%1").arg(error).toStdString();
        Refuse(1124);
        return;
    }
    // The next confirmation of the settings restarts the network client.
    if (updated > 0 && link_ != nullptr)
        link_->otherSettingsChanged = true;
}

QString OtherNetWidget::ProcNetDev() const
{
    return readProcNetDev ? readProcNetDev() : QString();
}

void OtherNetWidget::SlotStartChk()
{
    cardReceived.clear();
    cardRunning.clear();
    cardRate.clear();
    portTimer->start(3000);
    cardReceived = OtherNet::ReceivedBytes(ProcNetDev());
    hideshow(PagePorts);
}

void OtherNetWidget::SlotTimerChk()
{
    cardRunning = readRunning ? readRunning() : QMap<QString, bool>();
    OtherNet::UpdateRates(OtherNet::ReceivedBytes(ProcNetDev()), &cardReceived, &cardRate);
    update();
}

void OtherNetWidget::PaintPortState(QPainter& painter)
{
    const int step = large_ ? 90 : 50;
    const int lineH = large_ ? 50 : 40;
    painter.setFont(UiFont(large_ ? 30 : 20));
    int y = large_ ? 50 : 10;
    for (auto it = cardReceived.constBegin(); it != cardReceived.constEnd(); ++it, y += step) {
        painter.setPen(Qt::yellow);
        painter.drawText(QRect(large_ ? 300 : 150, y, large_ ? 300 : 200, lineH), Qt::AlignLeft | Qt::AlignVCenter, it.key());
        const QRect dot(large_ ? 500 : 250, y + 10, 20, 20);
        if (cardRunning.value(it.key(), false)) {
            painter.setPen(QPen(Qt::green, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.setBrush(Qt::green);
            const QString rate = cardRate.contains(it.key())
                ? QStringLiteral("%1 bytes/s").arg(cardRate.value(it.key()) / 3)
                : QString();
            painter.drawText(QRect(large_ ? 600 : 350, y, large_ ? 300 : 200, lineH), Qt::AlignLeft | Qt::AlignVCenter, rate);
        } else {
            painter.setPen(Qt::gray);
            painter.setBrush(Qt::gray);
        }
        painter.drawEllipse(dot);
        painter.setBrush(Qt::NoBrush);
    }
}
