/*
 * Decides which picture a save writes while a plug-in may still be drawing into the document,
 * asking the user when the undrawn picture can no longer be had. PlugInDrawingWatch notes the
 * frame pool's push count when it is made, and Done hands that count back to the pool's marking of
 * the picture under drawing.
 */
#include "document/PlugInDrawing.h"

#include "document/CVistrelDoc.h"
#include "framepool/CQvFramePool.h"
#include "resources/StringTable.h"
#include "ui/MessageBox.h"

namespace {

constexpr const char* kModule = "Vistrel";

const StringTableRegistrar kStrings(
    kModule,
    {
        {docstr::IDS_WRITE_PLUGIN_DRAWING,
         "A plug-in that is running has drawn into this picture, and the picture without its drawing can no longer "
         "be had.\n\nWrite the picture with the plug-in's drawing?",
         "실행 중인 플러그인이 이 그림에 그려 넣었고, 그려 넣기 전의 그림은 더 이상 얻을 수 없습니다.\n\n"
         "플러그인이 그린 것과 함께 그림을 저장하시겠습니까?"},
    });

}  // namespace

CQvImage* PictureToWrite(CVistrelDoc& doc, CQvImage& held)
{
    // Only a plug-in still attached draws: once it ended, its undo gave the picture back.
    if (!doc.HasResidentPlugIn())
        return &doc.GetImage();
    // The pool fills `held` only for kCopied, so that is the only case that writes `held`.
    switch (doc.GetFramePool().PictureUnderDrawing(held)) {
    case CQvFramePool::UnderDrawing::kNone:
        return &doc.GetImage();
    case CQvFramePool::UnderDrawing::kCopied:
        return &held;
    case CQvFramePool::UnderDrawing::kLost:
        break;
    }
    // Null makes SavePartsOf return false, so nothing is written.
    const int answer = AfxMessageBox(LoadString(kModule, docstr::IDS_WRITE_PLUGIN_DRAWING),
                                     MB_YESNO | MB_ICONWARNING);
    return answer == IDYES ? &doc.GetImage() : nullptr;
}

PlugInDrawingWatch::PlugInDrawingWatch(CQvFramePool& pool) : m_pool(pool), m_pushesBefore(pool.PushCount()) {}

void PlugInDrawingWatch::Done()
{
    // Uses the count taken at construction, not the pool's current one.
    m_pool.MarkPictureUnderDrawing(m_pushesBefore);
}
