// A panel floating over another: it stays above its owner, takes the owner's keys along, and
// first shows at the owner's top right, on the screen.

#include "UiTestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <ostream>

using namespace dazov;
using namespace uitest;

namespace {

class Floating : public PanelsTest
{
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        ASSERT_EQ(FloatPanelOver(popup, main), 0);
    }
    QWidget *Owner() const { return PanelWidget(main); }
    QWidget *Floater() const { return PanelWidget(popup); }
};

TEST_F(Floating, StaysAboveItsOwnerAndTheOwnersKeysWorkFromIt)
{
    Show(main);
    Show(popup);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Floater()));
    ASSERT_TRUE(Floater()->isWindow());
    EXPECT_EQ(Floater()->windowHandle()->transientParent(), Owner()->windowHandle());

    // The owner's Esc (extraShortcut of BTNCmd) pressed where the floating panel has the focus.
    ASSERT_TRUE(Floater()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    const int button = Id("BTNCmd");
    EXPECT_TRUE(PumpUntil([&] { return EventsOf(main, button).size() == 2; }));
    EXPECT_EQ(EventsOf(main, button), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
}

TEST_F(Floating, InvalidPanelsAreRefused)
{
    EXPECT_EQ(FloatPanelOver(popup, popup), UIE_INVALID_PANEL);
    EXPECT_EQ(FloatPanelOver(popup, 999), UIE_INVALID_PANEL);
    EXPECT_EQ(FloatPanelOver(999, main), UIE_INVALID_PANEL);
}

struct Placement
{
    const char *name;
    double ownerLeft; // share of the screen's width left of the owner
    int ownerWidth;
    int floaterExtraHeight; // beyond the screen's height; 0: the floater's own size
    bool rightAtOwners;     // its right edge on the owner's
    bool topAtOwners;       // its top edge on the owner's
};

void PrintTo(const Placement &p, std::ostream *os)
{
    *os << p.name;
}

class FloatingPlacement : public Floating, public ::testing::WithParamInterface<Placement>
{
};

TEST_P(FloatingPlacement, FirstShowsAtTheOwnersTopRightOnTheScreen)
{
    const Placement &p = GetParam();
    const QRect room = Owner()->screen()->availableGeometry();
    Owner()->resize(p.ownerWidth, room.height() / 2);
    Owner()->move(room.left() + int(p.ownerLeft * room.width()), room.top() + room.height() / 8);
    if (p.floaterExtraHeight)
        Floater()->resize(Floater()->width(), room.height() + p.floaterExtraHeight);
    Show(main);
    Show(popup);

    const QRect placed = Floater()->frameGeometry();
    EXPECT_TRUE(room.contains(placed)) << "placed at " << placed.x() << "," << placed.y() << " "
                                       << placed.width() << "x" << placed.height();
    EXPECT_EQ(placed.right() == Owner()->geometry().right(), p.rightAtOwners);
    EXPECT_EQ(placed.top() == Owner()->geometry().top(), p.topAtOwners);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FloatingPlacement,
    ::testing::Values(Placement{"room_to_spare", 0.1, 400, 0, true, true},
                      Placement{"owner_past_the_right_edge", 0.7, 700, 0, false, true},
                      Placement{"floater_taller_than_the_screen", 0.1, 400, 200, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
