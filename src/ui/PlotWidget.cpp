#include "ui/PlotWidget.h"

#include "ui/CachingTicker.h"
#include "ui/UserInterface.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dazov {

namespace {

// The layers QCustomPlot puts the frame on; everything else (plottables, items) is drawn
// over it with every paint.
const char *const FrameLayers[] = {"background", "grid", "axes", "legend"};
// The layout and the axis rects draw nothing themselves, but whatever they hold is hidden
// with them: they stay on a layer of their own that is never hidden.
const char *const StructureLayer = "structure";

bool IsFrameLayer(const QCPLayer *layer)
{
    return std::any_of(std::begin(FrameLayers), std::end(FrameLayers),
                       [layer](const char *name) { return layer->name() == QLatin1String(name); });
}

} // namespace

PlotWidget::PlotWidget(QWidget *parent)
    : QCustomPlot(parent)
{
    setAntialiasedElements(QCP::aeNone);
    setNotAntialiasedElements(QCP::aeAll);
    setNoAntialiasingOnDrag(true);
    // Every paint covers its region with the kept frame: nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A legend is laid out with every replot: only a control that names its traces fills it.
    setAutoAddPlottableToLegend(false);
    addLayer(StructureLayer, layer(FrameLayers[0]), limBelow);
    plotLayout()->setLayer(StructureLayer);
    axes()->setLayer(StructureLayer);
    axes()->insetLayout()->setLayer(StructureLayer);
    for (QCPAxis *axis : {xAxis, yAxis})
        axis->setTicker(QSharedPointer<CachingTicker>::create());
    // A click gives the plot the focus for Ctrl+C, without a place in the Tab order.
    setFocusPolicy(Qt::ClickFocus);
    auto *copy = new QShortcut(QKeySequence::Copy, this);
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &PlotWidget::copyPicture);
}

PlotWidget::~PlotWidget() = default;

int PlotWidget::setAxisScaling(int axis, int mode, double min, double max)
{
    QCPAxis *target = nullptr;
    bool *autoFlag = nullptr;
    if (axis == VAL_XAXIS) {
        target = xAxis;
        autoFlag = &mAutoX;
    } else if (axis == VAL_LEFT_YAXIS) {
        target = yAxis;
        autoFlag = &mAutoY;
    } else {
        return UIE_BAD_VALUE;
    }
    if (mode == VAL_AUTOSCALE) {
        if (!*autoFlag) {
            *autoFlag = true;
            requestReplot();
        }
        return 0;
    }
    if (mode != VAL_MANUAL)
        return UIE_BAD_VALUE;
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max))
        return UIE_BAD_VALUE;
    *autoFlag = false;
    const QCPRange current = target->range();
    if (current.lower != min || current.upper != max) {
        target->setRange(min, max);
        requestReplot();
    }
    return 0;
}

void PlotWidget::requestReplot()
{
    mDirty = true;
    paintLater();
}

void PlotWidget::flushReplot(bool force)
{
    if (!mDirty && !force)
        return;
    mDirty = false;
    prepareReplot();
    ++mReplots;
    // A forced replot is the "draw now" of a caller that may not pump events for a while.
    // While the frame stays, only the data inside the axes can have changed.
    const QRect changed = frameHolds() ? dataArea() : rect();
    if (force)
        repaint(changed);
    else
        update(changed);
}

bool PlotWidget::frameHolds() const
{
    // Filled in place: a picture a tick would otherwise allocate the key's lists twice.
    FrameKey &key = mLookedUpKey;
    key.size = size();
    key.pixelRatio = devicePixelRatioF();
    key.background = mBackgroundBrush.style() == Qt::NoBrush ? QColor() : mBackgroundBrush.color();
    key.ranges.clear();
    key.tickers.clear();
    key.labels.clear();
    key.pens.clear();
    key.textColors.clear();
    key.shown.clear();
    const QCPAxisRect *rect = axes();
    for (const QCPAxis::AxisType type :
         {QCPAxis::atLeft, QCPAxis::atRight, QCPAxis::atTop, QCPAxis::atBottom}) {
        for (int a = 0; a < rect->axisCount(type); ++a) {
            const QCPAxis *axis = rect->axis(type, a);
            const QCPGrid *grid = axis->grid();
            key.ranges.push_back(axis->range());
            key.tickers.push_back(axis->ticker().data());
            key.labels.push_back(axis->label());
            for (const QPen &pen : {axis->basePen(), axis->tickPen(), axis->subTickPen(),
                                    grid->pen(), grid->subGridPen(), grid->zeroLinePen()})
                key.pens.push_back(pen);
            key.textColors.push_back(axis->tickLabelColor());
            key.textColors.push_back(axis->labelColor());
            for (const bool shown :
                 {axis->visible(), axis->tickLabels(), grid->visible(), grid->subGridVisible()})
                key.shown.push_back(shown);
        }
    }
    key.shown.push_back(legend->visible());
    for (int i = 0; i < legend->itemCount(); ++i) {
        if (auto *entry = qobject_cast<QCPPlottableLegendItem *>(legend->item(i))) {
            key.labels.push_back(entry->plottable()->name());
            key.pens.push_back(entry->plottable()->pen());
        }
    }
    return !mFrame.isNull() && key == mFrameKey;
}

QRect PlotWidget::dataArea() const
{
    // Pens a pixel wide straddle the axes' edges.
    return axes()->rect().adjusted(-1, -1, 1, 1) & rect();
}

void PlotWidget::showLayers(bool frame, bool data)
{
    for (int i = 0; i < layerCount(); ++i) {
        QCPLayer *l = layer(i);
        if (l->name() != QLatin1String(StructureLayer))
            l->setVisible(IsFrameLayer(l) ? frame : data);
    }
}

void PlotWidget::drawFrame()
{
    const qreal ratio = devicePixelRatioF();
    mFrame = QPixmap(size() * ratio);
    mFrame.setDevicePixelRatio(ratio);
    mFrame.fill(mBackgroundBrush.style() == Qt::NoBrush ? palette().color(QPalette::Window)
                                                        : mBackgroundBrush.color());
    QCPPainter painter(&mFrame);
    showLayers(true, false);
    draw(&painter); // lays the plot out first
    showLayers(true, true);
}

void PlotWidget::paintEvent(QPaintEvent *event)
{
    // Drawn straight into the window: QCustomPlot's own replot would draw into a
    // transparent buffer first and then blend all of it onto the window.
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    if (!frameHolds()) {
        drawFrame();
        mFrameKey = mLookedUpKey;
    }
    // Only the part to be painted: the whole frame costs a copy of the widget every picture.
    const QRect part = event->rect();
    const qreal ratio = mFrame.devicePixelRatio();
    painter.drawPixmap(part, mFrame,
                       QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    showLayers(false, true);
    mLaidOutWithFrame = true;
    draw(&painter);
    mLaidOutWithFrame = false;
    showLayers(true, true);
}

void PlotWidget::updateLayout()
{
    // Laying the plot out computes every tick and label again: the frame's key covers all
    // the layout depends on, so over a kept frame the layout it was drawn with still holds.
    if (!mLaidOutWithFrame)
        QCustomPlot::updateLayout();
}

void PlotWidget::prepareReplot()
{
    if (mAutoX)
        xAxis->rescale(true);
    if (mAutoY)
        yAxis->rescale(true);
}

QImage PlotWidget::picture()
{
    flushReplot();
    return grab().toImage();
}

void PlotWidget::copyPicture()
{
    QApplication::clipboard()->setImage(picture());
}

bool PlotWidget::savePicture(const QString &path)
{
    return picture().save(path, "PNG");
}

bool PlotWidget::saveData(const QString &path) const
{
    const QByteArray data = csvData().toUtf8();
    QFile file(path);
    return !data.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(data) == data.size() && file.flush();
}

QMenu *PlotWidget::exportMenu()
{
    auto *menu = new QMenu(this);
    QAction *copy = menu->addAction(tr("&Copy picture"), this, &PlotWidget::copyPicture);
    copy->setShortcut(QKeySequence::Copy);
    menu->addAction(tr("Save picture as &PNG..."), this,
                    [this] { saveAs("png", [this](const QString &p) { return savePicture(p); }); });
    QAction *data = menu->addAction(tr("Save data as C&SV..."), this, [this] {
        saveAs("csv", [this](const QString &p) { return saveData(p); });
    });
    data->setEnabled(!csvData().isEmpty());
    return menu;
}

void PlotWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = exportMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PlotWidget::saveAs(const char *extension, const std::function<bool(const QString &)> &save)
{
    static constexpr const char *FOLDER_SETTING = "export/folder";
    char folder[MAX_PATHNAME_LEN] = "";
    GetKeptSetting(FOLDER_SETTING, folder, int(sizeof folder));
    const QString name =
        QStringLiteral("%1-%2.%3")
            .arg(objectName(),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")),
                 QLatin1String(extension));
    char path[MAX_PATHNAME_LEN];
    const QByteArray start = *folder ? QByteArray(folder) : QFile::encodeName(QDir::homePath());
    const QByteArray filter = QByteArray("*.") + extension;
    if (FileSelectPopup(start.constData(), name.toUtf8().constData(), filter.constData(), "Save",
                        VAL_SAVE_BUTTON, 0, 1, 1, 1, path) <= 0)
        return;
    const QString chosen = QFile::decodeName(path);
    KeepSetting(FOLDER_SETTING, QFile::encodeName(QFileInfo(chosen).absolutePath()).constData());
    if (!save(chosen))
        QMessageBox::warning(this, windowTitle(), tr("%1 could not be written.").arg(chosen));
}

} // namespace dazov
