// Prepares a program directory for the demonstration on simulated hardware:
// the mould detection of the two simulated cameras watches the four cavities
// of the drawn mould, with the empty mould as its template.
//   makedemo PROGRAM_DIR SCREEN_WIDTH SCREEN_HEIGHT [IMAGE_WIDTH IMAGE_HEIGHT]
// Writes into PROGRAM_DIR/PARAM.db (which must exist) the ROI tables
// "cammer1" and "cammer2": one defect ROI over each cavity of detection 1 (the
// mould detection), in the screen layout of the given size; and the template
// "cammer12/template0.bmp" and "cammer22/template0.bmp": the empty mould of
// "simcam/images/empty/mould.png" in grey. Existing ROIs of detection 1 are
// replaced. Motion correction is switched off: the demonstration has no
// Position ROI, and its drawn mould is too regular for the default search box.
// Every other parameter keeps its stored value.
// The image size is the working size of the cameras: the centre of the
// sensor's picture that the monitor reads out. The simulated cameras' 1280 x
// 1024 sensors are read out as 1120 x 840 (the default).

#include "app/wizardpara.h"
#include "detection/cammersingleton.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>

namespace {

constexpr int kMouldDetection = 1;
// The cavities of the drawn mould (image pixels), as the picture maker draws
// them: centres and the half size of the pocket.
const cv::Point kCavities[4] = { { 460, 330 }, { 820, 330 }, { 460, 690 }, { 820, 690 } };
const cv::Size kPocket(110, 100);

bool WriteRois(const QString& dbPath, int camera, cv::Point offset)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo"));
    db.setDatabaseName(dbPath);
    bool ok = db.open();
    if (ok) {
        CammerSingleton store(camera);
        RoiMaskTable masks;
        store.LoadDatafromFile(db, masks);
        const int d = kMouldDetection;
        store.count[d] = 4;
        for (int j = 0; j < 4; ++j) {
            const cv::Point c = kCavities[j] - offset;
            ClustomRect& r = store.rect[d][j];
            r = ClustomRect(int((c.x - kPocket.width) * gShowAW), int((c.y - kPocket.height) * gShowAH),
                int((c.x + kPocket.width) * gShowAW), int((c.y + kPocket.height) * gShowAH));
            r.setImageRect();
            store.roi_type[d][j] = RoiRect;
            store.algorithm[d][j] = AlgDefect;
            store.min_size[d][j] = 3; // filter size
            store.sensibility[d][j] = 45;
            store.max_area[d][j] = 100; // alarm area
        }
        ok = store.SaveDatatoFile(db);
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("demo"));
    return ok;
}

// Motion correction off and the defect function of the demonstration's
// areas allowed in the parameters of PARAM.db (the settings are refused
// without any detection function), through the parameter block's own
// loading and saving.
bool SwitchOffMotionCorrection(const QString& dbPath)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbIn"));
        db.setDatabaseName(dbPath);
        if (db.open()) {
            WizardPara para {};
            para.LoadRows();
            para.ApplyClamps();
            para.enable_correct = -1;
            para.enable_defect_detect = 1;
            ok = para.SaveDatatoFile();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dbIn"));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR SCREEN_WIDTH SCREEN_HEIGHT [IMAGE_WIDTH IMAGE_HEIGHT]\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const cv::Mat mould
        = cv::imread(dir.filePath(QStringLiteral("simcam/images/empty/mould.png")).toStdString(), cv::IMREAD_GRAYSCALE);
    if (mould.empty()) {
        std::fprintf(stderr, "makedemo: no simcam/images/empty/mould.png in %s\n", argv[1]);
        return 1;
    }
    gImageW = argc == 6 ? std::atoi(argv[4]) : 1120;
    gImageH = argc == 6 ? std::atoi(argv[5]) : 840;
    if (gImageW <= 0 || gImageH <= 0 || gImageW > mould.cols || gImageH > mould.rows) {
        std::fprintf(stderr, "makedemo: bad image size\n");
        return 2;
    }
    const cv::Point offset((mould.cols - gImageW) / 2, (mould.rows - gImageH) / 2);
    const cv::Mat working = mould(cv::Rect(offset, cv::Size(gImageW, gImageH)));
    gShowW = std::atoi(argv[2]);
    gShowH = std::atoi(argv[3]);
    if (gShowW <= 0 || gShowH <= 0) {
        std::fprintf(stderr, "makedemo: bad screen size %s x %s\n", argv[2], argv[3]);
        return 2;
    }
    gShowAW = float(gShowW) / float(gImageW);
    gShowAH = float(gShowH) / float(gImageH);

    const QString db = dir.filePath(QStringLiteral("PARAM.db"));
    if (!QFile::exists(db)) {
        std::fprintf(stderr, "makedemo: no PARAM.db in %s\n", argv[1]);
        return 1;
    }
    if (!SwitchOffMotionCorrection(db)) {
        std::fprintf(stderr, "makedemo: cannot write the parameters\n");
        return 1;
    }
    for (int camera = 0; camera < 2; ++camera) {
        if (!WriteRois(db, camera, offset)) {
            std::fprintf(stderr, "makedemo: cannot write the ROIs of camera %d\n", camera + 1);
            return 1;
        }
        const QString folder = QStringLiteral("cammer%1%2").arg(camera + 1).arg(kMouldDetection + 1);
        dir.mkpath(folder);
        const QString path = dir.filePath(folder + QStringLiteral("/template0.bmp"));
        if (!cv::imwrite(path.toStdString(), working)) {
            std::fprintf(stderr, "makedemo: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
