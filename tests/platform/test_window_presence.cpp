// "A window titled X exists" across processes of one user.
#include "WindowPresence.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
QString UniqueTitle(const char* what)
{
    // The process id in the title keeps separate test runs of one user from seeing each other's
    // windows.
    return QStringLiteral("Окно %1 %2").arg(QString::fromLatin1(what)).arg(QCoreApplication::applicationPid());
}
} // namespace

// A second holder of a held title does not hold it. The title exists exactly until the first
// holder is destroyed, and asking does not create it.
TEST(WindowPresence, TitleExistsExactlyWhileItsHolderLives)
{
    const QString title = UniqueTitle("presence");
    EXPECT_FALSE(WindowPresence::Exists(title));
    auto holder = std::make_unique<WindowPresence>(title);
    ASSERT_TRUE(holder->IsHeld());
    EXPECT_TRUE(WindowPresence::Exists(title));
    EXPECT_TRUE(WindowPresence::Exists(title)) << "asking twice must not use the name up";
    EXPECT_FALSE(WindowPresence::Exists(title + QStringLiteral("x")));

    WindowPresence second(title);
    EXPECT_FALSE(second.IsHeld());

    holder.reset();
    EXPECT_FALSE(WindowPresence::Exists(title));
}
