// Rings: items with their values (item data), on a QComboBox.

#include "ui/UserInterface.h"

#include "ui/Registry.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace dazov {

using namespace uiimpl;

namespace {
// Finds the control and narrows it to a combo box. On null the reason is in *error, which the
// callers return unchanged.
QComboBox *Ring(int panel, const Ctrl &ctrl, int *error)
{
    Control *c = FindControl(panel, ctrl, error);
    if (!c)
        return nullptr;
    // This check is what permits the unchecked cast below.
    if (c->kind != Kind::Combo) {
        *error = UIE_NOT_SUPPORTED;
        return nullptr;
    }
    return static_cast<QComboBox *>(c->widget.data());
}
} // namespace

int ClearListCtrl(int panel, Ctrl ctrl)
{
    int error = 0;
    QComboBox *combo = Ring(panel, ctrl, &error);
    if (!combo)
        return error;
    // Emptying the list changes the current index, which must not look like a choice by the user.
    const QSignalBlocker blocker(combo);
    combo->clear();
    return 0;
}

int InsertListItem(int panel, Ctrl ctrl, int index, const char *label, int value)
{
    int error = 0;
    QComboBox *combo = Ring(panel, ctrl, &error);
    if (!combo)
        return error;
    if (!label || index < -1)
        return UIE_BAD_VALUE;
    // The first item put into an empty combo box becomes current, which would emit a change
    // signal.
    const QSignalBlocker blocker(combo);
    // -1 or an index past the end appends: with 3 items, 5 becomes 3.
    const int at = index == -1 || index > combo->count() ? combo->count() : index;
    combo->insertItem(at, QString::fromUtf8(label), QVariant(value));
    return 0;
}

int GetNumListItems(int panel, Ctrl ctrl, int *count)
{
    int error = 0;
    QComboBox *combo = Ring(panel, ctrl, &error);
    if (!combo)
        return error;
    if (!count)
        return UIE_BAD_VALUE;
    *count = combo->count();
    return 0;
}

} // namespace dazov
