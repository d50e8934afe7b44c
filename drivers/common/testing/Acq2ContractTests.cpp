// The contract every second-generation driver keeps towards the acquisition host, run on each driver's cases.
#include "common/testing/Acq2ContractHost.h"

#include "datakeeper/CArchiveManager.h"
#include "datakeeper/DkImage.h"
#include "testing/MessageBoxRecorder.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>

#include <unistd.h>

// Lets a test binary link this suite without instantiating it, without googletest reporting it as
// uninstantiated.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Acq2ContractTest);

std::string Acq2ContractCaseName(const ::testing::TestParamInfo<Acq2ContractCase>& info)
{
    return info.param.label;
}

// The frame number is read from the red byte of pixel 0 in row 0, where x is 0, and each row is
// then checked at columns 0, 5 and the last. Example: for frame 7, stored row 300 gives blue 44,
// green 1 and red 12 at column 5. With bottomUp and height 480, image row 0 is stored row 479.
int Acq2SimFrameOf(const datakeeper::CQvImage& image, bool bottomUp)
{
    const int frame = image.GetRow(0)[2];
    for (int y = 0; y < image.GetHeight(); ++y) {
        const int stored = bottomUp ? image.GetHeight() - 1 - y : y;
        const uint8_t* row = image.GetRow(y);
        for (const int x : {0, 5, image.GetWidth() - 1})
            if (row[3 * x] != (stored & 0xFF) || row[3 * x + 1] != (stored >> 8) || row[3 * x + 2] != ((x + frame) & 0xFF))
                return -1;
    }
    return frame;
}

// Message boxes are cleared so each test sees only its own. The vendor copy loads first so the
// driver binds to it, and prepare runs last on the loaded vendor.
void Acq2ContractTest::SetUp()
{
    testing_support::MessageBoxes().Reset();
    ASSERT_TRUE(vendor.Load(GetParam().vendorPath)) << vendor.GetLastError();
    ASSERT_TRUE(driver.Load(GetParam().modulePath)) << driver.GetLastError();
    // The count Resolve returns is kept for the export-count test.
    offered = exports.Resolve(driver);
    ASSERT_TRUE(exports.HasCore());
    GetParam().prepare(vendor);
}

// The driver module stays loaded between tests, so each test leaves it released, without a
// callback and not free-running. Each step checks that the export exists, because SetUp may have
// stopped early.
void Acq2ContractTest::TearDown()
{
    if (exports.ACQ_Release)
        exports.ACQ_Release();
    if (exports.ACQ_SetNotityFunction)
        exports.ACQ_SetNotityFunction(nullptr);
    if (GetParam().freeRun)
        GetParam().freeRun(vendor, false);
}

void Acq2ContractTest::OpenWithDefaults()
{
    // Passes param 3, no owner window and the test's host lock, which the driver holds while it
    // changes the frame format.
    ASSERT_EQ(exports.ACQ_Initial(3, nullptr, &hostLock), 1);
    Property defaults = NewProperty();
    ASSERT_NE(defaults, nullptr);
    ASSERT_EQ(exports.ACQ_SetProperty(defaults.get()), 1);
}

int Acq2ContractTest::Read(int (*call)(int*)) const
{
    // Starts at -1 so that a getter leaving the value unwritten shows up.
    int value = -1;
    EXPECT_EQ(call(&value), 1);
    return value;
}

bool Acq2ContractTest::AcquireWithin(datakeeper::CQvImage& image)
{
    // The lock is taken and released on each attempt, so a property change on another thread can
    // get in between polls.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        AcqHostLockGuard lock(&hostLock);
        if (exports.ACQ_Acquire(&image) == 1)
            return true;
    }
    return false;
}

TEST_P(Acq2ContractTest, OffersItsExportsAndIsIdleBeforeItOpens)
{
    // The notify export must exist exactly when the full set of 16 exports is expected.
    EXPECT_EQ(offered, GetParam().expectedExports);
    EXPECT_EQ(exports.ACQ_SetNotityFunction != nullptr, GetParam().expectedExports == 16);
    int count = 0;
    EXPECT_EQ(exports.ACQ_GetDeviceCount(&count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Read(exports.ACQ_GetCurrentMode), 0);
    datakeeper::CQvImage image;
    ASSERT_TRUE(image.Create(datakeeper::CM_BGR, 8, GetParam().width, GetParam().height));
    // Before ACQ_Initial nothing is open, so both acquisitions fail, and a null property is
    // refused.
    EXPECT_EQ(exports.ACQ_Acquire(&image), 0);
    EXPECT_EQ(exports.ACQ_Acquire4StillImage(&image), 0);  // gives up rather than wait for ever
    EXPECT_EQ(exports.ACQ_SetProperty(nullptr), 0);
}

TEST_P(Acq2ContractTest, FollowsTheCallingOrderAndOpensAgainAfterARelease)
{
    // A second round shows that a released driver opens again with the same size, depth and
    // frames.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        OpenWithDefaults();
        // The mode is 2 once open and 0 after the release.
        EXPECT_EQ(Read(exports.ACQ_GetCurrentMode), 2);
        EXPECT_EQ(Read(exports.ACQ_GetWidth), GetParam().width);
        EXPECT_EQ(Read(exports.ACQ_GetHeight), GetParam().height);
        EXPECT_EQ(Read(exports.ACQ_GetDepth), 24);
        datakeeper::CQvImage image;
        ASSERT_EQ(exports.ACQ_AllocImage(&image), 1);
        ASSERT_EQ(image.GetWidth(), GetParam().width);
        ASSERT_EQ(image.GetHeight(), GetParam().height);
        GetParam().deliver(vendor);
        ASSERT_TRUE(AcquireWithin(image));
        EXPECT_NE(GetParam().frameOf(image), -1) << "rows not the device's, top-down";
        GetParam().deliver(vendor);
        // The still-image wait returns the next delivered frame within its timeout.
        ASSERT_EQ(exports.ACQ_Acquire4StillImage(&image), 1);
        EXPECT_NE(GetParam().frameOf(image), -1);
        EXPECT_EQ(exports.ACQ_Release(), 1);
        EXPECT_EQ(Read(exports.ACQ_GetCurrentMode), 0);
        EXPECT_EQ(exports.ACQ_Acquire(&image), 0);
    }
}

TEST_P(Acq2ContractTest, PropertiesRoundTripThroughAnArchiveFileAndApply)
{
    Property edited = NewProperty();
    // Puts values at the range ends and selects channel 1, then saves and loads them back through
    // a file.
    edited->Hue.Value = edited->Hue.Min;
    edited->Contrast.Value = edited->Contrast.Max;
    edited->Channel.Current = 1;
    // The process id keeps concurrent runs of the suite from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("acq2-contract-" + GetParam().label + "-" + std::to_string(getpid()));
    {
        datakeeper::CArchiveManager archive;
        ASSERT_EQ(edited->Save(archive.GetRoot()), 1);
        ASSERT_TRUE(archive.Save(file.string()));
    }
    datakeeper::CArchiveManager archive;
    ASSERT_TRUE(archive.Load(file.string()));
    // The file is removed as soon as it is loaded, before the later assertions.
    std::filesystem::remove(file);
    Property loaded = NewProperty();
    ASSERT_EQ(loaded->Load(archive.GetRoot()), 1);
    EXPECT_TRUE(loaded->SameValues(*edited));
    OpenWithDefaults();
    // The loaded property applies over the defaults, and frames still arrive afterwards.
    EXPECT_EQ(exports.ACQ_SetProperty(loaded.get()), 1);
    datakeeper::CQvImage image;
    ASSERT_EQ(exports.ACQ_AllocImage(&image), 1);
    GetParam().deliver(vendor);
    EXPECT_TRUE(AcquireWithin(image));
}

// A settings file edited by hand (or damaged) may hold any int with any Min and Max beside it: the driver measures a
// value against its own ranges and refuses the whole property before the device sees any of it.
TEST_P(Acq2ContractTest, ValuesOutsideTheDriversRangesAreRefusedWhateverTheFileSays)
{
    OpenWithDefaults();
    const Property limits = NewProperty();
    struct Adjustment
    {
        const char* name;
        tagACQ_RANGE CAcqPropertyBase::*range;
    };
    const Adjustment adjustments[] = {{"Hue", &CAcqPropertyBase::Hue},
                                      {"Saturation", &CAcqPropertyBase::Saturation},
                                      {"Brightness", &CAcqPropertyBase::Brightness},
                                      {"Contrast", &CAcqPropertyBase::Contrast}};
    for (const Adjustment& adjustment : adjustments) {
        // A pointer to member picks each adjustment out of the driver's own defaults.
        const tagACQ_RANGE& limit = (*limits).*adjustment.range;
        ASSERT_NE(limit.HWSupport, 0) << adjustment.name;
        struct Value
        {
            int value;
            int expected;
        };
        // Both range ends are accepted, while one step past either end and the int extremes are
        // refused.
        const Value values[] = {{limit.Min, 1}, {limit.Max, 1}, {limit.Min - 1, 0}, {limit.Max + 1, 0},
                                {INT_MIN, 0},   {INT_MAX, 0}};
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(adjustment.name) + " " + std::to_string(v.value));
            Property edited = NewProperty();
            ((*edited).*adjustment.range) = {INT_MAX, INT_MIN, v.value, 1};
            datakeeper::CArchiveManager written;
            ASSERT_EQ(edited->Save(written.GetRoot()), 1);
            // Passing through bytes makes the value arrive the way a loaded settings file would.
            const std::vector<uint8_t> file = written.SaveToBytes();
            datakeeper::CArchiveManager archive;
            ASSERT_TRUE(archive.LoadFromBytes(file.data(), file.size()));
            Property loaded = NewProperty();
            ASSERT_EQ(loaded->Load(archive.GetRoot()), 1);
            EXPECT_EQ(exports.ACQ_SetProperty(loaded.get()), v.expected);
            // The defaults are re-applied between cases, which also shows that a refusal left the
            // driver usable.
            ASSERT_EQ(exports.ACQ_SetProperty(NewProperty().get()), 1);
        }
    }
}

// The host polls frames on its own thread under the host lock while the user changes the signal; after the change
// it reads the size again and reshapes its image.
TEST_P(Acq2ContractTest, ASignalChangeWhileFramesAreTakenReallocatesSafely)
{
    OpenWithDefaults();
    // Frames arrive without deliveries, so the poller keeps finding some while the signals change.
    GetParam().freeRun(vendor, true);
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::thread poller([&] {
        datakeeper::CQvImage image;
        while (!stop) {
            AcqHostLockGuard lock(&hostLock);
            int width = 0, height = 0;
            exports.ACQ_GetWidth(&width);
            exports.ACQ_GetHeight(&height);
            // The sizes are re-read under the lock on each pass and the image is reshaped when
            // they differ, as the host does after a change.
            if (image.GetWidth() != width || image.GetHeight() != height)
                exports.ACQ_AllocImage(&image);
            if (exports.ACQ_Acquire(&image) == 1) {
                EXPECT_NE(GetParam().frameOf(image), -1);
                ++taken;
            }
        }
    });
    for (int i = 0; i < 6; ++i) {
        Property next = NewProperty();
        // Alternates signals 1 and 0 over six changes, and the sleep lets the poller take frames
        // in between.
        next->Signal = (i % 2 == 0) ? 1 : 0;
        EXPECT_EQ(exports.ACQ_SetProperty(next.get()), 1) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    poller.join();
    EXPECT_GT(taken.load(), 0);
    Property changed = NewProperty();
    changed->Signal = 1;
    // Ends on signal 1, so the sizes read next are the changed ones.
    ASSERT_EQ(exports.ACQ_SetProperty(changed.get()), 1);
    EXPECT_EQ(Read(exports.ACQ_GetWidth), GetParam().changedWidth);
    EXPECT_EQ(Read(exports.ACQ_GetHeight), GetParam().changedHeight);
    datakeeper::CQvImage image;
    ASSERT_EQ(exports.ACQ_AllocImage(&image), 1);
    EXPECT_TRUE(AcquireWithin(image));
}

TEST_P(Acq2ContractTest, ManyOpeningsAndReleasesWhileFramesArrive)
{
    // Runs forty open-and-release cycles and takes a frame on five of them (i = 0, 8, 16, 24, 32).
    GetParam().freeRun(vendor, true);
    datakeeper::CQvImage image;
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(exports.ACQ_Initial(3, nullptr, &hostLock), 1) << i;
        if (i % 8 == 0) {
            ASSERT_EQ(exports.ACQ_AllocImage(&image), 1);
            ASSERT_TRUE(AcquireWithin(image)) << i;
        }
        ASSERT_EQ(exports.ACQ_Release(), 1) << i;
    }
    // The mode is back to 0 after the last release.
    EXPECT_EQ(Read(exports.ACQ_GetCurrentMode), 0);
}
