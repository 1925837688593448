// The small controls: the colour button's pictures, caption and repeat, the
// check box, the clickable picture, the combo box, the styled slider and the
// interface font.

#include <QFontInfo>
#include <QListView>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include "app/lanstr.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"
#include "widgets/c_slider.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/label.h"
#include "widgets/toolkitstyle.h"

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void interfaceFont();
    void buttonPictures();
    void wideCaptionStaysInside();
    void captionSize_data();
    void captionSize();
    void buttonRepeatsWhileHeld();
    void checkBox_data();
    void checkBox();
    void labelReportsLeftPresses();
    void comboBoxReportsPressAndOpens();
    void comboBoxItemHeight();
    void sliderJumpsToRelease_data();
    void sliderJumpsToRelease();
    void editLook();
};

void TestControls::interfaceFont()
{
    const QFontInfo info(UiFont(20));
    QCOMPARE(info.family(), QStringLiteral("WenQuanYi Micro Hei"));
    QCOMPARE(info.pixelSize(), 20);
}

void TestControls::buttonPictures()
{
    ToolkitFixture fx;
    ColorButton text(QStringLiteral("OK"), nullptr, 3);
    text.resize(140, 60);
    QCOMPARE(text.grab().toImage().pixel(3, 3), kFixtureButtonUp);
    text.setDown(true);
    QCOMPARE(text.grab().toImage().pixel(3, 3), kFixtureButtonDown);
    text.setDown(false);
    QCOMPARE(text.grab().toImage().pixel(3, 3), kFixtureButtonUp);

    // The white caption sits in the middle.
    const QImage caption = text.grab().toImage();
    int white = 0;
    for (int x = 50; x < 90; ++x)
        for (int y = 15; y < 45; ++y)
            white += qRed(caption.pixel(x, y)) > 200 && qGreen(caption.pixel(x, y)) > 200 ? 1 : 0;
    QVERIFY(white > 5);
    // A disabled button's caption is grey.
    text.setEnabled(false);
    const QImage greyed = text.grab().toImage();
    int grey = 0;
    white = 0;
    for (int x = 50; x < 90; ++x) {
        for (int y = 15; y < 45; ++y) {
            const QRgb px = greyed.pixel(x, y);
            white += qRed(px) > 200 && qGreen(px) > 200 ? 1 : 0;
            grey += qRed(px) > 100 && qRed(px) < 180 && qRed(px) == qGreen(px) ? 1 : 0;
        }
    }
    QCOMPARE(white, 0);
    QVERIFY(grey > 5);
    text.setEnabled(true);

    // A picture button looks the same pressed or not; setPixmap keeps a
    // text button a text button.
    QPixmap red(4, 4);
    red.fill(Qt::red);
    ColorButton picture(red, nullptr);
    picture.resize(60, 60);
    QCOMPARE(picture.textStyle, 3);
    QVERIFY(picture.text().isEmpty());
    QCOMPARE(picture.grab().toImage().pixel(30, 30), qRgb(255, 0, 0));
    picture.setDown(true);
    QCOMPARE(picture.grab().toImage().pixel(30, 30), qRgb(255, 0, 0));
    text.setPixmap(red);
    QVERIFY(!text.usePixmap);
    QCOMPARE(text.grab().toImage().pixel(3, 3), kFixtureButtonUp);
}

// A caption wider than its button is drawn on two lines inside it: no
// white at the left and right edges, white in an upper and a lower band.
void TestControls::wideCaptionStaysInside()
{
    ToolkitFixture fx(1920, 1080, 1);
    ColorButton button(QStringLiteral("Previous Template"), nullptr, 4);
    button.resize(240, 81);
    const QImage image = button.grab().toImage();
    auto whiteIn = [&image](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) > 200 && qBlue(image.pixel(x, y)) > 200;
        return n;
    };
    QCOMPARE(whiteIn(QRect(0, 0, 2, 81)), 0);
    QCOMPARE(whiteIn(QRect(238, 0, 2, 81)), 0);
    QVERIFY(whiteIn(QRect(0, 0, 240, 38)) > 20);
    QVERIFY(whiteIn(QRect(0, 43, 240, 38)) > 20);
}

void TestControls::captionSize_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("pixels");

    QTest::newRow("small, 3, zh-CN") << 800 << 3 << 0 << 16;
    QTest::newRow("small, 4, English") << 1024 << 4 << 1 << 13;
    QTest::newRow("large, 3, zh-CN") << 1280 << 3 << 0 << 27;
    QTest::newRow("large, 3, English") << 1280 << 3 << 1 << 22;
    QTest::newRow("large, 3, zh-TW") << 1280 << 3 << 2 << 22;
    QTest::newRow("large, 4, zh-CN") << 1280 << 4 << 0 << 33;
    QTest::newRow("large, 4, zh-TW") << 1280 << 4 << 2 << 30;
}

void TestControls::captionSize()
{
    QFETCH(int, showW);
    QFETCH(int, style);
    QFETCH(int, language);
    QFETCH(int, pixels);
    ToolkitFixture fx(showW, 768, language);
    QCOMPARE(ColorButton::CaptionPixelSize(style), pixels);
}

void TestControls::buttonRepeatsWhileHeld()
{
    ToolkitFixture fx;
    ColorButton button(QStringLiteral("+1"), nullptr, 3);
    button.resize(60, 40);
    button.SetRepeat();
    QSignalSpy clicks(&button, &QPushButton::clicked);

    // A tap clicks once.
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::qWait(100);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);

    // Held: nothing before 300 ms, then repeats every 50 ms until released.
    clicks.clear();
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::qWait(200);
    QCOMPARE(clicks.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(clicks.count() >= 3, 2000);
    QTest::mouseRelease(&button, Qt::LeftButton);
    const int afterRelease = clicks.count();
    QTest::qWait(120);
    QCOMPARE(clicks.count(), afterRelease);
}

void TestControls::checkBox_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("indicator");
    QTest::addColumn<int>("font");

    QTest::newRow("small, set 5") << 800 << 5 << 1 << 16 << 14;
    QTest::newRow("small, set 0") << 800 << 0 << 0 << 16 << 14;
    QTest::newRow("large, set -1") << 1280 << -1 << 1 << 32 << 28;
    QTest::newRow("large, set 1") << 1280 << 1 << 1 << 32 << 28;
}

void TestControls::checkBox()
{
    QFETCH(int, showW);
    QFETCH(int, set);
    QFETCH(int, value);
    QFETCH(int, indicator);
    QFETCH(int, font);

    ToolkitFixture fx(showW, 768);
    CheckBox box(nullptr, QStringLiteral("Semiauto"));
    box.setChecked(set == 0); // start from the other state
    QSignalSpy clicks(&box, &QCheckBox::clicked);
    box.setValue(set);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.checkState(), value ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(box.palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::yellow));
    QCOMPARE(box.font().pixelSize(), font);
    QCOMPARE(box.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box), indicator);
    QCOMPARE(box.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &box), indicator);
}

void TestControls::labelReportsLeftPresses()
{
    ToolkitFixture fx;
    QPixmap green(4, 4);
    green.fill(Qt::green);
    Label label(nullptr, green);
    label.resize(40, 40);
    QVERIFY(label.hasScaledContents());
    QCOMPARE(label.grab().toImage().pixel(30, 30), qRgb(0, 255, 0));
    QSignalSpy clicks(&label, &Label::clicked);
    QTest::mousePress(&label, Qt::RightButton);
    QTest::mousePress(&label, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void TestControls::comboBoxReportsPressAndOpens()
{
    ToolkitFixture fx;
    ComboBox box(nullptr);
    box.addItems({ QStringLiteral("a"), QStringLiteral("b") });
    box.resize(200, 50);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.focusPolicy(), Qt::NoFocus);
    QCOMPARE(box.view(), static_cast<QAbstractItemView*>(box.listView));

    QSignalSpy clicks(&box, &ComboBox::clicked);
    QSignalSpy changes(&box, &QComboBox::currentIndexChanged);
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(20, 25));
    QCOMPARE(clicks.count(), 1);
    QTRY_VERIFY(box.listView->isVisible());
    box.hidePopup();
    box.setCurrentIndex(0);
    QCOMPARE(changes.count(), 0);
}

void TestControls::comboBoxItemHeight()
{
    ToolkitFixture fx;
    ComboBox box(nullptr);
    box.addItems({ QStringLiteral(" 4 "), QStringLiteral(" 9 "), QStringLiteral(" 25 ") });
    // A later height replaces the earlier one.
    box.setItemHeight(30);
    box.setItemHeight(50);
    box.setItemWidth(120);
    QCOMPARE(box.itemHeight(), 50);
    box.resize(200, 50);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    QTRY_VERIFY(box.listView->isVisible());
    QCOMPARE(box.listView->width(), 120);
    for (int i = 0; i < box.count(); ++i)
        QCOMPARE(box.listView->visualRect(box.model()->index(i, 0)).height(), 50);
    box.hidePopup();
}

void TestControls::sliderJumpsToRelease_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("emitted");
    // Width 200, range 0 to 100: within 4 pixels of an end snaps to it.
    QTest::newRow("near the left end") << 200 << 3 << 0 << 1;
    QTest::newRow("middle") << 200 << 100 << 50 << 1;
    QTest::newRow("quarter") << 200 << 50 << 25 << 1;
    QTest::newRow("near the right end") << 200 << 197 << 100 << 1;
    // A slider without width has no position to take.
    QTest::newRow("no width") << 0 << 0 << 70 << 0;
}

void TestControls::sliderJumpsToRelease()
{
    QFETCH(int, width);
    QFETCH(int, x);
    QFETCH(int, value);
    QFETCH(int, emitted);
    ToolkitFixture fx;
    C_Slider slider;
    slider.setRange(0, 100);
    slider.setValue(70);
    slider.setFixedSize(width, 30);
    QSignalSpy changes(&slider, &C_Slider::cChgValue);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(x, 15));
    QCOMPARE(slider.value(), value);
    QCOMPARE(changes.count(), emitted);
    if (emitted)
        QCOMPARE(changes.first().first().toInt(), value);
}

void TestControls::editLook()
{
    ToolkitFixture fx;
    Edit styled(5, nullptr, 1);
    Edit plain(5, nullptr, 0);
    QCOMPARE(styled.styleSheet(),
        QStringLiteral("QLineEdit{border-style:none;padding:1px;border-radius:5px;border:2px solid #DCE4EC;}"
                       "QLineEdit:focus{border:2px solid #3498DB;}"));
    QVERIFY(plain.styleSheet().isEmpty());
}

MONITOR_TEST_MAIN(TestControls)
#include "tst_controls.moc"
