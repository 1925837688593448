#pragma once
// A message with a title and a chosen set of buttons, run modally once. Its
// log-in button closes it and opens the login dialog.

#include <QDialog>

class QLabel;
class QPushButton;

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    // Button flags, added in this order.
    static constexpr int kConfirm = 0x1; // Confirm closes the dialog
    static constexpr int kLogin = 0x10; // Cancel, then Confirm that opens the login dialog
    static constexpr int kCancel = 0x100; // Cancel rejects

    MessageDialog(QString title, QString message, int buttons, QWidget* parent);

    // Runs the dialog through the modal script.
    int exec() override;
    // The login button's action, also what a scripted yes does.
    void accept() override;

    QLabel* titleLabel;
    QLabel* messageLabel;
    QList<QPushButton*> buttons;

public slots:
    // Accepts this dialog, then runs the login dialog.
    void loginaccept();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool hasLogin;
};
