#include "settings/iowidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "platform/kolv.h"
#include "settings/ionames.h"
#include "settings/wizardparawidget.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

namespace {

constexpr int kNoLastDetection = 512;
// Texts of the cut modes 0 to 5, in the combo's order.
constexpr int kCutRows[6] = { 474, 475, 523, 563, 564, 592 };

// Sizes of the screen on the two screen classes.
struct IOMetrics {
    int width, height;
    QRect countCombo;
    int countFont;
    int rowX, rowY, rowStep;
    int inputW, boxW, cutW, itemH, comboFont, spacing, boxFont;
    // The input combo's font: on the small class the input names ("开模到位")
    // need a smaller one than the cut modes to fit beside the arrow.
    int inputFont;
    QRect notSequential;
    QRect reset, confirm;
    int titleFont;
    QRect title;

    static IOMetrics Current()
    {
        if (IsLargeScreen())
            return { 1800, 950, QRect(40, 30, 150, 40), 32, 30, 100, 70, 150, 155, 155, 40, 28, 10, 28, 28,
                // Below the eighth row, where no row reaches it.
                QRect(30, 100 + 70 * 8, 450, 40), QRect(1320, 855, 200, 75), QRect(1550, 855, 200, 75), 35,
                QRect(0, 20, 300, 50) };
        return { 700, 500, QRect(15, 8, 90, 28), 16, 4, 46, 37, 76, 64, 84, 28, 14, 2, 10, 12,
            QRect(10, 46 + 37 * 8, 300, 28), QRect(430, 440, 120, 45), QRect(565, 440, 120, 45), 18,
            QRect(0, 8, 300, 30) };
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The model

MultiDetectSetup::MultiDetectSetup()
{
    for (int i = 0; i < 8; ++i) {
        detRow[i] = -1;
        rowInput[i] = 0;
        rowFirst[i] = 0;
        cutMode[i] = 0;
        for (int k = 0; k < 8; ++k)
            allowed[i][k] = true;
    }
}

void MultiDetectSetup::Load(const WizardPara& p)
{
    count = p.multi_det_count >= 2 && p.multi_det_count <= 8 ? p.multi_det_count : 2;
    for (int i = 0; i < 8; ++i) {
        detRow[i] = p.multi_det_row[i] >= -1 && p.multi_det_row[i] < 8 ? p.multi_det_row[i] : -1;
        rowInput[i] = p.multi_row_input[i] >= 0 && p.multi_row_input[i] < 8 ? p.multi_row_input[i] : 0;
        cutMode[i] = p.multi_row_cut_mode[i] >= 0 && p.multi_row_cut_mode[i] <= 5 ? p.multi_row_cut_mode[i] : 0;
    }
    notSequential = p.multi_not_sequential != 0 ? 1 : 0;
    SetCount(count);
}

void MultiDetectSetup::Store(WizardPara& p) const
{
    p.multi_det_count = count;
    for (int i = 0; i < 8; ++i) {
        p.multi_det_row[i] = detRow[i];
        p.multi_row_input[i] = rowInput[i];
        p.multi_row_cut_mode[i] = cutMode[i];
    }
    p.multi_not_sequential = notSequential;
}

void MultiDetectSetup::SetCount(int n)
{
    count = qBound(2, n, 8);
    Offer();
    for (int k = 0; k < 8; ++k) {
        if (k >= count || detRow[k] >= count)
            detRow[k] = -1;
    }
    Restrict();
}

void MultiDetectSetup::SetInput(int row, int choice)
{
    if (row < 0 || row >= 8)
        return;
    rowInput[row] = choice;
    Offer();
}

void MultiDetectSetup::SetCutMode(int row, int mode)
{
    if (row >= 0 && row < 8 && mode >= 0 && mode <= 5)
        cutMode[row] = mode;
}

bool MultiDetectSetup::SetAssigned(int row, int k, bool on)
{
    if (row < 0 || row >= count || k < 0 || k >= count)
        return false;
    if (on) {
        if (!allowed[row][k])
            return false;
        detRow[k] = row;
    } else if (detRow[k] == row) {
        detRow[k] = -1;
    }
    Restrict();
    return true;
}

void MultiDetectSetup::Clear()
{
    for (int& r : detRow)
        r = -1;
    Restrict();
}

void MultiDetectSetup::Offer()
{
    for (int r = 0; r < 8; ++r) {
        rowFirst[r] = r == 0 ? 0 : rowInput[r - 1];
        rowInput[r] = qBound(rowFirst[r], rowInput[r], count - 1);
    }
}

void MultiDetectSetup::Restrict()
{
    for (auto& row : allowed) {
        for (bool& a : row)
            a = true;
    }
    // Detection by detection: an assignment the earlier ones forbid is
    // dropped, the others forbid what the row order rules out.
    for (int k = 0; k < count; ++k) {
        const int r = detRow[k];
        if (r < 0)
            continue;
        if (r >= count || !allowed[r][k]) {
            detRow[k] = -1;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            if (i < r) {
                for (int j = k; j < count; ++j)
                    allowed[i][j] = false;
            } else if (i > r) {
                for (int j = 0; j <= k; ++j)
                    allowed[i][j] = false;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// One trigger row

IOCheckComBO::IOCheckComBO(IOWidget* owner_, int row_, const QString& text, QWidget* parent)
    : QWidget(parent)
    , owner(owner_)
    , row(row_)
{
    const IOMetrics m = IOMetrics::Current();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m.spacing);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!text.isEmpty()) {
        label = new QLabel(text, this);
        layout->addWidget(label);
    }

    inputCombo = new ComboBox(this);
    inputCombo->setObjectName(QStringLiteral("input%1").arg(row));
    inputCombo->setFont(UiFont(m.inputFont));
    inputCombo->setItemHeight(m.itemH);
    inputCombo->setFixedSize(m.inputW, m.itemH);
    layout->addWidget(inputCombo);
    connect(inputCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &IOCheckComBO::SlotChangeTrigin);

    void (IOCheckComBO::*const clicks[8])(int) = { &IOCheckComBO::Slotclick0, &IOCheckComBO::Slotclick1,
        &IOCheckComBO::Slotclick2, &IOCheckComBO::Slotclick3, &IOCheckComBO::Slotclick4,
        &IOCheckComBO::Slotclick5, &IOCheckComBO::Slotclick6, &IOCheckComBO::Slotclick7 };
    for (int k = 0; k < 8; ++k) {
        CheckBox* box = new CheckBox(this, QString());
        box->setObjectName(QStringLiteral("row%1box%2").arg(row).arg(k));
        box->setFont(UiFont(m.boxFont));
        QPalette pal = box->palette();
        pal.setColor(QPalette::Active, QPalette::WindowText, Qt::yellow);
        pal.setColor(QPalette::Inactive, QPalette::WindowText, Qt::yellow);
        pal.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
        box->setPalette(pal);
        box->setFixedSize(m.boxW, m.itemH);
        boxes[k] = box;
        layout->addWidget(box);
        connect(box, &QCheckBox::stateChanged, this, clicks[k]);
    }

    cutCombo = new ComboBox(this);
    cutCombo->setObjectName(QStringLiteral("cut%1").arg(row));
    cutCombo->setFont(UiFont(m.comboFont));
    cutCombo->setItemHeight(m.itemH);
    cutCombo->setFixedSize(m.cutW, m.itemH);
    for (int textRow : kCutRows)
        cutCombo->addItem(LanStr(textRow));
    layout->addWidget(cutCombo);
    connect(cutCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &IOCheckComBO::SlotChangeCutMode);
}

void IOCheckComBO::SetIONum(int count, int first)
{
    count_ = count;
    updateTriginCombo(first);
    for (int k = 0; k < 8; ++k)
        boxes[k]->setVisible(k < count);
}

void IOCheckComBO::updateTriginCombo(int first)
{
    const QSignalBlocker block(inputCombo);
    firstInput = first;
    trigin = qBound(first, owner->setup.rowInput[row], count_ - 1);
    inputCombo->clear();
    for (int c = first; c < count_; ++c)
        inputCombo->addItem(owner->InputName(c));
    inputCombo->setCurrentIndex(trigin - first);
}

void IOCheckComBO::setCheckdisable(int box, bool allowed)
{
    if (box < 0 || box >= 8)
        return;
    if (!allowed)
        setCheckComboStatus(box, false);
    boxes[box]->setEnabled(allowed);
}

void IOCheckComBO::setCheckComboStatus(int box, bool checked)
{
    if (box < 0 || box >= 8)
        return;
    const QSignalBlocker block(boxes[box]);
    boxes[box]->setValue(checked ? 1 : 0);
}

void IOCheckComBO::setCutMode(int mode)
{
    const QSignalBlocker block(cutCombo);
    cutCombo->setCurrentIndex(mode);
}

void IOCheckComBO::resetName()
{
    {
        const QSignalBlocker block(inputCombo);
        for (int j = 0; j < inputCombo->count(); ++j)
            inputCombo->setItemText(j, owner->InputName(firstInput + j));
    }
    for (int k = 0; k < 8; ++k)
        boxes[k]->setText(owner->DetectionOutputName(k));
}

void IOCheckComBO::SlotChangeTrigin(int entry)
{
    if (entry < 0)
        return;
    trigin = firstInput + entry;
    emit changeTrigin(row, trigin);
}

void IOCheckComBO::SlotChangeCutMode(int entry)
{
    if (entry >= 0)
        emit changeCutMode(row, entry);
}

void IOCheckComBO::Click(int box, int state)
{
    emit clickeCheckBox(row, box, state);
}

void IOCheckComBO::Slotclick0(int state) { Click(0, state); }
void IOCheckComBO::Slotclick1(int state) { Click(1, state); }
void IOCheckComBO::Slotclick2(int state) { Click(2, state); }
void IOCheckComBO::Slotclick3(int state) { Click(3, state); }
void IOCheckComBO::Slotclick4(int state) { Click(4, state); }
void IOCheckComBO::Slotclick5(int state) { Click(5, state); }
void IOCheckComBO::Slotclick6(int state) { Click(6, state); }
void IOCheckComBO::Slotclick7(int state) { Click(7, state); }

// ---------------------------------------------------------------------------
// The screen

IOWidget::IOWidget(WizardParaWidget* parent)
    : QWidget(parent)
    , settings(parent)
{
    const IOMetrics m = IOMetrics::Current();
    const int parentW = parent != nullptr ? parent->width() : m.width;
    const int parentH = parent != nullptr ? parent->height() : m.height;
    setGeometry((parentW - m.width) / 2, (parentH - m.height) / 2, m.width, m.height);

    countCombo = new ComboBox(this);
    countCombo->setObjectName(QStringLiteral("count"));
    countCombo->setFont(UiFont(m.countFont));
    countCombo->setItemHeight(m.itemH);
    countCombo->setGeometry(m.countCombo);
    for (int textRow = 501; textRow <= 507; ++textRow)
        countCombo->addItem(LanStr(textRow));

    resetButton = new ColorButton(LanStr(497), this, 3);
    resetButton->setObjectName(QStringLiteral("reset"));
    resetButton->setGeometry(m.reset);
    confirmButton = new ColorButton(LanStr(121), this, 3);
    confirmButton->setObjectName(QStringLiteral("confirm"));
    confirmButton->setGeometry(m.confirm);

    for (int r = 0; r < 8; ++r) {
        rows[r] = new IOCheckComBO(this, r, QString(), this);
        rows[r]->setObjectName(QStringLiteral("row%1").arg(r));
        rows[r]->move(m.rowX, m.rowY + m.rowStep * r);
        connect(rows[r], &IOCheckComBO::changeTrigin, this, &IOWidget::SlotChangeTrigin);
        connect(rows[r], &IOCheckComBO::clickeCheckBox, this, &IOWidget::SlotClickCheckBox);
        connect(rows[r], &IOCheckComBO::changeCutMode, this, &IOWidget::SlotChangeCutMode);
    }

    notSequentialBox = new CheckBox(this, LanStr(593));
    notSequentialBox->setObjectName(QStringLiteral("notSequential"));
    notSequentialBox->setGeometry(m.notSequential);
    connect(notSequentialBox, &QCheckBox::stateChanged, this,
        [this](int state) { setup.notSequential = state == Qt::Checked ? 1 : 0; });

    connect(resetButton, &QPushButton::clicked, this, &IOWidget::reset);
    connect(confirmButton, &QPushButton::clicked, this, &IOWidget::accept);
    connect(countCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &IOWidget::SlotChangeDetectNum);

    {
        const QSignalBlocker block(countCombo);
        countCombo->setCurrentIndex(6);
    }
    if (gpWPara != nullptr)
        initIOWidget(*gpWPara);
    hide();
}

void IOWidget::initIOWidget(const WizardPara& p)
{
    setup.Load(p);
    for (int i = 0; i < 8; ++i) {
        inNameIdx[i] = p.input_name_idx[i];
        outNameIdx[i] = p.output_name_idx[i];
    }
    {
        const QSignalBlocker block(countCombo);
        countCombo->setCurrentIndex(setup.count - 2);
    }
    {
        const QSignalBlocker block(notSequentialBox);
        notSequentialBox->setValue(setup.notSequential);
    }
    ResetOutput();
}

void IOWidget::ResetOutput()
{
    const int n = setup.count;
    for (int r = 0; r < 8; ++r) {
        IOCheckComBO* row = rows[r];
        row->setVisible(r < n);
        row->SetIONum(n, setup.rowFirst[r]);
        row->setCutMode(setup.cutMode[r]);
        for (int k = 0; k < 8; ++k) {
            row->setCheckComboStatus(k, setup.Checked(r, k));
            row->setCheckdisable(k, setup.allowed[r][k] || setup.Checked(r, k));
        }
        row->resetName();
    }
}

QString IOWidget::InputName(int choice) const
{
    if (choice < 0 || choice >= 8)
        return QString();
    const QString name = InNameText(inNameIdx[choice]);
    return name.isEmpty() ? CustomInputLabel(choice) : name;
}

QString IOWidget::DetectionOutputName(int k) const
{
    const int slot = DetectionOutputSlot(k, setup.count);
    if (slot < 0 || slot >= 8)
        return QString();
    const QString name = OutNameText(outNameIdx[slot]);
    return name.isEmpty() ? CustomOutputLabel(slot) : name;
}

void IOWidget::SlotChangeDetectNum(int entry)
{
    if (entry < 0)
        return;
    setup.SetCount(entry + 2);
    ResetOutput();
}

void IOWidget::SlotChangeTrigin(int row, int input)
{
    setup.SetInput(row, input);
    ResetOutput();
}

void IOWidget::SlotClickCheckBox(int row, int box, int state)
{
    // A refused box goes back to what the model holds.
    setup.SetAssigned(row, box, state == Qt::Checked);
    ResetOutput();
}

void IOWidget::SlotChangeCutMode(int row, int mode)
{
    setup.SetCutMode(row, mode);
}

void IOWidget::reset()
{
    setup.Clear();
    ResetOutput();
}

void IOWidget::accept()
{
    if (!setup.Complete()) {
        ShowWarning(LanStr(kNoLastDetection));
        return;
    }
    if (gpWParaBak != nullptr)
        setup.Store(*gpWParaBak);
    hide();
    if (settings == nullptr)
        return;
    if (gpWPara != nullptr && gpWParaBak != nullptr && gpWPara->sys_fun == 4 && gpWParaBak->sys_fun == 4)
        settings->ResetReCheck1Text(LanStr(511).arg(LanStr(476 + setup.count)));
    settings->DoChangePage();
}

void IOWidget::showEvent(QShowEvent* event)
{
    if (gpWParaBak != nullptr)
        initIOWidget(*gpWParaBak);
    raise();
    QWidget::showEvent(event);
}

void IOWidget::paintEvent(QPaintEvent*)
{
    const IOMetrics m = IOMetrics::Current();
    QPainter painter(this);
    if (gpPixmapBG != nullptr && !gpPixmapBG->isNull())
        painter.drawPixmap(rect(), *gpPixmapBG);
    else
        painter.fillRect(rect(), QColor(0, 0, 64));
    // The title is placed at the screen's 1920x1080 size.
    const double s = LayoutScaleOf(this);
    painter.scale(s, s);
    painter.setPen(QColor(0, 255, 255));
    painter.setFont(UiFont(m.titleFont));
    QRect title = m.title;
    title.moveLeft(gShowW == 800 ? 0 : (m.width - title.width()) / 2);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, LanStr(499));
}
