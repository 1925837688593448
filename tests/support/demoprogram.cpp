#include "support/demoprogram.h"

#include "inspection/mojuwizard.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

bool RunMakeDemo(const QString& dir)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QProcess tool;
    tool.start(QStringLiteral(MONITOR_MAKEDEMO), { dir, QString::number(screen.width()), QString::number(screen.height()) });
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool PrepareDemo()
{
    QDir().mkpath(QStringLiteral("simcam/images/empty"));
    if (!QFile::copy(QStringLiteral(MONITOR_PROGRAM_DIR "/simcam/images/empty/mould.png"),
            QStringLiteral("simcam/images/empty/mould.png")))
        return false;
    return RunMakeDemo(QStringLiteral("."));
}

QByteArray DemoCameras()
{
    return QByteArray(R"({"cameras": [
        {"family": "mindvision", "serial": ")")
        + kSteadyCamera + R"(", "width": 1280, "height": 1024,
         "frameRate": 5, "images": "simcam/images/empty"},
        {"family": "mindvision", "serial": ")"
        + kWatchedCamera + R"(", "width": 1280, "height": 1024,
         "frameRate": 5, "images": "simcam/images/empty"}]})";
}

cv::Mat Picture(const QString& name)
{
    cv::Mat bgr = cv::imread(QStringLiteral(MONITOR_PROGRAM_DIR "/simcam/images/%1").arg(name).toStdString());
    cv::Mat rgb;
    if (!bgr.empty())
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

bool NewFrames(ZuZeWizard* win, int c, int n)
{
    const qint64 target = win->frameCount[c] + n;
    return QTest::qWaitFor([&] { return win->frameCount[c] >= target; }, 10000);
}
