// The font the dialog templates of the system name: Tahoma 10 points. Set on a dialog or page, it lays its controls
// and texts out as they were designed; where Tahoma itself is missing the nearest installed face stands in. UI thread.
#pragma once

#include "types/VistrelExport.h"

#include <QFont>

VISTREL_EXPORT QFont DialogTemplateFont();
