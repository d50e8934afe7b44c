// The device defaults of this driver's property: its ranges are also the limits every value applied must lie in.
// A library of its own, so the fuzz target of the settings file's path to the driver applies the very same.
#pragma once

class CAcqPropertyBase;

void U2Defaults(CAcqPropertyBase& property);
