#include "gdi/DialogFont.h"

#include "gdi/private/FontMapping.h"

QFont DialogTemplateFont()
{
    // The metric-compatible Tahoma lives outside fontconfig's folders: without it being made known first, a dialog
    // opened before anything was drawn would get a substitute of other widths.
    gdi_detail::RegisterWindowsFaces();
    return QFont(QStringLiteral("Tahoma"), 10);
}
