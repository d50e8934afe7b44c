/*
 * Fills a property with the U2 board's device defaults: its name, rate, picture ranges, signal
 * offset and size, and three named input channels.
 */
#include "u2/U2Defaults.h"

#include "capturehost/AcqProperty.h"

void U2Defaults(CAcqPropertyBase& p)
{
    p.Device = "Visix U2";
    p.HWType = 1;
    p.MaxFPS = 30;
    p.Signal = 0;
    for (tagACQ_RANGE* range : {&p.Hue, &p.Saturation, &p.Brightness, &p.Contrast})
        *range = {127, -127, 0, 1};
    p.Gamma.HWSupport = 0;
    p.SignalOffsetH = {16, -16, 0, 1};
    p.SignalSizeH = {16, -16, 0, 1};
    p.Channel.List = CAcqChannelArray{{2, "S-Video"}, {3, "RCA-1"}, {4, "RCA-2"}};
    p.Channel.Current = 0;
}
