#include "onboarding/OnboardingReadyPage.h"
#include "onboarding/OnboardingRootView.h"
#include "onboarding/OnboardingShowcaseView.h"
#include "onboarding/OnboardingWelcomePage.h"
#include "onboarding/OnboardingWindowController.h"
#include "platform/MotionPreference.h"

#include "UiEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The floating card is drawn once per look; the animation's frames only move it.
TEST(OnboardingShowcaseTest, AWholeFloatDrawsTheCardOnce)
{
    MotionPreference::setProvider([] { return false; });
    OnboardingShowcaseView view;
    view.resize(384, 300);
    view.show();
    QVariantAnimation* animation = view.floatAnimation();
    ASSERT_NE(animation, nullptr);
    view.stopFloat(); // the frames below are the test's own
    const int before = view.cardRenders();
    qreal lowest = 0, highest = 0;
    // Sixty frames over a whole float, up and down.
    for (int frame = 0; frame < 60; ++frame) {
        animation->setCurrentTime(frame * animation->duration() / 60);
        view.grab();
        lowest = std::min(lowest, view.floatOffset());
        highest = std::max(highest, view.floatOffset());
    }
    EXPECT_EQ(view.cardRenders() - before, 1);
    EXPECT_LT(lowest, -1); // and it did float
    EXPECT_GT(highest, 1);

    // Another look is drawn anew, once.
    OnboardingSelection light;
    light.mode = AppTheme::light;
    view.selection = light;
    const int looks = view.cardRenders();
    for (int frame = 0; frame < 30; ++frame) {
        animation->setCurrentTime(frame * animation->duration() / 60);
        view.grab();
    }
    EXPECT_EQ(view.cardRenders(), looks + 1);
    MotionPreference::setProvider({});
}

// The card rises from -4 to 4 points in 3.2 s and sinks back in as long, each leg eased on its
// own (the desktop's ease-in-ease-out): it comes to rest at either end and passes the middle at
// the middle of a leg. The card stands at the whole point nearest the float.
TEST(OnboardingShowcaseTest, TheFloatRisesAndSinksInEasedLegsOf3Point2Seconds)
{
    MotionPreference::setProvider([] { return false; });
    OnboardingShowcaseView view;
    view.resize(384, 430);
    view.show();
    QVariantAnimation* animation = view.floatAnimation();
    ASSERT_NE(animation, nullptr);
    view.stopFloat(); // the times below are the test's own
    EXPECT_EQ(animation->duration(), 6400);
    const struct {
        int ms;
        double offset;
    } times[] = {
        {0, -4},         {400, -3.7511},  {800, -2.9667}, {1600, 0},      {2400, 2.9667},
        {3000, 3.9393},  {3200, 4},       {3400, 3.9393}, {4000, 2.9667}, {4800, 0},
        {5600, -2.9667}, {6000, -3.7511}, {6400, -4},     {8000, 0},      {9600, 4},
    };
    for (const auto& t : times) {
        SCOPED_TRACE(t.ms);
        animation->setCurrentTime(t.ms);
        EXPECT_NEAR(view.floatOffset(), t.offset, 0.002);
        EXPECT_EQ(view.picture()->y(), qRound(t.offset));
    }
    MotionPreference::setProvider({});
}

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

// While the card of the welcome or the ready page floats, the window behind it and the card
// itself are painted once for each point the card moves, never for every frame of the float,
// and what they show is drawn once: a frame of the float costs next to nothing.
TEST(OnboardingShowcaseTest, FloatingPaintsOncePerPointMovedNotPerFrame)
{
    MotionPreference::setProvider([] { return false; });
    OnboardingWindowController window(OnboardingSelection{}, {});
    window.show();
    OnboardingRootView* root = window.root();
    const struct {
        const char* name;
        int page;
        OnboardingShowcaseView* view;
    } cases[] = {
        {"welcome", 0, root->welcomePage()->showcase()},
        {"ready", OnboardingRootView::pageCount - 1, root->readyPage()->showcase()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root->showPage(c.page, false);
        QCoreApplication::processEvents();
        OnboardingShowcaseView* view = c.view;
        ASSERT_TRUE(view->isVisible());
        QVariantAnimation* animation = view->floatAnimation();
        ASSERT_NE(animation, nullptr);
        // On its own the card floats, moved at the times it reaches another point.
        const int start = view->picture()->y();
        EXPECT_TRUE(UiEvents::waitFor([&] { return view->picture()->y() != start; }, 3000));
        view->stopFloat();
        animation->setCurrentTime(0);
        QCoreApplication::processEvents();
        const PaintCounter behind(root);
        const PaintCounter picture(view->picture());
        const int cards = view->cardRenders();
        const int backdrops = root->backdropRenders();
        // Three hundred frames over a whole float, from -4 up to 4 points and back: sixteen
        // whole points of movement.
        constexpr int frames = 300;
        int moves = 0;
        for (int frame = 1; frame <= frames; ++frame) {
            const long before = std::lround(view->floatOffset());
            animation->setCurrentTime(frame * animation->duration() / frames);
            moves += std::lround(view->floatOffset()) != before ? 1 : 0;
            QCoreApplication::processEvents();
        }
        EXPECT_LE(moves, 20) << "a move for each whole point, never one for each frame";
        EXPECT_GE(moves, 8) << "the card did float";
        // At most one paint for each move and one for the frame it started from.
        EXPECT_LE(behind.paints, moves + 1);
        EXPECT_LE(picture.paints, moves + 1);
        EXPECT_EQ(view->cardRenders(), cards);
        EXPECT_EQ(root->backdropRenders(), backdrops);
    }
    MotionPreference::setProvider({});
}
