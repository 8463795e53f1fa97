// The plain progress bar fills the share of its inside that its value has
// reached, whatever its range, and no more.
#include "ProgressBar.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(ProgressBar, FillsTheShareItsValueHasReached)
{
    struct Case {
        int minimum, maximum, value;
        int filledColumns; // of the 100 inside the frame
    } cases[] = {
        {0, 100, 0, 0},   {0, 100, 50, 50},     {0, 100, 100, 100}, {0, 120, 30, 25},
        {10, 20, 15, 50}, {0, 2000000000, 1000000000, 50}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.value);
        TProgressBar bar;
        bar.setTextVisible(false);
        bar.setRange(c.minimum, c.maximum);
        bar.setValue(c.value);
        bar.resize(102, 12);
        const QImage shot = bar.grab().toImage();
        const QRgb fill = bar.palette().color(QPalette::Highlight).rgb();
        int filled = 0;
        for (int x = 1; x <= 100; ++x)
            filled += shot.pixel(x, 6) == fill;
        EXPECT_EQ(filled, c.filledColumns);
    }
}
