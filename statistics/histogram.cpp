#include "statistics/histogram.h"

#include "widgets/toolkitstyle.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor kOkColor(0, 255, 0, 200);
const QColor kNgColor(255, 0, 0, 200);

} // namespace

Histogram::Histogram(QWidget* parent, QList<int> labels, QList<int> ok, QList<int> ng)
    : QWidget(parent)
    , okCounts(std::move(ok))
    , ngCounts(std::move(ng))
    , axisLabels(std::move(labels))
{
    recount();
}

Histogram::Histogram(QWidget* parent)
    : QWidget(parent)
{
}

void Histogram::modifyDataAxisY(QList<int> ok, QList<int> ng)
{
    okCounts = std::move(ok);
    ngCounts = std::move(ng);
    recount();
    update();
}

void Histogram::modifyDataAxisY1(QList<int> ok)
{
    modifyDataAxisY(std::move(ok), ngCounts);
}

void Histogram::modifyDataAxisY2(QList<int> ng)
{
    modifyDataAxisY(okCounts, std::move(ng));
}

void Histogram::modifydata(QMap<int, int> data)
{
    Q_UNUSED(data);
    n = 0;
    update();
}

void Histogram::clcMaxY()
{
    maxY = 0;
    for (const QList<int>* counts : { &okCounts, &ngCounts }) {
        if (!counts->isEmpty())
            maxY = std::max(maxY, *std::max_element(counts->begin(), counts->end()));
    }
}

void Histogram::recount()
{
    n = static_cast<int>(std::min({ axisLabels.size(), okCounts.size(), ngCounts.size() }));
    clcMaxY();
}

void Histogram::paintEvent(QPaintEvent*)
{
    const int W = width() - 1;
    const int H = height() - 1;
    const double scale = maxY != 0 ? (H - 59) / static_cast<double>(maxY) : 0.0;
    const int step = (W - 39) / (n + 1);
    const double half = step / 2.0;

    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setFont(UiFont(15));
    painter.drawLine(0, H - 19, W + 1, H - 19);
    painter.drawLine(20, 40, 20, H + 1);

    // Every bar stands on the line y = H - 20; its count sits inside the top
    // of a tall bar and just above the axis for a short one, centred on the
    // bar even where it is wider than a narrow bar.
    const auto bar = [&](double left, int count, const QColor& colour) {
        const double top = (H + 1) - count * scale - 20;
        painter.fillRect(QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(half),
                             static_cast<int>(count * scale)),
            colour);
        painter.drawText(QRectF(left, std::min(top, H - 39.0), half, 20), Qt::AlignCenter | Qt::TextDontClip,
            QString::number(count));
    };
    for (int i = 0; i < n; ++i) {
        const int x = (i + 1) * step + 20;
        painter.drawLine(x, H - 29, x, H - 19);
        painter.drawText(
            QRectF(x - half, H - 19, step, 20), Qt::AlignCenter, QString::number(axisLabels.at(i)));
        bar(x - half, okCounts.at(i), kOkColor);
        bar(x, ngCounts.at(i), kNgColor);
    }

    QFont legend = painter.font();
    legend.setPointSize(10);
    painter.setFont(legend);
    painter.drawText(QRectF(W - 139, 5, 100, 30), Qt::AlignCenter, QStringLiteral("产出次数"));
    const int a = static_cast<int>((W - 139) - (half + 5));
    painter.fillRect(QRect(a, 5, static_cast<int>(half), 30), kOkColor);
    painter.drawText(QRectF(a - 105, 5, 100, 30), Qt::AlignCenter, QStringLiteral("异常次数"));
    painter.fillRect(
        QRect(static_cast<int>((a - 105) - (half + 5)), 5, static_cast<int>(half), 30), kNgColor);
}
