/*
 * A repeating 5 ms timer polls for the active modal widget, and a tick that finds a visible
 * message box records its text, title and default button before answering it, because the answer
 * may close the box.
 */
#include "ModalQuestion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

ModalQuestion::ModalQuestion(QMessageBox::StandardButton answer)
    : m_answer(answer)
{
    connect(&m_look, &QTimer::timeout, this, &ModalQuestion::answerOpenQuestion);
    m_look.start(5);
}

void ModalQuestion::answerOpenQuestion()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    ++m_asked;
    m_text = box->text();
    m_title = box->windowTitle();
    QPushButton *byDefault = box->defaultButton();
    // A box without a default button gives NoButton, not a value left from an earlier question.
    m_default = byDefault ? box->standardButton(byDefault) : QMessageBox::NoButton;
    if (m_answer == QMessageBox::Escape) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    QAbstractButton *button = box->button(m_answer);
    ASSERT_NE(button, nullptr) << "the question has no such answer";
    button->click();
}

} // namespace testsupport
