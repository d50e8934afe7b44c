// The dialog templates' font: Tahoma 10 points, resolved to the metric-compatible face the installs carry.
#include "gdi/DialogFont.h"

#include <QFontInfo>

#include <gtest/gtest.h>

TEST(DialogFont, TahomaTenPointsFoundWithoutAnythingDrawnFirst)
{
    const QFont font = DialogTemplateFont();
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.pointSize(), 10);
    // fonts-wine keeps its Tahoma outside fontconfig's folders; unregistered, a substitute of other widths answers.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Tahoma"));
}
