// What the main panel's labels and tooltips say against what the controls beside them take
// and do.

#include "ProgramFixture.h"

#include "params/Panels.h"
#include "ui/QtPanels.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>

using namespace dazov;

namespace {

class PanelLabelsTest : public ProgramTest
{
protected:
    // The labels and limits are read as loaded, without StartProgram, so nothing done at program
    // start can have changed them.
    void SetUp() override { LoadProgramPanels(); }
};

// The unit label in the grid cell right of a control, if there is one.
QLabel *UnitBeside(QWidget *control)
{
    // Only a grid that is the parent's own top layout is searched; a control whose parent has
    // another kind of layout gives null, which callers take as no unit.
    auto *grid = qobject_cast<QGridLayout *>(control->parentWidget()->layout());
    if (!grid)
        return nullptr;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(control), &row, &column, &rows, &columns);
    // Adding the column span skips all the cells the control covers: at column 1 with a span of 2,
    // the cell looked at is column 3. An empty cell gives a null item.
    QLayoutItem *next = grid->itemAtPosition(row, column + columns);
    auto *label = next ? qobject_cast<QLabel *>(next->widget()) : nullptr;
    return label && label->objectName().startsWith("unit_") ? label : nullptr;
}

TEST_F(PanelLabelsTest, ARangeBesideAnInputIsTheRangeItTakes)
{
    // Both patterns are anchored at each end, so a label with further words is not read as a
    // range.
    const QRegularExpression range(QStringLiteral("^(\\d+)…(\\d+)$"));
    const QRegularExpression ofMaximum(QStringLiteral("^of (\\d+)$"));
    int checked = 0;
    // QDoubleSpinBox is not a QSpinBox, so floating-point inputs are not looked at here.
    for (QSpinBox *spin : PanelWidget(pHandle)->findChildren<QSpinBox *>()) {
        QLabel *unit = UnitBeside(spin);
        if (!unit || spin->isReadOnly())
            continue;
        const QString text = unit->text();
        const std::string name = spin->objectName().toStdString();
        if (const auto m = range.match(text); m.hasMatch()) {
            EXPECT_EQ(m.captured(1).toInt(), spin->minimum()) << name;
            EXPECT_EQ(m.captured(2).toInt(), spin->maximum()) << name;
            // "of 1023" states only the upper end, so the lower one has to be 0. A label in
            // neither form, such as a plain unit, is passed over and not counted.
            ++checked;
        } else if (const auto m = ofMaximum.match(text); m.hasMatch()) {
            EXPECT_EQ(spin->minimum(), 0) << name << ": " << text.toStdString();
            EXPECT_EQ(m.captured(1).toInt(), spin->maximum()) << name << ": " << text.toStdString();
            ++checked;
        }
    }
    // If the wording of the labels changed so that neither pattern matched, the loop would test
    // nothing; this minimum makes that a failure.
    EXPECT_GE(checked, 3);
}

TEST_F(PanelLabelsTest, EveryModeOfARingSaysSomethingOfItsOwn)
{
    for (ControlName ring : ControlNames{"SetEMode", "SetAnaMode"}) {
        auto *combo = qobject_cast<QComboBox *>(ControlWidget(pHandle, ring));
        ASSERT_NE(combo, nullptr) << ring;
        // The set starts afresh for each ring, so two rings may share wording. Within one, "1
        // (Fast)" and "2 (Fast)" would both come down to "Fast", and the second would fail.
        QSet<QString> said;
        for (int i = 0; i < combo->count(); ++i) {
            // Without its number an item must still say what sets it apart.
            const QString words =
                combo->itemText(i).remove(QRegularExpression("[\\d()]")).simplified();
            EXPECT_FALSE(said.contains(words)) << ring << ": " << combo->itemText(i).toStdString();
            said.insert(words);
        }
    }
}

TEST_F(PanelLabelsTest, AnalogMemoryIsOnTheOutputsScaleNotInPixels)
{
    for (ControlName indicator : ControlNames{"ShowAnaMax", "ShowAnaMin"}) {
        QWidget *w = ControlWidget(pHandle, indicator);
        EXPECT_FALSE(w->toolTip().contains("px")) << indicator;
        EXPECT_TRUE(w->toolTip().contains("0…1023")) << indicator;
    }
    auto *unit = PanelWidget(pHandle)->findChild<QLabel *>("unit_6");
    // Fatal, because the label is found by its object name alone and its text is read next.
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text(), "of 1023");
}

TEST_F(PanelLabelsTest, TeachSaysItTeachesWhatIsMeasured)
{
    const QString teach = ControlWidget(pHandle, "ButtonTeach")->toolTip();
    EXPECT_TRUE(teach.contains("measured")) << teach.toStdString();
    // QString::contains is case-sensitive, so this rules out the phrase only in exactly this
    // spelling.
    EXPECT_FALSE(teach.contains("Teach the set-point")) << teach.toStdString();
    EXPECT_FALSE(ControlWidget(pHandle, "NEDITTeach")->toolTip().contains("to teach"));
}

} // namespace
