// Page 5 of the settings screen, the operation record: the list of days on
// the left and the records of the chosen day beside it. It is opened from
// the advanced page.

#include "settings/wizardparawidget.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTableView>

#include "settings/settingslayout.h"
#include "widgets/toolkitstyle.h"

void WizardParaWidget::BuildRecordPage(const SettingsMetrics& m)
{
    const int top = m.y(0);
    const int height = m.tabY() - m.gap - top;
    const int listW = m.width / 4;

    recordList = Add(PageRecord, new QListWidget(this), "recordList");
    recordList->setFont(UiFont(14));
    recordList->setGeometry(10, top, listW, height);

    recordTable = Add(PageRecord, new QTableView(this), "recordTable");
    recordTable->setFont(UiFont(14));
    recordTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordTable->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:30px;background:transparent;background-color:rgb(246, 248, 248);"
        "margin:2px,2px,2px,2px;padding-top:30px;padding-bottom:30px;}"
        "QScrollBar::handle{background:lightgray; border:2px solid transparent; border-radius:5px;}"));
    recordTable->setGeometry(10 + listW + m.gap, top, m.width - listW - m.gap - 20, height);
}

void WizardParaWidget::ShowRecordPage()
{
    recordTable->show();
    recordList->show();
}
