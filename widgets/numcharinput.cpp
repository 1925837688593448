#include "widgets/numcharinput.h"

#include <QButtonGroup>
#include <QLineEdit>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "widgets/colorbutton.h"
#include "widgets/numberinput.h"
#include "widgets/toolkitstyle.h"

NumCharInput* gpNumCharPad = nullptr;

namespace {

// First key and key count of each row.
const int kRowStart[4] = { 0, 11, 21, 30 };
const int kRowCount[4] = { 11, 10, 9, 7 };

const char* const kDigitRow = "1234567890_ ";
const char* const kUpperRows[3] = { "QWERTYUIOP ", "ASDFGHJKL ", "ZXCVBNM " };
const char* const kLowerRows[3] = { "qwertyuiop ", "asdfghjkl ", "zxcvbnm " };
const char* const kSymbolRows[3] = { "-=[]\\;',./ ", "@#$%^?*() ", "`~!{}:\" " };

QLineEdit* FocusedEdit()
{
    return gpWin ? gpWin->focusEdit : nullptr;
}

} // namespace

NumCharInput::NumCharInput(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::CustomizeWindowHint);
    const bool large = IsLargeScreen();
    const int W = large ? 785 : 450;
    const int s = large ? 65 : 37;
    const int gap = large ? 5 : 3;
    const int m = large ? 10 : 6;
    const int wideW = large ? 80 : 50;
    const int p = s + gap;
    resize(W, large ? 295 : 165);

    charGroup = new QButtonGroup(this);
    const int rowX[4] = { m, m + s / 2, m + 4 * (s / 5), m + 3 * (s / 2) };
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < kRowCount[r]; ++k) {
            const int id = kRowStart[r] + k;
            keys[id] = new ColorButton(QString(), this, 3);
            keys[id]->setGeometry(rowX[r] + k * p, m + r * p, s, s);
            charGroup->addButton(keys[id], id);
        }
    }
    for (int k = 0; k < kRowCount[0]; ++k)
        keys[k]->setText(QStringLiteral("%1").arg(QLatin1Char(kDigitRow[k])));

    keys[kPunctKey] = new ColorButton(LanStr(441), this, 3);
    keys[kCapKey] = new ColorButton(LanStr(158), this, 3);
    keys[kBackspaceKey] = new ColorButton(LanStr(157), this, 3);
    keys[kConfirmKey] = new ColorButton(LanStr(121), this, 3);
    keys[kPunctKey]->setGeometry(W - m - wideW, m + 2 * p, wideW, s);
    keys[kCapKey]->setGeometry(m, m + 3 * p, wideW, s);
    keys[kBackspaceKey]->setGeometry(W - 2 * (m + wideW), m + 3 * p, wideW, s);
    keys[kConfirmKey]->setGeometry(W - m - wideW, m + 3 * p, wideW, s);
    for (ColorButton* key : keys)
        key->setFocusPolicy(Qt::NoFocus);
    showPage(UpperPage);

    connect(charGroup, &QButtonGroup::idClicked, this, &NumCharInput::setContent);
    connect(keys[kPunctKey], &QPushButton::clicked, this, &NumCharInput::SlotChgChar_Punc);
    connect(keys[kCapKey], &QPushButton::clicked, this, &NumCharInput::SlotCap);
    connect(keys[kBackspaceKey], &QPushButton::clicked, this, &NumCharInput::eraseContent);
    connect(keys[kConfirmKey], &QPushButton::clicked, this, &NumCharInput::HideUpdate);
    hide();
}

void NumCharInput::showPage(Page page)
{
    const char* const* rows = page == UpperPage ? kUpperRows : page == LowerPage ? kLowerRows : kSymbolRows;
    for (int r = 1; r < 4; ++r) {
        for (int k = 0; k < kRowCount[r]; ++k) {
            ColorButton* key = keys[kRowStart[r] + k];
            key->setText(QStringLiteral("%1").arg(QLatin1Char(rows[r - 1][k])));
            key->update();
        }
    }
    keys[kPunctKey]->setText(LanStr(page == SymbolPage ? 442 : 441));
    keys[kCapKey]->setText(LanStr(page == LowerPage ? 159 : 158));
    keys[kPunctKey]->update();
    keys[kCapKey]->update();
}

void NumCharInput::setContent(int id)
{
    QLineEdit* edit = FocusedEdit();
    if (!edit || id < 0 || id >= kCharKeys)
        return;
    edit->setText(edit->text() + keys[id]->text().left(1));
    edit->setCursorPosition(edit->text().size());
}

void NumCharInput::eraseContent()
{
    QLineEdit* edit = FocusedEdit();
    if (!edit)
        return;
    edit->setText(edit->text().left(edit->text().size() - 1));
    edit->setCursorPosition(edit->text().size() - 1);
}

void NumCharInput::HideUpdate()
{
    if (!isVisible())
        return;
    hide();
    if (QWidget* parent = parentWidget())
        parent->update();
}

void NumCharInput::SlotChgChar_Punc()
{
    showPage(keys[kPunctKey]->text() == LanStr(441) ? SymbolPage : UpperPage);
}

void NumCharInput::SlotCap()
{
    showPage(keys[kCapKey]->text() == LanStr(158) ? LowerPage : UpperPage);
}

void NumCharInput::mousePressEvent(QMouseEvent*) { }

void NumCharInput::mouseReleaseEvent(QMouseEvent*) { }

void NumCharInput::paintEvent(QPaintEvent*)
{
    PaintKeyboard(this);
}

void NumCharInput::showEvent(QShowEvent* event)
{
    keys[kPunctKey]->setText(LanStr(442));
    keys[kCapKey]->setText(LanStr(158));
    SlotChgChar_Punc();
    QWidget::showEvent(event);
}
