#include "detection/cammersingleton.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "netlink/network.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstring>

namespace {

// The next number of a row's text; a number missing at the end reads as 0.
qlonglong NextNumber(QTextStream& in)
{
    qlonglong v = 0;
    in >> v;
    if (in.status() != QTextStream::Ok)
        return 0;
    return v;
}

int NextInt(QTextStream& in)
{
    return static_cast<int>(NextNumber(in));
}

int ClampCount(int count)
{
    return std::clamp(count, 0, kMaxRois);
}

QString DetectName(int d)
{
    return QStringLiteral("detect%1").arg(d);
}

QString RoiName(int d, int j)
{
    return QStringLiteral("ROI%1-%2").arg(d).arg(j);
}

template <typename T, size_t N>
bool SameArray(const T (&a)[N], const T (&b)[N])
{
    return std::equal(std::begin(a), std::end(a), std::begin(b));
}

template <typename T, size_t N, size_t M>
bool SameArray(const T (&a)[N][M], const T (&b)[N][M])
{
    for (size_t i = 0; i < N; ++i) {
        if (!std::equal(std::begin(a[i]), std::end(a[i]), std::begin(b[i])))
            return false;
    }
    return true;
}

}  // namespace

QSqlDatabase ParamDatabase()
{
    return QSqlDatabase::database(QStringLiteral("dbIn"), false);
}

CammerSingleton::CammerSingleton(int index) : cameraIndex(index)
{
    std::memset(count, 0, sizeof count);
    std::memset(min_size, 0, sizeof min_size);
    std::memset(sensibility, 0, sizeof sensibility);
    std::memset(max_area, 0, sizeof max_area);
    std::memset(algorithm, 0, sizeof algorithm);
    std::memset(roi_type, 0, sizeof roi_type);
    std::memset(output_point, 0, sizeof output_point);
    std::memset(detectParam, 0, sizeof detectParam);
}

QString CammerSingleton::tableName() const
{
    return QStringLiteral("cammer%1").arg(cameraIndex);
}

bool CammerSingleton::operator==(const CammerSingleton& o) const
{
    return cameraIndex == o.cameraIndex && SameArray(count, o.count) && SameArray(min_size, o.min_size) &&
           SameArray(sensibility, o.sensibility) && SameArray(max_area, o.max_area) &&
           SameArray(algorithm, o.algorithm) && SameArray(rect, o.rect) && SameArray(circle, o.circle) &&
           SameArray(polygon, o.polygon) && SameArray(roi_type, o.roi_type) &&
           SameArray(output_point, o.output_point) && SameArray(detectParam, o.detectParam);
}

bool SameShape(const ClustomRect& a, const ClustomRect& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.imageRect == b.imageRect;
}

bool SameShape(const Circle& a, const Circle& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.x == b.x && a.y == b.y &&
           a.radius == b.radius && a.inner_radius == b.inner_radius && a.imageRect == b.imageRect;
}

bool SameShape(const RePolygon& a, const RePolygon& b)
{
    return a.points == b.points && a.imageRect == b.imageRect;
}

bool CammerSingleton::SameRois(const CammerSingleton& o) const
{
    const auto sameShapes = [](const auto& a, const auto& b) {
        for (int d = 0; d < kDetections; ++d) {
            for (int j = 0; j < kMaxRois; ++j) {
                if (!SameShape(a[d][j], b[d][j]))
                    return false;
            }
        }
        return true;
    };
    return cameraIndex == o.cameraIndex && SameArray(count, o.count) && SameArray(min_size, o.min_size) &&
           SameArray(sensibility, o.sensibility) && SameArray(max_area, o.max_area) &&
           SameArray(algorithm, o.algorithm) && sameShapes(rect, o.rect) && sameShapes(circle, o.circle) &&
           sameShapes(polygon, o.polygon) && SameArray(roi_type, o.roi_type) &&
           SameArray(output_point, o.output_point) && SameArray(detectParam, o.detectParam);
}

QString CammerSingleton::detectRowText(int d) const
{
    QString text = QString::number(count[d]);
    for (int k = 0; k < kCavities; ++k)
        text += QLatin1Char(' ') + QString::number(detectParam[d][k]);
    return text;
}

QString CammerSingleton::roiRowText(int d, int j) const
{
    QString text = QStringLiteral("%1 %2 %3 %4 %5 %6 ")
                       .arg(min_size[d][j])
                       .arg(sensibility[d][j])
                       .arg(max_area[d][j])
                       .arg(algorithm[d][j])
                       .arg(roi_type[d][j])
                       .arg(output_point[j]);
    switch (roi_type[d][j]) {
    case RoiRect: {
        const ClustomRect& r = rect[d][j];
        text += QStringLiteral("%1 %2 %3 %4 %5").arg(0).arg(r.x1).arg(r.y1).arg(r.x2).arg(r.y2);
        break;
    }
    case RoiCircle: {
        const Circle& c = circle[d][j];
        const qlonglong packed = qlonglong(c.inner_radius) * 65536 + c.radius;
        text += QStringLiteral("%1 %2 %3 %4").arg(0).arg(c.x).arg(c.y).arg(packed);
        break;
    }
    case RoiPolygon: {
        const RePolygon& p = polygon[d][j];
        text += QStringLiteral("%1 ").arg(p.count());
        for (const QPoint& v : p.points)
            text += QStringLiteral("%1 %2 ").arg(v.x()).arg(v.y());
        break;
    }
    default:
        break;
    }
    return text;
}

bool CammerSingleton::ensureTable(QSqlDatabase& db) const
{
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("create table if not exists %1 (name TEXT, value TEXT)").arg(tableName())))
        return true;
    qWarning().noquote() << "ROI store: cannot create" << tableName() << query.lastError().text();
    return false;
}

void CammerSingleton::setDefaultRoi(int d, int j, RoiMaskTable& roiMasks)
{
    min_size[d][j] = 3;
    sensibility[d][j] = 25;
    max_area[d][j] = 100;
    algorithm[d][j] = AlgDefect;
    roi_type[d][j] = RoiRect;
    output_point[j] = 0;
    ClustomRect& r = rect[d][j];
    r.x1 = 50;
    r.y1 = 50;
    r.x2 = 100;
    r.y2 = 100;
    r.setImageRect();
    roiMasks[d][j] = r.UpdateMask();
}

bool CammerSingleton::LoadDatafromFile(RoiMaskTable& roiMasks, const MessageBox& showMessage)
{
    return LoadDatafromFile(ParamDatabase(), roiMasks, showMessage);
}

bool CammerSingleton::LoadDatafromFile(QSqlDatabase db, RoiMaskTable& roiMasks, const MessageBox& showMessage)
{
    if (!ensureTable(db))
        return false;
    const QString table = tableName();
    QSqlQuery query(db);
    for (int d = 0; d < kDetections; ++d) {
        query.prepare(QStringLiteral("select value from %1 where name=:name").arg(table));
        query.bindValue(QStringLiteral(":name"), DetectName(d));
        if (query.exec() && query.next()) {
            QString value = query.value(0).toString();
            QTextStream in(&value);
            count[d] = NextInt(in);
            for (int k = 0; k < kCavities; ++k)
                detectParam[d][k] = NextInt(in);
        } else {
            count[d] = 0;
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("insert into %1 values(:name, '0')").arg(table));
            insert.bindValue(QStringLiteral(":name"), DetectName(d));
            insert.exec();
        }
        if (static_cast<uint32_t>(count[d]) > uint32_t(kMaxRois)) {
            if (showMessage)
                showMessage(0);
            else
                qWarning().noquote() << table << DetectName(d) << LanStr(0);
            count[d] = 0;
        }
        for (int j = 0; j < count[d]; ++j) {
            query.prepare(QStringLiteral("select value from %1 where name=:name").arg(table));
            query.bindValue(QStringLiteral(":name"), RoiName(d, j));
            if (!query.exec() || !query.next()) {
                setDefaultRoi(d, j, roiMasks);
                continue;
            }
            QString value = query.value(0).toString();
            QTextStream in(&value);
            min_size[d][j] = NextInt(in);
            sensibility[d][j] = NextInt(in);
            max_area[d][j] = NextInt(in);
            algorithm[d][j] = NextInt(in);
            roi_type[d][j] = NextInt(in);
            int output = NextInt(in);
            if (static_cast<uint32_t>(output) > 3u)
                output = 0;
            output_point[j] = output;
            const int n = NextInt(in);
            switch (roi_type[d][j]) {
            case RoiPolygon: {
                if (n < 1 || n > kMaxPolygonPoints) {
                    setDefaultRoi(d, j, roiMasks);
                    break;
                }
                RePolygon& p = polygon[d][j];
                p.points.resize(size_t(n));
                for (int k = 0; k < n; ++k) {
                    int x = NextInt(in);
                    int y = NextInt(in);
                    CheckInRange(&x, 1);
                    CheckInRange(&y, 0);
                    p.points[size_t(k)] = QPoint(x, y);
                }
                p.setImageRect();
                roiMasks[d][j] = p.UpdateMask();
                break;
            }
            case RoiCircle: {
                Circle& c = circle[d][j];
                int x = NextInt(in);
                int y = NextInt(in);
                CheckInRange(&x, 1);
                CheckInRange(&y, 0);
                const uint32_t packed = static_cast<uint32_t>(NextNumber(in));
                c.x = x;
                c.y = y;
                c.radius = int(packed & 0xFFFF);
                c.inner_radius = int(packed >> 16);
                c.UpdateRect();
                c.setImageRect();
                roiMasks[d][j] = c.UpdateMask();
                break;
            }
            case RoiRect: {
                ClustomRect& r = rect[d][j];
                int left = NextInt(in);
                int top = NextInt(in);
                int right = NextInt(in);
                int bottom = NextInt(in);
                CheckInRange(&left, 1);
                CheckInRange(&top, 0);
                CheckInRange(&right, 1);
                CheckInRange(&bottom, 0);
                r.x1 = left;
                r.y1 = top;
                r.x2 = right;
                r.y2 = bottom;
                r.setImageRect();
                roiMasks[d][j] = r.UpdateMask();
                break;
            }
            default:
                break;
            }
        }
    }
    return true;
}

bool CammerSingleton::SaveDatatoFile()
{
    return SaveDatatoFile(ParamDatabase());
}

bool CammerSingleton::SaveDatatoFile(QSqlDatabase db)
{
    if (!ensureTable(db))
        return false;
    if (!db.transaction()) {
        qWarning().noquote() << "ROI store: no transaction on" << tableName() << db.lastError().text();
        return false;
    }
    const QString table = tableName();
    QSqlQuery query(db);
    auto run = [&](const QString& sql, const QString& name, const QString* value) {
        query.prepare(sql.arg(table));
        query.bindValue(QStringLiteral(":name"), name);
        if (value)
            query.bindValue(QStringLiteral(":value"), *value);
        if (query.exec())
            return true;
        qWarning().noquote() << "ROI store:" << table << name << query.lastError().text();
        return false;
    };
    bool ok = true;
    for (int d = 0; d < kDetections && ok; ++d) {
        const int n = ClampCount(count[d]);
        // The detect row is written with the count that was saved.
        const int held = count[d];
        count[d] = n;
        const QString detect = detectRowText(d);
        count[d] = held;
        ok = run(QStringLiteral("update %1 set value=:value where name=:name"), DetectName(d), &detect);
        // A table made by the set-up has no detect rows yet.
        if (ok && query.numRowsAffected() < 1)
            ok = run(QStringLiteral("insert into %1 values(:name, :value)"), DetectName(d), &detect);
        for (int j = 0; j < n && ok; ++j) {
            const QString name = RoiName(d, j);
            const QString value = roiRowText(d, j);
            ok = run(QStringLiteral("select * from %1 where name=:name"), name, nullptr);
            if (!ok)
                break;
            if (query.next())
                ok = run(QStringLiteral("update %1 set value=:value where name=:name"), name, &value);
            else
                ok = run(QStringLiteral("insert into %1 values(:name, :value)"), name, &value);
        }
        for (int k = n; k < kMaxRois && ok; ++k)
            ok = run(QStringLiteral("delete from %1 where name=:name"), RoiName(d, k), nullptr);
    }
    query.finish();
    if (!ok || !db.commit()) {
        db.rollback();
        qWarning().noquote() << "ROI store: saving" << table << "failed";
        return false;
    }
    if (gpWPara && gpWPara->cnt_net_enable && gpNet && gpNet->isReady() && gpNet->isClientConnected()) {
        for (int d = 0; d < kDetections; ++d)
            gpNet->CNT_SendROIParam(cameraIndex, d);
    }
    return true;
}
