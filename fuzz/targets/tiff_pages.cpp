// The page count of a TIFF file opened by the user (the chain of its image directories), told in the status bar.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "document/TiffPageCount.h"

VISTREL_FUZZ_TARGET(tiff_pages)
{
    const std::string path = FuzzScratchFolder() + "/pages.tif";
    if (!WriteFuzzFile(path, data, size))
        return 0;
    const int pages = TiffPageCount(path);
    // Each page's directory takes at least its count and link (6 bytes) besides the 8-byte header.
    FuzzCheck(pages >= 0 && (pages == 0 || static_cast<size_t>(pages) * 6 + 8 <= size),
              "no more pages than the file has room for");
    return 0;
}
