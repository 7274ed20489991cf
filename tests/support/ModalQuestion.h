#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

namespace testsupport {

// Answers every modal question (a QMessageBox) that opens while this lives with `answer`
// (QMessageBox::Escape: the Esc key), and keeps what it asked. It looks for one whenever the
// event loop runs, the question's own loop included, so it needs no timing: a question that
// opens later is found then.
class ModalQuestion : public QObject
{
public:
    explicit ModalQuestion(QMessageBox::StandardButton answer);

    int timesAsked() const { return m_asked; }
    QString lastText() const { return m_text; }
    QString lastTitle() const { return m_title; }
    QMessageBox::StandardButton lastDefault() const { return m_default; }

private:
    void answerOpenQuestion();

    QMessageBox::StandardButton m_answer;
    QTimer m_look;
    int m_asked = 0;
    QString m_text;
    QString m_title;
    QMessageBox::StandardButton m_default = QMessageBox::NoButton;
};

} // namespace testsupport
