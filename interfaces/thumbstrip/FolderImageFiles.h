// Listing the saved images of a folder for the strip: the readable files of the image formats' names, sorted by name
// without regard to case. Touches the file system and no widget: made on a thread beside the window's, since a folder
// on a share that stopped answering may never be listed.
#pragma once

#include "types/VistrelExport.h"

#include <QString>
#include <QStringList>

#include <optional>

// The absolute paths of the image files of `folder`; nothing when the folder is not there or cannot be listed.
VISTREL_EXPORT std::optional<QStringList> ListImageFiles(const QString& folder);
