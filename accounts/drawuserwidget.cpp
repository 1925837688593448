#include "accounts/drawuserwidget.h"

#include "accounts/adduserdialog.h"
#include "accounts/allocatedialog.h"
#include "accounts/changepsddialog.h"
#include "accounts/changeuserdialog.h"
#include "accounts/deleteuserdialog.h"
#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "camera/cammerwidget.h"
#include "camera/cameraframe.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "widgets/colorbutton.h"
#include "widgets/toolkitstyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kTop = 250;
// On the widest screens the column ends 5 pixels before the right edge; it
// keeps that place on every screen width.
constexpr int kRightGap = 5;
// The label and the six buttons.
constexpr int kElements = 7;
constexpr int kSpacing = 1;

// The column keeps clear of the camera view's title line at the top and of
// the I/O status panel at the bottom.
int ColumnRoom(int showW, int showH)
{
    const int title = showW < 1025 ? 50 : 100;
    return showH - IOStatusWidget::PanelHeight() - kRightGap - title;
}

} // namespace

QSize DrawUserWidget::ElementSize(int showW, int showH)
{
    const QSize element = showW < 1025 ? QSize(120, 45) : QSize(240, 81);
    // A screen too low for the whole column (768 or 800 pixels of the large
    // class) has lower elements.
    const int fits = (ColumnRoom(showW, showH) - (kElements - 1) * kSpacing) / kElements;
    return QSize(element.width(), qMin(element.height(), fits));
}

QPoint DrawUserWidget::ColumnPosition(int showW, int showH)
{
    // The column starts at y 250, or as much higher as the screen needs.
    const QSize element = ElementSize(showW, showH);
    const int columnH = kElements * element.height() + (kElements - 1) * kSpacing;
    const int top = qMin(kTop, showH - IOStatusWidget::PanelHeight() - kRightGap - columnH);
    return QPoint(showW - element.width() - kRightGap, top);
}

DrawUserWidget::DrawUserWidget(ZuZeWizard* mainWindow)
    : QWidget(mainWindow)
    , win(mainWindow)
{
    UserManager::Instance();

    accountLabel = new QLabel(this);
    accountLabel->setAlignment(Qt::AlignCenter);
    accountLabel->setStyleSheet(QStringLiteral("color:white;"));
    accountLabel->setFont(UiFont(IsLargeScreen() ? 36 : 18));
    addButton = new ColorButton(LanStr(605), this, 3);
    modifyButton = new ColorButton(LanStr(606), this, 3);
    switchButton = new ColorButton(LanStr(607), this, 3);
    returnButton = new ColorButton(LanStr(58), this, 3);
    allocateButton = new ColorButton(LanStr(609), this, 3);
    deleteButton = new ColorButton(LanStr(611), this, 3);

    const QSize element = ElementSize(gShowW, gShowH);
    column = new QVBoxLayout(this);
    column->setSpacing(kSpacing);
    column->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* item :
        { static_cast<QWidget*>(accountLabel), static_cast<QWidget*>(addButton), static_cast<QWidget*>(modifyButton),
            static_cast<QWidget*>(deleteButton), static_cast<QWidget*>(switchButton),
            static_cast<QWidget*>(allocateButton), static_cast<QWidget*>(returnButton) }) {
        item->setFixedSize(element);
        column->addWidget(item, 0, Qt::AlignRight);
    }
    FitAccountLabel();

    connect(addButton, &QPushButton::clicked, this, &DrawUserWidget::SlotAddaccount);
    connect(modifyButton, &QPushButton::clicked, this, &DrawUserWidget::SlotModaccount);
    connect(deleteButton, &QPushButton::clicked, this, &DrawUserWidget::SlotDelaccount);
    connect(switchButton, &QPushButton::clicked, this, &DrawUserWidget::SlotSwiaccount);
    connect(allocateButton, &QPushButton::clicked, this, &DrawUserWidget::Slotallocate);
    connect(returnButton, &QPushButton::clicked, this, &DrawUserWidget::SlotReturn);
}

void DrawUserWidget::Reset(bool onlyIfOpen)
{
    if (onlyIfOpen && !isOpen)
        return;
    isOpen = true;
    ShowType();
    show();
    raise();
}

void DrawUserWidget::ShowType()
{
    UserManager* store = UserManager::Instance();
    const int type = store->getUserType();
    accountLabel->setText(LanStr(612) + QStringLiteral("  [%1]").arg(store->getUserName()));
    FitAccountLabel();
    switchButton->setText(LanStr(type != UserLogOut ? 610 : 607));
    switch (type) {
    case UserAdministrator:
    case UserTechnician:
        addButton->show();
        modifyButton->show();
        deleteButton->show();
        break;
    case UserOperator:
        // An Operator may change only its own password.
        addButton->hide();
        modifyButton->show();
        deleteButton->hide();
        break;
    default:
        addButton->hide();
        modifyButton->hide();
        deleteButton->hide();
        break;
    }
    allocateButton->setVisible(store->CanAllocate());
    switchButton->show();
    returnButton->show();
}

void DrawUserWidget::FitAccountLabel()
{
    // The label is as wide as the column, or as its text where that is
    // wider (a long account name): it then reaches further left, and the
    // buttons keep their place at the right edge.
    const QSize element = ElementSize(gShowW, gShowH);
    const QPoint at = ColumnPosition(gShowW, gShowH);
    const int needs = accountLabel->fontMetrics().horizontalAdvance(accountLabel->text())
        + 2 * accountLabel->fontMetrics().averageCharWidth();
    const int w = qBound(element.width(), needs, at.x() + element.width());
    accountLabel->setFixedWidth(w);
    // The layout's margins put the column in place on the main window.
    column->setContentsMargins(at.x() + element.width() - w, at.y(), 0, 0);
}

void DrawUserWidget::SlotAddaccount()
{
    adduserdlg->Initialize();
    adduserdlg->exec();
}

void DrawUserWidget::SlotModaccount()
{
    changepsddlg->Initialize();
    changepsddlg->exec();
}

void DrawUserWidget::SlotDelaccount()
{
    deleteuserdlg->Initialize();
    deleteuserdlg->exec();
}

void DrawUserWidget::Slotallocate()
{
    allocatedlg->Initialize();
    allocatedlg->exec();
}

void DrawUserWidget::SlotSwiaccount()
{
    changeuserdlg->Initialize();
    changeuserdlg->exec();
    ShowType();
}

void DrawUserWidget::SlotReturn()
{
    if (win->ioStatusWidget != nullptr)
        win->ioStatusWidget->show();
    Restart();
    isOpen = false;
}

void DrawUserWidget::Restart()
{
    win->viewState = 0;
    QList<CammerWidget*> views;
    for (int c = 0; c < numCamera && c < 8; ++c) {
        if (CammerWidget* v = win->View(c))
            views << v;
    }
    for (CammerWidget* v : views)
        v->DeselectROI();
    if (win->indexButton != nullptr)
        win->indexButton->show();
    hide();
    for (CammerWidget* v : views) {
        v->ShowHideROIPara();
        v->update();
    }
}

void DrawUserWidget::Close()
{
    hide();
    isOpen = false;
}
