#include "mtpci/MtpciCameraSetList.h"
#include "inifile/FileBytes.h"

#include <algorithm>

std::string MtpciCameraSetPathOf(const std::string& bytes)
{
    const size_t end = bytes.find('\n');
    std::string line = bytes.substr(0, end);
    // A list edited on another system may end its line in more than one CR; none belongs to the path.
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A path with a zero byte or one no file system takes names no file.
    if (line.size() > kMtpciMaxCameraSetPath || line.find('\0') != std::string::npos)
        return std::string();
    return line;
}

bool MtpciReadCameraSetList(const std::string& listFile, std::string& cameraSet)
{
    // A regular file only (a FIFO there would stop the driver), of at most a settings file's size; its first line
    // is all that is read.
    std::string bytes;
    if (!ReadFileBytes(listFile, bytes))
        return false;
    bytes.resize(std::min(bytes.size(), size_t(kMtpciMaxCameraSetPath + 2)));
    cameraSet = MtpciCameraSetPathOf(bytes);
    return true;
}

bool MtpciWriteCameraSetList(const std::string& listFile, const std::string& cameraSet)
{
    // Through the one atomic writer: a FIFO or link at a fixed temporary name must not stall or redirect the save.
    return WriteFileAtomically(listFile, cameraSet + "\n");
}
