// Makes the machine seem short of memory for pictures while it lives: every image pixel buffer of `fromBytes` or
// more asked for meanwhile is refused, as a machine without that memory refuses it.
#pragma once

#include "qvimage/CQvImage.h"

class RefusedImageMemory
{
public:
    explicit RefusedImageMemory(long long fromBytes) { RefuseQvImageBuffersFrom(fromBytes); }
    ~RefusedImageMemory() { RefuseQvImageBuffersFrom(0); }
    RefusedImageMemory(const RefusedImageMemory&) = delete;
    RefusedImageMemory& operator=(const RefusedImageMemory&) = delete;
};
