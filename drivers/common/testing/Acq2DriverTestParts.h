// Pieces the second-generation drivers' own tests share: a host lock that counts its use, properties that go
// back to the driver that made them, and the fixture that loads a driver on its simulated library and reads the
// library's call log.
#pragma once

#include "capturehost/AcqDriver2Exports.h"
#include "capturehost/AcqProperty.h"
#include "common/testing/DriverTestFixtures.h"
#include "module/CModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace acq2_test {

class RecordingLock : public CCriticalSection
{
public:
    void Lock() override
    {
        CCriticalSection::Lock();
        ++locks;
    }
    void Unlock() override
    {
        ++unlocks;
        CCriticalSection::Unlock();
    }
    int locks = 0, unlocks = 0;
};

struct PropertyDeleter
{
    AcqDriver2Exports* exports;
    void operator()(CAcqPropertyBase* p) const { exports->ACQ_DeletePropertyBaseObject(p); }
};
using Property = std::unique_ptr<CAcqPropertyBase, PropertyDeleter>;

// Loads the simulated library, then the driver (so the driver finds that copy), and resolves its exports.
class DriverFixture : public ::testing::Test
{
protected:
    DriverFixture(const char* simPath, const char* driverPath) : m_simPath(simPath), m_driverPath(driverPath) {}
    void LoadModules()
    {
        ASSERT_TRUE(sim.Load(m_simPath)) << sim.GetLastError();
        ASSERT_TRUE(driver.Load(m_driverPath)) << driver.GetLastError();
        offered = exports.Resolve(driver);
    }

    template <typename Function>
    Function Sim(const char* name)
    {
        return SimEntry<Function>(sim, name);
    }
    // The simulated library's log of the calls made into it.
    virtual std::string Log() = 0;
    void ClearLog() { log0 = Log().size(); }
    std::string NewLog() { return Log().substr(log0); }
    int Get(decltype(AcqDriver2Exports::ACQ_GetWidth) call)
    {
        int value = -1;
        EXPECT_EQ(call(&value), 1);
        return value;
    }
    Property NewProperty() { return Property(exports.ACQ_GetNewDeviceProperty(), PropertyDeleter{&exports}); }
    int Open() { return exports.ACQ_Initial(7, nullptr, &lock); }
    // Applies a new property with these picture values and input index: ACQ_SetProperty's answer, with the log
    // cleared just before it (NewLog() is what it programmed).
    int ApplyPicture(int hue, int saturation, int brightness, int contrast, int channel)
    {
        Property next = NewProperty();
        next->Hue.Value = hue;
        next->Saturation.Value = saturation;
        next->Brightness.Value = brightness;
        next->Contrast.Value = contrast;
        next->Channel.Current = channel;
        ClearLog();
        return exports.ACQ_SetProperty(next.get());
    }

    CModule sim;
    CModule driver;
    AcqDriver2Exports exports;
    int offered = 0;
    RecordingLock lock;
    size_t log0 = 0;

private:
    std::string m_simPath, m_driverPath;
};

}  // namespace acq2_test
