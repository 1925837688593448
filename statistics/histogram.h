#pragma once
// A bar chart of hourly counts: per hour a green OK bar left of the hour's
// tick and a red NG bar right of it, each with its count, above a labelled
// axis, with a legend in the top right corner.

#include <QList>
#include <QMap>
#include <QWidget>

class Histogram : public QWidget {
    Q_OBJECT
public:
    // axisLabels, ok and ng: one entry per bar pair; the chart shows as
    // many pairs as the shortest list has entries.
    Histogram(QWidget* parent, QList<int> axisLabels, QList<int> ok, QList<int> ng);
    // An empty chart: axes and legend only.
    explicit Histogram(QWidget* parent);

    // Replaces both count lists, or only the OK or only the NG list, and
    // repaints.
    void modifyDataAxisY(QList<int> ok, QList<int> ng);
    void modifyDataAxisY1(QList<int> ok);
    void modifyDataAxisY2(QList<int> ng);
    // Shows no bars until the counts are given again; the argument is not
    // used.
    void modifydata(QMap<int, int> data);
    // maxY := the largest OK or NG count, 0 when there is none.
    void clcMaxY();

    int barCount() const { return n; }
    int maxCount() const { return maxY; }
    const QList<int>& okValues() const { return okCounts; }
    const QList<int>& ngValues() const { return ngCounts; }
    const QList<int>& labels() const { return axisLabels; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void recount();

    QList<int> okCounts;
    QList<int> ngCounts;
    QList<int> axisLabels;
    int n = 0;
    int maxY = 0;
};
