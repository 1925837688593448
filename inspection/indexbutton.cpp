#include "inspection/indexbutton.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/toolkitstyle.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMenuWidth = 240;
constexpr int kButtonHeight = 83;
// The lowest a menu row gets on a low screen: two lines of the caption.
constexpr int kMinButtonHeight = 36;
constexpr int kMultiDetectionMode = 4;

ColorButton* MenuButton(int row, QWidget* parent, int width = kMenuWidth)
{
    auto* button = new ColorButton(LanStr(row), parent, 4);
    button->setFixedSize(width, kButtonHeight);
    return button;
}

} // namespace

IndexButton::IndexButton(ZuZeWizard* win)
    : QWidget(win)
{
    logo = new QLabel(this);
    logo->setFixedSize(230, 110);
    logo->setScaledContents(true);
    for (const char* file : { "./images/logo2.bmp", "./images/logo2.png" }) {
        if (QFile::exists(QLatin1String(file))) {
            logo->setPixmap(QPixmap(QLatin1String(file)));
            break;
        }
    }

    returnButton = MenuButton(126, this);
    startStopButton = MenuButton(127, this);
    systemParaButton = MenuButton(215, this);
    reTrainButton = MenuButton(129, this);
    adjustAreaButton = MenuButton(130, this);
    if (gisUseStatistics)
        statisticsButton = MenuButton(541, this);
    accountButton = MenuButton(604, this);
    skipButton = MenuButton(573, this);
    helpButton = MenuButton(111, this);
    snapshotButton = MenuButton(516, this, 140);
    chooseTrigCombo = new ComboBox(this);
    chooseTrigCombo->setFixedSize(100, kButtonHeight);
    chooseTrigCombo->setFont(UiFont(33));
    chooseTrigCombo->setItemHeight(73);
    moldSnapButton = MenuButton(132, this);
    prodSnapButton = MenuButton(131, this);

    auto* snapRow = new QHBoxLayout;
    snapRow->setSpacing(1);
    snapRow->setContentsMargins(0, 0, 0, 0);
    snapRow->addWidget(snapshotButton);
    snapRow->addWidget(chooseTrigCombo);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(logo);
    for (QWidget* item : { returnButton, startStopButton, systemParaButton, reTrainButton, adjustAreaButton })
        column->addWidget(item);
    if (statisticsButton != nullptr)
        column->addWidget(statisticsButton);
    column->addWidget(accountButton);
    column->addWidget(skipButton);
    column->addWidget(helpButton);
    column->addLayout(snapRow);
    column->addWidget(moldSnapButton);
    column->addWidget(prodSnapButton);

    connect(returnButton, &QPushButton::clicked, win, &ZuZeWizard::SlotReturn);
    connect(startStopButton, &QPushButton::clicked, win, &ZuZeWizard::SlotStartStop);
    connect(systemParaButton, &QPushButton::clicked, win, &ZuZeWizard::SlotSystemPara);
    connect(reTrainButton, &QPushButton::clicked, win, &ZuZeWizard::SlotReTrain);
    connect(adjustAreaButton, &QPushButton::clicked, win, &ZuZeWizard::SlotAdjustArea);
    if (statisticsButton != nullptr)
        connect(statisticsButton, &QPushButton::clicked, win, &ZuZeWizard::SlotShowStatisticsWidget);
    connect(accountButton, &QPushButton::clicked, win, &ZuZeWizard::SlotAccount);
    connect(skipButton, &QPushButton::clicked, win, &ZuZeWizard::SlotStartSkipDetect);
    connect(helpButton, &QPushButton::clicked, win, &ZuZeWizard::SlotHelp);
    connect(snapshotButton, &QPushButton::clicked, win, &ZuZeWizard::SlotMuliManualTrig);
    connect(moldSnapButton, &QPushButton::clicked, win, &ZuZeWizard::SlotManualTrig1);
    connect(prodSnapButton, &QPushButton::clicked, win, &ZuZeWizard::SlotManualTrig0);

    timerHide = new QTimer(this);
    connect(timerHide, &QTimer::timeout, this, &IndexButton::SlotShowHideTimeout);

    move(gShowW - kMenuWidth, 0);
    ShowHide(0);
    ResetComboChooseManualTrig();
}

void IndexButton::ShowHide(int mode)
{
    bool c = true;
    if (mode == 0)
        hide();
    else if (mode == 1)
        c = isExpanded;

    for (QWidget* item :
        { returnButton, startStopButton, systemParaButton, reTrainButton, adjustAreaButton, helpButton })
        item->setVisible(c);
    // Statistics switch off for the run when their store does not open,
    // which happens after the menu was made.
    if (statisticsButton != nullptr)
        statisticsButton->setVisible(c && gisUseStatistics);
    accountButton->setVisible(c);

    const WizardPara& p = *gpWPara;
    const bool multi = p.sys_fun == kMultiDetectionMode;
    skipButton->setVisible(c && p.skip_detect);
    snapshotButton->setVisible(c && p.snap_shot && multi);
    chooseTrigCombo->setVisible(c && p.snap_shot && multi);
    moldSnapButton->setVisible(c && p.snap_shot && !multi);
    prodSnapButton->setVisible(c && p.snap_shot && p.enable_prod_detect && !multi);
    FitButtons();
}

void IndexButton::FitButtons()
{
    const QList<QWidget*> rows { returnButton, startStopButton, systemParaButton, reTrainButton,
        adjustAreaButton, statisticsButton, accountButton, skipButton, helpButton, snapshotButton,
        moldSnapButton, prodSnapButton };
    int shown = 0;
    for (const QWidget* row : rows) {
        if (row != nullptr && !row->isHidden())
            ++shown;
    }
    // The menu ends above the I/O status panel: the rows share the height
    // below the logo, one pixel apart, and none is higher than usual.
    int height = kButtonHeight;
    if (shown > 0) {
        const int room = gShowH - IOStatusWidget::PanelHeight() - logo->height();
        height = qBound(kMinButtonHeight, room / shown - 1, kButtonHeight);
    }
    for (QWidget* row : rows) {
        if (row != nullptr)
            row->setFixedHeight(height);
    }
    chooseTrigCombo->setFixedHeight(height);
}

void IndexButton::checkShowHide()
{
    if (isExpanded)
        return;
    isExpanded = true;
    ShowHide(1);
}

void IndexButton::SlotShowHideTimeout()
{
    hide();
    timerHide->stop();
}

void IndexButton::ResetComboChooseManualTrig()
{
    chooseTrigCombo->clear();
    for (int i = 0; i < gpWPara->multi_det_count && i < 8; ++i)
        chooseTrigCombo->addItem(QStringLiteral("%1").arg(LanStr(477 + i)));
}

int IndexButton::CurChooseTrig() const
{
    return chooseTrigCombo->currentIndex();
}

void IndexButton::mousePressEvent(QMouseEvent* event)
{
    if (event->position().y() < logoHeight) {
        isExpanded = !isExpanded;
        ShowHide(1);
    }
    QWidget::mousePressEvent(event);
}

void IndexButton::paintEvent(QPaintEvent* event)
{
    // The menu has no background of its own.
    Q_UNUSED(event);
}

void IndexButton::showEvent(QShowEvent* event)
{
    isExpanded = true;
    ShowHide(1);
    QWidget::showEvent(event);
}
