#pragma once
// The IPv4 address editor of the network settings: a title and four numeric
// fields separated by dots. Every field is kept to a number from 0 to 255
// while it is typed, and every change reports the whole address with
// textchange(). The key '.' on a physical keyboard moves on to the next field.

#include <QColor>
#include <QString>
#include <QWidget>

class Edit;
class QHBoxLayout;
class QLabel;

class EditIP : public QWidget {
    Q_OBJECT
public:
    EditIP(const QString& title, QWidget* parent);
    ~EditIP() override;

    // Places the editor and lays its row out in the new size.
    void setGeometry(int x, int y, int w, int h);
    // The address a.b.c.d from the four fields; also kept in ipText.
    QString getTextIP();
    // Loads an address text: all four fields start from 0, then the text is
    // read character by character, a "." moving on to the next field (the
    // fourth field takes whatever follows a fourth ".").
    void setTextIP(const QString& text);

    // A field's text as an octet: a number kept within 0 to 255 (a longer
    // run of digits is 255), 0 for anything that is not a number.
    static int OctetOf(const QString& text);

    QLabel* titleLabel;
    QLabel* dotLabel1;
    QLabel* dotLabel2;
    QLabel* dotLabel3;
    Edit* octetEdit0;
    Edit* octetEdit1;
    Edit* octetEdit2;
    Edit* octetEdit3;
    QHBoxLayout* rowLayout;
    QColor titleColor;
    QString ipText;

signals:
    void textchange(QString curtext);

public slots:
    void SlotTextChg_0(QString text);
    void SlotTextChg_1(QString text);
    void SlotTextChg_2(QString text);
    void SlotTextChg_3(QString text);
    void SlotPressDot_0();
    void SlotPressDot_1();
    void SlotPressDot_2();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Edit* Field(int i) const;
    void Normalise(int i, const QString& text);
    void MoveToField(int i);
    // Each field's octet when it took the focus.
    int octetBefore[4] = {};
};
