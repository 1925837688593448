#include "settings/customionamewidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "settings/ionames.h"
#include "settings/iowidget.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"

namespace {

struct NameMetrics {
    int cellW, cellH, font, confirmW, confirmH, spacing;
    static NameMetrics Current()
    {
        if (IsLargeScreen())
            return { 180, 60, 30, 180, 70, 10 };
        // The eight columns share the screen's width: the names need more
        // than the 90 pixels beside the combo's arrow.
        const int cellW = qBound(90, (gShowW - 40 - 7 * 6) / 8, 120);
        return { cellW, 32, 13, cellW, 38, 6 };
    }
};

QLabel* TerminalLabel(QWidget* parent, const NameMetrics& m)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(m.cellW, m.cellH);
    label->setFont(UiFont(m.font));
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::yellow);
    label->setPalette(pal);
    return label;
}

ComboBox* NameCombo(QWidget* parent, const NameMetrics& m, int names, QString (*text)(int))
{
    auto* combo = new ComboBox(parent);
    combo->setFixedSize(m.cellW, m.cellH);
    combo->setFont(UiFont(m.font));
    combo->setItemHeight(m.cellH);
    for (int i = 0; i < names; ++i)
        combo->addItem(text(i));
    return combo;
}

} // namespace

CustomIONameWidget::CustomIONameWidget(ZuZeWizard* win)
    : QWidget(win)
    , settings(win != nullptr ? win->wizardParaWidget : nullptr)
    , ioWidget(settings != nullptr ? settings->ioWidget : nullptr)
    , win_(win)
{
    const NameMetrics m = NameMetrics::Current();
    grid = new QGridLayout(this);
    grid->setSpacing(m.spacing);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    for (int i = 0; i < 8; ++i) {
        inputLabel[i] = TerminalLabel(this, m);
        inputLabel[i]->setText(CustomInputLabel(i));
        inputCombo[i] = NameCombo(this, m, kInNameCount, InNameText);
        inputCombo[i]->setObjectName(QStringLiteral("inName%1").arg(i));
        outputLabel[i] = TerminalLabel(this, m);
        outputLabel[i]->setText(CustomOutputLabel(i));
        outputCombo[i] = NameCombo(this, m, kOutNameCount, OutNameText);
        outputCombo[i]->setObjectName(QStringLiteral("outName%1").arg(i));
        grid->addWidget(inputLabel[i], 0, i);
        grid->addWidget(inputCombo[i], 1, i);
        grid->addWidget(outputLabel[i], 2, i);
        grid->addWidget(outputCombo[i], 3, i);
    }
    confirmButton = new ColorButton(LanStr(121), this, 3);
    confirmButton->setObjectName(QStringLiteral("confirm"));
    confirmButton->setFixedSize(m.confirmW, m.confirmH);
    grid->addWidget(confirmButton, 4, 7);
    connect(confirmButton, &QPushButton::clicked, this, &CustomIONameWidget::accept);
    adjustSize();
    ScaleLayout(this);
}

void CustomIONameWidget::init()
{
    if (ioWidget == nullptr)
        return;
    for (int i = 0; i < 8; ++i) {
        const int in = ioWidget->inNameIdx[i];
        const int out = ioWidget->outNameIdx[i];
        inputCombo[i]->setCurrentIndex(ValidInName(in) ? in : -1);
        outputCombo[i]->setCurrentIndex(ValidOutName(out) ? out : -1);
    }
}

void CustomIONameWidget::accept()
{
    for (int i = 0; i < 8; ++i) {
        const int in = inputCombo[i]->currentIndex();
        const int out = outputCombo[i]->currentIndex();
        if (ValidInName(in)) {
            if (ioWidget != nullptr)
                ioWidget->inNameIdx[i] = in;
            if (gpWParaBak != nullptr)
                gpWParaBak->input_name_idx[i] = in;
        }
        if (ValidOutName(out)) {
            if (ioWidget != nullptr)
                ioWidget->outNameIdx[i] = out;
            if (gpWParaBak != nullptr)
                gpWParaBak->output_name_idx[i] = out;
        }
    }
    hide();
    if (ioWidget != nullptr) {
        for (IOCheckComBO* row : ioWidget->rows)
            row->resetName();
    }
    if (settings != nullptr)
        settings->show();
}

void CustomIONameWidget::showEvent(QShowEvent* event)
{
    // The names of the set-up being edited: the edit block, which the I/O
    // settings screen also shows.
    if (ioWidget != nullptr && gpWParaBak != nullptr) {
        for (int i = 0; i < 8; ++i) {
            ioWidget->inNameIdx[i] = gpWParaBak->input_name_idx[i];
            ioWidget->outNameIdx[i] = gpWParaBak->output_name_idx[i];
        }
    }
    init();
    if (win_ != nullptr)
        move((win_->width() - width()) / 2, (win_->height() - height()) / 2);
    raise();
    QWidget::showEvent(event);
}

void CustomIONameWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (gpPixmapBG != nullptr && !gpPixmapBG->isNull())
        painter.drawPixmap(rect(), *gpPixmapBG);
    else
        painter.fillRect(rect(), QColor(0, 0, 64));
}
