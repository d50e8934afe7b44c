/*
 * Connects the filter plug-in to the host. The app creates the view, and the view's Run opens the
 * filter sheet over the pool's current image, pushing an undo point first and undoing to it unless
 * the sheet is accepted.
 */
#include "sieva/SievaViews.h"

#include "sieva/FilterSheet.h"

#include "common/IplBridge.h"
#include "common/ModuleFolder.h"
#include "framepool/CQvFramePool.h"
#include "ui/ModalDialog.h"

#include <new>
#include <utility>

namespace sieva {

namespace {

std::string& FilterFolderOverride()
{
    // Stays empty until SetFilterFolder is called.
    static std::string folder;
    return folder;
}

}  // namespace

void SetFilterFolder(const std::string& folder)
{
    FilterFolderOverride() = folder;
}

// Saved kernels live in the user's root, never in the program folder, which is read-only once installed.
std::string FilterFolder()
{
    // An empty override falls back to PlugInDataFolder, so SetFilterFolder("") restores the
    // default.
    return FilterFolderOverride().empty() ? PlugInDataFolder() : FilterFolderOverride();
}

}  // namespace sieva

int CFilterPlgApp::CreatePlgView(int /*index*/, int /*reserved*/, CPlgView** out)
{
    // On failed allocation the call returns 0 and leaves *out untouched.
    CPlgView* view = new (std::nothrow) CFilterView;
    if (!view)
        return 0;
    *out = view;
    return 1;
}

int CFilterView::Run()
{
    CQvFramePool* pool = GetFramePool();
    if (!pool)
        return 0;
    CQvImage& image = pool->GetImage();
    if (image.IsEmpty())
        return 0;
    IplImagePtr source(QvImageToIplImage(&image));
    if (!source)
        return 0;
    // Pushed before the sheet opens, so every preview the callback writes into the pool can be
    // rolled back by Undo.
    pool->PushImage(CRect(-1, -1, -1, -1));
    int result = QDialog::Rejected;
    {
        // Each filtered result replaces the pool's image and is shown at once.
        sieva::CMainFilterSheet sheet(
            source.get(),
            [this, pool](CQvImage&& filtered) {
                pool->GetImage() = std::move(filtered);
                UpdateCanvasSize();
                RedrawWindow();
            },
            sieva::FilterFolder(), GetDialogParent());
        result = RunModal(sheet);
    }
    // Any result other than Accepted, including a closed window, restores the pushed image.
    if (result != QDialog::Accepted)
        pool->Undo();
    UpdateCanvasSize();
    RedrawWindow();
    return 1;
}
