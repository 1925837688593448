#pragma once
// The one place every modal box of the toolkit (message, yes/no, password)
// runs through.
//
// In operation a box simply runs its own event loop until the operator
// answers. A test switches the script on: each box is then shown as usual
// (its show and hide handling runs) and answered from the queue below, and
// every box shown is recorded with its text and the text-table row it came
// from.
//
// Answers: a message box has only Confirm and is always confirmed, without
// taking an answer from the queue. A yes/no box takes the next answer: 1 yes,
// 0 no. A password box takes answers until it closes: an entry is typed into
// its field and confirmed (a wrong one keeps the box open for the next
// answer), 1 confirms the field as it is, 0 cancels. When the queue is empty
// a yes/no box answers no and a password box is cancelled; the record shows
// that the box went unanswered.

#include <QList>
#include <QString>
#include <functional>

class QDialog;

class ModalScript {
public:
    enum Kind { Message, Question, Password };

    struct Shown {
        Kind kind;
        QString text; // the text the box showed
        int row; // the text-table row of that text in the current language, -1 if none
        int result; // what exec() returned
        bool answered; // false when the queue had no fitting answer
    };

    static ModalScript& instance();

    void setScripted(bool scripted);
    bool isScripted() const { return scripted_; }

    void queueAnswer(int result);
    void queueEntry(const QString& typed);
    int pendingAnswers() const { return queue_.size(); }

    QList<Shown> shown() const { return shown_; }
    QList<int> shownRows() const;
    // Empties the queue and the record; the script stays on or off.
    void clear();

    // Runs box modally, or answers it from the script. enter types a text
    // into a password box's field.
    int exec(
        QDialog* box, Kind kind, const QString& text, const std::function<void(const QString&)>& enter = {});

    // The first text-table row whose text in the current language equals
    // text; -1 for an empty text or one that is no row.
    static int RowOf(const QString& text);

private:
    ModalScript() = default;

    struct Answer {
        bool isEntry;
        int result;
        QString typed;
    };

    void answerPassword(
        QDialog* box, const std::function<void(const QString&)>& enter, bool* answered, const bool* closed);

    bool scripted_ = false;
    QList<Answer> queue_;
    QList<Shown> shown_;
};
