// Seeds of a second-generation driver's settings file, written by the property's own writer: each driver's defaults,
// and one edited at the ends of its ranges with another input and signal.
#include "FuzzSeeds.h"

#include "capturehost/AcqProperty.h"
#include "datakeeper/CArchiveManager.h"
#include "flashbus/FlashBusDefaults.h"
#include "u2/U2Defaults.h"

VISTREL_FUZZ_SEEDS(driver_settings)
{
    FuzzSeedList seeds;
    for (const CAcqDeviceProperty::Defaults defaults : {&U2Defaults, &FlashBusDefaults}) {
        for (const bool edited : {false, true}) {
            CAcqDeviceProperty property(defaults);
            if (edited) {
                property.Hue.Value = property.Hue.Min;
                property.Brightness.Value = property.Brightness.Max;
                property.Channel.Current = 1;
                property.Signal = 1;
            }
            datakeeper::CArchiveManager archive;
            property.Save(archive.GetRoot());
            seeds.push_back(archive.SaveToBytes());
        }
    }
    return seeds;
}
