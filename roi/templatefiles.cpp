// Template and ignore-mask files of a camera view.
//
// Both are Windows bitmaps of gImageW x gImageH pixels in the folder
// "./cammer%1%2" of the camera and detection. Grey templates and ignore masks
// are 8-bit with a grey colour table (pixel value = grey level; a non-zero
// mask pixel is ignored), colour templates 32-bit frames (the bitmap holds
// them as 24-bit colour). Buffers hold rows of exactly gImageW pixels, the
// files rows padded to four bytes: rows are copied one by one.

#include "camera/cammerwidget.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"

#include <glog/logging.h>

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSet>

#include <cstring>

namespace {

QVector<QRgb> GreyTable()
{
    if (gpWin && gpWin->grayColorTable.size() == 256)
        return gpWin->grayColorTable;
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// An 8-bit image of the buffer's pixels with the grey table.
QImage GreyImage(const cv::Mat& grey)
{
    QImage image(grey.cols, grey.rows, QImage::Format_Indexed8);
    image.setColorTable(GreyTable());
    for (int y = 0; y < grey.rows; ++y)
        std::memcpy(image.scanLine(y), grey.ptr(y), size_t(grey.cols));
    return image;
}

// A 32-bit image of a colour frame (one 0xAARRGGBB word per pixel).
QImage ColourImage(const cv::Mat& frame)
{
    QImage image(frame.cols, frame.rows, QImage::Format_RGB32);
    for (int y = 0; y < frame.rows; ++y)
        std::memcpy(image.scanLine(y), frame.ptr(y), size_t(frame.cols) * 4);
    return image;
}

// Writes the picture completely into a temporary file beside it, which then
// replaces the old file: a reader (training, the network client) never sees
// half a picture, and a failed write leaves the old file whole. A failure
// goes to the technical log.
bool SavePicture(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "BMP") && file.commit())
        return true;
    file.cancelWriting();
    LOG(ERROR) << "could not write " << path.toStdString();
    return false;
}

// Tells the network client about a written picture.
void ReportPicture(const QString& path)
{
    if (gpWPara && gpWPara->cnt_net_enable && gpNet && gpNet->isReady() && gpNet->isClientConnected())
        gpNet->CNT_SendTempPic(QFileInfo(path).absoluteFilePath());
}

// The middle half of the image in both directions (both ends included) set,
// the rest clear: what the detection compares against until a template is
// taken.
cv::Mat CentreMask(int w, int h, bool colour)
{
    cv::Mat mask = colour ? cv::Mat(h, w, CV_8UC4, cv::Scalar(0, 0, 0, 255)) : cv::Mat::zeros(h, w, CV_8UC1);
    const int x0 = w / 4;
    const int x1 = (w / 4) * 3;
    const int y0 = h / 4;
    const int y1 = (h / 4) * 3;
    if (x1 < x0 || y1 < y0)
        return mask;
    const cv::Rect middle(x0, y0, qMin(x1, w - 1) - x0 + 1, qMin(y1, h - 1) - y0 + 1);
    mask(middle).setTo(colour ? cv::Scalar(255, 255, 255, 255) : cv::Scalar(255));
    return mask;
}

// A template file that is there but cannot be used leaves its template
// absent (the first one becomes the centre mask, which alarms on every
// cycle): the technical log and the operation log name it, once per file and
// run.
void ReportUnusableTemplate(int slot, int d, const QString& path, const QString& why)
{
    static QSet<QString> reported;
    const QString key = QFileInfo(path).absoluteFilePath();
    if (reported.contains(key))
        return;
    reported.insert(key);
    LOG(ERROR) << "camera " << slot + 1 << ", detection " << d + 1 << ": template file "
               << path.toStdString() << " cannot be used: " << why.toStdString();
    if (gpWin)
        gpWin->InsertRecord(LanStr(1190).arg(slot + 1).arg(d + 1).arg(path));
}

} // namespace

QString CammerWidget::TemplatePath(int slot, int d, int k)
{
    return QStringLiteral("./cammer%1%2/template%3.bmp")
        .arg(QString::number(slot + 1), QString::number(d + 1), QString::number(k));
}

QString CammerWidget::IgnorePointPath(int slot, int d)
{
    return QStringLiteral("./cammer%1%2/ignorepoint.bmp")
        .arg(QString::number(slot + 1), QString::number(d + 1));
}

void CammerWidget::LoadTemplates(int d)
{
    if (d < 0 || d >= kDetections)
        return;
    const int w = gImageW;
    const int h = gImageH;
    const bool colour = gisColor != 0;
    const int depth = colour ? 32 : 8;
    const int n = qMax(gTempNum, 1);
    TemplateSet& set = engine.templates[d];
    set.images.assign(size_t(n), cv::Mat());
    set.present.assign(size_t(n), 0);
    set.count = 0;
    for (int k = 0; k < n; ++k) {
        const QString path = TemplatePath(slot, d, k);
        const QImage file(path);
        const bool fits = !file.isNull() && file.width() == w && file.height() == h
            && qint64(file.depth()) * w * h == qint64(gColorLen) * 8 && file.depth() == depth;
        if (!fits && QFileInfo::exists(path)) {
            ReportUnusableTemplate(slot, d, path,
                file.isNull() ? QStringLiteral("not a readable picture")
                              : QStringLiteral("%1 x %2 pixels, %3 bits; the camera needs %4 x %5, %6 bits")
                                    .arg(file.width())
                                    .arg(file.height())
                                    .arg(file.depth())
                                    .arg(w)
                                    .arg(h)
                                    .arg(depth));
        }
        // A slot without a usable file stays empty and absent: nothing reads
        // its pixels (an absent template shows as black), and a template
        // taken into it later brings its own picture.
        if (!fits)
            continue;
        cv::Mat image(h, w, colour ? CV_8UC4 : CV_8UC1);
        if (colour) {
            const QImage rgb = file.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < h; ++y)
                std::memcpy(image.ptr(y), rgb.constScanLine(y), size_t(w) * 4);
        } else {
            for (int y = 0; y < h; ++y)
                std::memcpy(image.ptr(y), file.constScanLine(y), size_t(w));
        }
        set.images[size_t(k)] = image;
        set.present[size_t(k)] = 1;
        ++set.count;
    }
    if (!set.present[0]) {
        set.images[0] = CentreMask(w, h, colour);
        set.present[0] = 1;
        ++set.count;
    }
}

void CammerWidget::LoadIgnorePoint()
{
    const int w = gImageW;
    const int h = gImageH;
    for (int d = 0; d < qBound(0, gDNum, int(kDetections)); ++d) {
        cv::Mat mask = cv::Mat::zeros(h, w, CV_8UC1);
        const QImage file(IgnorePointPath(slot, d));
        if (!file.isNull() && file.width() == w && file.height() == h) {
            if (file.depth() == 8) {
                for (int y = 0; y < h; ++y)
                    std::memcpy(mask.ptr(y), file.constScanLine(y), size_t(w));
            } else {
                // Any other depth: a pixel that is not black is ignored.
                const QImage rgb = file.convertToFormat(QImage::Format_RGB32);
                for (int y = 0; y < h; ++y) {
                    const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                    uchar* out = mask.ptr(y);
                    for (int x = 0; x < w; ++x)
                        out[x] = (in[x] & 0xffffffu) ? uchar(qMax(1, qGray(in[x]))) : uchar(0);
                }
            }
        }
        engine.ignorePoints[d] = mask;
    }
}

bool CammerWidget::SaveIgnorePoint(int d)
{
    if (d < 0 || d >= kDetections)
        return false;
    const cv::Mat& mask = engine.ignorePoints[d];
    if (mask.empty() || mask.type() != CV_8UC1)
        return false;
    const QString path = IgnorePointPath(slot, d);
    if (!SavePicture(GreyImage(mask), path))
        return false;
    ReportPicture(path);
    return true;
}

bool CammerWidget::WriteTemplateFile(int slot, int d, int k, const cv::Mat& image)
{
    if (image.empty() || (image.type() != CV_8UC1 && image.type() != CV_8UC4))
        return false;
    return SavePicture(
        image.type() == CV_8UC4 ? ColourImage(image) : GreyImage(image), TemplatePath(slot, d, k));
}

void CammerWidget::SaveReTrainImage(int d)
{
    if (d < 0 || d >= kDetections || !viewBuilt || engine.frameWork.empty())
        return;
    engine.frameWork.copyTo(engine.corrected);
    if (frameShow)
        std::memcpy(frameShow, engine.frameWork.data, size_t(gColorLen));
    TemplateSet& set = engine.templates[d];
    if (set.images.empty() || set.images[0].size() != engine.frameWork.size()
        || set.images[0].type() != engine.frameWork.type())
        set.set(0, engine.frameWork);
    else
        engine.frameWork.copyTo(set.images[0]);
    if (WriteTemplateFile(slot, d, 0, set.images[0]))
        ReportPicture(TemplatePath(slot, d, 0));
}
