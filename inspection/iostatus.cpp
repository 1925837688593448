#include "inspection/iostatus.h"

#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "inspection/controlport.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "platform/kolv.h"
#include "widgets/toolkitstyle.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kMultiDetectionMode = 4;

struct PanelSizes {
    int lampW, lampH, labelFont, labelH, groupFont, clockFont, baseline, textStart;
};

PanelSizes Sizes()
{
    if (IsLargeScreen())
        return { 70, 80, 16, 18, 45, 35, 155, 150 };
    return { 30, 40, 10, 12, 20, 16, 40, 40 };
}

int State(int kind, int index)
{
    return gpControlIO != nullptr ? gpControlIO->IOState(kind, index) : 0;
}

void DrawLamp(QPainter& p, int x, int y, const PanelSizes& s, int state)
{
    const QPixmap* picture = gpPixmapOUT[state ? 1 : 0];
    if (picture != nullptr && !picture->isNull())
        p.drawPixmap(QRect(x, y, s.lampW, s.lampH), *picture);
}

// How far a name wider than its lamp reaches beyond each side of the lamp.
int LabelSpill(const PanelSizes& s, const QString& text)
{
    const int w = QFontMetrics(UiFont(s.labelFont)).horizontalAdvance(text);
    return w > s.lampW ? (w - s.lampW + 1) / 2 : 0;
}

void DrawLabel(QPainter& p, int x, int y, const PanelSizes& s, const QString& text)
{
    const int spill = LabelSpill(s, text);
    p.setPen(QColor(0, 255, 255));
    p.setFont(UiFont(s.labelFont));
    p.drawText(QRect(x - spill, y, s.lampW + 2 * spill, s.labelH), Qt::AlignCenter, text);
}

struct StatusText {
    QString text;
    QColor colour;
    int fontPx;
    int advance; // from its start to the start of the next text
};

// The texts of the status line from x on: parameter group, login state,
// clock and cycle time, side by side on the baseline. Where the panel is too
// narrow for them on one line (a parameter group on a screen less than 1920
// pixels wide), the texts before the clock move up a line each, the last of
// them first, so that every text stands whole within the panel.
void PaintTexts(QPainter& p, const WizardPara& para, int x, const PanelSizes& s, int panelW)
{
    QList<StatusText> texts;
    const QStringList groups = gMainScreenLinks.parameterGroups();
    if (para.para_group_index >= 0 && para.para_group_index < groups.size()
        && groups.at(para.para_group_index) != QLatin1String("default")) {
        const QString text = LanStr(557) + QLatin1Char(':') + groups.at(para.para_group_index);
        // The room a group name is given, and never less than it takes.
        const int room = static_cast<int>((text.size() + 1) * s.groupFont * 0.55 + s.groupFont);
        const int needs = QFontMetrics(UiFont(s.groupFont)).horizontalAdvance(text) + s.groupFont / 2;
        texts.append({ text, Qt::red, s.groupFont, qMax(room, needs) });
    }
    if (para.isPswUsed) {
        const bool logged = gpWin != nullptr && gpWin->accessLevel != AccessUnlogged;
        const QString text = LanStr(logged ? 308 : 156);
        const int room = (IsLargeScreen() ? 150 : 60) + 20 * gLan;
        const int needs = QFontMetrics(UiFont(s.clockFont)).horizontalAdvance(text) + s.clockFont / 2;
        texts.append({ text, logged ? Qt::green : Qt::red, s.clockFont, qMax(room, needs) });
    }
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    const QString cycle = QStringLiteral("%1").arg(gMainScreenLinks.CycleInterval() / 10.0, 4, 'f', 1);
    const QString clock = LanStr(110).arg(now, cycle);
    texts.append(
        { clock, Qt::green, s.clockFont, QFontMetrics(UiFont(s.clockFont)).horizontalAdvance(clock) });

    // Lines from the baseline upwards: the clock's line keeps the texts
    // before it as long as they fit.
    QList<QList<StatusText>> lines { QList<StatusText>() };
    int width = 0;
    for (int i = texts.size() - 1; i >= 0; --i) {
        const StatusText& t = texts.at(i);
        const int widthWith = width + t.advance;
        if (!lines.last().isEmpty() && x + widthWith > panelW) {
            lines.append(QList<StatusText>());
            width = 0;
        }
        lines.last().prepend(t);
        width += t.advance;
    }
    int baseline = s.baseline;
    for (const QList<StatusText>& line : lines) {
        int tx = x;
        int tallest = 0;
        for (const StatusText& t : line) {
            p.setPen(t.colour);
            p.setFont(UiFont(t.fontPx));
            p.drawText(tx, baseline, t.text);
            tx += t.advance;
            tallest = qMax(tallest, t.fontPx);
        }
        baseline -= tallest + 5;
    }
}

} // namespace

IOStatusWidget::IOStatusWidget(ZuZeWizard* win)
    : QWidget(win)
{
    const int h = PanelHeight();
    setGeometry(0, gShowH - h, gShowW, h);
}

int IOStatusWidget::PanelHeight()
{
    return IsLargeScreen() ? 180 : 50;
}

QString IOStatusWidget::Shown() const
{
    QString shown;
    if (gpWPara == nullptr)
        return shown;
    const WizardPara& para = *gpWPara;
    for (int kind = 0; kind < 2; ++kind) {
        for (int k = 0; k < 16; ++k)
            shown += QLatin1Char(State(kind, k) ? '1' : '0');
    }
    shown += QStringLiteral("|%1|%2|%3|%4|%5|%6|")
                 .arg(para.sys_fun)
                 .arg(para.io_detect_count)
                 .arg(para.para_group_index)
                 .arg(para.isPswUsed)
                 .arg(gpWin != nullptr ? int(gpWin->accessLevel) : -1)
                 .arg(gLan);
    shown += Clock::now().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    shown += QLatin1Char('|') + QString::number(gMainScreenLinks.CycleInterval());
    return shown;
}

void IOStatusWidget::RefreshIfChanged()
{
    if (Shown() != shown_)
        update();
}

void IOStatusWidget::mousePressEvent(QMouseEvent* event)
{
    if (gpWin != nullptr)
        gpWin->accessLevel = AccessUnlogged;
    update();
    event->accept();
}

void IOStatusWidget::showEvent(QShowEvent* event)
{
    Q_UNUSED(event);
}

void IOStatusWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (gpWPara == nullptr)
        return;
    const WizardPara& para = *gpWPara;
    shown_ = Shown();
    const PanelSizes s = Sizes();
    const int P = height();
    const int pitch = s.lampW + 5;
    const bool multi = para.sys_fun == kMultiDetectionMode;
    const bool twoRows = multi && IsLargeScreen();
    QPainter p(this);

    int inLampY = P - s.lampH - 5;
    int inLabelY = IsLargeScreen() ? P - 23 : P - 17;
    int outLampY = inLampY;
    int outLabelY = inLabelY;
    if (twoRows) {
        inLampY = P - 2 * (s.lampH + 5);
        inLabelY = P - s.lampH - 30;
        outLampY = P - s.lampH - 5;
        outLabelY = P - s.labelH - 8;
    }

    // Inputs shown: in multi-detection mode input 1 and the trigger input of
    // every detection, else inputs 0 to 3.
    bool shown[9] = {};
    if (multi) {
        shown[1] = true;
        for (int d = 0; d < 8; ++d) {
            const int input = para.detect_input[d];
            if (input >= 0 && input <= 8)
                shown[input] = true;
        }
    } else {
        for (int k = 0; k < 4; ++k)
            shown[k] = true;
    }

    const int labelOffset = multi ? 9 : 4;
    int x = 0;
    int lastInputX = -1;
    // A name wider than its lamp moves the lamps beside it apart, so that
    // the names stand whole side by side.
    int spill = 0;
    for (int k = 0; k <= 8; ++k) {
        if (k >= 4 && (!multi || para.io_detect_count < k))
            break;
        const int own = LabelSpill(s, gaName[k]);
        int at;
        if (k == 0)
            at = 7;
        else if (k == 1)
            at = s.lampW + 12;
        else
            at = x + pitch;
        if (!shown[k])
            continue;
        at = lastInputX < 0 ? qMax(at, own) : qMax(at, lastInputX + pitch + spill + own);
        x = at;
        lastInputX = at;
        spill = own;
        DrawLamp(p, at, inLampY, s, State(0, k));
        DrawLabel(p, at, inLabelY, s, gaName[k]);
    }

    // Outputs 0 to 3, in multi-detection mode up to the detection count, and
    // the four NG outputs after them when the ejector pulses instead of the
    // alarm.
    int outX = twoRows ? 7 - pitch : (lastInputX < 0 ? 7 : lastInputX) + s.lampW + 20 - pitch;
    int last = 3;
    if (multi) {
        for (int k = 4; k <= 8 && para.io_detect_count >= k; ++k)
            last = k;
    }
    if (twoRows || lastInputX < 0)
        spill = 0;
    for (int k = 0; k <= last; ++k) {
        const QString name = gaName[qMin(k + labelOffset, kTerminalLabels - 1)];
        const int own = LabelSpill(s, name);
        outX += pitch + spill + own;
        spill = own;
        DrawLamp(p, outX, outLampY, s, State(1, k));
        DrawLabel(p, outX, outLabelY, s, name);
    }
    if (para.enable_stop_not_alarm) {
        for (int n = 1; n <= 4; ++n) {
            const QString name = QStringLiteral(" N %1 ").arg(n);
            const int own = LabelSpill(s, name);
            outX += pitch + spill + own;
            spill = own;
            DrawLamp(p, outX, outLampY, s, State(1, last + n));
            DrawLabel(p, outX, outLabelY, s, name);
        }
    }

    // The texts: parameter group, login state, clock and cycle time.
    PaintTexts(p, para, outX + s.textStart, s, width());
}
