// The legend's colour picker over the shared colour grid: what it tells its owner and in which order, which colour
// a choice sets, and how its face shows the colours.
#include "quantor/ColourPicker.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

using quantor::CColourPicker;
using quantor::CColourPickerPopupWnd;

// One notification as the picker's notify callback reports it. Comparing all three fields lets
// whole sequences be compared as vectors.
struct Note
{
    UINT message;
    COLORREF colour;
    int id;
    bool operator==(const Note&) const = default;
};

class ColourPickerTest : public ::testing::Test
{
protected:
    // Every test starts from a blue picker with id 7014, so each note should carry 7014 and the
    // starting colour is blue.
    void SetUp() override
    {
        page.resize(200, 100);
        picker = new CColourPicker(&page);
        picker->setGeometry(10, 10, 90, 26);
        picker->setText(QStringLiteral("Low"));
        picker->SetControlId(7014);
        picker->SetDefaultText(QStringLiteral("Default"));
        picker->SetCustomText(QStringLiteral("More"));
        picker->SetColour(RGB(0, 0, 255));
        // Notifications are recorded in the order they arrive, and the tests compare that order.
        picker->notify = [this](UINT m, COLORREF c, int id) { notes.push_back({m, c, id}); };
        page.show();
    }

    CColourPickerPopupWnd* Open()
    {
        // Deferred deletions are processed before the click that opens the popup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        picker->click();
        return picker->Popup();
    }
    // Sends a mouse event at a point local to the popup, with its global position mapped from it.
    // Moves carry no button; presses and releases carry the left button.
    static void Mouse(CColourPickerPopupWnd* popup, QEvent::Type type, QPoint pos)
    {
        QMouseEvent e(type, pos, popup->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &e);
    }

    QWidget page;
    CColourPicker* picker = nullptr;
    std::vector<Note> notes;
};

TEST_F(ColourPickerTest, HoverTellsAChangeAndAcceptTellsCloseUpThenAcceptedOnly)
{
    CColourPickerPopupWnd* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(picker->IsPopupActive());
    const QPoint red = popup->CellRect(16).center();
    Mouse(popup, QEvent::MouseMove, red);
    Mouse(popup, QEvent::MouseButtonRelease, red);
    const COLORREF blue = RGB(0, 0, 255), redColour = RGB(255, 0, 0);
    // Opening reports the starting colour. Hovering reports a change. The release reports close-up
    // and then acceptance, both with the chosen colour.
    EXPECT_EQ(notes, (std::vector<Note>{{CPN_DROPDOWN, blue, 7014},
                                        {CPN_SELCHANGE, redColour, 7014},
                                        {CPN_CLOSEUP, redColour, 7014},
                                        {CPN_SELENDOK, redColour, 7014}}));
    EXPECT_FALSE(picker->IsPopupActive());
    EXPECT_EQ(picker->GetColour(), redColour);
    // In the default selection mode a choice sets both the colour and the background colour.
    EXPECT_EQ(picker->GetBkColour(), redColour);
}

TEST_F(ColourPickerTest, AReleaseOutsideThePopupCancelsWithTheStartingColour)
{
    CColourPickerPopupWnd* popup = Open();
    ASSERT_NE(popup, nullptr);
    Mouse(popup, QEvent::MouseMove, popup->CellRect(0).center());
    // A release far outside the popup ends the choice without accepting the hovered cell.
    Mouse(popup, QEvent::MouseButtonRelease, QPoint(-30, -30));
    ASSERT_GE(notes.size(), 2u);
    // Close-up comes second to last and cancel last, both carrying the starting blue, which stays
    // the colour.
    EXPECT_EQ(notes[notes.size() - 2], (Note{CPN_CLOSEUP, RGB(0, 0, 255), 7014}));
    EXPECT_EQ(notes.back(), (Note{CPN_SELENDCANCEL, RGB(0, 0, 255), 7014}));
    EXPECT_EQ(picker->GetColour(), RGB(0, 0, 255));
}

TEST_F(ColourPickerTest, TheSelectionModeDecidesWhichColourAChoiceSets)
{
    picker->SetTextColour(0x808080);
    picker->SetSelectionMode(CColourPicker::kTextColour);
    // In text-colour mode GetColour reports the text colour, while the background colour stays as
    // it was.
    EXPECT_EQ(picker->GetColour(), 0x808080u) << "the popup starts from the text colour";
    EXPECT_EQ(picker->GetBkColour(), RGB(0, 0, 255));
    CColourPickerPopupWnd* popup = Open();
    ASSERT_NE(popup, nullptr);
    const QPoint yellow = popup->CellRect(26).center();
    Mouse(popup, QEvent::MouseMove, yellow);
    Mouse(popup, QEvent::MouseButtonRelease, yellow);
    EXPECT_EQ(picker->GetTextColour(), RGB(255, 255, 0));
    EXPECT_EQ(picker->GetBkColour(), RGB(0, 0, 255));
}

TEST_F(ColourPickerTest, TheFaceShowsTheBackgroundColourAndButtonFaceWhenDisabledOrAutomatic)
{
    struct Case
    {
        COLORREF colour;
        bool enabled;
        QRgb face;
    };
    const Case cases[] = {
        {RGB(0, 200, 0), true, qRgb(0, 200, 0)},
        {RGB(0, 200, 0), false, qRgb(240, 240, 240)},
        {CLR_AUTOMATIC, true, qRgb(240, 240, 240)},
    };
    // Each case sets the colour and the enabled state, then reads one pixel of the rendered face.
    // A disabled or automatic picker shows the button face, (240, 240, 240).
    for (const Case& c : cases) {
        picker->SetColour(c.colour);
        picker->setEnabled(c.enabled);
        const QImage shot = picker->grab().toImage();
        // A corner of the face, away from the centred text.
        EXPECT_EQ(shot.pixel(6, 6) & 0xFFFFFF, c.face & 0xFFFFFF) << c.colour << c.enabled;
    }
}

}  // namespace
