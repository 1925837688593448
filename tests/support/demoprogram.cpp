#include "support/demoprogram.h"

#include "support/childprocess.h"

#include "detection/cammersingleton.h"
#include "inspection/cyclecamera.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>

bool RunMakeDemo(const QString& dir)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QProcess tool;
    EndsWithTest(tool);
    tool.start(QStringLiteral(MONITOR_MAKEDEMO), { dir, QString::number(screen.width()), QString::number(screen.height()) });
    // A deadline, not a measure: a sanitised build on a loaded machine takes
    // many times its usual few seconds.
    return tool.waitForFinished(180000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

namespace {

bool CopyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(it.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

bool LayOutDemoInstallation(const QString& dir)
{
    const QString from = QStringLiteral(MONITOR_PROGRAM_DIR);
    for (const char* folder : { "images", "newuser", "paraGroup", "simcam/images/empty" }) {
        if (!CopyTree(from + QLatin1Char('/') + QLatin1String(folder), dir + QLatin1Char('/') + QLatin1String(folder)))
            return false;
    }
    const QList<QPair<QString, QString>> copies = {
        { QStringLiteral("RECORDNULL.db"), QStringLiteral("RECORDNULL.db") },
        { QStringLiteral("ResStatisticsNULL.db"), QStringLiteral("ResStatisticsNULL.db") },
        { QStringLiteral("paraGroup/default/PARAM.db"), QStringLiteral("PARAM.db") },
        { QStringLiteral("paraGroup/default/SN.db"), QStringLiteral("SN.db") },
        { QStringLiteral("RECORDNULL.db"), QStringLiteral("RECORD.db") },
        { QStringLiteral("paraGroup/default/CavityDatabase.db"), QStringLiteral("CavityDatabase.db") },
    };
    for (const auto& c : copies) {
        const QString target = dir + QLatin1Char('/') + c.second;
        if (!QFile::copy(from + QLatin1Char('/') + c.first, target))
            return false;
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    QFile cameras(dir + QStringLiteral("/simcameras.json"));
    if (!cameras.open(QIODevice::WriteOnly) || cameras.write(DemoCameras()) < 0)
        return false;
    cameras.close();
    return RunMakeDemo(dir);
}

QProcessEnvironment MonitorEnvironment(const QString& serialDir, const QString& programDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MONITOR_SERIAL_DIR"), serialDir);
    env.insert(QStringLiteral("MONITOR_VIDEO_KEY_PATH"), programDir);
    env.remove(QStringLiteral("MONITOR_USB_DIR"));
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), serialDir);
    return env;
}

bool PrepareDemo()
{
    QDir().mkpath(QStringLiteral("simcam/images/empty"));
    if (!QFile::copy(QStringLiteral(MONITOR_PROGRAM_DIR "/simcam/images/empty/mould.png"),
            QStringLiteral("simcam/images/empty/mould.png")))
        return false;
    return RunMakeDemo(QStringLiteral("."));
}

namespace {

// Runs use on a connection of its own (name) to PARAM.db of the current
// program directory; false when it does not open. The connection is removed
// afterwards.
template <typename Use> bool OnParamDatabase(const QString& name, Use use)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral("PARAM.db"));
        if (db.open()) {
            ok = use(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

bool AddDemoProductDetection()
{
    constexpr int kProduct = 0;
    constexpr int kMould = 1;
    for (int camera = 0; camera < 2; ++camera) {
        const bool stored = OnParamDatabase(QStringLiteral("productDemo"), [camera](QSqlDatabase& db) {
            auto store = std::make_unique<CammerSingleton>(camera);
            struct Masks {
                RoiMaskTable table;
            };
            auto masks = std::make_unique<Masks>();
            if (!store->LoadDatafromFile(db, masks->table))
                return false;
            store->count[kProduct] = store->count[kMould];
            for (int j = 0; j < kMaxRois; ++j) {
                store->rect[kProduct][j] = store->rect[kMould][j];
                store->circle[kProduct][j] = store->circle[kMould][j];
                store->polygon[kProduct][j] = store->polygon[kMould][j];
                store->roi_type[kProduct][j] = store->roi_type[kMould][j];
                store->algorithm[kProduct][j] = store->algorithm[kMould][j];
                store->min_size[kProduct][j] = store->min_size[kMould][j];
                store->sensibility[kProduct][j] = store->sensibility[kMould][j];
                store->max_area[kProduct][j] = store->max_area[kMould][j];
            }
            return store->SaveDatatoFile(db);
        });
        if (!stored)
            return false;
        const QString from = QStringLiteral("cammer%1%2/template0.bmp").arg(camera + 1).arg(kMould + 1);
        const QString folder = QStringLiteral("cammer%1%2").arg(camera + 1).arg(kProduct + 1);
        QDir().mkpath(folder);
        QFile::remove(folder + QStringLiteral("/template0.bmp"));
        if (!QFile::copy(from, folder + QStringLiteral("/template0.bmp")))
            return false;
    }
    return true;
}

bool SetStoredParam(const QString& name, int index, int value)
{
    return OnParamDatabase(QStringLiteral("testParam"), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT value FROM sysparam WHERE name = :name"));
        q.bindValue(QStringLiteral(":name"), name);
        QStringList values;
        if (q.exec() && q.next())
            values = q.value(0).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        while (values.size() <= index)
            values << QStringLiteral("0");
        values[index] = QString::number(value);
        QSqlQuery w(db);
        w.prepare(QStringLiteral("INSERT OR REPLACE INTO sysparam (name, value) VALUES (:name, :value)"));
        w.bindValue(QStringLiteral(":name"), name);
        w.bindValue(QStringLiteral(":value"), values.join(QLatin1Char(' ')));
        return w.exec();
    });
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

bool FrameTakenFromNow(ZuZeWizard* win, int c)
{
    // A frame's time is never later than when it was taken: one after now
    // was taken after now.
    const qint64 now = Clock::monotonicMs();
    return QTest::qWaitFor(
        [&] {
            for (const CycleCamera* cam : win->cycleCameras)
                if (cam->slot == c && cam->frameShotMs > now)
                    return true;
            return false;
        },
        10000);
}
