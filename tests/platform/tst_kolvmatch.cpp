// The matching models the detection engine relies on: the grey-level model
// flags what differs from the templates, the similarity score separates a
// good part from a missing one, and the shape search finds a moved or turned
// part so that the image can be moved back without black edges.

#include "platform/kolv.h"
#include "platform/kolv_match.h"
#include "support/imagefixtures.h"
#include "support/patchscenes.h"
#include "support/testmain.h"

#include <QTest>
#include <cmath>

#include <opencv2/imgproc.hpp>

class TestKolvMatch : public QObject {
    Q_OBJECT
private slots:
    void grayMatchFlags_data();
    void grayMatchFlags();
    void grayMatchWithoutTemplateIsNotValid();
    void grayMatchRespectsMask();

    void similarity_data();
    void similarity();
    void similarityMarksDifferencesOnlyWhenLow();
    void similaritySurfaces_data();
    void similaritySurfaces();

    void findShapeShift_data();
    void findShapeShift();
    void findShapeRotation();
    void findShapeFailsOnAbsentPattern_data();
    void findShapeFailsOnAbsentPattern();
    void positionPatch_data();
    void positionPatch();
    void findShapeNeedsEdges();

    void movesReplicateTheBorder();
};

// --- GrayMatch ----------------------------------------------------------------

void TestKolvMatch::grayMatchFlags_data()
{
    QTest::addColumn<int>("noise");       // +- grey levels in the image
    QTest::addColumn<int>("discRadius");  // dark disc in the image, 0 none
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("identical image") << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("lightly noisy image") << 6 << 0 << 0.0 << 0.0;
    QTest::newRow("dark disc") << 6 << 20 << M_PI * 400 << 0.08;
}

void TestKolvMatch::grayMatchFlags()
{
    QFETCH(int, noise);
    QFETCH(int, discRadius);
    QFETCH(double, expected);
    QFETCH(double, tolerance);

    const cv::Mat t1 = NoisyGray(200, 160, 128, 6, 1);
    const cv::Mat t2 = NoisyGray(200, 160, 128, 6, 2);
    GrayMatch model;
    QVERIFY(model.Create(200, 160, cv::Mat(), 0));
    QVERIFY(model.AddTemp(t1));
    QVERIFY(model.AddTemp(t2));
    QVERIFY(model.Train(25, 0, 100, 150));
    QVERIFY(model.IsValid());

    cv::Mat image = noise ? NoisyGray(200, 160, 128, noise, 7) : t1.clone();
    if (discRadius)
        cv::circle(image, cv::Point(100, 80), discRadius, cv::Scalar(30), cv::FILLED);
    cv::Mat result = cv::Mat::zeros(image.size(), CV_8UC1);
    const int flagged = model.Match(image, result);
    QCOMPARE(flagged, cv::countNonZero(result));
    QVERIFY2(std::fabs(flagged - expected) <= expected * tolerance,
             qPrintable(QStringLiteral("%1 pixels flagged, expected %2").arg(flagged).arg(expected)));
}

void TestKolvMatch::grayMatchWithoutTemplateIsNotValid()
{
    GrayMatch model;
    QVERIFY(!model.IsValid());
    QVERIFY(model.Create(50, 50, cv::Mat(), 0));
    QVERIFY(!model.Train(25, 0, 100, 150));
    QVERIFY(!model.IsValid());
    cv::Mat result = cv::Mat::zeros(50, 50, CV_8UC1);
    QCOMPARE(model.Match(cv::Mat(50, 50, CV_8UC1, cv::Scalar(0)), result), -1);
    QCOMPARE(cv::countNonZero(result), 0);

    // Cleared after training: not valid again.
    QVERIFY(model.AddTemp(cv::Mat(50, 50, CV_8UC1, cv::Scalar(100))));
    QVERIFY(model.Train(25, 0, 100, 150));
    model.Clear();
    QVERIFY(!model.IsValid());
}

void TestKolvMatch::grayMatchRespectsMask()
{
    cv::Mat mask = cv::Mat::zeros(100, 100, CV_8UC1);
    mask(cv::Rect(0, 0, 50, 100)).setTo(255);
    GrayMatch model;
    QVERIFY(model.Create(100, 100, mask, 0));
    QVERIFY(model.AddTemp(cv::Mat(100, 100, CV_8UC1, cv::Scalar(128))));
    QVERIFY(model.Train(25, 0, 100, 150));
    cv::Mat image(100, 100, CV_8UC1, cv::Scalar(0));  // differs everywhere
    cv::Mat result = cv::Mat::zeros(100, 100, CV_8UC1);
    QCOMPARE(model.Match(image, result), 5000);
    QCOMPARE(cv::countNonZero(result(cv::Rect(50, 0, 50, 100))), 0);
}

// --- Similarity ----------------------------------------------------------------

void TestKolvMatch::similarity_data()
{
    QTest::addColumn<int>("kind");  // 0 identical, 1 flat grey, 2 shifted by one pixel, 3 brighter, 4 other texture
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("identical") << 0 << 99.0 << 100.0;
    // A flat surface at the pattern's mean level: judged by its structure.
    QTest::newRow("flat grey") << 1 << 0.0 << 30.0;
    QTest::newRow("shifted by one pixel") << 2 << 95.0 << 100.0;
    QTest::newRow("brighter, less contrast") << 3 << 80.0 << 100.0;
    QTest::newRow("another pattern") << 4 << 0.0 << 30.0;
}

void TestKolvMatch::similarity()
{
    QFETCH(int, kind);
    QFETCH(double, low);
    QFETCH(double, high);
    const cv::Mat full = Texture(140, 120, 11);
    const cv::Rect box(20, 20, 100, 80);
    SURF model;
    QVERIFY(model.Create(box.width, box.height, cv::Mat()));
    QVERIFY(model.AddTemp(full(box).clone(), 1, 50, 80));
    QVERIFY(model.Train(0, 0, 0, 0));
    QVERIFY(model.IsValid());

    cv::Mat image;
    switch (kind) {
    case 0: image = full(box).clone(); break;
    case 1: image = cv::Mat(box.size(), CV_8UC1, cv::Scalar(128)); break;
    case 2: image = full(box + cv::Point(1, 1)).clone(); break;
    case 3: full(box).convertTo(image, CV_8UC1, 0.8, 40); break;
    default: image = Texture(140, 120, 99)(box).clone(); break;
    }
    cv::Mat result = cv::Mat::zeros(image.size(), CV_8UC1);
    const float score = model.Match(image, result);
    QVERIFY2(score >= low && score <= high, qPrintable(QString::number(score)));
}

void TestKolvMatch::similarityMarksDifferencesOnlyWhenLow()
{
    const cv::Mat templ = Texture(100, 80, 5);
    SURF model;
    QVERIFY(!model.IsValid());
    cv::Mat result = cv::Mat::zeros(templ.size(), CV_8UC1);
    QCOMPARE(model.Match(templ, result), 0.0f);

    QVERIFY(model.Create(100, 80, cv::Mat()));
    QVERIFY(model.AddTemp(templ, 1, 50, 80));
    QVERIFY(model.Train());
    // A good part: nothing marked.
    QVERIFY(model.Match(templ, result) >= 99.0f);
    QCOMPARE(cv::countNonZero(result), 0);
    // Half the part missing: marked, inside the missing half only.
    cv::Mat broken = templ.clone();
    broken(cv::Rect(50, 0, 50, 80)).setTo(cv::Scalar(128));
    const float score = model.Match(broken, result);
    QVERIFY2(score < 80.0f, qPrintable(QString::number(score)));
    QVERIFY(cv::countNonZero(result(cv::Rect(50, 0, 50, 80))) > 0);
    QCOMPARE(cv::countNonZero(result(cv::Rect(0, 0, 48, 80))), 0);
}

// The surfaces a similarity ROI watches: the same surface under sensor noise
// or a lighting drift is similar; another surface, flat or textured, or the
// surface covered by a part is not, even where its noise is all it shows.
enum Surface {
    SmoothPart, // one grey level with the camera's noise
    TexturedPart, // a smooth texture
    Patch, // the Position patch's emblem
};

enum Change {
    Copy, // the template itself
    Noise3, // noise of sigma 3 added
    Lighter20, // every level 20 higher
    Darker40Flat, // a flat surface 40 levels darker than the template's mean
    OtherTexture, // another texture
    CoveredByPart, // a part left over it
};

void TestKolvMatch::similaritySurfaces_data()
{
    QTest::addColumn<int>("surface");
    QTest::addColumn<int>("change");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    QTest::newRow("smooth part: exact copy") << int(SmoothPart) << int(Copy) << 100.0 << 100.0;
    QTest::newRow("textured part: exact copy") << int(TexturedPart) << int(Copy) << 100.0 << 100.0;
    QTest::newRow("smooth part: noise sigma 3") << int(SmoothPart) << int(Noise3) << 80.0 << 100.0;
    QTest::newRow("textured part: noise sigma 3") << int(TexturedPart) << int(Noise3) << 80.0 << 100.0;
    QTest::newRow("smooth part: lighting +20") << int(SmoothPart) << int(Lighter20) << 80.0 << 100.0;
    QTest::newRow("textured part: lighting +20") << int(TexturedPart) << int(Lighter20) << 80.0 << 100.0;
    QTest::newRow("smooth part: flat surface 40 darker") << int(SmoothPart) << int(Darker40Flat) << 0.0 << 30.0;
    QTest::newRow("textured part: flat surface 40 darker")
        << int(TexturedPart) << int(Darker40Flat) << 0.0 << 30.0;
    QTest::newRow("smooth part: a texture") << int(SmoothPart) << int(OtherTexture) << 0.0 << 30.0;
    QTest::newRow("textured part: another texture") << int(TexturedPart) << int(OtherTexture) << 0.0 << 30.0;
    QTest::newRow("patch: covered by a part") << int(Patch) << int(CoveredByPart) << 0.0 << 30.0;
    QTest::newRow("smooth part: covered by a part") << int(SmoothPart) << int(CoveredByPart) << 0.0 << 30.0;
}

void TestKolvMatch::similaritySurfaces()
{
    QFETCH(int, surface);
    QFETCH(int, change);
    QFETCH(double, low);
    QFETCH(double, high);

    // A camera picture of the surface, the ROI in its middle.
    const cv::Rect roi(40, 30, 120, 90);
    cv::Mat picture;
    switch (Surface(surface)) {
    case SmoothPart:
        picture = Lit(cv::Mat(150, 200, CV_8UC1, cv::Scalar(120)), 0, 1.5, 1);
        break;
    case TexturedPart:
        Texture(200, 150, 2, 3.0).convertTo(picture, CV_8UC1, 0.6, 50);
        break;
    case Patch:
        picture = cv::Mat(150, 200, CV_8UC1, cv::Scalar(100));
        DrawPatch(picture, roi);
        break;
    }
    const cv::Scalar mean = cv::mean(picture(roi));
    cv::Mat live;
    switch (Change(change)) {
    case Copy:
        live = picture.clone();
        break;
    case Noise3:
        live = Lit(picture, 0, 3.0, 5);
        break;
    case Lighter20:
        live = Lit(picture, 20, 0.0, 0);
        break;
    case Darker40Flat:
        live = Lit(cv::Mat(picture.size(), CV_8UC1, cv::Scalar(mean[0] - 40)), 0, 1.5, 6);
        break;
    case OtherTexture:
        Texture(200, 150, 9, 3.0).convertTo(live, CV_8UC1, 0.6, 50);
        break;
    case CoveredByPart:
        live = picture.clone();
        CoverWithPart(live, roi);
        live = Lit(live, 0, 1.5, 7);
        break;
    }
    SURF model;
    QVERIFY(model.Create(roi.width, roi.height, cv::Mat()));
    QVERIFY(model.AddTemp(picture(roi).clone(), 1, 50, 80));
    QVERIFY(model.Train(0, 0, 0, 0));
    cv::Mat result = cv::Mat::zeros(roi.size(), CV_8UC1);
    const float score = model.Match(live(roi).clone(), result);
    QVERIFY2(score >= low && score <= high, qPrintable(QString::number(score)));
}

// --- FindShape -----------------------------------------------------------------

namespace {

const cv::Rect kBox(140, 100, 120, 90);
constexpr int kMargin = 30;

// The search window of a box: the box widened by the margin, inside the image.
cv::Rect SearchWindow(const cv::Size& image, const cv::Rect& box = kBox)
{
    const int left = std::max(0, box.x - kMargin), top = std::max(0, box.y - kMargin);
    const int right = std::min(image.width, box.x + box.width + kMargin);
    const int bottom = std::min(image.height, box.y + box.height + kMargin);
    return cv::Rect(left, top, right - left, bottom - top);
}

}  // namespace

void TestKolvMatch::findShapeShift_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("found");
    const QRect box(kBox.x, kBox.y, kBox.width, kBox.height);
    QTest::newRow("not moved") << box << 0 << 0 << true;
    QTest::newRow("right and up") << box << 7 << -5 << true;
    QTest::newRow("left and down") << box << -12 << 9 << true;
    QTest::newRow("to the window's corner") << box << -kMargin << -kMargin << true;
    // A box at the image's right edge (as the correction's default box is)
    // whose part moves a little out of view is still found; one that moves
    // further out than a quarter of the box is not.
    QTest::newRow("at the image's edge, a little out of view") << QRect(280, 100, 120, 90) << 8 << 3 << true;
    QTest::newRow("at the image's edge, down and out of view") << QRect(280, 210, 120, 90) << 6 << 9 << true;
    QTest::newRow("at the image's edge, far out of view") << QRect(280, 100, 120, 90) << 40 << 3 << false;
    QTest::newRow("at the image's edge, not moved") << QRect(280, 210, 120, 90) << 0 << 0 << true;
}

void TestKolvMatch::findShapeShift()
{
    QFETCH(QRect, box);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, found);
    const cv::Rect b(box.x(), box.y(), box.width(), box.height());
    const cv::Mat reference = Texture(400, 300, 21);
    FindShape shape;
    QVERIFY(shape.CreateShape(reference(b), 0.0, 0, 0, b.x + b.width / 2, b.y + b.height / 2, false, 255,
                              cv::Mat(b.size(), CV_8UC1, cv::Scalar(255)), 50, 0));
    QVERIFY(shape.IsValid());

    // The part moved by (dx, dy).
    cv::Mat live;
    QVERIFY(MoveImage(reference, live, -dx, -dy));
    const cv::Rect window = SearchWindow(live.size(), b);
    const cv::Mat search = live(window).clone();
    int x = -1, y = -1;
    double score = 0, angle = 99;
    if (!found) {
        QVERIFY(!shape.Find(search, 0, &x, &y, &score, &angle));
        QCOMPARE(x, -1);
        return;
    }
    QVERIFY(shape.Find(search, 0, &x, &y, &score, &angle));
    QCOMPARE(window.x + x - b.x, dx);
    QCOMPARE(window.y + y - b.y, dy);
    QCOMPARE(angle, 0.0);
    // The part out of view counts as not found: the score falls with the
    // square of the share in view.
    const cv::Rect visible = b & cv::Rect(0, 0, live.cols - std::max(dx, 0), live.rows - std::max(dy, 0));
    const double share = double(visible.area()) / double(b.area());
    QVERIFY2(score > 80.0 * share * share, qPrintable(QString::number(score)));

    // Moving the live image back puts the pattern where it was.
    cv::Mat corrected(live.size(), live.type());
    QVERIFY(MoveImage(live, corrected, window.x + x - b.x, window.y + y - b.y));
    QCOMPARE(cv::norm(corrected(visible), reference(visible), cv::NORM_INF), 0.0);
}

void TestKolvMatch::findShapeRotation()
{
    const cv::Mat reference = Texture(400, 300, 31);
    const cv::Point2d centre(kBox.x + kBox.width / 2, kBox.y + kBox.height / 2);
    FindShape shape;
    QVERIFY(shape.CreateShape(reference(kBox), 0.0, 0, 10, int(centre.x), int(centre.y), false, 255, cv::Mat(),
                              50, 0));
    // The part turned by 4 degrees about its centre and moved by (3, -2).
    cv::Mat live;
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(float(centre.x), float(centre.y)), 4.0, 1.0);
    m.at<double>(0, 2) += 3;
    m.at<double>(1, 2) -= 2;
    cv::warpAffine(reference, live, m, reference.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);

    const cv::Rect window = SearchWindow(live.size());
    int x = 0, y = 0;
    double score = 0, angle = 0;
    QVERIFY(shape.Find(live(window).clone(), 0, &x, &y, &score, &angle));
    QVERIFY2(std::fabs(angle - 4.0) <= 0.6, qPrintable(QString::number(angle)));
    const cv::Point2d shift(window.x + x - kBox.x, window.y + y - kBox.y);
    QVERIFY2(std::fabs(shift.x - 3) <= 1 && std::fabs(shift.y + 2) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(shift.x).arg(shift.y)));

    // Undoing shift and rotation brings the pattern back close to the reference.
    cv::Mat corrected(live.size(), live.type());
    QVERIFY(TransformImage(live, corrected, shift, centre, angle));
    const cv::Rect inner(kBox.x + 20, kBox.y + 20, kBox.width - 40, kBox.height - 40);
    cv::Mat diff;
    cv::absdiff(corrected(inner), reference(inner), diff);
    QVERIFY2(cv::mean(diff)[0] < 6.0, qPrintable(QString::number(cv::mean(diff)[0])));
}

void TestKolvMatch::findShapeFailsOnAbsentPattern_data()
{
    QTest::addColumn<int>("kind");  // 0 flat image, 1 another texture
    QTest::newRow("flat image") << 0;
    QTest::newRow("another texture") << 1;
}

void TestKolvMatch::findShapeFailsOnAbsentPattern()
{
    QFETCH(int, kind);
    const cv::Mat reference = Texture(400, 300, 41);
    FindShape shape;
    QVERIFY(shape.CreateShape(reference(kBox), 0.0, 0, 5, 0, 0, false, 255, cv::Mat(), 60, 0));
    const cv::Mat live = kind == 0 ? cv::Mat(300, 400, CV_8UC1, cv::Scalar(90)) : Texture(400, 300, 42);
    int x = -7, y = -7;
    QVERIFY(!shape.Find(live(SearchWindow(live.size())).clone(), 0, &x, &y, nullptr, nullptr));
    QCOMPARE(x, -7);
    QCOMPARE(y, -7);

    FindShape none;
    QVERIFY(!none.IsValid());
    QVERIFY(!none.Find(live, 0, &x, &y, nullptr, nullptr));
}

void TestKolvMatch::positionPatch_data()
{
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("state"); // 0 present, 1 gone, 2 covered by a part, 3 covered by a dark lump
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("range"); // the angle range searched
    QTest::addColumn<int>("lighting");
    QTest::addColumn<int>("margin");

    const int flat = int(Background::Flat), noisy = int(Background::Noisy);
    const int texture = int(Background::MouldTexture), mould = int(Background::DemoMould);
    // The default margin searches the whole picture.
    for (int b : { flat, noisy, texture, mould }) {
        const char* name[] = { "flat", "noisy", "mould texture", "demonstration mould" };
        QTest::newRow(qPrintable(QStringLiteral("%1: patch gone").arg(name[b])))
            << b << 1 << 0 << 0 << 0.0 << 0 << 0 << 8000;
        QTest::newRow(qPrintable(QStringLiteral("%1: patch gone, +-10 degrees").arg(name[b])))
            << b << 1 << 0 << 0 << 0.0 << 10 << 0 << 8000;
        QTest::newRow(qPrintable(QStringLiteral("%1: covered by a part").arg(name[b])))
            << b << 2 << 0 << 0 << 0.0 << 0 << 0 << 8000;
        QTest::newRow(qPrintable(QStringLiteral("%1: covered by a dark lump, +-10 degrees").arg(name[b])))
            << b << 3 << 0 << 0 << 0.0 << 10 << 0 << 8000;
    }
    QTest::newRow("flat: moved by the margin, lighter by 30") << flat << 0 << 40 << -40 << 0.0 << 0 << 30 << 40;
    QTest::newRow("noisy: moved, darker by 30") << noisy << 0 << -25 << 17 << 0.0 << 0 << -30 << 40;
    QTest::newRow("mould texture: turned by the range, lighter by 30")
        << texture << 0 << 6 << -4 << 10.0 << 10 << 30 << 40;
    QTest::newRow("mould texture: turned back, darker by 30")
        << texture << 0 << -9 << 3 << -10.0 << 10 << -30 << 40;
    QTest::newRow("mould texture: moved, default margin") << texture << 0 << 120 << -90 << 0.0 << 0 << 0 << 8000;
    QTest::newRow("demonstration mould: moved and turned, default margin")
        << mould << 0 << 12 << 9 << 7.0 << 10 << 20 << 8000;
    QTest::newRow("flat: turned 4.5 degrees, +-30 searched") << flat << 0 << 0 << 0 << 4.5 << 30 << 0 << 20;
}

void TestKolvMatch::positionPatch()
{
    QFETCH(int, background);
    QFETCH(int, state);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(double, angle);
    QFETCH(int, range);
    QFETCH(int, lighting);
    QFETCH(int, margin);

    const Background b = Background(background);
    cv::Mat templ = SceneBackground(b);
    QVERIFY(!templ.empty());
    const cv::Rect box = PatchBox(b);
    DrawPatch(templ, box);
    const cv::Point2f centre(float(box.x + box.width / 2), float(box.y + box.height / 2));

    cv::Mat live;
    switch (state) {
    case 0:
        live = Moved(templ, centre, angle, cv::Point(dx, dy));
        break;
    case 1:
        live = SceneBackground(b);
        break;
    case 2:
        live = templ.clone();
        CoverWithPart(live, box);
        break;
    default:
        live = templ.clone();
        CoverWithLump(live, box);
        break;
    }
    live = Lit(live, lighting, 3.0, 17);

    // The lower of the two default least matches.
    FindShape shape;
    QVERIFY(shape.CreateShape(templ(box), 0.0, 0, range, int(centre.x), int(centre.y), false, 255,
        cv::Mat(box.size(), CV_8UC1, cv::Scalar(255)), 5, 0));
    const int left = std::max(0, box.x - margin), top = std::max(0, box.y - margin);
    const cv::Rect window(left, top, std::min(live.cols, box.x + box.width + margin) - left,
        std::min(live.rows, box.y + box.height + margin) - top);
    int x = -1000, y = -1000;
    double score = -1, found = 0;
    const bool ok = shape.Find(live(window).clone(), 0, &x, &y, &score, &found);
    if (state != 0) {
        QVERIFY2(score < 5.0, qPrintable(QStringLiteral("score %1 at (%2, %3)").arg(score).arg(x).arg(y)));
        QVERIFY(!ok);
        QCOMPARE(x, -1000);
        return;
    }
    QVERIFY2(ok && score >= 50.0, qPrintable(QStringLiteral("score %1").arg(score)));
    const int sx = window.x + x - box.x, sy = window.y + y - box.y;
    QVERIFY2(std::abs(sx - dx) <= 1 && std::abs(sy - dy) <= 1,
        qPrintable(QStringLiteral("shift (%1, %2), score %3").arg(sx).arg(sy).arg(score)));
    QVERIFY2(std::fabs(found - angle) <= 1.0, qPrintable(QStringLiteral("angle %1").arg(found)));
}

void TestKolvMatch::findShapeNeedsEdges()
{
    // A flat Position box has nothing to find it by: no model, and the
    // correction leaves the frame as it is.
    FindShape shape;
    QVERIFY(!shape.CreateShape(NoisyGray(100, 80, 120, 3, 1), 0.0, 0, 0, 50, 40, false, 255, cv::Mat(), 10, 0));
    QVERIFY(!shape.IsValid());
    // A mask that leaves out the pattern's only edges: no model either.
    cv::Mat templ(80, 100, CV_8UC1, cv::Scalar(100));
    templ(cv::Rect(60, 0, 40, 80)).setTo(200);
    cv::Mat mask(80, 100, CV_8UC1, cv::Scalar(0));
    mask(cv::Rect(0, 0, 50, 80)).setTo(255);
    QVERIFY(!shape.CreateShape(templ, 0.0, 0, 0, 50, 40, false, 255, mask, 10, 0));
    mask.setTo(255);
    QVERIFY(shape.CreateShape(templ, 0.0, 0, 0, 50, 40, false, 255, mask, 10, 0));
}

// --- Image moves ---------------------------------------------------------------

void TestKolvMatch::movesReplicateTheBorder()
{
    // A bright image with a darker right column: moved content must never
    // bring in black, and the uncovered band repeats the border.
    cv::Mat src(100, 120, CV_8UC1, cv::Scalar(200));
    src.col(119).setTo(cv::Scalar(150));
    cv::Mat dst(src.size(), src.type(), cv::Scalar(0));
    const uchar* buffer = dst.data;

    QVERIFY(MoveImage(src, dst, 10, -6));
    QCOMPARE(dst.data, buffer);  // written in place
    double minVal = 0;
    cv::minMaxLoc(dst, &minVal);
    QCOMPARE(minVal, 150.0);
    QCOMPARE(int(dst.at<uchar>(50, 115)), 150);  // right band repeats the border column
    QCOMPARE(int(dst.at<uchar>(2, 50)), 200);    // top band repeats the top row

    QVERIFY(TransformImage(src, dst, cv::Point2d(5, 5), cv::Point2d(60, 50), 15.0));
    QCOMPARE(dst.data, buffer);
    cv::minMaxLoc(dst, &minVal);
    QVERIFY(minVal >= 150.0);

    cv::Mat wrong(10, 10, CV_8UC1, cv::Scalar(7));
    QVERIFY(!MoveImage(src, wrong, 1, 1));
    QCOMPARE(int(wrong.at<uchar>(0, 0)), 7);
}

MONITOR_TEST_MAIN(TestKolvMatch)
#include "tst_kolvmatch.moc"
