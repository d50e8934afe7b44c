// Keeps the overlay and the calibration true to the picture when a plug-in changes the picture's geometry (resize,
// quarter or free turn, flip). A plug-in hands back only the new picture, so what it did is told from the pictures:
// the one before and the one after are compared, shrunk to a grey sketch, under each transform that fits their
// sizes, and the one that matches is applied to every object's points and labels. A resize by one factor on both
// axes scales the units per pixel; where no single factor describes it (stretched, or no transform matched), the user
// is told that the calibration no longer holds. The overlays and the calibration from before are kept with the
// plug-in's undo point, so Undo brings them back with the picture.
//
// A turn other than by quarters moves the shapes the overlay holds upright (rectangles, ellipses, text boxes,
// horizontal and vertical guides) whole with their centres at their size, and tells the user once; circles are the
// same circles turned, and every shape of points turns exactly.
//
// A picture the transform leaves alike (a blank one, a mirror-symmetric one under its mirror) cannot tell the
// transform apart from no change: the objects then stay. UI thread.
#pragma once

#include "calibkeeper/CCalibKeeper.h"
#include "types/WinTypes.h"

#include <QPointer>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQvImage;
class CVistrelDoc;

namespace docstr {
constexpr UINT IDS_CALIBRATION_NO_LONGER_HOLDS = 8215;  // %s the calibration's name
constexpr UINT IDS_OBJECTS_KEPT_UPRIGHT = 8216;         // a turn moved upright shapes whole instead of turning them
}  // namespace docstr

// An affine map of image coordinates (pixel centres at .5): x' = a x + b y + c, y' = d x + e y + f.
struct GeometryTransform
{
    std::array<double, 6> m{1, 0, 0, 0, 1, 0};
    // The factor lengths are multiplied by when it is the same in every direction; 0 otherwise.
    double UniformScale() const;
};

// A small grey copy of a picture that any point of the picture can be looked up in.
struct GreySketch
{
    int sourceWidth = 0;
    int sourceHeight = 0;
    int side = 0;
    std::vector<unsigned char> grey;  // side x side

    static GreySketch Of(CQvImage& image);
    // The grey at (x, y) of the picture (its own pixels); -1 outside it.
    int At(double x, double y) const;
};

// The transform that takes `before` to `after`, when one matches; false when none does or nothing moved (a same-sized
// picture whose pixels match where they were).
bool FindGeometryTransform(const GreySketch& before, const GreySketch& after, GeometryTransform& found);

// The overlays and calibration of a document as they were before a change, to put back on its undo.
struct GeometrySnapshot
{
    std::string objects;
    std::string regions;
    CCalibKeeper calibration;
};

// Per document: the overlays and calibration from before each geometry change, put back when Undo takes the picture
// back across that change. Plug-ins push and take back undo points of their own (a preview they cancel), so a change
// is known by its pictures rather than by a count of undo points: Undo that finds the change's result shown and leaves
// the picture from before it brings its overlays and calibration back.
class GeometryUndo
{
public:
    static constexpr size_t kMostChanges = 10;

    void Keep(GeometrySnapshot snapshot, GreySketch before, GreySketch after);
    // Around the document's undo of its picture.
    void BeforeUndo(CQvImage& shown);
    // True, with the snapshot, when the undo just made took the picture back across the latest change.
    bool AfterUndo(CQvImage& shown, GeometrySnapshot& snapshot);

private:
    struct Change
    {
        GeometrySnapshot snapshot;
        GreySketch before;
        GreySketch after;
    };
    std::vector<Change> m_changes;  // oldest first
    bool m_resultShown = false;
};

// Takes the picture's state before a plug-in runs and, after it, makes the overlays and calibration follow what it did.
class ImageGeometryFollower
{
public:
    explicit ImageGeometryFollower(CVistrelDoc& document);
    ~ImageGeometryFollower();
    void Follow();

private:
    QPointer<CVistrelDoc> m_document;
    GreySketch m_before;
    std::unique_ptr<GeometrySnapshot> m_snapshot;
};

// Moves every object of the document's overlays as the transform moves the picture, and keeps the calibration true
// (a uniform scale divides the units per pixel); tells the user when no single factor describes the change.
void ApplyGeometryTransform(CVistrelDoc& document, const GeometryTransform& transform);

// The document's overlays and calibration, and putting them back.
GeometrySnapshot TakeGeometrySnapshot(CVistrelDoc& document);
void RestoreGeometrySnapshot(CVistrelDoc& document, const GeometrySnapshot& snapshot);
