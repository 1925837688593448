#pragma once
// The user-interface text table: every text the operator sees is one numbered
// row holding the same text in three languages. The row numbers are the
// vocabulary shared by all components.

#include <QString>

// Column of a language in a row; also the values of gLan.
enum LanColumn { LanZhCN = 0, LanEnglish = 1, LanZhTW = 2 };

constexpr int kLanStrRows = 2048;
constexpr int kLanStrColumns = 3;

struct LanStrRow {
    QString text[kLanStrColumns];
    const QString& operator[](int column) const { return text[column]; }
    QString& operator[](int column) { return text[column]; }
};

// The table. Rows that are not filled hold empty texts.
extern LanStrRow gaLanStr[kLanStrRows];

// The current language: 0 Simplified Chinese, 1 English, 2 Traditional Chinese.
extern int gLan;

// Fills the table once at process start, before any window or thread exists.
void InitLanStr();

// The text of a row in the current language. A row or language outside the
// table gives an empty text rather than reading past the end.
QString LanStr(int row);

// The text of a row in a fixed column, whatever the current language.
QString LanStr(int row, int column);
