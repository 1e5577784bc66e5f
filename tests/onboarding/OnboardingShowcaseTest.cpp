#include "onboarding/OnboardingShowcaseView.h"
#include "platform/MotionPreference.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>

// The floating card is drawn once per look; the animation's frames only move it.
TEST(OnboardingShowcaseTest, AWholeFloatDrawsTheCardOnce)
{
    MotionPreference::setProvider([] { return false; });
    OnboardingShowcaseView view;
    view.resize(384, 300);
    view.show();
    QVariantAnimation* animation = view.floatAnimation();
    ASSERT_NE(animation, nullptr);
    animation->pause(); // the frames below are the test's own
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
