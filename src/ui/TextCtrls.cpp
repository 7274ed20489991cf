// Text controls created at run time (NewCtrl) and the lines of a text box.

#include "ui/UserInterface.h"

#include "ui/Registry.h"
#include "ui/TextCopy.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace dazov {

using namespace uiimpl;

namespace {
// Finds a control and makes sure it is a text box. On failure it returns nullptr with the reason
// in *error, which callers return as their own result. The kind check is what makes the cast below
// valid.
QPlainTextEdit *TextBox(int panel, const Ctrl &ctrl, int *error)
{
    Control *c = FindControl(panel, ctrl, error);
    if (!c)
        return nullptr;
    if (c->kind != Kind::PlainText) {
        *error = UIE_NOT_SUPPORTED;
        return nullptr;
    }
    return static_cast<QPlainTextEdit *>(c->widget.data());
}
} // namespace

int NewCtrl(int panel, int style, const char *label, int top, int left)
{
    Panel *p = FindPanel(panel);
    if (!p)
        return UIE_INVALID_PANEL;
    if (style != CTRL_TEXT_MSG)
        return UIE_NOT_SUPPORTED;
    auto *text = new QLabel(QString::fromUtf8(label ? label : ""), p->widget);
    text->setTextFormat(Qt::PlainText);
    text->move(left, top);
    text->adjustSize();
    // A child added to a panel that is already visible stays hidden until it is shown.
    text->show();
    text->raise();
    const int id = AddControl(*p, text, Kind::Label);
    // Identifiers count from 1, so control `id` is at index id - 1.
    p->controls[id - 1].autoSize = true;
    return id;
}

int ReplaceTextBoxLine(int panel, Ctrl ctrl, int line, const char *text)
{
    int error = 0;
    QPlainTextEdit *box = TextBox(panel, ctrl, &error);
    if (!box)
        return error;
    if (line < 0 || !text)
        return UIE_BAD_VALUE;
    // Holds back the box's signals, so that an edit by the program does not reach its slots as a
    // change of value.
    const QSignalBlocker blocker(box);
    QTextDocument *doc = box->document();
    QTextCursor cursor(doc);
    // An empty box has one empty line; add lines until `line` exists.
    if (doc->blockCount() <= line) {
        // With one line in the box and `line` 3, three blocks are added, numbered 1 to 3.
        cursor.movePosition(QTextCursor::End);
        while (doc->blockCount() <= line)
            cursor.insertBlock();
    }
    const QTextBlock block = doc->findBlockByNumber(line);
    cursor.setPosition(block.position());
    // A block's length counts its separator. Leaving that out selects the line's text alone, so
    // insertText() replaces it without joining the next line.
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf8(text));
    return 0;
}

int AppendTextBoxLine(int panel, Ctrl ctrl, const char *text)
{
    int error = 0;
    QPlainTextEdit *box = TextBox(panel, ctrl, &error);
    if (!box)
        return error;
    if (!text)
        return UIE_BAD_VALUE;
    const QSignalBlocker blocker(box);
    box->appendPlainText(QString::fromUtf8(text));
    return 0;
}

int GetTextBoxLine(int panel, Ctrl ctrl, int line, char *text, int size)
{
    int error = 0;
    QPlainTextEdit *box = TextBox(panel, ctrl, &error);
    if (!box)
        return error;
    if (!text || size <= 0)
        return UIE_BAD_VALUE;
    // A number past the end gives an invalid block: reading adds no lines, unlike
    // ReplaceTextBoxLine().
    const QTextBlock block = box->document()->findBlockByNumber(line);
    if (line < 0 || !block.isValid())
        return UIE_BAD_VALUE;
    return CopyBounded(block.text(), text, size);
}

} // namespace dazov
