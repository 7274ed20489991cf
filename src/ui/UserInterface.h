#pragma once

// The panel and control operations the program's logic calls. Panels come from a
// user-interface file (Qt Designer forms), controls are addressed by their object
// names, and every control's callback CC_<name> is bound by name when the panel loads.
// Nothing here exposes Qt, so the logic does not depend on it.

#include "ui/PanelFileNames.h" // written by the build from VANTRELDazov21.uir

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace dazov {

// The longest path the system takes, its terminating NUL included (PATH_MAX).
constexpr int MAX_PATHNAME_LEN = 4096;

// Events delivered to callbacks.
enum {
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_LEFT_CLICK = 3,
    EVENT_CLOSE = 4,
    EVENT_LIST_OPENING = 5, // a ring's list is about to open: its items may be replaced
};

// Control attributes.
enum {
    ATTR_DIMMED = 1,
    ATTR_VISIBLE,
    ATTR_LEFT,
    ATTR_TOP,
    ATTR_FRAME_COLOR, // decoration background
    ATTR_TEXT_BGCOLOR,
    ATTR_TEXT_COLOR,
    ATTR_TEXT_POINT_SIZE,
    ATTR_TEXT_FONT,  // string value
    ATTR_NUM_TRACES, // strip chart
    ATTR_POINTS_PER_SCREEN,
    ATTR_SCROLL_MODE, // strip chart, VAL_CONTINUOUS or VAL_SWEEP
    ATTR_TRACE_COLOR, // SetTraceAttribute
    ATTR_MARKED,      // 0/1: a mark in the control's corner that sets it apart
};

enum { VAL_CONTINUOUS = 1, VAL_SWEEP = 2 };
enum { VAL_XAXIS = 0, VAL_LEFT_YAXIS = 1 };
enum { VAL_MANUAL = 0, VAL_AUTOSCALE = 1 };
enum { VAL_IMMEDIATE_DRAW = 1, VAL_DELAYED_DRAW = 2 };
enum { VAL_OK_BUTTON = 0, VAL_SAVE_BUTTON = 1, VAL_LOAD_BUTTON = 2 };
enum { VAL_NO_FILE_SELECTED = 0, VAL_EXISTING_FILE_SELECTED = 1, VAL_NEW_FILE_SELECTED = 2 };
enum { CTRL_TEXT_MSG = 1 };

// Error results (negative).
enum {
    UIE_INVALID_PANEL = -1,
    UIE_INVALID_CONTROL = -2,
    UIE_BAD_FILE = -3,
    UIE_NO_RESOURCE = -4,
    UIE_BAD_VALUE = -5,
    UIE_NOT_SUPPORTED = -6
};

constexpr int VAL_WHITE = 0xFFFFFF;
constexpr int VAL_BLACK = 0x000000;
constexpr int VAL_RED = 0xFF0000;
constexpr int VAL_GREEN = 0x00FF00;
constexpr int VAL_DK_GREEN = 0x008000;
constexpr int VAL_GRAY = 0x808080;
constexpr int VAL_BLUE_HEADER = 0x0080FF;

namespace panelnames {

// Whether name is one of names once prefix is taken off its front.
template <std::size_t N>
constexpr bool IsListed(const char *const (&names)[N], const char *name, const char *prefix = "")
{
    for (; *prefix; ++prefix, ++name) {
        if (*name != *prefix)
            return false;
    }
    for (const char *listed : names) {
        std::size_t i = 0;
        while (listed[i] && listed[i] == name[i])
            ++i;
        if (listed[i] == name[i])
            return true;
    }
    return false;
}

// What a checked name must be. NotInThePanelFile is never defined and is called only while a
// name is checked as the code compiles: a name the panel file does not have stops the
// compilation there, and the message names the kind of name it should have been.
struct OfControl
{
    static constexpr bool Lists(const char *name) { return IsListed(panelfile::controls, name); }
    static void NotInThePanelFile();
};
struct OfControlCallback
{
    static constexpr bool Lists(const char *name)
    {
        return IsListed(panelfile::controls, name, "CC_");
    }
    static void NotInThePanelFile();
};
struct OfPanelCallback
{
    static constexpr bool Lists(const char *name)
    {
        return IsListed(panelfile::panels, name, "CC_");
    }
    static void NotInThePanelFile();
};

} // namespace panelnames

// A name the panel file must have. Written as a literal it is checked as the code compiles,
// so a misspelt control or callback does not build instead of doing nothing at run time.
template <class Kind> class PanelFileName
{
public:
    consteval PanelFileName(const char *name)
        : name_(name)
    {
        if (!Kind::Lists(name))
            Kind::NotInThePanelFile();
    }
    // A name known only at run time, or one of a panel from another file: not checked.
    static constexpr PanelFileName Unchecked(const char *name)
    {
        PanelFileName unchecked;
        unchecked.name_ = name;
        return unchecked;
    }
    constexpr const char *c_str() const { return name_; }

private:
    constexpr PanelFileName() = default;
    const char *name_ = nullptr;
};

// A control's object name ("BTNRun").
using ControlName = PanelFileName<panelnames::OfControl>;
// For a loop over a few controls: for (ControlName c : ControlNames{"BTNRun", "BTNStop"}).
using ControlNames = std::initializer_list<ControlName>;
// A control's callback: "CC_" and the control's name.
using CtrlCallbackName = PanelFileName<panelnames::OfControlCallback>;
// A panel's callback: "CC_" and the name of the panel's top-level widget.
using PanelCallbackName = PanelFileName<panelnames::OfPanelCallback>;

// A control: by object name, or by the identifier that NewCtrl returned or that a
// callback received.
struct Ctrl
{
    consteval Ctrl(const char *name)
        : name(ControlName(name).c_str())
    {}
    constexpr Ctrl(ControlName name)
        : name(name.c_str())
    {}
    constexpr Ctrl(int id)
        : id(id)
    {}
    const char *name = nullptr;
    int id = -1;
};

using CtrlCallback = int (*)(int panel, int control, int event, void *callbackData, int eventData1,
                             int eventData2);
using PanelCallback = int (*)(int panel, int event, void *callbackData, int eventData1,
                              int eventData2);

// Callbacks are looked up by name ("CC_BTNRun", "CC_PANEL") when a panel loads.
void RegisterCtrlCallback(CtrlCallbackName name, CtrlCallback callback);
void RegisterPanelCallback(PanelCallbackName name, PanelCallback callback);
// Told of every change the user makes to a control's value, on any panel, after the
// control's own callback and whether or not it has one; nullptr: no one is told.
using ValueChangeObserver = void (*)(int panel, int control);
void SetValueChangeObserver(ValueChangeObserver observer);

// Creates the application object. 0 on success, negative when no display is available.
int InitUserInterface(int &argc, char **argv);

// Panels. A panel's top-level form is named "PANEL", "POPUP", ...; its callback is CC_<name>.
int LoadPanel(int parentPanel, const char *fileName, int resource);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);
// Makes panel a floating window of ownerPanel: it stays above the owner's window, the owner's
// keys (mnemonics, extra shortcuts) keep working while it is the active window, and the first
// time it is shown it stands at the owner's top right corner, moved and shrunk as far as
// needed to lie on the screen.
int FloatPanelOver(int panel, int ownerPanel);

// A small window of its own, in the middle of the screen, that says what the program is doing
// before its panels are shown; an empty text (or nullptr) takes it away. Shows at once.
int ShowStartupNote(const char *text);

// Event loop (the re-entrant pump is serial/EventPump.h).
int RunUserInterface();
int QuitUserInterface(int returnCode);
// Graphs, strip charts and indicators repaint what changed at most ten times a second;
// this brings every pending change up now, to be painted at the next event pump.
void FlushPendingReplots();
// The same, unless the last such pass is less than a tenth of a second ago.
void FlushDueReplots();

// Values. The value's type follows the control; integers, doubles and text are converted.
int SetCtrlVal(int panel, Ctrl ctrl, int value);
int SetCtrlVal(int panel, Ctrl ctrl, unsigned value);
int SetCtrlVal(int panel, Ctrl ctrl, double value);
int SetCtrlVal(int panel, Ctrl ctrl, const char *text);
int GetCtrlVal(int panel, Ctrl ctrl, int *value);
int GetCtrlVal(int panel, Ctrl ctrl, uint16_t *value);
int GetCtrlVal(int panel, Ctrl ctrl, double *value);
int GetCtrlVal(int panel, Ctrl ctrl, float *value);
int GetCtrlVal(int panel, Ctrl ctrl, char *text, int size);

int SetCtrlAttribute(int panel, Ctrl ctrl, int attribute, int value);
int SetCtrlAttribute(int panel, Ctrl ctrl, int attribute, const char *value);
int GetCtrlAttribute(int panel, Ctrl ctrl, int attribute, int *value);

// Rings: items with their values (without explicit values an item's value is its index).
int ClearListCtrl(int panel, Ctrl ctrl);
int InsertListItem(int panel, Ctrl ctrl, int index, const char *label, int value);
int GetNumListItems(int panel, Ctrl ctrl, int *count);

int NewCtrl(int panel, int style, const char *label, int top, int left);
int DisplayImageFile(int panel, Ctrl ctrl, const char *fileName);
int ReplaceTextBoxLine(int panel, Ctrl ctrl, int line, const char *text);
int GetTextBoxLine(int panel, Ctrl ctrl, int line, char *text, int size);
// Adds a line at the end of a text box; a box with a line limit drops its first line when full.
int AppendTextBoxLine(int panel, Ctrl ctrl, const char *text);

// Modal file dialog; the path goes to pathOut (MAX_PATHNAME_LEN bytes). Returns one of
// VAL_NO_FILE_SELECTED, VAL_EXISTING_FILE_SELECTED, VAL_NEW_FILE_SELECTED, or UIE_BAD_VALUE
// (with an empty path) when the chosen path is longer than the buffer holds.
int FileSelectPopup(const char *defaultDirectory, const char *defaultFileName, const char *filter,
                    const char *title, int buttonLabel, int restrictDirectory,
                    int restrictExtension, int allowCancel, int allowMakeDirectory, char *pathOut);
using FileSelectFunction = int (*)(const char *defaultDirectory, const char *defaultFileName,
                                   const char *filter, const char *title, int buttonLabel,
                                   char *pathOut);
// Replaces the dialog, for tests and scripted use; nullptr restores it.
void SetFileSelectFunction(FileSelectFunction function);

// Modal question with Yes and No, No being the default; 1 for Yes, 0 for No or when there is
// no display.
int ConfirmPopup(const char *title, const char *message);

// Graphs.
int SetAxisScalingMode(int panel, Ctrl graph, int axis, int mode, double min, double max);
int PlotXY(int panel, Ctrl graph, const double *x, const double *y, int count, int color);
int PlotXY(int panel, Ctrl graph, const double *x, const uint16_t *y, int count, int color);
int PlotRectangle(int panel, Ctrl graph, double x1, double y1, double x2, double y2, int frameColor,
                  int fillColor);
int DeleteGraphPlot(int panel, Ctrl graph, int plotHandle, int refresh);
int SetGraphCursor(int panel, Ctrl graph, int cursor, double x, double y);
int GetGraphCursor(int panel, Ctrl graph, int cursor, double *x, double *y);

// Strip charts: values hold one point of every trace per run, trace 1 first, oldest first.
int PlotStripChart(int panel, Ctrl chart, const double *values, int count);
// The same with when each run was taken (times: one per run, in seconds on any clock): the x
// axis then shows seconds before the newest point, over the newest points whose times follow
// on one another (StripChartControl.h says when they do not).
int PlotStripChartAtTimes(int panel, Ctrl chart, const double *values, int count,
                          const double *times);
int SetTraceAttribute(int panel, Ctrl chart, int trace, int attribute, int value);
// Forgets every point, so that the next points are all the chart shows.
int ClearStripChart(int panel, Ctrl chart);

// A setting kept between runs of the program in the user's own settings file. An empty text
// when the setting was never kept.
int GetKeptSetting(const char *key, char *value, int size);
int KeepSetting(const char *key, const char *value);

// The program's directory (MAX_PATHNAME_LEN bytes).
int GetProjectDir(char *directory);

} // namespace dazov
