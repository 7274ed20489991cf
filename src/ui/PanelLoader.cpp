// LoadPanel: one Qt Designer form out of the .uir container (README.md: the panel file).

#include "ui/UserInterface.h"

#include "ui/EventBinding.h"
#include "ui/GraphControl.h"
#include "ui/LabelBuddies.h"
#include "ui/NumericIndicator.h"
#include "ui/OpeningRing.h"
#include "ui/Registry.h"
#include "ui/StripChartControl.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <QUiLoader>

#include <tuple>

namespace dazov {

namespace {

using namespace uiimpl;

// Creates the program's own widgets by class name and leaves the rest to QUiLoader. A plain
// QComboBox in the form becomes an OpeningRing. With the plugin paths cleared, no Designer plugins
// are searched for.
class PanelUiLoader : public QUiLoader
{
public:
    PanelUiLoader() { clearPluginPaths(); }

    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        QWidget *w = nullptr;
        if (className == QLatin1String("GraphControl"))
            w = new GraphControl(parent);
        else if (className == QLatin1String("StripChartControl"))
            w = new StripChartControl(parent);
        else if (className == QLatin1String("NumericIndicator"))
            w = new NumericIndicator(parent);
        else if (className == QLatin1String("QComboBox"))
            w = new OpeningRing(parent);
        else
            return QUiLoader::createWidget(className, parent, name);
        // The base class names the widgets it creates; these need it done here, since LoadPanel
        // finds widgets by name.
        w->setObjectName(name);
        return w;
    }
};

struct WidgetDecl
{
    QString className;
    QString name;
};

// Every <widget> of the form in document order; the top-level widget first.
void CollectWidgets(const QDomElement &element, QList<WidgetDecl> &out)
{
    // Descends through every element, since nested widgets sit inside layout and item elements.
    // The starting element itself is not added; the caller does that.
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("widget"))
            out.append({child.attribute(QStringLiteral("class")),
                        child.attribute(QStringLiteral("name"))});
        CollectWidgets(child, out);
    }
}

bool IsInstanceOf(const QWidget *w, const QString &className)
{
    // Designer's line is a QFrame; our classes live in namespace dazov.
    const QByteArray wanted =
        className == QLatin1String("Line") ? QByteArrayLiteral("QFrame") : className.toLatin1();
    // Walks up the base classes, so a subclass passes too. A match must be the whole name or
    // follow "::": "dazov::GraphControl" passes for "GraphControl", but "MyGraphControl" would
    // not. OpeningRing has no meta-object of its own and reports itself as QComboBox.
    for (const QMetaObject *m = w->metaObject(); m; m = m->superClass()) {
        const QByteArrayView name(m->className());
        if (name == wanted ||
            (name.endsWith(wanted) && name.chopped(wanted.size()).endsWith(QByteArrayView("::"))))
            return true;
    }
    return false;
}

QString ResolveUirPath(const char *fileName)
{
    const QString name = QString::fromLocal8Bit(fileName);
    if (QFileInfo(name).isAbsolute())
        return name;
    // The panel file is installed beside the program, wherever it is started from.
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

QDomElement FindPanelElement(const QDomDocument &doc, int resource)
{
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("panels"))
        return {};
    for (QDomElement p = root.firstChildElement(QStringLiteral("panel")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("panel"))) {
        bool ok = false;
        // A missing or non-numeric attribute converts to 0, so without ok it would match resource
        // 0.
        if (p.attribute(QStringLiteral("resource")).toInt(&ok) == resource && ok)
            return p;
    }
    return {};
}

QString FormWindowTitle(const QDomElement &topWidget)
{
    // Looks at the top widget's own properties, not those of nested widgets. The result is empty
    // when the form sets no title.
    for (QDomElement p = topWidget.firstChildElement(QStringLiteral("property")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("property"))) {
        if (p.attribute(QStringLiteral("name")) == QLatin1String("windowTitle"))
            return p.firstChildElement(QStringLiteral("string")).text();
    }
    return {};
}

// Reads the form's per-control settings (dynamic properties) into the control.
void ApplyFormSettings(Control &c)
{
    QWidget *w = c.widget;
    bool ok = false;
    if (c.kind == Kind::Combo) {
        // A property the form does not set converts with ok false, which selects the default.
        const int base = w->property("valueBase").toInt(&ok);
        c.valueBase = ok ? base : 0;
    }
    if (c.kind == Kind::LineEdit || c.kind == Kind::Label) {
        const int decimals = w->property("decimals").toInt(&ok);
        // -1 marks a control whose form gives no decimals, as 0 is a valid setting.
        c.decimals = ok ? decimals : -1;
    }
    if (c.kind == Kind::Graph) {
        const int cursors = w->property("cursors").toInt(&ok);
        static_cast<GraphControl *>(w)->setCursorCount(ok ? cursors : 0);
    }
    if (c.kind == Kind::Graph || c.kind == Kind::StripChart) {
        // Fixed axis ranges: xMinimum/xMaximum, yMinimum/yMaximum.
        auto *plot = static_cast<PlotWidget *>(w);
        for (const auto &[axis, minName, maxName] :
             {std::tuple{VAL_XAXIS, "xMinimum", "xMaximum"},
              std::tuple{VAL_LEFT_YAXIS, "yMinimum", "yMaximum"}}) {
            bool okMin = false, okMax = false;
            const double min = w->property(minName).toDouble(&okMin);
            const double max = w->property(maxName).toDouble(&okMax);
            // A range needs both ends; with one missing or unreadable the axis scaling is left
            // alone.
            if (okMin && okMax)
                plot->setAxisScaling(axis, VAL_MANUAL, min, max);
        }
    }
    if (c.kind == Kind::StripChart) {
        auto *chart = static_cast<StripChartControl *>(w);
        if (const int n = w->property("numTraces").toInt(&ok); ok)
            chart->setNumTraces(n);
        if (const int n = w->property("pointsPerScreen").toInt(&ok); ok)
            chart->setPointsPerScreen(n);
        // Colours before the first points come, so that the legend is right from the start.
        const QStringList colors =
            w->property("traceColors").toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Traces count from 1 and the list from 0: "red,blue" makes trace 1 red and trace 2 blue.
        // Empty entries are dropped, so in "red,,blue" blue also goes to trace 2.
        for (int trace = 1; trace <= colors.size(); ++trace)
            chart->setTraceColor(trace, QColor(colors[trace - 1].trimmed()));
        // Empty names are kept here, unlike the colours, so "A,,C" still has C in third place.
        if (const QVariant names = w->property("traceNames"); names.isValid())
            chart->setTraceNames(names.toString().split(QLatin1Char(',')));
        // The entries are trace numbers: "1,3" dashes traces 1 and 3.
        for (const QString &trace :
             w->property("dashedTraces").toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            chart->setTraceDashed(trace.toInt(), true);
    }
}

} // namespace

// Finds the panel's form in the file, builds it, checks that every declared widget exists, then
// registers the panel and binds its callbacks. Returns the panel handle or a UIE_ code. Nothing is
// registered until all checks have passed, so a failure after the build needs no more than
// deleting the top widget.
int LoadPanel(int parentPanel, const char *fileName, int resource)
{
    // Widgets need a QApplication. The cast also gives null when there is no application object at
    // all.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return UIE_NOT_SUPPORTED;
    if (!fileName || !*fileName)
        return UIE_BAD_FILE;
    QWidget *parentWidget = nullptr;
    // Parent 0 means a panel without a parent widget.
    if (parentPanel != 0) {
        Panel *parent = FindPanel(parentPanel);
        if (!parent)
            return UIE_INVALID_PANEL;
        parentWidget = parent->widget;
    }

    const QString path = ResolveUirPath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return UIE_BAD_FILE;
    QDomDocument doc;
    if (!doc.setContent(&file))
        return UIE_BAD_FILE;
    // FindPanelElement returns a null element for a wrong root as well; testing the root first
    // keeps a bad file apart from a missing resource.
    if (doc.documentElement().tagName() != QLatin1String("panels"))
        return UIE_BAD_FILE;
    const QDomElement panelElement = FindPanelElement(doc, resource);
    if (panelElement.isNull())
        return UIE_NO_RESOURCE;
    const QDomElement ui = panelElement.firstChildElement(QStringLiteral("ui"));
    const QDomElement topElement = ui.firstChildElement(QStringLiteral("widget"));
    // Searching below a null element gives another null element, so both lookups can be tested
    // together.
    if (ui.isNull() || topElement.isNull())
        return UIE_BAD_FILE;

    QList<WidgetDecl> decls;
    // Entry 0 is the top widget, which the checks below treat apart from its descendants.
    decls.append({topElement.attribute(QStringLiteral("class")),
                  topElement.attribute(QStringLiteral("name"))});
    CollectWidgets(topElement, decls);

    // QUiLoader reads a whole form from a device, so the ui element is written out as a document
    // of its own. The inner block ends the stream, which flushes its text into form before the
    // buffer reads it.
    QByteArray form;
    {
        QTextStream stream(&form);
        ui.save(stream, 1);
    }
    QBuffer buffer(&form);
    buffer.open(QIODevice::ReadOnly);
    PanelUiLoader loader;
    // Relative paths in the form are resolved from the panel file's directory.
    loader.setWorkingDirectory(QFileInfo(path).absoluteDir());
    QWidget *top = loader.load(&buffer, parentWidget);
    if (!top)
        return UIE_BAD_FILE;

    // The loader silently leaves out (or falls back to the base class for) classes it
    // cannot create: check every declared widget.
    QHash<QString, QWidget *> byName;
    // This also finds helper widgets that Qt creates inside others, so the controls are picked by
    // declared name and not taken from this list.
    const auto children = top->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (!child->objectName().isEmpty() && !byName.contains(child->objectName()))
            byName.insert(child->objectName(), child);
    }
    QList<QWidget *> widgets;
    // Index in decls of the first widget that failed, or -1. The search stops there, and the
    // warning names that widget.
    qsizetype broken = -1;
    if (top->objectName() != decls.first().name || !IsInstanceOf(top, decls.first().className))
        broken = 0;
    for (qsizetype i = 1; broken < 0 && i < decls.size(); ++i) {
        QWidget *w = byName.value(decls[i].name);
        if (!w || decls[i].name.isEmpty() || !IsInstanceOf(w, decls[i].className))
            broken = i;
        widgets.append(w);
    }
    if (broken >= 0) {
        qWarning("LoadPanel: %s, panel %d: could not create widget '%s' of class %s",
                 qPrintable(path), resource, qPrintable(decls[broken].name),
                 qPrintable(decls[broken].className));
        delete top;
        return UIE_BAD_FILE;
    }

    // The control that has the keyboard focus when the panel first shows, if the form says.
    if (const QString name = top->property("initialFocus").toString(); !name.isEmpty()) {
        QWidget *first = byName.value(name);
        if (!first) {
            qWarning("LoadPanel: %s, panel %d: no control '%s' for the initial focus",
                     qPrintable(path), resource, qPrintable(name));
            delete top;
            return UIE_BAD_FILE;
        }
        first->setFocus();
    }
    // Needs the finished form, as a label's buddy can be any widget in it.
    TieLabelsToTheirControls(top);

    // Hides the panel explicitly; otherwise a child panel would appear as soon as its parent is
    // shown.
    top->hide();
    const QString title = FormWindowTitle(topElement);
    if (!title.isEmpty())
        top->setWindowTitle(title);

    auto panel = std::make_unique<Panel>();
    panel->widget = top;
    // Controls are added in the form's document order, without the top widget.
    for (QWidget *w : widgets)
        AddControl(*panel, w, KindOf(w));
    // Moving the unique_ptr does not move the Panel, so this reference can still be used after the
    // hand-over to AddPanel.
    Panel &p = *panel;
    const int handle = AddPanel(std::move(panel));

    // Callbacks are found by object name: a widget called "quit" looks up "CC_quit". The byte
    // array must outlive the string_view made from it.
    const QByteArray topName = "CC_" + top->objectName().toUtf8();
    p.callback = LookupPanelCallback(std::string_view(topName.constData(), topName.size()));
    for (size_t i = 0; i < p.controls.size(); ++i) {
        Control &c = p.controls[i];
        const QByteArray name = "CC_" + c.widget->objectName().toUtf8();
        c.callback = LookupCtrlCallback(std::string_view(name.constData(), name.size()));
        // Settings are applied before the events are bound, so setting up a control comes ahead of
        // its event handling. The number passed on is the index plus 1.
        ApplyFormSettings(c);
        BindControlEvents(handle, static_cast<int>(i + 1), c);
    }
    InstallCloseFilter(handle, top);
    return handle;
}

} // namespace dazov
