/*
 * Holds one document's image and a deque of undo entries, oldest first, each tagged with the
 * running push count as its serial. PushImage, ReplaceImage and PushComplemented each build an
 * entry in their own way and pass it to Keep, which trims the history to kMaxUndoPoints; Undo
 * takes the newest entry out and lets it restore the image. m_underDrawing holds the serial of the
 * entry marked as a plug-in's picture, and Keep, Undo and the mark methods keep it and
 * m_underDrawingLost in step.
 */
#include "framepool/CQvFramePool.h"

#include "framepool/private/ComplementUndo.h"
#include "framepool/private/FramePoolRecycler.h"
#include "framepool/private/FramePoolUndoEntry.h"
#include "framepool/private/UndoFileWorker.h"

#include <cstring>
#include <utility>

namespace {

std::string& TempFolder()
{
    // One folder for every pool, read each time an entry is built, so a change reaches later
    // pushes only.
    static std::string folder;
    return folder;
}

}  // namespace

CQvFramePool::CQvFramePool()
{
    UndoFileWorker::Prepare();
    FramePoolRecycler::PoolOpened();
}

CQvFramePool::~CQvFramePool()
{
    // The history is destroyed before PoolClosed is called.
    m_history.clear();
    FramePoolRecycler::PoolClosed();
}

void CQvFramePool::SetTempPath(const std::string& folder)
{
    TempFolder() = folder;
}

int CQvFramePool::SetImage(const CQvImage* image)
{
    if (!image)
        return 0;
    // Passing the pool's own image changes nothing and is not self-assigned.
    if (image != &m_image)
        m_image = *image;
    return 1;
}

int CQvFramePool::PushImage(const CRect& rect)
{
    if (m_image.IsEmpty())
        return 0;
    // Any other rectangle is clipped to the image: on 100 x 50, (90, 40, 120, 60) becomes (90, 40,
    // 100, 50); a rectangle wholly outside keeps nothing.
    const bool whole = rect == CRect(-1, -1, -1, -1);
    CRect part(0, 0, m_image.GetWidth(), m_image.GetHeight());
    if (!whole && !part.IntersectRect(part, rect))
        return 0;

    Keep(std::make_unique<FramePoolUndoEntry>(m_image, whole, part, kSpillBytes, TempFolder()));
    return 1;
}

int CQvFramePool::ReplaceImage(CQvImage&& result)
{
    if (result.IsEmpty() || &result == &m_image)
        return 0;
    // An empty image is replaced without leaving an undo point.
    if (!m_image.IsEmpty())
        Keep(std::make_unique<FramePoolUndoEntry>(std::move(m_image), kSpillBytes, TempFolder()));
    m_image = std::move(result);
    return 1;
}

int CQvFramePool::PushComplemented()
{
    if (!ComplementUndo::Fits(m_image))
        return 0;
    Keep(std::make_unique<FramePoolUndoEntry>(std::make_unique<ComplementUndo>(m_image)));
    return 1;
}

void CQvFramePool::Keep(std::unique_ptr<FramePoolUndoEntry> entry)
{
    // Serials start at 1, so 0 in m_underDrawing can mean no mark.
    entry->serial = ++m_pushCount;
    m_history.push_back(std::move(entry));
    while (m_history.size() > static_cast<size_t>(kMaxUndoPoints)) {
        // Dropping the marked point clears the mark but records it as lost.
        if (m_history.front()->serial == m_underDrawing) {
            m_underDrawing = 0;
            m_underDrawingLost = true;
        }
        m_history.front()->ForgetLater();
        m_history.pop_front();
    }
}

void CQvFramePool::WaitForUndoFiles()
{
    UndoFileWorker::WaitUntilIdle();
}

CQvImage CQvFramePool::ScratchImage(const CQvImage& like)
{
    const int model = like.GetColorModel();
    CQvImage image = FramePoolRecycler::Take(model, like.GetWidth(), like.GetHeight());
    // A recycled buffer of that model and size is used when one is at hand; otherwise fresh
    // memory, and an empty image when that fails.
    if (image.IsEmpty() && !image.Create(model, like.GetWidth(), like.GetHeight(), 0))
        return CQvImage();
    if (like.GetPaletteCount() > 0)
        image.SetPalette(like.GetPalette(), like.GetPaletteCount());
    if (like.GetRoiCount() > 0) {
        // The region points are copied into an array of the new image's own, which SetRoi takes
        // over.
        auto points = std::make_unique<int[]>(2 * static_cast<size_t>(like.GetRoiCount()));
        std::memcpy(points.get(), like.GetRoiPoints(), 2 * sizeof(int) * static_cast<size_t>(like.GetRoiCount()));
        image.SetRoi(like.GetRoiKind(), std::move(points), like.GetRoiCount());
    }
    return image;
}

int CQvFramePool::Undo()
{
    if (m_history.empty())
        return 0;
    // The entry leaves the history before it restores, so it is forgotten whether the restore
    // succeeds or not.
    const std::unique_ptr<FramePoolUndoEntry> latest = std::move(m_history.back());
    m_history.pop_back();
    // The picture under the drawing comes back: the image is the picture again.
    if (latest->serial == m_underDrawing)
        m_underDrawing = 0;
    return latest->RestoreInto(m_image);
}

int CQvFramePool::MarkPictureUnderDrawing(unsigned long long pushCountBefore)
{
    // Nothing was pushed since the caller's count, so there is no picture to mark.
    if (m_history.empty() || m_pushCount == pushCountBefore)
        return 0;
    m_underDrawing = m_history.back()->serial;
    m_underDrawingLost = false;
    return 1;
}

void CQvFramePool::ForgetPictureUnderDrawing()
{
    m_underDrawing = 0;
    m_underDrawingLost = false;
}

CQvFramePool::UnderDrawing CQvFramePool::PictureUnderDrawing(CQvImage& picture)
{
    if (m_underDrawing == 0)
        return m_underDrawingLost ? UnderDrawing::kLost : UnderDrawing::kNone;
    // m_underDrawing is non-zero only while its entry is in the history, so back() exists; another
    // entry on top means a point was pushed over the picture.
    if (m_history.back()->serial != m_underDrawing)
        return UnderDrawing::kLost;
    CQvImage copy;
    // Copied into a local first, so `picture` stays as it was on failure.
    if (!m_history.back()->CopyWhole(copy))
        return UnderDrawing::kLost;
    picture = std::move(copy);
    return UnderDrawing::kCopied;
}
