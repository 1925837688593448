// The operation-log records of a saved ROI edit: for pairs of old and new ROI
// sets of one detection, the exact remarks written, and the store comparison
// that decides whether anything was edited at all.

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "detection/cammersingleton.h"
#include "roi/roichangerecords.h"
#include "support/testmain.h"

#include <QTest>

#include <memory>

namespace {

// One ROI of a test store; shift moves its geometry to the right.
struct Roi {
    int type = RoiRect;
    int code = AlgDefect;
    int minSize = 3;
    int sens = 25;
    int area = 100;
    int shift = 0;
    bool selected = false;
};

Roi R(int type, int code, int minSize, int sens, int area, int shift = 0, bool selected = false)
{
    return Roi { type, code, minSize, sens, area, shift, selected };
}

void Put(CammerSingleton& store, int d, int i, const Roi& roi)
{
    store.roi_type[d][i] = roi.type;
    store.algorithm[d][i] = roi.code;
    store.min_size[d][i] = roi.minSize;
    store.sensibility[d][i] = roi.sens;
    store.max_area[d][i] = roi.area;
    switch (roi.type) {
    case RoiRect:
        store.rect[d][i] = ClustomRect(50 + roi.shift, 50, 100 + roi.shift, 100);
        store.rect[d][i].SetSelected(roi.selected);
        break;
    case RoiCircle:
        store.circle[d][i] = Circle(200 + roi.shift, 200, 50, 10);
        store.circle[d][i].SetSelected(roi.selected);
        break;
    default: {
        const QPoint pts[] = { { 10 + roi.shift, 10 }, { 60 + roi.shift, 10 }, { 30 + roi.shift, 50 } };
        store.polygon[d][i] = RePolygon(3, pts);
        store.polygon[d][i].SetSelected(roi.selected);
        break;
    }
    }
}

std::unique_ptr<CammerSingleton> Store(int d, const QList<Roi>& rois)
{
    auto store = std::make_unique<CammerSingleton>(0);
    store->count[d] = int(rois.size());
    for (int i = 0; i < rois.size(); ++i)
        Put(*store, d, i, rois.at(i));
    return store;
}

} // namespace

Q_DECLARE_METATYPE(Roi)

class TestRoiChangeRecords : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void records_data();
    void records();
    void selectionIsNoChange();
    void recordsFollowLanguage();

private:
    WizardPara para;
};

void TestRoiChangeRecords::initTestCase()
{
    InitLanStr();
    gLan = LanEnglish;
    gpWPara = &para;
}

void TestRoiChangeRecords::cleanupTestCase()
{
    gpWPara = nullptr;
    gLan = 0;
}

void TestRoiChangeRecords::records_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("detection");
    QTest::addColumn<QList<Roi>>("before");
    QTest::addColumn<QList<Roi>>("after");
    QTest::addColumn<QStringList>("expected");

    const Roi defect = R(RoiRect, AlgDefect, 3, 25, 100);
    const QString mold1 = QStringLiteral("Detection Mold of camera 1 ");

    QTest::newRow("nothing changed") << 0 << 0 << 1 << QList<Roi> { defect } << QList<Roi> { defect }
                                     << QStringList();
    QTest::newRow("rectangle added at index 2")
        << 0 << 0 << 1 << QList<Roi> { defect, defect }
        << QList<Roi> { defect, defect, R(RoiRect, 0, 4, 30, 250, 40) }
        << QStringList { mold1
               + "Added rectangular  area 3, function is Defect Detection,the sensitivity is 30,, the filter "
                 "size "
                 "is 4, the alarm area is 250" };
    QTest::newRow("last ROI deleted")
        << 0 << 1 << 0 << QList<Roi> { R(RoiCircle, AlgPosition, 2, 5, 60) } << QList<Roi> {}
        << QStringList { "Detection Prod of camera 2 Deleted circle area 1, function is "
                         "Position" };
    QTest::newRow("defect moved")
        << 0 << 0 << 1 << QList<Roi> { defect } << QList<Roi> { R(RoiRect, 0, 3, 25, 100, 7) }
        << QStringList { mold1
               + "Changed the rectangular  area 1, The function is Defect detection,Detection "
                 "position has been modified" };
    QTest::newRow("only the function code changed")
        << 0 << 0 << 1 << QList<Roi> { defect } << QList<Roi> { R(RoiRect, AlgBlackArea, 3, 25, 100) }
        << QStringList();
    QTest::newRow("defect parameters changed")
        << 0 << 0 << 1 << QList<Roi> { defect } << QList<Roi> { R(RoiRect, 0, 5, 40, 100) }
        << QStringList { mold1
               + "Changed the rectangular  area 1, The function is Defect detection, Changing the "
                 "sensitivity  from "
                 "25 to 40, Changing the minimun size from 3 to 5" };
    // The minimum grey is the low byte of min_size, the maximum grey the
    // byte above it.
    QTest::newRow("spot added")
        << 0 << 0 << 1 << QList<Roi> {} << QList<Roi> { R(RoiPolygon, AlgSpot, (180 << 8) | 30, 7, 900) }
        << QStringList { mold1
               + "Added Polygon area 1, function is Spot Detection, the minimum gradation is 30,the maximum "
                 "gradation is 180, the minimum area is 7,the maximum area is 900" };
    QTest::newRow("spot minimum grey changed")
        << 0 << 0 << 1 << QList<Roi> { R(RoiRect, AlgSpot, (200 << 8) | 10, 7, 900) }
        << QList<Roi> { R(RoiRect, AlgSpot, (200 << 8) | 20, 7, 900) }
        << QStringList { mold1
               + "Changed the rectangular  area 1, The function is Spot detection , Changing the minimum "
                 "gradation "
                 "from 10 to 20" };
    QTest::newRow("spot maximum grey changed")
        << 0 << 0 << 1 << QList<Roi> { R(RoiRect, AlgSpot, (200 << 8) | 10, 7, 900) }
        << QList<Roi> { R(RoiRect, AlgSpot, (220 << 8) | 10, 7, 900) }
        << QStringList { mold1
               + "Changed the rectangular  area 1, The function is Spot detection "
                 "\uFF0CChanging the maximum gradation from 200 to 220" };
    QTest::newRow("spot bits above the two grey bytes")
        << 0 << 0 << 1 << QList<Roi> { R(RoiRect, AlgSpot, (200 << 8) | 10, 7, 900) }
        << QList<Roi> { R(RoiRect, AlgSpot, (1 << 16) | (200 << 8) | 10, 7, 900) } << QStringList();
    QTest::newRow("defect becomes position with new accuracy")
        << 0 << 0 << 1 << QList<Roi> { R(RoiRect, AlgDefect, 2, 5, 60) }
        << QList<Roi> { R(RoiRect, AlgPosition, 2, 9, 60) }
        << QStringList { mold1
               + "Changed the rectangular  area 1, Changing the function from Defectto Target positioning , "
                 "Changing "
                 "the positioning accuracy from 5 to 9" };
    QTest::newRow("position added")
        << 0 << 0 << 1 << QList<Roi> {} << QList<Roi> { R(RoiCircle, AlgPosition, 2, 5, 60) }
        << QStringList { mold1
               + "Added circle area 1, function is Target Position,the search speed is 2, "
                 "the positioning accuracy is 5, the least match is 60" };
    QTest::newRow("ignore area moved")
        << 0 << 0 << 1 << QList<Roi> { R(RoiPolygon, AlgIgnoreArea, 3, 25, 100) }
        << QList<Roi> { R(RoiPolygon, AlgIgnoreArea, 9, 99, 999, 5) }
        << QStringList { mold1
               + "Changed the Polygon area 1, The function is Ignore Area,Detection position has been "
                 "modified" };
    QTest::newRow("ignore area parameters are not compared")
        << 0 << 0 << 1 << QList<Roi> { R(RoiPolygon, AlgIgnoreArea, 3, 25, 100) }
        << QList<Roi> { R(RoiPolygon, AlgIgnoreArea, 9, 99, 999) } << QStringList();
    QTest::newRow("white count added is described as defect")
        << 0 << 0 << 1 << QList<Roi> {} << QList<Roi> { R(RoiRect, AlgWhiteNumber, 4, 30, 250) }
        << QStringList { mold1
               + "Added rectangular  area 1, function is Defect Detection,the sensitivity is 30,, the filter "
                 "size is "
                 "4, the alarm area is 250" };
    QTest::newRow("similarity deleted is named defect")
        << 0 << 0 << 1 << QList<Roi> { R(RoiRect, AlgSimilarity, 4, 30, 250) } << QList<Roi> {}
        << QStringList { mold1 + "Deleted rectangular  area 1, function is Defect" };
    QTest::newRow("shape kind changed compares the new kind")
        << 0 << 0 << 1 << QList<Roi> { defect } << QList<Roi> { R(RoiCircle, AlgDefect, 3, 25, 100) }
        << QStringList { mold1
               + "Changed the circle area 1, The function is Defect detection,Detection position has been "
                 "modified" };
    QTest::newRow("first of three deleted")
        << 0 << 0 << 1
        << QList<Roi> { R(RoiRect, 0, 1, 1, 1), R(RoiRect, 0, 2, 2, 2), R(RoiRect, 0, 3, 3, 3) }
        << QList<Roi> { R(RoiRect, 0, 2, 2, 2), R(RoiRect, 0, 3, 3, 3) }
        << QStringList { mold1
                   + "Changed the rectangular  area 1, The function is Defect detection, Changing the "
                     "sensitivity  from 1 "
                     "to 2, Changing the area  from 1 to 2, Changing the minimun size from 1 to 2",
               mold1
                   + "Changed the rectangular  area 2, The function is Defect detection, Changing the "
                     "sensitivity  "
                     "from 2 to 3, Changing the area  from 2 to 3, Changing the minimun size from 2 to 3",
               mold1 + "Deleted rectangular  area 3, function is Defect" };
    QTest::newRow("two-station mode names the station")
        << 1 << 0 << 2 << QList<Roi> {} << QList<Roi> { R(RoiRect, AlgIgnoreArea, 0, 0, 0) }
        << QStringList {
               "Detection Right prod of camera 1 Added rectangular  area 1, function is Ignore Area"
           };
    QTest::newRow("multi-detection mode numbers the detection")
        << 4 << 2 << 3 << QList<Roi> {} << QList<Roi> { R(RoiRect, AlgIgnoreArea, 0, 0, 0) }
        << QStringList { "Detection 4th of camera 3 Added rectangular  area 1, function is Ignore Area" };
}

void TestRoiChangeRecords::records()
{
    QFETCH(int, mode);
    QFETCH(int, camera);
    QFETCH(int, detection);
    QFETCH(QList<Roi>, before);
    QFETCH(QList<Roi>, after);
    QFETCH(QStringList, expected);

    para.sys_fun = mode;
    gDNum = mode == 4 ? 8 : mode == 0 ? 2 : 4;
    const auto old = Store(detection, before);
    const auto now = Store(detection, after);
    QCOMPARE(RoiChangeRecords(*old, *now, camera), expected);
}

void TestRoiChangeRecords::selectionIsNoChange()
{
    para.sys_fun = 0;
    gDNum = 2;
    const auto old
        = Store(1, { R(RoiRect, 0, 3, 25, 100), R(RoiCircle, 0, 3, 25, 100), R(RoiPolygon, 0, 3, 25, 100) });
    for (int i = 0; i < 3; ++i) {
        const auto now = Store(1,
            { R(RoiRect, 0, 3, 25, 100, 0, i == 0), R(RoiCircle, 0, 3, 25, 100, 0, i == 1),
                R(RoiPolygon, 0, 3, 25, 100, 0, i == 2) });
        QVERIFY(*now != *old); // the shapes' own comparison sees the flag
        QVERIFY(now->SameRois(*old));
        QVERIFY(RoiChangeRecords(*old, *now, 0).isEmpty());
    }
    auto moved = Store(
        1, { R(RoiRect, 0, 3, 25, 100), R(RoiCircle, 0, 3, 25, 100), R(RoiPolygon, 0, 3, 25, 100, 1) });
    QVERIFY(!moved->SameRois(*old));
    moved
        = Store(1, { R(RoiRect, 0, 3, 25, 100), R(RoiCircle, 0, 3, 25, 100), R(RoiPolygon, 0, 3, 25, 100) });
    moved->detectParam[1][4] = 2;
    QVERIFY(!moved->SameRois(*old));
}

void TestRoiChangeRecords::recordsFollowLanguage()
{
    para.sys_fun = 0;
    gDNum = 2;
    gLan = LanZhCN;
    const auto old = Store(0, {});
    const auto now = Store(0, { R(RoiRect, AlgIgnoreArea, 0, 0, 0) });
    const QStringList records = RoiChangeRecords(*old, *now, 0);
    gLan = LanEnglish;
    QCOMPARE(records,
        QStringList { LanStr(73, LanZhCN).arg(QStringLiteral("1"), LanStr(263, LanZhCN))
            + LanStr(80, LanZhCN).arg(LanStr(74, LanZhCN), QStringLiteral("1"), LanStr(17, LanZhCN)) });
}

MONITOR_TEST_MAIN(TestRoiChangeRecords)
#include "tst_roichangerecords.moc"
