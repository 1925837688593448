#pragma once
// The account panel: a column over the right edge of the main window in place
// of the side menu. It names the logged-in account and offers adding an
// account, changing the password, deleting an account, logging in or
// switching, assigning the permissions and returning to the main screen;
// which of these show follows the current account type.

#include <QWidget>

class ColorButton;
class QLabel;
class QVBoxLayout;
class ZuZeWizard;

class DrawUserWidget : public QWidget {
    Q_OBJECT
public:
    // A child of the main window; also makes sure the account store exists.
    explicit DrawUserWidget(ZuZeWizard* win);

    // false: opens the panel and refreshes it. true (the automatic logout):
    // refreshes it only when it is open.
    void Reset(bool onlyIfOpen);
    // Texts and visibility from the store.
    void ShowType();
    // Back to the main screen: normal view, no selected ROI, side menu shown,
    // panel hidden, camera views refreshed.
    void Restart();
    // Hides the panel and clears the open flag, leaving the view as it is.
    void Close();

    // The column's place on the main window: its top-left corner.
    static QPoint ColumnPosition(int showW, int showH);
    // The size of each element of the column on a screen.
    static QSize ElementSize(int showW, int showH);

    ZuZeWizard* win;
    bool isOpen = false;
    QLabel* accountLabel;
    ColorButton* addButton;
    ColorButton* modifyButton;
    ColorButton* switchButton;
    ColorButton* returnButton;
    ColorButton* allocateButton;
    ColorButton* deleteButton;

private:
    // Widens the account label to its text, leftwards.
    void FitAccountLabel();
    QVBoxLayout* column;

public slots:
    void SlotAddaccount();
    void SlotModaccount();
    void SlotDelaccount();
    void SlotSwiaccount();
    void Slotallocate();
    void SlotReturn();
};
