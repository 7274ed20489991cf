/*
 * Turns the integer handles and control names that callers hold into live widgets, and runs the
 * callbacks attached to them. Panels sit in a table whose slots may be emptied but are not
 * removed, so a handle stays bound to one panel for good; controls are numbered the same way
 * within their panel, with a name index beside them. FindPanel and FindControl also treat a widget
 * that Qt has deleted as missing. The dispatchers resolve their target afresh, copy its callback
 * out and count the nesting depth, which DiscardPanel reads to choose between immediate and
 * deferred deletion.
 */
#include "ui/Registry.h"

#include "ui/GraphControl.h"
#include "ui/NumericIndicator.h"
#include "ui/StripChartControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdint>

namespace dazov::uiimpl {

namespace {

struct State
{
    std::vector<std::unique_ptr<Panel>> panels; // handle = index + 1
    NameMap<CtrlCallback> ctrlCallbacks;
    NameMap<PanelCallback> panelCallbacks;
    int depth = 0;
};

// Never destroyed: widgets may outlive static destruction order.
State &S()
{
    static State *state = new State;
    return *state;
}

// Counts a running callback for the length of a scope, so the depth drops again on an exception
// too. A copy would decrement without having incremented.
struct DepthGuard
{
    DepthGuard() { ++S().depth; }
    ~DepthGuard() { --S().depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;
};

} // namespace

Kind KindOf(const QWidget *w)
{
    // The order matters because qobject_cast also matches base classes: QLabel and QPlainTextEdit
    // derive from QFrame, and QCheckBox from QAbstractButton, so the derived classes are tested
    // first.
    if (qobject_cast<const GraphControl *>(w))
        return Kind::Graph;
    if (qobject_cast<const StripChartControl *>(w))
        return Kind::StripChart;
    if (qobject_cast<const QPushButton *>(w))
        return Kind::PushButton;
    if (qobject_cast<const QCheckBox *>(w))
        return Kind::CheckBox;
    if (qobject_cast<const QRadioButton *>(w))
        return Kind::RadioButton;
    if (qobject_cast<const QAbstractButton *>(w)) // tool buttons and the like
        return Kind::PushButton;
    if (qobject_cast<const NumericIndicator *>(w))
        return Kind::NumericIndicator;
    if (qobject_cast<const QDoubleSpinBox *>(w))
        return Kind::DoubleSpinBox;
    if (qobject_cast<const QSpinBox *>(w))
        return Kind::SpinBox;
    if (qobject_cast<const QComboBox *>(w))
        return Kind::Combo;
    if (qobject_cast<const QLineEdit *>(w))
        return Kind::LineEdit;
    if (qobject_cast<const QLabel *>(w))
        return Kind::Label;
    if (qobject_cast<const QPlainTextEdit *>(w))
        return Kind::PlainText;
    if (qobject_cast<const QFrame *>(w))
        return Kind::Frame;
    return Kind::Other;
}

Panel *FindPanel(int handle)
{
    auto &panels = S().panels;
    if (handle < 1 || handle > static_cast<int>(panels.size()))
        return nullptr;
    // Handle 1 is slot 0. The slot is null after TakePanel.
    Panel *panel = panels[handle - 1].get();
    if (!panel || !panel->widget)
        return nullptr;
    return panel;
}

int AddPanel(std::unique_ptr<Panel> panel)
{
    auto &panels = S().panels;
    panels.push_back(std::move(panel));
    return static_cast<int>(panels.size());
}

std::unique_ptr<Panel> TakePanel(int handle)
{
    auto &panels = S().panels;
    if (handle < 1 || handle > static_cast<int>(panels.size()))
        return nullptr;
    // The emptied slot stays in the table: erasing it would shift the later panels, and their
    // handles would name the wrong ones.
    return std::move(panels[handle - 1]);
}

std::vector<int> PanelHandles()
{
    std::vector<int> handles;
    auto &panels = S().panels;
    for (size_t i = 0; i < panels.size(); ++i) {
        if (panels[i] && panels[i]->widget)
            handles.push_back(static_cast<int>(i + 1));
    }
    return handles;
}

int AddControl(Panel &panel, QWidget *widget, Kind kind)
{
    Control control;
    control.widget = widget;
    control.kind = kind;
    panel.controls.push_back(control);
    const int id = static_cast<int>(panel.controls.size());
    const QByteArray name = widget->objectName().toUtf8();
    // emplace keeps an existing entry, so when two widgets share an object name the first keeps it
    // and the second is reachable only by its id.
    if (!name.isEmpty())
        panel.ids.emplace(std::string(name.constData(), name.size()), id);
    return id;
}

namespace {

// A measuring loop names a few dozen controls per measurement, nearly always by a literal:
// its address finds the name without hashing it. The text is still compared, since a
// caller's buffer may hold another name the next time.
int ControlIdByName(Panel &panel, const char *text)
{
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text));
    // The shift keeps the top 6 of 64 bits, an index from 0 to 63 that fits the array. Addresses
    // that share a slot overwrite each other, which costs only a map lookup.
    NameLookup &recent =
        panel.recentLookups[(address * 0x9E3779B97F4A7C15u) >> (64 - Panel::RecentLookupBits)];
    // The address is compared first: an unused slot holds a null text, which cannot equal the
    // caller's non-null one, so its null name is not dereferenced.
    if (recent.text == text && *recent.name == text)
        return recent.id;
    const auto it = panel.ids.find(std::string_view(text));
    if (it == panel.ids.end())
        return -1;
    // unordered_map does not move its elements when it rehashes, so the pointer to the key holds
    // until the entry is erased.
    recent = {text, &it->first, it->second};
    return it->second;
}

} // namespace

// *error is written only on failure and *idOut only on success.
Control *FindControl(int panel, const Ctrl &ctrl, int *error, int *idOut)
{
    Panel *p = FindPanel(panel);
    if (!p) {
        *error = UIE_INVALID_PANEL;
        return nullptr;
    }
    // A name takes precedence over an id. An unknown name gives -1 and fails the same range check
    // as a bad number.
    const int id = ctrl.name ? ControlIdByName(*p, ctrl.name) : ctrl.id;
    if (id < 1 || id > static_cast<int>(p->controls.size())) {
        *error = UIE_INVALID_CONTROL;
        return nullptr;
    }
    Control &c = p->controls[id - 1];
    if (!c.widget) {
        *error = UIE_INVALID_CONTROL;
        return nullptr;
    }
    if (idOut)
        *idOut = id;
    return &c;
}

CtrlCallback LookupCtrlCallback(std::string_view name)
{
    auto &map = S().ctrlCallbacks;
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

PanelCallback LookupPanelCallback(std::string_view name)
{
    auto &map = S().panelCallbacks;
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

void DispatchCtrlEvent(int panel, int control, int event)
{
    Panel *p = FindPanel(panel);
    if (!p || control < 1 || control > static_cast<int>(p->controls.size()))
        return;
    const Control &c = p->controls[control - 1];
    if (!c.widget || !c.callback)
        return;
    // The callback may discard the panel or add controls, after which c would dangle.
    const CtrlCallback callback = c.callback;
    DepthGuard guard;
    callback(panel, control, event, nullptr, 0, 0);
}

void DispatchPanelEvent(int panel, int event)
{
    Panel *p = FindPanel(panel);
    if (!p || !p->callback)
        return;
    const PanelCallback callback = p->callback;
    DepthGuard guard;
    callback(panel, event, nullptr, 0, 0);
}

int DispatchDepth()
{
    return S().depth;
}

} // namespace dazov::uiimpl

namespace dazov {

// A null callback removes the name, and registering a name again replaces its callback.
void RegisterCtrlCallback(CtrlCallbackName name, CtrlCallback callback)
{
    if (!name.c_str())
        return;
    auto &map = uiimpl::S().ctrlCallbacks;
    if (callback)
        map.insert_or_assign(std::string(name.c_str()), callback);
    else
        map.erase(std::string(name.c_str()));
}

void RegisterPanelCallback(PanelCallbackName name, PanelCallback callback)
{
    if (!name.c_str())
        return;
    auto &map = uiimpl::S().panelCallbacks;
    if (callback)
        map.insert_or_assign(std::string(name.c_str()), callback);
    else
        map.erase(std::string(name.c_str()));
}

} // namespace dazov
