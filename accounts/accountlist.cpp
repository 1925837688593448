#include "accounts/accountlist.h"

#include "accounts/usermanager.h"

#include <QAbstractItemView>
#include <QIcon>

AccountList::AccountList(QWidget* parent)
    : QComboBox(parent)
{
    setFixedHeight(60);
    setIconSize(QSize(50, 50));
    setStyleSheet(QStringLiteral("QComboBox{color:white;font-size:28px;background-color:#607D8B;border:none;"
                                 "padding-left:10px;}"
                                 "QComboBox QAbstractItemView{color:black;background-color:white;font-size:28px;}"));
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
