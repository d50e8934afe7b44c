// Owned modeless windows: placed wholly on the owner's screen, brought back from wherever the user left them.
#include "ui/OwnedWindow.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

TEST(OwnedWindow, AFrameIsMovedInsideAsLittleAsItTakes)
{
    const QRect area(0, 30, 1000, 700);  // a panel takes the top 30 pixels
    const struct
    {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {{100, 100, 300, 200}, {100, 100}},   // inside already
        {{100, 0, 300, 200}, {100, 30}},      // title bar under the panel
        {{900, 650, 300, 200}, {700, 530}},   // over the bottom right corner
        {{-50, 100, 300, 200}, {0, 100}},     // off the left edge
        {{200, 100, 1200, 800}, {0, 30}},     // larger than the area: its top-left corner shows
        {{0, 30, 1000, 700}, {0, 30}},        // exactly the area
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhollyInside(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST(OwnedWindow, AnOwnedWindowOpensOnItsOwnersScreenAndComesBackWhenAskedFor)
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    const QRect area = owner.screen()->availableGeometry();
    QWidget window(&owner, OwnedWindowFlags());
    window.resize(200, 100);
    // Asked to open where half of it would be off the screen (as over the owner's menu bar, or beyond the edge).
    window.move(area.right() - 50, area.bottom() - 20);
    KeepWhollyOnScreen(window);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(window.frameGeometry())) << "wholly on the screen";
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->transientParent(), owner.windowHandle()) << "owned by the main window";
    EXPECT_EQ(window.windowType(), Qt::Dialog) << "a type the window manager keeps above its owner";

    // Never placed: it opens centred on its owner.
    QWidget centred(&owner, OwnedWindowFlags());
    centred.resize(100, 50);
    KeepWhollyOnScreen(centred);
    centred.show();
    QApplication::processEvents();
    EXPECT_EQ(centred.frameGeometry().center(), owner.frameGeometry().center());

    // Minimised or hidden, the command that opened it brings it back.
    window.showMinimized();
    QApplication::processEvents();
    BringBack(window);
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    window.hide();
    BringBack(window);
    EXPECT_TRUE(window.isVisible());
}
