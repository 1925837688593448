// The ROI editing panel: controls, pages, entering and leaving, camera and
// detection choice, the drawing tools, copy and delete.

#include "roi/drawroiwidget.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "inspection/indexbutton.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/editorstate.h"
#include "settings/ionames.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace {

int PanelWidth()
{
    return IsLargeScreen() ? 240 : 120;
}

int ControlHeight()
{
    return IsLargeScreen() ? 81 : 45;
}

// The camera views draw their title line (camera, state, counters,
// templates) at its 1920x1080 places; on a large screen narrower or lower
// than that the line reaches under the column, which stands below it there.
constexpr int kBelowTitle = 52;
// The tallest page: the side switch and the twelve controls of the ROI page.
constexpr int kTallestPage = 13;

// How much the column shrinks: as the other large-class screens, and on a
// low screen so much more that its tallest page fits below the title line.
double ColumnScale()
{
    const double s = LayoutScale();
    if (s >= 1.0)
        return s;
    // The height of a control that lets the page fit, one pixel apart.
    const int fits = (gShowH - kBelowTitle - (kTallestPage - 1)) / kTallestPage;
    return qMin(s, double(fits) / ControlHeight());
}

int ColumnTop(int height)
{
    if (LayoutScale() >= 1.0 || height + kBelowTitle > gShowH)
        return 0;
    return kBelowTitle;
}

} // namespace

DrawROIWidget::DrawROIWidget(ZuZeWizard* parent)
    : QWidget(parent)
    , win(parent)
{
    const int w = PanelWidth();
    const int h = ControlHeight();
    const auto button = [this, w, h](int row) {
        auto* b = new ColorButton(row >= 0 ? LanStr(row) : QString(), this, 4);
        b->setFixedSize(w, h);
        return b;
    };
    const auto combo = [this, w, h] {
        auto* c = new ComboBox(this);
        c->setFixedSize(w, h);
        c->setFont(UiFont(IsLargeScreen() ? 33 : 16));
        c->setItemHeight(h);
        return c;
    };

    buttonSide = button(41);
    comboSource = combo();
    for (int row : { 223, 224, 60, 207, 208 })
        comboSource->addItem(LanStr(row), comboSource->count());
    comboCamera = combo();
    for (int c = 0; c < numCamera; ++c)
        comboCamera->addItem(LanStr(43).arg(c + 1), c);
    if (numCamera > 1)
        comboCamera->addItem(LanStr(44), numCamera);
    comboDetect = combo();
    buttonEnd = button(42);
    buttonPage = button(52);
    buttonRect = button(49);
    buttonCircle = button(51);
    buttonPolygon = button(53);
    buttonGesture = button(104);
    buttonCopy = button(9);
    buttonDeleteRoi = button(55);
    buttonDeleteAll = button(57);
    buttonNoCheck = button(47);
    buttonReCheck = button(61);
    buttonHelp = button(111);
    buttonAutoChange = button(212);
    buttonPrevious = button(59);
    buttonNext = button(62);
    buttonDeleteTemp = button(63);
    buttonShowIgnore = button(-1);
    buttonIgnore = button(54);
    buttonDeleteIgnore = button(56);
    buttonAddTemp = button(48);

    FillDetectCombo();

    connect(buttonSide, &ColorButton::clicked, this, &DrawROIWidget::SlotShowHide);
    connect(
        comboSource, qOverload<int>(&QComboBox::currentIndexChanged), this, &DrawROIWidget::SlotChangeSource);
    connect(
        comboCamera, qOverload<int>(&QComboBox::currentIndexChanged), this, &DrawROIWidget::SlotChangeCamera);
    connect(
        comboDetect, qOverload<int>(&QComboBox::currentIndexChanged), this, &DrawROIWidget::SlotChangeDetect);
    connect(buttonEnd, &ColorButton::clicked, this, &DrawROIWidget::SlotReturn);
    connect(buttonPage, &ColorButton::clicked, this, &DrawROIWidget::SlotChangeOp);
    connect(buttonRect, &ColorButton::clicked, this, &DrawROIWidget::SlotDrawRect);
    connect(buttonCircle, &ColorButton::clicked, this, &DrawROIWidget::SlotDrawCircle);
    connect(buttonPolygon, &ColorButton::clicked, this, &DrawROIWidget::SlotDrawPloygn);
    connect(buttonGesture, &ColorButton::clicked, this, &DrawROIWidget::SlotDrawHand);
    connect(buttonCopy, &ColorButton::clicked, this, &DrawROIWidget::SlotCopyArea);
    connect(buttonDeleteRoi, &ColorButton::clicked, this, &DrawROIWidget::SlotDeleteROI);
    connect(buttonDeleteAll, &ColorButton::clicked, this, &DrawROIWidget::SlotDeleteAllROI);
    connect(buttonNoCheck, &ColorButton::clicked, this, &DrawROIWidget::SlotNoCheckCur);
    connect(buttonReCheck, &ColorButton::clicked, this, &DrawROIWidget::SlotReCheck);
    connect(buttonHelp, &ColorButton::clicked, this, &DrawROIWidget::SlotHelp);
    connect(buttonAutoChange, &ColorButton::clicked, this, &DrawROIWidget::SlotAutoChange);
    connect(buttonPrevious, &ColorButton::clicked, this, &DrawROIWidget::SlotTempLast);
    connect(buttonNext, &ColorButton::clicked, this, &DrawROIWidget::SlotTempNext);
    connect(buttonDeleteTemp, &ColorButton::clicked, this, &DrawROIWidget::SlotTempDeleteCur);
    connect(buttonShowIgnore, &ColorButton::clicked, this, &DrawROIWidget::SlotShowHideAlarmPoint);
    connect(buttonIgnore, &ColorButton::clicked, this, &DrawROIWidget::SlotIgnoreAlarmPoint);
    connect(buttonDeleteIgnore, &ColorButton::clicked, this, &DrawROIWidget::SlotDeleteIgnorePoint);
    connect(buttonAddTemp, &ColorButton::clicked, this, &DrawROIWidget::SlotAddTemp);

    layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* item : Controls())
        layout->addWidget(item);
    // A large-class screen lower than 1,080 pixels has no room for the
    // column at its 1920x1080 size.
    ScaleLayoutBy(this, ColumnScale());
}

QList<QWidget*> DrawROIWidget::Controls() const
{
    return { buttonSide, comboSource, comboCamera, comboDetect, buttonEnd, buttonPage, buttonRect,
        buttonCircle, buttonPolygon, buttonGesture, buttonCopy, buttonDeleteRoi, buttonDeleteAll,
        buttonNoCheck, buttonReCheck, buttonHelp, buttonAutoChange, buttonPrevious, buttonNext,
        buttonDeleteTemp, buttonShowIgnore, buttonIgnore, buttonDeleteIgnore, buttonAddTemp };
}

void DrawROIWidget::FillDetectCombo()
{
    const int mode = gpWPara->sys_fun;
    if (mode == 4) {
        ChangeDetectNum(gpWPara->multi_det_count);
        return;
    }
    const QSignalBlocker block(comboDetect);
    comboDetect->clear();
    QList<int> rows;
    if (mode == 0 || mode == 3)
        rows = { 263, 264 };
    else if (mode == 1 || mode == 2)
        rows = { 372, 373, 374, 375 };
    for (int row : rows)
        comboDetect->addItem(LanStr(46).arg(LanStr(row)), comboDetect->count());
}

void DrawROIWidget::ChangeDetectNum(int n)
{
    const QSignalBlocker block(comboDetect);
    comboDetect->clear();
    // Each detection with the name of the output it drives, where the combo
    // has room to show both.
    QStyleOptionComboBox option;
    option.initFrom(comboDetect);
    const int room
        = comboDetect->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, comboDetect)
              .width();
    for (int k = 0; k < n && k < 8; ++k) {
        const QString output = DetectionOutputLabel(k, n);
        const QString name = LanStr(46).arg(LanStr(477 + k));
        const QString both = name + QStringLiteral(" (%1)").arg(output);
        const bool fits = comboDetect->fontMetrics().horizontalAdvance(both) <= room;
        comboDetect->addItem(output.isEmpty() || !fits ? name : both, 0);
    }
}

CammerWidget* DrawROIWidget::CurrentView() const
{
    return OneCamera() ? win->View(win->curCamera) : nullptr;
}

bool DrawROIWidget::OneCamera() const
{
    return win->curCamera >= 0 && win->curCamera < numCamera;
}

QList<CammerWidget*> DrawROIWidget::OpenViews() const
{
    QList<CammerWidget*> views;
    for (int c = 0; c < numCamera && c < 8; ++c) {
        if (CammerWidget* v = win->View(c))
            views << v;
    }
    return views;
}

void DrawROIWidget::CopyWorkingIntoEditing()
{
    for (CammerWidget* v : OpenViews()) {
        if (v->engine.workStore != nullptr && v->engine.editStore != nullptr)
            *v->engine.editStore = *v->engine.workStore;
        v->BackMask();
        v->BeginIgnoreEdits();
    }
}

// The detection to edit when the editor opens: the cycle's detection, moved
// onto one the operator may edit in this machine mode.
int DrawROIWidget::EntryDetection(int e) const
{
    const WizardPara& p = *gpWPara;
    const bool detection0 = p.detect_enable[0] != 0;
    const bool same = p.mold_param_sync != 0;
    const int station = p.station_option;
    switch (p.sys_fun) {
    case 0:
    case 3:
        if (!detection0)
            e = 1;
        else if (same)
            e = 0;
        break;
    case 1:
    case 2:
        if (e <= 1) {
            if (station == 1)
                e = 2;
        } else if (!same) {
            if (station == 0)
                e -= 2;
        } else {
            e -= 2;
            if (station == 1 && e <= 1)
                e = 2;
        }
        if (!detection0 && e % 2 == 0)
            e += 1;
        if (e < 0 || e >= gDNum)
            e = 0;
        break;
    case 4:
        if (e == 0 && !detection0)
            e = 1;
        break;
    default:
        break;
    }
    return e;
}

void DrawROIWidget::Reset(bool openOnRoiPage)
{
    gDrawHint = false;
    panelAtLeft = false;
    refreshOnTemplate = true;
    page = 0;
    CopyWorkingIntoEditing();

    int e = win->curDetect;
    if (win->viewState != 2)
        e = EntryDetection(e);
    win->editDetect = e;
    {
        const QSignalBlocker block(comboDetect);
        comboDetect->setCurrentIndex(e);
    }

    const int wanted = win->viewState == 2 ? SourceLive : SourceTemplate;
    if (comboSource->currentIndex() == wanted)
        SlotChangeSource(wanted);
    else
        comboSource->setCurrentIndex(wanted);

    if (openOnRoiPage) {
        page = 1 - page;
        SlotChangePage();
    }
    show();
    raise();
}

void DrawROIWidget::Restart()
{
    win->viewState = 0;
    for (CammerWidget* v : OpenViews())
        v->DeselectROI();
    if (win->indexButton != nullptr)
        win->indexButton->show();
    hide();
    for (CammerWidget* v : OpenViews()) {
        v->ShowHideROIPara();
        v->update();
    }
}

void DrawROIWidget::setSource(int source)
{
    comboSource->setCurrentIndex(source);
}

void DrawROIWidget::SlotChangePage()
{
    for (QWidget* item : Controls()) {
        if (item != buttonSide)
            item->hide();
    }
    QList<QWidget*> shown;
    const bool review = win->viewState == 2;
    switch (gSource) {
    case SourceTemplate:
        if (page == 1) {
            buttonPage->setText(LanStr(52));
            shown = { comboSource, comboCamera, comboDetect, buttonEnd, buttonPage, buttonRect, buttonCircle,
                buttonPolygon, buttonGesture, buttonCopy, buttonDeleteRoi, buttonDeleteAll };
        } else {
            buttonPage->setText(LanStr(50));
            shown = { comboSource, comboCamera, comboDetect, buttonEnd, buttonPage, buttonPrevious,
                buttonNext, buttonDeleteTemp };
            if (review)
                shown << buttonAutoChange;
        }
        break;
    case SourceLive:
        if (review)
            shown = { comboSource, comboCamera, buttonAddTemp, buttonNoCheck, buttonHelp, buttonAutoChange,
                buttonReCheck };
        else
            shown = { comboSource, comboCamera, buttonEnd };
        break;
    case SourceRecentNg:
        shown
            = { comboSource, comboCamera, comboDetect, buttonEnd, buttonPrevious, buttonNext, buttonAddTemp };
        break;
    case SourceOkRecord:
    case SourceNgRecord:
        shown = { comboSource, comboCamera, comboDetect, buttonEnd, buttonPrevious, buttonNext };
        break;
    default:
        break;
    }
    for (QWidget* item : shown) {
        if (item != comboCamera || numCamera >= 2)
            item->show();
    }

    layout->invalidate();
    layout->activate();
    const int top = ColumnTop(height());
    if (panelAtLeft)
        move(0, top);
    else
        move(gShowW - ScaledPx(this, PanelWidth()), top);
    update();
}

void DrawROIWidget::SlotShowHide()
{
    panelAtLeft = !panelAtLeft;
    SlotChangePage();
}

void DrawROIWidget::SlotChangeOp()
{
    page = 1 - page;
    SlotChangePage();
}

void DrawROIWidget::SlotHelp()
{
    gHelpC = 6;
    win->SlotHelp();
}

void DrawROIWidget::SlotAutoChange()
{
    if (win->viewState != 2 || !OneCamera())
        return;
    if (gSource == SourceLive) {
        comboSource->setCurrentIndex(SourceTemplate);
    } else if (gSource == SourceTemplate) {
        comboSource->setCurrentIndex(SourceLive);
        for (CammerWidget* v : OpenViews()) {
            if (!v->engine.result.detectOk && v->timerAlarm != nullptr)
                v->timerAlarm->start(1000);
        }
    }
}

void DrawROIWidget::SlotChangeCamera(int index)
{
    if (index < 0)
        return;
    if (index >= numCamera)
        index = gSource == SourceLive ? numCamera : numCamera - 1;
    win->curCamera = index;
    if (win->viewState == 3 && gpWPara->show_mold_no) {
        if (CammerWidget* v = CurrentView()) {
            v->SetCheckBoxState(1);
            v->ShowHideCheckBox(true);
        }
    }
    win->ChangeCammer();
    SlotChangeSource(gSource);
}

void DrawROIWidget::SelectEditedDetection()
{
    const QSignalBlocker block(comboDetect);
    comboDetect->setCurrentIndex(win->editDetect);
}

void DrawROIWidget::SlotChangeDetect(int d)
{
    if (d < 0 || !OneCamera())
        return;
    if (gSource != SourceTemplate && gSource != SourceRecentNg && gSource != SourceOkRecord
        && gSource != SourceNgRecord)
        return;
    win->copyAreaMode = false;

    const WizardPara& p = *gpWPara;
    const int mode = p.sys_fun;
    const bool twoStation = mode == 1 || mode == 2;
    const bool product = twoStation ? d % 2 == 0 : d == 0;
    const bool same = p.mold_param_sync != 0;
    const bool refuseRight = twoStation && same && gSource == SourceTemplate && d > 1;

    if (product) {
        if (!p.enable_prod_detect) {
            ShowWarning(LanStr(118));
            comboDetect->setCurrentIndex(1);
            return;
        }
    } else if (same && gSource == SourceTemplate && p.detect_enable[0] && (mode == 0 || mode == 3)) {
        SelectEditedDetection();
        ShowWarning(LanStr(119));
        return;
    }
    if (refuseRight) {
        SelectEditedDetection();
        ShowWarning(LanStr(371));
        return;
    }

    if (CammerWidget* v = CurrentView())
        v->DeselectROI();
    win->editDetect = d;
    SlotChangeSource(gSource);

    CammerWidget* v = CurrentView();
    if (v != nullptr && v->engine.editStore != nullptr && d < kDetections
        && v->engine.editStore->count[d] == 0 && p.auto_gen_area) {
        if (AskYes(LanStr(354)) && OneCamera() && gSource != SourceMonitoring && gSource != SourceLive)
            gMainScreenLinks.autogenerationRegion(d);
    }
    if (win->viewState == 3) {
        if (CammerWidget* view = CurrentView())
            view->SetCheckBoxState(1);
    }
}

bool DrawROIWidget::ToolAllowed() const
{
    return OneCamera() && gSource == SourceTemplate;
}

void DrawROIWidget::StartTool(int tool)
{
    if (CammerWidget* v = CurrentView()) {
        v->DeselectROI();
        v->ShowHideROIPara();
    }
    win->drawTool = tool;
}

void DrawROIWidget::SlotDrawRect()
{
    if (!ToolAllowed())
        return;
    win->copyAreaMode = false;
    StartTool(RoiRect);
    buttonPolygon->setText(LanStr(53));
}

void DrawROIWidget::SlotDrawCircle()
{
    if (!ToolAllowed())
        return;
    win->copyAreaMode = false;
    StartTool(RoiCircle);
    buttonPolygon->setText(LanStr(53));
}

void DrawROIWidget::SlotDrawHand()
{
    if (!ToolAllowed())
        return;
    win->freeHand = true;
    win->copyAreaMode = false;
    StartTool(RoiPolygon);
    buttonPolygon->setText(LanStr(53));
}

void DrawROIWidget::SlotDrawPloygn()
{
    if (!ToolAllowed())
        return;
    win->freeHand = false;
    win->copyAreaMode = false;
    if (win->drawTool == RoiPolygon) {
        CammerWidget* v = CurrentView();
        if (v != nullptr)
            v->SavePolygon();
        if (win->drawTool == 0)
            buttonPolygon->setText(LanStr(53));
        if (v != nullptr)
            v->update();
        return;
    }
    StartTool(RoiPolygon);
    buttonPolygon->setText(LanStr(33));
}

void DrawROIWidget::SlotCopyArea()
{
    if (!ToolAllowed())
        return;
    win->copyAreaMode = true;
    win->drawTool = 0;
    buttonPolygon->setText(LanStr(53));
}

void DrawROIWidget::SlotDeleteROI()
{
    if (!ToolAllowed())
        return;
    win->copyAreaMode = false;
    CammerWidget* v = CurrentView();
    if (v == nullptr || v->engine.selectedRoi < 0) {
        ShowWarning(LanStr(65));
    } else if (AskYes(LanStr(66))) {
        v->DeleteROI(v->engine.selectedRoi);
        v->DeselectROI();
        v->engine.selectedRoi = -1;
        v->ShowHideROIPara();
    }
    win->update();
}

void DrawROIWidget::SlotDeleteAllROI()
{
    if (!ToolAllowed())
        return;
    win->copyAreaMode = false;
    if (AskYes(LanStr(67))) {
        CammerWidget* v = CurrentView();
        const int d = win->editDetect;
        if (v != nullptr && v->engine.editStore != nullptr && d >= 0 && d < kDetections) {
            v->DeselectROI();
            v->engine.editStore->count[d] = 0;
            v->engine.selectedRoi = -1;
            v->ShowHideROIPara();
            // The ignore points go with the ROIs, in the editor's copy: the
            // save writes them, a "no" to the save keeps the old ones.
            cv::Mat& copy = v->editIgnorePoints[d];
            if (copy.empty() && !v->engine.ignorePoints[d].empty())
                copy = cv::Mat::zeros(v->engine.ignorePoints[d].size(), v->engine.ignorePoints[d].type());
            else
                copy.setTo(0);
        }
    }
    win->update();
}
