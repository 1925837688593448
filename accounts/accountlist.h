#pragma once
// The account list of the login and delete dialogs: a combo box with white
// 28-pixel text on #607D8B, 60 pixels high, whose popup shows black items on
// white. Each entry is an account name with room for a 50 x 50 type icon,
// which is left empty.

#include <QComboBox>

class AccountList : public QComboBox {
    Q_OBJECT
public:
    explicit AccountList(QWidget* parent);

    // Fills the list with the accounts whose type is above minType, in the
    // store's order; the first entry is selected.
    void Fill(int minType);
};
