// The property objects: neutral and device defaults, copies, clones, and the archive layout they save and load.
#include "capturehost/AcqProperty.h"

#include "datakeeper/CArchiveManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using datakeeper::CArchiveElement;
using datakeeper::CArchiveManager;
using datakeeper::CDataCell;

namespace {

// Device defaults for CAcqDeviceProperty, which applies them at construction and again on Reset;
// the brace lists follow the archive's attribute order, so Hue {63, 0, 5, 1} is Max 63, Min 0,
// Value 5, HWSupport 1.
void TestDefaults(CAcqPropertyBase& p)
{
    p.Device = "Test Board";
    p.Hue = {63, 0, 5, 1};
    p.Channel.List = {{1, "Composit"}, {0, "RGB"}, {2, "S-Video"}};
    // Current 3 matches no channel number in the list; NeutralAndDeviceDefaults reads it back
    // unchanged.
    p.Channel.Current = 3;
}

// Every kind of field away from its neutral value: name lists, two capture sizes, negative values, a Korean name.
void FillFull(CAcqPropertyBase& p)
{
    // Written as escaped bytes so the source stays ASCII; the round trip must keep them byte for
    // byte.
    p.Device = "\xEC\xBA\xA1\xEC\xB2\x98 \xEB\xB3\xB4\xEB\x93\x9C";
    p.HWType = 7;
    p.MaxFPS = 60;
    p.Hue = {127, -127, -5, 1};
    p.Saturation = {10, -10, -1, 0};
    p.Brightness = {1, 2, 3, 4};
    p.Contrast = {-1, -2, -3, -4};
    p.Gamma = {5, 6, 7, 8};
    p.ColorMode = {1, 2, 3};
    p.Negative = {1, -1};
    p.VerticalFlip = {1, 0};
    p.HorizontalFlip = {0, 1};
    p.Sharpness = {9, 8, 7, 6};
    p.SignalOffsetH = {16, -16, -3, 1};
    p.SignalOffsetV = {1, 1, 1, 1};
    p.SignalSizeH = {16, -16, 2, 1};
    p.SignalSizeV = {2, 2, 2, 2};
    // A negative channel number and an empty name must survive the round trip as well.
    p.Channel.List = {{2, "S-Video"}, {3, "RCA-1"}, {-4, ""}};
    p.Channel.Current = 5;
    p.Signal = 1;
    p.CamSync = -1;
    p.ImageSync = 0;
    // The values depend on the mode, so the two modes differ and a load that mixed them up would
    // fail SameValues.
    for (int mode = 0; mode < 2; ++mode) {
        p.Exposure[mode] = {mode + 1, 2, 3, -40};
        p.Gain[mode] = {mode, -mode, 3, 1};
        p.Offset[mode] = {4, 3, 2, mode};
        p.Scan[mode] = {1, mode, 3, {"centre", "left", "\xEC\x9A\xB0"}, 1, -2};
        p.Binning[mode] = {mode, {"1x1", "2x2"}};
        p.BitDepth[mode] = {12, 1, {"8 bit", "12 bit"}};
    }
    // One mode keeps an empty centre-name list, so both a filled list and an empty one are saved.
    p.Scan[1].ScanCenterNames.clear();
    p.SpeedQuality = {1, -3};
    // The second ratio, -1.25, is the one WritesTheArchiveLayoutWithItsExactNames reads back from
    // Captures entry 1.
    p.CaptureSize = {1, {{0.5f, "half"}, {-1.25f, "\xEC\xA0\x84\xEC\xB2\xB4"}}};
}

// Saves into a fresh archive, writes the file's bytes, reads them back and loads a fresh base object.
std::unique_ptr<CAcqPropertyBase> ThroughTheArchive(CAcqPropertyBase& saved)
{
    // SaveToBytes and LoadFromBytes bring the file encoding into the test, not just the in-memory
    // element tree.
    CArchiveManager archive;
    EXPECT_EQ(saved.Save(archive.GetRoot()), 1);
    const std::vector<uint8_t> bytes = archive.SaveToBytes();
    CArchiveManager read;
    // EXPECT rather than ASSERT: a failure is reported with the archive's last error, and the
    // caller still gets an object to compare.
    EXPECT_TRUE(read.LoadFromBytes(bytes.data(), bytes.size())) << read.GetLastError();
    // A plain base object, so every case, device ones included, is loaded into the neutral type.
    auto loaded = std::make_unique<CAcqPropertyBase>();
    EXPECT_EQ(loaded->Load(read.GetRoot()), 1);
    return loaded;
}

// Names in index order, so the comparisons below check order as well as presence.
std::vector<std::string> AttributeNames(const CArchiveElement* e)
{
    std::vector<std::string> names;
    for (int i = 0; i < e->GetAttributeCount(); ++i)
        names.push_back(e->GetAttribute(i)->GetName());
    return names;
}

// As AttributeNames, over child elements.
std::vector<std::string> ChildNames(const CArchiveElement* e)
{
    std::vector<std::string> names;
    for (int i = 0; i < e->GetChildCount(); ++i)
        names.push_back(e->GetChild(i)->GetName());
    return names;
}

}  // namespace

TEST(AcqProperty, NeutralAndDeviceDefaults)
{
    CAcqPropertyBase base;
    EXPECT_EQ(base.FileVersion, 4);
    EXPECT_EQ(base.HWType, 1);
    EXPECT_EQ(base.MaxFPS, 30);
    EXPECT_EQ(base.CamSync, 1);
    EXPECT_EQ(base.ImageSync, 1);
    EXPECT_TRUE(base.Channel.List.empty());
    // Each object gets its own ID at construction: not a default GUID, and unlike the next new
    // object's.
    EXPECT_NE(base.ID, datakeeper::GUID{});
    EXPECT_NE(base.ID, CAcqPropertyBase().ID);

    // TestDefaults runs at construction, so the device values are there before any Reset.
    CAcqDeviceProperty device(TestDefaults);
    EXPECT_EQ(device.Device, "Test Board");
    EXPECT_EQ(device.Channel.Current, 3);
    device.Hue.Value = 9;
    device.Reset();
    EXPECT_EQ(device.Hue.Value, 5);  // Reset through the device's slot
}

TEST(AcqProperty, RoundTripsThroughTheArchiveFileIdentifierIncluded)
{
    // Each case builds its own object, so the neutral, device-default and full sets are each saved
    // and loaded once.
    struct Case { const char* label; std::function<std::unique_ptr<CAcqPropertyBase>()> make; };
    const Case cases[] = {
        {"neutral", [] { return std::make_unique<CAcqPropertyBase>(); }},
        {"device defaults", [] { return std::make_unique<CAcqDeviceProperty>(TestDefaults); }},
        {"full", [] { auto p = std::make_unique<CAcqPropertyBase>(); FillFull(*p); return p; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto saved = c.make();
        // Set below the current version to show that Save rewrites it: after saving, the object
        // itself reports 4.
        saved->FileVersion = 3;
        auto loaded = ThroughTheArchive(*saved);
        EXPECT_EQ(saved->FileVersion, 4);
        EXPECT_TRUE(loaded->SameValues(*saved));
        // A fresh object gets a new ID at construction, so an equal ID shows that Load replaced it
        // with the saved one.
        EXPECT_EQ(loaded->ID, saved->ID);
    }
}

TEST(AcqProperty, WritesTheArchiveLayoutWithItsExactNames)
{
    // FillFull fills the lists, so the list entries have names to check.
    CAcqPropertyBase p;
    FillFull(p);
    CArchiveManager archive;
    p.Save(archive.GetRoot());
    const CArchiveElement* e = archive.GetRoot();
    // Attributes hold the scalar fields in this exact order, header and version first; children
    // hold the grouped values.
    EXPECT_EQ(AttributeNames(e), (std::vector<std::string>{"FileHeader", "FileVersion", "ID", "Device", "HWType",
                                                           "MaxFPS", "Signal", "CamSync", "ImageSync"}));
    EXPECT_EQ(e->GetAttribute("FileHeader")->GetData().GetString(), "ACQ PROPERTYBASE FILE HEADER");
    EXPECT_EQ(e->GetAttribute("ID")->GetData().GetType(), CDataCell::kGuid);
    // Names are matched exactly, spaces included, as in "Vertical Flip" and "Bit Depth".
    EXPECT_EQ(ChildNames(e), (std::vector<std::string>{"Hue", "Saturation", "Brightness", "Contrast", "Gamma",
                                                       "ColorMode", "Negative", "Vertical Flip", "Horizontal Flip",
                                                       "Sharpness", "SignalOffsetH", "SignalOffsetV", "SignalSizeH",
                                                       "SignalSizeV", "Channel", "Preview", "Snapshot",
                                                       "SpeedQuality", "CaptureSize"}));
    EXPECT_EQ(AttributeNames(e->GetChild("Hue")), (std::vector<std::string>{"Max", "Min", "Value", "HWSupport"}));
    EXPECT_EQ(AttributeNames(e->GetChild("Vertical Flip")), (std::vector<std::string>{"Flip", "HWSupport"}));
    EXPECT_EQ(AttributeNames(e->GetChild("SpeedQuality")), (std::vector<std::string>{"HWSupport", "S-Q"}));
    const CArchiveElement* channel = e->GetChild("Channel");
    EXPECT_EQ(AttributeNames(channel), std::vector<std::string>{"Current"});
    // List entries are child elements named by their index, each carrying the entry's fields as
    // attributes.
    EXPECT_EQ(ChildNames(channel->GetChild("Channel")), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(AttributeNames(channel->GetChild("Channel")->GetChild("1")),
              (std::vector<std::string>{"Channel", "Name"}));
    const CArchiveElement* preview = e->GetChild("Preview");
    EXPECT_EQ(ChildNames(preview), (std::vector<std::string>{"Exposure", "Gain", "Offset", "Scan", "Binning",
                                                             "Bit Depth"}));
    EXPECT_EQ(AttributeNames(preview->GetChild("Scan")),
              (std::vector<std::string>{"CenterHW", "CenterCurrent", "CenterCount", "AOIHW", "AOI"}));
    // Scan's centre names are attributes named by index under their own child, unlike the channel
    // entries, which are child elements.
    EXPECT_EQ(AttributeNames(preview->GetChild("Scan")->GetChild("ScanCenterNames")),
              (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(ChildNames(preview->GetChild("Bit Depth")), std::vector<std::string>{"BitNames"});
    const CArchiveElement* capture = e->GetChild("CaptureSize");
    EXPECT_EQ(AttributeNames(capture), std::vector<std::string>{"Current"});
    // Captures entry 1 is the second ratio FillFull set, read back as a float.
    EXPECT_EQ(capture->GetChild("Captures")->GetChild("1")->GetAttribute("Ratio")->GetData().GetFloat(), -1.25f);
}

TEST(AcqProperty, LoadsOnlyUnderTheExactHeader)
{
    // Only the exact, case-sensitive header string lets Load read the element; any other header
    // leaves the object untouched.
    struct Case { const char* label; const char* header; int result; };
    const Case cases[] = {{"missing", nullptr, 0},
                          {"other case", "acq propertybase file header", 0},
                          {"header and nothing else", "ACQ PROPERTYBASE FILE HEADER", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CArchiveManager archive;
        if (c.header)
            archive.GetRoot()->AddAttribute(CDataCell(c.header), "FileHeader");
        archive.GetRoot()->AddAttribute(CDataCell(4), "HWType");  // only read under the right header
        CAcqPropertyBase p;
        FillFull(p);
        CAcqPropertyBase before;
        // A copy taken before loading, so every value can be compared afterwards.
        before.CopyFrom(&p);
        EXPECT_EQ(p.Load(archive.GetRoot()), c.result);
        p.HWType = before.HWType;  // the one value the element holds
        // With the header, Load changed HWType alone, so fields the element lacks keep their
        // values; without it, nothing changed.
        EXPECT_TRUE(p.SameValues(before));
    }
    // A header stored as another type is no header.
    CArchiveManager archive;
    archive.GetRoot()->AddAttribute(CDataCell(1), "FileHeader");
    CAcqPropertyBase p;
    EXPECT_EQ(p.Load(archive.GetRoot()), 0);
}

TEST(AcqProperty, KeepsTheLoadedVersionUntilTheNextSave)
{
    CAcqPropertyBase saved;
    CArchiveManager archive;
    saved.Save(archive.GetRoot());
    // The stored version is lowered to 3 in the archive tree itself before loading.
    archive.GetRoot()->GetAttribute("FileVersion")->GetData() = CDataCell(3);
    CAcqPropertyBase p;
    ASSERT_EQ(p.Load(archive.GetRoot()), 1);
    EXPECT_EQ(p.FileVersion, 3);
    CArchiveManager again;
    // Saving writes the current version, 4, into both the object and the new archive, whatever was
    // loaded.
    p.Save(again.GetRoot());
    EXPECT_EQ(p.FileVersion, 4);
    EXPECT_EQ(again.GetRoot()->GetAttribute("FileVersion")->GetData().GetInt(), 4);
}

// A ratio that is no finite number is not taken: a NaN kept would make a property unequal to its own copy.
TEST(AcqProperty, LoadsOnlyFiniteRatios)
{
    CAcqPropertyBase saved;
    saved.CaptureSize.List = {{0.5f, "half"}, {0.25f, "quarter"}, {2.0f, "double"}};
    CArchiveManager archive;
    saved.Save(archive.GetRoot());
    CArchiveElement* captures = archive.GetRoot()->GetChild("CaptureSize")->GetChild("Captures");
    // Entry 0 becomes NaN and entry 1 minus infinity; entry 2 keeps 2.0 as a control.
    captures->GetChild("0")->GetAttribute("Ratio")->GetData() = CDataCell(std::numeric_limits<float>::quiet_NaN());
    captures->GetChild("1")->GetAttribute("Ratio")->GetData() = CDataCell(-std::numeric_limits<float>::infinity());
    CAcqPropertyBase p;
    ASSERT_EQ(p.Load(archive.GetRoot()), 1);
    // Rejected ratios still keep their entries, so the list length stays 3.
    ASSERT_EQ(p.CaptureSize.List.size(), 3u);
    EXPECT_EQ(p.CaptureSize.List[0].Ratio, 0.0f);  // a new entry's ratio, as for a value of another type
    EXPECT_EQ(p.CaptureSize.List[1].Ratio, 0.0f);
    EXPECT_EQ(p.CaptureSize.List[2].Ratio, 2.0f);
    CAcqPropertyBase copy;
    copy.CopyFrom(&p);
    EXPECT_TRUE(copy.SameValues(p));
}

TEST(AcqProperty, CloneIsABaseObjectWithTheSameValues)
{
    CAcqDeviceProperty device(TestDefaults);
    // Clone answers a plain base object, so its Reset uses the neutral defaults rather than
    // TestDefaults.
    std::unique_ptr<CAcqPropertyBase> clone(device.Clone());
    EXPECT_TRUE(clone->SameValues(device));
    clone->Reset();
    EXPECT_EQ(clone->Hue.Value, 0);  // the neutral values, not the device's
    EXPECT_TRUE(clone->Channel.List.empty());
    EXPECT_EQ(clone->MaxFPS, 30);
    EXPECT_EQ(clone->Device, "Test Board");  // the base Reset leaves the name
}

TEST(AcqProperty, CopyKeepsTheIdentifierRenewReplacesItAndASelfCopyChangesNothing)
{
    CAcqPropertyBase source;
    FillFull(source);
    CAcqPropertyBase copy;
    copy.CopyFrom(&source);
    EXPECT_TRUE(copy.SameValues(source));
    const datakeeper::GUID id = copy.ID;
    // Renew answers 1 and gives the copy a new ID.
    EXPECT_EQ(copy.Renew(), 1);
    EXPECT_NE(copy.ID, id);

    // Taken before the self-copy, so the comparison does not depend on the object under test.
    CAcqPropertyBase expected;
    expected.CopyFrom(&source);
    source.CopyFrom(&source);
    EXPECT_TRUE(source.SameValues(expected));
    // A null source is accepted and changes nothing.
    source.CopyFrom(nullptr);
    EXPECT_TRUE(source.SameValues(expected));
}

TEST(AcqProperty, AnEmptyListIsStoredAndLoadedAsEmpty)
{
    CAcqPropertyBase empty;
    CArchiveManager archive;
    empty.Save(archive.GetRoot());
    // An empty list still writes its inner "Channel" element, with no entries.
    const CArchiveElement* inner = archive.GetRoot()->GetChild("Channel")->GetChild("Channel");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetChildCount(), 0);
    CAcqDeviceProperty three(TestDefaults);
    ASSERT_EQ(three.Channel.List.size(), 3u);
    // Loading the empty list clears the three device entries rather than keeping them.
    ASSERT_EQ(three.Load(archive.GetRoot()), 1);
    EXPECT_TRUE(three.Channel.List.empty());
    // An element without the inner list keeps the list and reads the rest.
    CArchiveManager partial;
    // kAcqPropertyFileHeader is the header string that Load requires.
    partial.GetRoot()->AddAttribute(CDataCell(kAcqPropertyFileHeader), "FileHeader");
    partial.GetRoot()->AddChild("Channel")->AddAttribute(CDataCell(1), "Current");
    CAcqDeviceProperty kept(TestDefaults);
    ASSERT_EQ(kept.Load(partial.GetRoot()), 1);
    EXPECT_EQ(kept.Channel.List.size(), 3u);
    EXPECT_EQ(kept.Channel.Current, 1);
}
