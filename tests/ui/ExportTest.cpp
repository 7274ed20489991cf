// Export from the graphs: the picture as PNG or on the clipboard, the data as CSV.

#include "UiTestSupport.h"

#include "ui/GraphControl.h"
#include "ui/StripChartControl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>

using namespace dazov;
using namespace uitest;

namespace {

// The answer ChooseFile gives; a test sets it before it triggers a save entry.
std::string chosenPath;

// Takes the place of the file dialog, which would wait for a user, and answers at once as if a new
// file had been named. snprintf cuts a path that does not fit MAX_PATHNAME_LEN, terminator
// included.
int ChooseFile(const char *, const char *, const char *, const char *, int, char *pathOut)
{
    std::snprintf(pathOut, MAX_PATHNAME_LEN, "%s", chosenPath.c_str());
    return VAL_NEW_FILE_SELECTED;
}

// Gives the lines without the blank ones. A file that cannot be opened gives an empty list, so
// callers check the size before they index.
QStringList LinesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class Export : public PanelsTest
{
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The export folder kept between runs: the test's own, not the user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("config")));
        SetFileSelectFunction(ChooseFile);
        DisplayPanel(main);
        // Waits for the window to be on the screen, so that the graphs have their final size
        // before a picture is taken.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(PanelWidget(main)));
    }
    void TearDown() override
    {
        SetFileSelectFunction(nullptr);
        PanelsTest::TearDown();
    }

    GraphControl *graph() const { return Widget<GraphControl>("GRAPH"); }
    StripChartControl *strip() const { return Widget<StripChartControl>("STRIP"); }

    // Triggers the entry of the graph's context menu that begins with this text.
    static void choose(PlotWidget *plot, const QString &entry)
    {
        // The menu is built for this call and belongs to the caller, hence the delete at the end.
        // Mnemonic ampersands are stripped from a copy of the text before the comparison.
        QMenu *menu = plot->exportMenu();
        QAction *found = nullptr;
        for (QAction *action : menu->actions())
            if (action->text().remove(QLatin1Char('&')).startsWith(entry))
                found = action;
        ASSERT_NE(found, nullptr) << entry.toStdString();
        ASSERT_TRUE(found->isEnabled()) << entry.toStdString();
        found->trigger();
        delete menu;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(Export, VideoLineDataRoundTripsThroughCsv)
{
    graph()->setProperty("dataColumns", QStringLiteral("pixel,sample,threshold"));
    double pixels[256], samples[256], threshold[256];
    for (int i = 0; i < 256; ++i) {
        pixels[i] = 3.5 + 2 * i;
        // Samples not yet arrived have no value.
        samples[i] = i % 50 == 7 ? std::nan("") : (i * 37) % 1024;
        threshold[i] = 512;
    }
    // Both curves use the same x values, so the file needs one x column and two y columns, as
    // dataColumns names them.
    PlotXY(main, "GRAPH"_fixture, pixels, samples, 256, VAL_RED);
    PlotXY(main, "GRAPH"_fixture, pixels, threshold, 256, VAL_DK_GREEN);
    SetGraphCursor(main, "GRAPH"_fixture, 1, 100, 7);
    chosenPath = folder.filePath("video.csv").toStdString();
    choose(graph(), QStringLiteral("Save data as CSV"));

    const QStringList lines = LinesOf(folder.filePath("video.csv"));
    // One header and 256 rows; the cursor lines come after them.
    ASSERT_GE(lines.size(), 257);
    EXPECT_EQ(lines[0], QStringLiteral("pixel,sample,threshold"));
    for (int i = 0; i < 256; ++i) {
        // Empty cells are kept in this split, so a missing sample still leaves three cells: row i
        // = 7 has pixel 17.5, an empty sample and threshold 512.
        const QStringList cells = lines[i + 1].split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 3) << i;
        // Exact comparison works because the values are whole numbers or end in .5, which both a
        // double and its decimal text hold without rounding.
        EXPECT_EQ(cells[0].toDouble(), pixels[i]) << i;
        if (std::isnan(samples[i]))
            EXPECT_TRUE(cells[1].isEmpty()) << i;
        else
            EXPECT_EQ(cells[1].toDouble(), samples[i]) << i;
        EXPECT_EQ(cells[2].toDouble(), threshold[i]) << i;
    }
    // The cursors follow the curves.
    EXPECT_TRUE(lines.contains(QStringLiteral("cursor,x,y")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1,100,7")));
}

TEST_F(Export, LineGraphDataHoldsItsRectanglesAndTheStripChartItsHistory)
{
    PlotRectangle(main, "GRAPH"_fixture, 10, 0, 20.5, 0.25, VAL_RED, VAL_RED);
    PlotRectangle(main, "GRAPH"_fixture, 30, 0.5, 40, 1, VAL_GREEN, VAL_GREEN);
    const QStringList rects = graph()->csvData().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(rects.size(), 3);
    EXPECT_EQ(rects[0], QStringLiteral("rectangle,x1,y1,x2,y2"));
    EXPECT_EQ(rects[1], QStringLiteral("1,10,0,20.5,0.25"));
    EXPECT_EQ(rects[2], QStringLiteral("2,30,0.5,40,1"));

    SetCtrlAttribute(main, "STRIP"_fixture, ATTR_NUM_TRACES, 2);
    // With two traces the values are taken in turn, one per trace, so six values make three
    // points: (1,2), (3,4) and (5,6).
    const double values[] = {1, 2, 3, 4, 5, 6};
    PlotStripChart(main, "STRIP"_fixture, values, 6);
    EXPECT_EQ(strip()->csvData(), QStringLiteral("point,trace 1,trace 2\n1,1,2\n2,3,4\n3,5,6\n"));
}

TEST_F(Export, APngIsThePictureAtTheGraphsSizeAndCtrlCCopiesIt)
{
    const double x[] = {0, 1, 2, 3};
    const double y[] = {0, 1, 0, 1};
    PlotXY(main, "GRAPH"_fixture, x, y, 4, VAL_RED);
    chosenPath = folder.filePath("graph.png").toStdString();
    choose(graph(), QStringLiteral("Save picture as PNG"));

    QImage png(folder.filePath("graph.png"));
    ASSERT_FALSE(png.isNull());
    const qreal ratio = graph()->devicePixelRatioF();
    // The picture has device pixels while size() is in logical ones: at a ratio of 2 it is twice
    // as wide and high.
    EXPECT_EQ(png.size(), graph()->size() * ratio);
    int red = 0;
    for (int row = 0; row < png.height(); ++row)
        for (int col = 0; col < png.width(); ++col)
            red += png.pixelColor(col, row) == QColor(Qt::red);
    EXPECT_GT(red, 10) << "the curve is not in the picture";

    // Emptied first, so an image found afterwards can only come from the copy key.
    QApplication::clipboard()->clear();
    graph()->setFocus();
    QTest::keySequence(graph(), QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->image().size(), png.size());
}
