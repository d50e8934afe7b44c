#include "flashbus/FlashBusDefaults.h"

#include "capturehost/AcqProperty.h"

void FlashBusDefaults(CAcqPropertyBase& p)
{
    p.Device = "FlashBus MV";
    p.HWType = 1;
    p.MaxFPS = 30;
    p.Signal = 0;
    p.Hue = {63, 0, 0, 1};
    p.Saturation = {63, 0, 32, 1};
    p.Brightness = {63, 0, 34, 1};
    p.Contrast = {63, 0, 35, 1};
    p.Channel.List = CAcqChannelArray{{1, "Composit"}, {0, "RGB"}, {2, "S-Video"}};
    // One past the list: no entry selected until the user picks one.
    p.Channel.Current = 3;
}
