// SIGTERM arrives as an ordinary signal on the thread that runs the events.
#include "TerminationSignal.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

TEST(TerminationSignal, SigtermBecomesAQtSignal)
{
    TerminationSignal term;
    ASSERT_TRUE(term.IsInstalled());
    TerminationSignal other;
    EXPECT_FALSE(other.IsInstalled());

    QSignalSpy spy(&term, &TerminationSignal::Received);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, 5000));
}
