#pragma once
// The frame the account dialogs share: a frameless, fixed-size window with a
// 60-pixel title bar (title, Cancel, Confirm) over the dialog's own content,
// a message label for prompts (blue) and refusals (red), and the line edits
// the dialog's style sheet dresses (white 25-pixel text on #505050).
//
// A dialog that succeeds shows its message in blue and closes 500 ms later
// (AcceptSoon); a refusal shows it in red and leaves the dialog open for
// another try.

#include <QDialog>

class ColorButton;
class Edit;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

class AccountDialog : public QDialog {
    Q_OBJECT
public:
    // titleStyle is the title bar's style sheet.
    AccountDialog(const QString& title, int width, int height, const QString& titleStyle, QWidget* parent);

    // Shows text in the prompt colour (blue) or the refusal colour (red).
    void ShowPrompt(const QString& text);
    void ShowRefusal(const QString& text);
    // True while the message is shown in red.
    bool refusalShown() const { return refused; }
    // Shows text in blue and accepts the dialog 500 ms later.
    void AcceptSoon(const QString& text);

    QLabel* titleLabel;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QLabel* messageLabel = nullptr;

    static const char* const kPromptStyle;
    static const char* const kRefusalStyle;
    static const char* const kTitleStyle;
    static const char* const kListTitleStyle;

protected:
    // Adds the message label to the content.
    QLabel* AddMessageLabel();
    // A touch line edit of the given height; password fields hide their text.
    // alphanumeric selects the letter keyboard in place of the keypad.
    Edit* AddEdit(int height, bool password, bool alphanumeric = false);
    // Keypad hygiene of the dialogs with line edits.
    void EnableKeypadHygiene() { hidesKeypads = true; }

    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QVBoxLayout* content;

private:
    // The 500 ms close after a success; stopped when the dialog closes
    // otherwise, so that it cannot close a later use.
    QTimer* acceptTimer;
    bool hidesKeypads = false;
    bool refused = false;
};

// A title-bar button: row 121 Confirm (green "#8BC34A") or row 124 Cancel
// (red "#E91E63"), 100 x 50 pixels.
QPushButton* AccountTitleButton(int row, const char* colour, QWidget* parent);
// The caption size both of them use.
int AccountTitlePixelSize();

// Hides the shared keyboards and forgets the main window's focused edit.
void HideAccountKeypads(bool forgetFocusedEdit);
