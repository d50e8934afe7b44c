// Colours between the cells' COLORREF values and Qt's.
#pragma once

#include "types/ColorRef.h"

#include <QColor>

namespace gridctrl {

inline COLORREF ToColorRef(const QColor& colour)
{
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

inline QColor ToQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace gridctrl
