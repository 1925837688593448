#include "accounts/accountlist.h"

#include "accounts/usermanager.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QStyledItemDelegate>

AccountList::AccountList(QWidget* parent)
    : QComboBox(parent)
{
    setFixedHeight(60);
    setIconSize(QSize(50, 50));
    setStyleSheet(
        QStringLiteral("QComboBox{color:white;font-size:28px;background-color:#607D8B;border:none;"
                       "padding-left:10px;}"
                       "QComboBox QAbstractItemView{color:black;background-color:white;font-size:28px;"
                       "selection-color:white;selection-background-color:#607D8B;}"));
    // The entries are painted by the list in the list's colours; the
    // style's own menu-like entries would take the box's white text onto
    // the list's white ground.
    setItemDelegate(new QStyledItemDelegate(this));
}

void AccountList::Fill(int minType)
{
    clear();
    QStringList names;
    QList<int> types;
    UserManager::Instance()->getAllUsersName(names, types);
    for (int i = 0; i < names.size(); ++i) {
        if (types.value(i) > 0 && types.value(i) > minType)
            addItem(QIcon(), names.at(i));
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}
