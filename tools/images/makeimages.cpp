// makeimages IMAGES NEWUSER: draws the interface pictures of the program
// directory's "images/" folder (the eighteen pictures main loads, the side
// menu's logo, the check-box tick and the date editor's arrows) and the
// instruction pictures of the beginner wizard in "newuser/" (one per step,
// and "out.png", whose size is the size of an enlarged picture). Shapes only,
// no text, so the result does not depend on the fonts of the build machine.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

const QColor kDeep(16, 40, 88);
const QColor kBlue(40, 96, 180);
const QColor kLight(200, 220, 245);
const QColor kGreen(40, 170, 80);

bool Save(const QString& dir, const char* name, int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "makeimages: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

void Gradient(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, qreal radius = 0)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

// An arrow pointing along angle (degrees, 0 = right) in a w x w square.
void Arrow(QPainter& p, int w, qreal angle)
{
    p.translate(w / 2.0, w / 2.0);
    p.rotate(angle);
    const qreal s = w / 2.0;
    QPolygonF head;
    head << QPointF(s * 0.7, 0) << QPointF(0, -s * 0.55) << QPointF(0, s * 0.55);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(head);
    p.drawRect(QRectF(-s * 0.6, -s * 0.18, s * 0.62, s * 0.36));
}

void RoundIcon(QPainter& p, int w)
{
    QRadialGradient g(w * 0.4, w * 0.35, w * 0.7);
    g.setColorAt(0, kBlue.lighter(140));
    g.setColorAt(1, kDeep);
    p.setPen(QPen(kLight, 2));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, w - 4, w - 4));
}

void Lamp(QPainter& p, int w, const QColor& colour)
{
    QRadialGradient g(w * 0.4, w * 0.35, w * 0.6);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.darker(130));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, w - 4, w - 4));
}

bool DrawInterfacePictures(const QString& dir)
{
    const int icon = 64;
    bool ok = true;
    ok &= Save(dir, "background.png", 800, 600,
        [](QPainter& p) { Gradient(p, QRectF(0, 0, 800, 600), kDeep.lighter(130), kDeep.darker(150)); });
    ok &= Save(dir, "title.png", 800, 64,
        [](QPainter& p) { Gradient(p, QRectF(0, 0, 800, 64), kBlue.lighter(120), kDeep); });
    ok &= Save(
        dir, "line.png", 800, 4, [](QPainter& p) { Gradient(p, QRectF(0, 0, 800, 4), kLight, kBlue); });
    ok &= Save(dir, "edit.png", 120, 44, [](QPainter& p) {
        p.setPen(QPen(kBlue, 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1, 1, 118, 42), 6, 6);
    });
    ok &= Save(dir, "slideru.png", 44, 44, [](QPainter& p) { Lamp(p, 44, kBlue); });
    ok &= Save(dir, "sliderd.png", 44, 44, [](QPainter& p) { Lamp(p, 44, kGreen); });
    ok &= Save(dir, "slidert.png", 400, 14, [](QPainter& p) {
        Gradient(p, QRectF(0, 0, 400, 14), QColor(90, 90, 90), QColor(170, 170, 170), 7);
    });
    ok &= Save(dir, "buttonu.png", 160, 60,
        [](QPainter& p) { Gradient(p, QRectF(0, 0, 160, 60), kBlue.lighter(130), kDeep, 10); });
    ok &= Save(dir, "buttond.png", 160, 60,
        [](QPainter& p) { Gradient(p, QRectF(0, 0, 160, 60), kGreen.darker(150), kGreen.lighter(120), 10); });
    // The status panel shows OUT1.png for a point at 0 and OUT0.png for a
    // point at 1 (an active input, an output set).
    ok &= Save(dir, "OUT1.png", 40, 40, [](QPainter& p) { Lamp(p, 40, QColor(110, 110, 110)); });
    ok &= Save(dir, "OUT0.png", 40, 40, [](QPainter& p) { Lamp(p, 40, kGreen); });
    ok &= Save(dir, "Origin.png", icon, icon, [](QPainter& p) {
        RoundIcon(p, icon);
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(icon / 2.0, icon / 2.0), icon * 0.2, icon * 0.2);
        p.drawLine(QPointF(icon / 2.0, icon * 0.15), QPointF(icon / 2.0, icon * 0.85));
        p.drawLine(QPointF(icon * 0.15, icon / 2.0), QPointF(icon * 0.85, icon / 2.0));
    });
    const struct {
        const char* name;
        qreal angle;
    } arrows[]
        = { { "MoveUp.png", -90 }, { "MoveDown.png", 90 }, { "MoveLeft.png", 180 }, { "MoveRight.png", 0 } };
    for (const auto& a : arrows) {
        ok &= Save(dir, a.name, icon, icon, [&a](QPainter& p) {
            RoundIcon(p, icon);
            Arrow(p, icon, a.angle);
        });
    }
    ok &= Save(dir, "EnlargeScale.png", icon, icon, [](QPainter& p) {
        RoundIcon(p, icon);
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(icon * 0.25, icon / 2.0), QPointF(icon * 0.75, icon / 2.0));
        p.drawLine(QPointF(icon / 2.0, icon * 0.25), QPointF(icon / 2.0, icon * 0.75));
    });
    ok &= Save(dir, "ReductionScale.png", icon, icon, [](QPainter& p) {
        RoundIcon(p, icon);
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(icon * 0.25, icon / 2.0), QPointF(icon * 0.75, icon / 2.0));
    });
    // The side menu's logo: a mould (two halves) watched by a lens.
    ok &= Save(dir, "logo2.png", 230, 110, [](QPainter& p) {
        Gradient(p, QRectF(0, 0, 230, 110), kDeep.lighter(140), kDeep, 12);
        p.setPen(QPen(kLight, 3));
        p.setBrush(kBlue);
        p.drawRect(QRectF(30, 25, 45, 60));
        p.drawRect(QRectF(85, 25, 45, 60));
        QRadialGradient lens(180, 55, 30);
        lens.setColorAt(0, Qt::white);
        lens.setColorAt(0.4, kGreen);
        lens.setColorAt(1, kDeep);
        p.setBrush(lens);
        p.drawEllipse(QPointF(180, 55), 28, 28);
    });
    ok &= Save(dir, "check.png", 24, 24, [](QPainter& p) {
        p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF tick;
        tick << QPointF(4, 13) << QPointF(10, 19) << QPointF(20, 5);
        p.drawPolyline(tick);
    });
    ok &= Save(dir, "left.png", 24, 24, [](QPainter& p) {
        QPolygonF head;
        head << QPointF(4, 12) << QPointF(18, 3) << QPointF(18, 21);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(head);
    });
    ok &= Save(dir, "right.png", 24, 24, [](QPainter& p) {
        QPolygonF head;
        head << QPointF(20, 12) << QPointF(6, 3) << QPointF(6, 21);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(head);
    });
    return ok;
}

// The frame of an instruction picture: a dark panel with a light border.
void Panel(QPainter& p, int w, int h)
{
    Gradient(p, QRectF(0, 0, w, h), kDeep.lighter(150), kDeep, 12);
    p.setPen(QPen(kLight, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 12, 12);
}

// A camera body with its lens, looking right, in the rectangle r.
void Camera(QPainter& p, const QRectF& r, const QColor& body)
{
    p.setPen(QPen(kLight, 2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.2, r.width() * 0.7, r.height() * 0.6), 6, 6);
    QRadialGradient lens(r.left() + r.width() * 0.82, r.center().y(), r.height() * 0.3);
    lens.setColorAt(0, Qt::white);
    lens.setColorAt(0.5, kBlue);
    lens.setColorAt(1, kDeep);
    p.setBrush(lens);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.82, r.center().y()), r.height() * 0.28, r.height() * 0.28);
}

// The two halves of a mould, the moving half a gap to the right.
void Mould(QPainter& p, qreal x, qreal y, qreal h, qreal gap)
{
    p.setPen(QPen(kLight, 2));
    p.setBrush(QColor(120, 130, 145));
    p.drawRect(QRectF(x, y, 60, h));
    p.drawRect(QRectF(x + 60 + gap, y, 60, h));
}

bool DrawWizardPictures(const QString& dir)
{
    const int w = 400;
    const int h = 300;
    bool ok = true;
    // Step 0: pick the camera: four cameras, the chosen one framed green.
    ok &= Save(dir, "h0.png", w, h, [](QPainter& p) {
        Panel(p, w, h);
        for (int i = 0; i < 4; ++i) {
            const QRectF cell(30 + (i % 2) * 180, 30 + (i / 2) * 125, 160, 110);
            Camera(p, cell.adjusted(20, 15, -20, -15), i == 0 ? kBlue : QColor(70, 80, 100));
            if (i == 0) {
                p.setPen(QPen(kGreen, 5));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(cell, 10, 10);
            }
        }
    });
    // Step 1: the open mould with the product, the camera watching it and
    // the delay clock.
    ok &= Save(dir, "h1.png", w, h, [](QPainter& p) {
        Panel(p, w, h);
        Mould(p, 60, 90, 170, 110);
        p.setPen(QPen(kLight, 2));
        p.setBrush(kGreen);
        p.drawRoundedRect(QRectF(140, 140, 70, 70), 10, 10);
        Camera(p, QRectF(150, 25, 80, 50), kBlue);
        const QPointF centre(320, 90);
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(kDeep.lighter(120));
        p.drawEllipse(centre, 50, 50);
        p.drawLine(centre, centre + QPointF(0, -35));
        p.drawLine(centre, centre + QPointF(25, 10));
        p.setPen(QPen(kGreen, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(centre.x() - 60, centre.y() - 60, 120, 120), 90 * 16, -120 * 16);
    });
    // Step 2: the mould face with four cavities, each in a drawn area.
    ok &= Save(dir, "h2.png", w, h, [](QPainter& p) {
        Panel(p, w, h);
        p.setPen(QPen(kLight, 2));
        p.setBrush(QColor(120, 130, 145));
        p.drawRect(QRectF(70, 40, 260, 220));
        for (int i = 0; i < 4; ++i) {
            const QPointF centre(135 + (i % 2) * 130, 95 + (i / 2) * 110);
            p.setPen(QPen(kDeep, 2));
            p.setBrush(kDeep.lighter(160));
            p.drawEllipse(centre, 30, 30);
            p.setPen(QPen(i == 3 ? QColor(230, 60, 60) : kGreen, 3, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(centre.x() - 45, centre.y() - 45, 90, 90));
        }
    });
    // Only its size counts: the size of an enlarged picture.
    ok &= Save(dir, "out.png", 640, 480, [](QPainter& p) { Panel(p, 640, 480); });
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeimages IMAGES NEWUSER\n");
        return 2;
    }
    const QString images = QString::fromLocal8Bit(argv[1]);
    const QString newuser = QString::fromLocal8Bit(argv[2]);
    for (const QString& dir : { images, newuser }) {
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "makeimages: cannot make %s\n", qPrintable(dir));
            return 1;
        }
    }
    const bool ok = DrawInterfacePictures(images);
    return ok && DrawWizardPictures(newuser) ? 0 : 1;
}
