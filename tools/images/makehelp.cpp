// makehelp HELP HELPEN: draws the help pages of the program directory, one
// PNG picture per page, in Simplified Chinese into HELP ("help/") and in
// English into HELPEN ("help-en/"). The pages are named 00.png, 01.png, ...
// in the order the help viewer shows them; page 6 is the help on alarms,
// which the viewer's "Alarm" button and the ROI editing panel open.
//
// Each page is a sketch of the screen it explains beside a few lines of
// text. The text uses the interface font "wqy-microhei" (installed with the
// monitor's packages); another font only changes how the letters look.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

// The size of the panel's screen class up to 1,024 pixels wide; the viewer
// draws the pages unscaled from the top-left corner there and scales them to
// a larger screen.
constexpr int kW = 1024;
constexpr int kH = 768;

const QColor kPage(18, 30, 58);
const QColor kFrame(90, 130, 200);
const QColor kMark(255, 200, 40);
const QColor kText(235, 240, 250);
const QColor kTitle(0, 230, 255);

// What a page sketches: which part of the screen is marked.
enum Sketch { MainScreen, SideMenu, CameraView, RoiPanel, Templates, Settings, Alarm, Records };

struct Page {
    Sketch sketch;
    const char* title[2]; // Simplified Chinese, English
    const char* lines[2];
};

// The pages in order; lines are separated by '\n'.
const Page kPages[] = {
    { MainScreen, { "主界面", "The main screen" },
      { "每个相机一个画面，显示实时图像、检测区域和结果。\n点击相机画面可放大，点“返回”回到全部相机。\n右侧的侧边菜单在触摸屏幕右边缘时打开。",
        "Each camera has a view with its live image, regions and results.\nTouch a camera view to enlarge it; \"Return\" shows all cameras again.\nThe side menu opens from the right edge of the screen." } },
    { SideMenu, { "侧边菜单", "The side menu" },
      { "开始/停止检测、重新采样、区域设置、系统参数和帮助。\n需要密码的操作会先弹出密码框。\n菜单在一段时间不操作后自动隐藏。",
        "Start or stop detection, resampling, area setting,\nsystem parameters and this help. Protected actions ask\nfor the password first. The menu hides after a while." } },
    { CameraView, { "相机画面与缩放", "Camera view and zoom" },
      { "放大的相机画面可以用右侧按钮放大、缩小和移动。\n绿色框表示合格的区域，红色框表示报警的区域。\n画面下方显示总数和不良数。",
        "An enlarged camera view zooms and pans with the buttons\non the right. Green frames are regions that passed,\nred frames regions that alarmed. The counters are below." } },
    { RoiPanel, { "绘制检测区域", "Drawing regions" },
      { "在区域设置中选择矩形、圆环或多边形并在画面上绘制。\n用滑块调整每个区域的功能和参数。\n完成后按“结束设置”保存。",
        "In area setting choose rectangle, ring or polygon and draw\nit on the view. Set the function and parameters of each\nregion with the sliders; \"End Set\" saves them." } },
    { Templates, { "模板与重新采样", "Templates and resampling" },
      { "模板是合格产品或空模具的图像。\n重新采样会删除旧模板并在下一个周期取新模板。\n每个检测可以保存多个模板。",
        "Templates are pictures of a good product or an empty mould.\nResampling deletes the old templates and takes new ones in\nthe next cycle. A detection can keep several templates." } },
    { Settings, { "系统参数", "System parameters" },
      { "系统参数有系统、相机、网络、输入输出和高级五页。\n网络、输入输出和高级页需要高级密码。\n修改后按“确认”生效。",
        "The settings have five pages: system, camera, network,\ninput-output and advanced; the last three need the advanced\npassword. Changes take effect with \"Confirm\"." } },
    { Alarm, { "报警处理", "Handling an alarm" },
      { "报警时模具不能合模，报警灯亮，报警的区域显示为红色。\n取出模具中的残留产品，打开安全门后重新检测。\n如果是误报，可以在区域设置中调整参数或重新采样。",
        "On an alarm the mould may not close, the alarm lamp is on\nand the failing regions are red. Remove what is left in the\nmould and open the safety door to detect again. A false\nalarm is mended by adjusting the region or resampling." } },
    { Records, { "操作记录与硬件配置", "Operation record and hardware" },
      { "高级页的“操作记录”按日期显示操作，最新的在上面。\n“读取配置”显示本机的硬件配置。",
        "\"Op-Record\" on the advanced page lists every action by day,\nthe newest on top. \"read configuration\" shows the hardware\nof this machine." } },
};

// The screen sketch on the right half, with the part a page is about marked.
void DrawSketch(QPainter& p, Sketch sketch)
{
    const QRect screen(560, 150, 420, 315);
    p.setPen(QPen(kFrame, 3));
    p.setBrush(QColor(8, 14, 30));
    p.drawRoundedRect(screen, 8, 8);

    // Four camera cells and the side menu.
    const QRect cells(screen.left() + 10, screen.top() + 10, 320, 295);
    for (int i = 0; i < 4; ++i) {
        const QRect cell(cells.left() + (i % 2) * 162, cells.top() + (i / 2) * 149, 156, 143);
        const bool alarm = sketch == Alarm && i == 3;
        p.setPen(QPen(alarm ? QColor(230, 50, 50) : QColor(40, 170, 80), 2));
        p.setBrush(QColor(50, 60, 80));
        p.drawRect(cell);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(cell.center(), 30, 30);
    }
    const QRect menu(screen.right() - 80, screen.top() + 10, 70, 295);
    p.setPen(QPen(kFrame, 2));
    p.setBrush(QColor(30, 50, 90));
    p.drawRect(menu);
    for (int i = 0; i < 6; ++i)
        p.drawRect(menu.left() + 8, menu.top() + 10 + i * 46, 54, 36);

    QRect mark;
    switch (sketch) {
    case MainScreen:
        mark = cells;
        break;
    case SideMenu:
        mark = menu;
        break;
    case CameraView:
    case Templates:
        mark = QRect(cells.left(), cells.top(), 156, 143);
        break;
    case RoiPanel:
        mark = QRect(cells.left() + 30, cells.top() + 30, 90, 70);
        break;
    case Settings:
        mark = QRect(menu.left() + 8, menu.top() + 10 + 3 * 46, 54, 36);
        break;
    case Alarm:
        mark = QRect(cells.left() + 162, cells.top() + 149, 156, 143);
        break;
    case Records:
        mark = QRect(screen.left() + 60, screen.top() + 40, 300, 230);
        p.setPen(QPen(kFrame, 2));
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(mark);
        p.setPen(QPen(QColor(120, 120, 120), 1));
        for (int y = mark.top() + 20; y < mark.bottom(); y += 20)
            p.drawLine(mark.left() + 80, y, mark.right(), y);
        p.drawLine(mark.left() + 80, mark.top(), mark.left() + 80, mark.bottom());
        break;
    }
    p.setPen(QPen(kMark, 5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(mark.adjusted(-6, -6, 6, 6), 6, 6);
}

bool DrawPages(const QString& dir, int language)
{
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "makehelp: cannot make %s\n", qPrintable(dir));
        return false;
    }
    const int count = int(sizeof kPages / sizeof kPages[0]);
    for (int n = 0; n < count; ++n) {
        const Page& page = kPages[n];
        QImage image(kW, kH, QImage::Format_RGB32);
        image.fill(kPage);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            QFont font(QStringLiteral("WenQuanYi Micro Hei"));
            font.setPixelSize(36);
            p.setFont(font);
            p.setPen(kTitle);
            // Below the viewer's buttons.
            p.drawText(QRect(40, 70, kW - 80, 50), Qt::AlignLeft | Qt::AlignVCenter,
                QString::fromUtf8(page.title[language]));
            p.setPen(QPen(kFrame, 3));
            p.drawLine(40, 125, kW - 40, 125);

            font.setPixelSize(language == 0 ? 19 : 17);
            p.setFont(font);
            p.setPen(kText);
            const QStringList lines = QString::fromUtf8(page.lines[language]).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i)
                p.drawText(QRect(40, 160 + i * 44, 500, 40), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                    lines[i]);
            DrawSketch(p, page.sketch);

            // The page number at the bottom.
            font.setPixelSize(20);
            p.setFont(font);
            p.setPen(kFrame);
            p.drawText(QRect(0, kH - 60, kW, 40), Qt::AlignCenter, QStringLiteral("%1 / %2").arg(n + 1).arg(count));
        }
        const QString path = dir + QStringLiteral("/%1.png").arg(n, 2, 10, QLatin1Char('0'));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "makehelp: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makehelp HELP HELPEN\n");
        return 2;
    }
    // Text needs the application's fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString chinese = QString::fromLocal8Bit(argv[1]);
    const QString english = QString::fromLocal8Bit(argv[2]);
    return DrawPages(chinese, 0) && DrawPages(english, 1) ? 0 : 1;
}
