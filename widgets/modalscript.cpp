#include "widgets/modalscript.h"

#include <QDialog>
#include <QTimer>
#include <QtDebug>
#include <memory>

#include "app/lanstr.h"

ModalScript& ModalScript::instance()
{
    static ModalScript script;
    return script;
}

void ModalScript::setScripted(bool scripted)
{
    scripted_ = scripted;
}

void ModalScript::queueAnswer(int result)
{
    queue_.append({ false, result, QString() });
}

void ModalScript::queueEntry(const QString& typed)
{
    queue_.append({ true, 1, typed });
}

QList<int> ModalScript::shownRows() const
{
    QList<int> rows;
    for (const Shown& s : shown_)
        rows.append(s.row);
    return rows;
}

void ModalScript::clear()
{
    queue_.clear();
    shown_.clear();
}

int ModalScript::RowOf(const QString& text)
{
    if (text.isEmpty())
        return -1;
    for (int row = 0; row < kLanStrRows; ++row) {
        if (LanStr(row) == text)
            return row;
    }
    return -1;
}

int ModalScript::exec(
    QDialog* box, Kind kind, const QString& text, const std::function<void(const QString&)>& enter)
{
    if (!scripted_)
        return box->QDialog::exec();

    const int index = shown_.size();
    shown_.append({ kind, text, RowOf(text), 0, true });
    // The answer is given from the box's own event loop, once it runs. A box
    // that closed by other means before then is left alone. The box may be
    // hidden although shown, inside a window that is not on the screen.
    struct Run {
        bool answered = true;
        bool closed = false;
    };
    auto run = std::make_shared<Run>();
    const QMetaObject::Connection closing
        = QObject::connect(box, &QDialog::finished, box, [run] { run->closed = true; });

    QTimer::singleShot(0, box, [this, box, kind, enter, run] {
        if (run->closed)
            return;
        switch (kind) {
        case Message:
            box->accept();
            break;
        case Question:
            if (!queue_.isEmpty() && !queue_.first().isEntry) {
                if (queue_.takeFirst().result)
                    box->accept();
                else
                    box->reject();
            } else {
                if (!queue_.isEmpty())
                    qWarning() << "ModalScript: a typed entry was queued for a yes/no box";
                run->answered = false;
                box->reject();
            }
            break;
        case Password:
            answerPassword(box, enter, &run->answered, &run->closed);
            break;
        }
    });

    const int result = box->QDialog::exec();
    run->closed = true;
    QObject::disconnect(closing);
    shown_[index].result = result;
    shown_[index].answered = run->answered;
    return result;
}

void ModalScript::answerPassword(
    QDialog* box, const std::function<void(const QString&)>& enter, bool* answered, const bool* closed)
{
    while (!*closed) {
        if (queue_.isEmpty()) {
            *answered = false;
            box->reject();
            return;
        }
        const Answer answer = queue_.takeFirst();
        if (answer.isEntry) {
            if (enter)
                enter(answer.typed);
            box->accept();
        } else if (answer.result) {
            box->accept();
        } else {
            box->reject();
        }
    }
}
