/*
 * Lists a folder's readable image files by extension, as absolute paths sorted by name regardless
 * of case; a missing folder gives nothing rather than an empty list.
 */
#include "thumbstrip/FolderImageFiles.h"

#include <QDir>
#include <QFileInfo>

std::optional<QStringList> ListImageFiles(const QString& folder)
{
    static const QStringList patterns = {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff"};
    const QDir dir(folder);
    // An empty path would make QDir mean the current directory, so it is refused before exists()
    // could pass.
    if (folder.isEmpty() || !dir.exists())
        return std::nullopt;
    QStringList paths;
    for (const QFileInfo& file :
         dir.entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
        paths.push_back(file.absoluteFilePath());
    return paths;
}
