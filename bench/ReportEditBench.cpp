// The report and the modified flag after an edit of an overlay with many measured objects (lines, circles, points
// and perpendiculars with three feet, in turn), each beside its peer in the same run:
// - the release of a drag of one line among 10,000 objects, with everything the UI thread does for it: the
//   overlay's own release (its labels), its change notice, the document's modified flag, the rows of that line
//   redone in the report list. Peer: the way it was done before, kept here: the whole overlay written into memory
//   and hashed to learn whether anything changed, then the whole list refilled and the line's row selected again.
//   Target: under 5 ms. The whole drag, press to release, is timed as well (the press finds the line among the
//   hit boxes the previous drag made stale).
// - opening: an empty report list filled from 10,000 and 100,000 objects and painted once. Peer: a bare table
//   model under a table view that formats only the rows the view asks for (ReportTablePeer). Target: within 2x.
// - one change among 100,000 objects (a line added at the end, an object deleted from the middle, a line dragged),
//   from the overlay's operation through its notice to the rows and the repaint. Peer: the same model following
//   the same notices. Target: within 2x, and under 50 ms. The same changes again in statistics mode, where the
//   statistics table is computed after each change as the report does (from the values the list keeps per row,
//   only the changed rows formatted); no peer keeps such statistics, the target is the 50 ms alone.
// Before timing, the drag must leave the list holding exactly the rows a refill would build, the moved line's
// values among them, and the document modified; the opened list must hold the peer's texts, and the list and the
// peer must hold the same rows after each kind of change.
#include "ReportTablePeer.h"

#include "document/CVistrelDoc.h"
#include "report/CMeasureReportCtrl.h"
#include "report/ReportStatistics.h"

#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/GObjectChanges.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kDragObjects = 10000;

struct Clicks
{
    OBJ_SHAPE shape;
    std::vector<CPoint> points;
};

// Object i sits in cell i mod 1600 of a 40 x 40 grid of 70 x 50 pixel cells, so later objects lie on earlier ones.
void Draw(CQvGObjectContainer& overlay, int count)
{
    overlay.SetDecimalPointRange(3);
    overlay.SetAutoRepeatCreatingObject(0);
    const std::vector<Clicks> shapes = {
        {SHAPE_LINE, {{0, 0}, {30, 40}}},
        {SHAPE_CIRCLE, {{0, 0}, {40, 40}}},
        {SHAPE_POINT, {{5, 5}}},
        {SHAPE_PERPENDICULAR, {{0, 10}, {60, 10}, {10, 0}, {30, 30}, {50, 5}}},
    };
    for (int i = 0; i < count; ++i) {
        const Clicks& s = shapes[static_cast<size_t>(i) % shapes.size()];
        const CSize cell((i % 40) * 70, (i / 40 % 40) * 50);
        overlay.AddObject(s.shape);
        CQvGObject* obj = overlay.GetCreatingObject();
        for (CPoint p : s.points) {
            overlay.MouseMove(nullptr, 0, p + cell);
            overlay.LButtonDown(1, p + cell);
            overlay.LButtonUp(0, p + cell);
        }
        if (obj && obj->GetState() != GS_FINISHED) {
            overlay.MouseMove(nullptr, 0, CPoint(65, 45) + cell);
            overlay.RButtonDown(0, CPoint(65, 45) + cell);
        }
    }
    overlay.UnSelectAll();
    overlay.SelectionMode(1);
    overlay.UpdateAllObjectDataLabel();
}

// The topmost line of the overlay drawn by Draw: the last object of shape 0 (no later object shares its cell), and
// the middle of its body.
CPoint TopLineMiddle(int count)
{
    int i = count - 1;
    while (i % 4 != 0)
        --i;
    const CPoint cell((i % 40) * 70, (i / 40 % 40) * 50);
    return CPoint(cell.x + 15, cell.y + 20);
}

// Presses on the line at `from`, drags it to `to` and lets go, as the image window hands the overlay a drag.
void DragLine(CQvGObjectContainer& overlay, CPoint from, CPoint to)
{
    overlay.LButtonDown(1, from);
    overlay.MouseMove(nullptr, 1, to);
    overlay.LButtonUp(0, to);
}

// ---- The way an edit reached the report before: a hash of the written overlay, then a refill.

// The stream starts with its version, zoom ratio, scroll origin and pixel-centring flag, and ends with nine ints:
// the canvas size and seven display settings.
constexpr size_t kViewHead = 5 * 4;
constexpr size_t kEndInts = 9 * 4;
constexpr size_t kCanvasBytes = 2 * 4;

uint64_t Fnv1a(std::string_view bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::optional<uint64_t> WrittenOverlayHash(CQvGObjectContainer& overlay)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (!stream)
        return std::nullopt;
    const bool written = overlay.Write(stream) == 1;
    std::fclose(stream);
    std::optional<uint64_t> result;
    if (written && size >= kViewHead + kEndInts) {
        const std::string_view all(buffer, size);
        const size_t canvasAt = size - kEndInts;
        result = Fnv1a(all.substr(kViewHead, canvasAt - kViewHead)) ^
                 (Fnv1a(all.substr(canvasAt + kCanvasBytes)) * 31);
    }
    std::free(buffer);
    return result;
}

// The refill as it was: every row built into a table of texts first, then a plain item per cell and the row's
// object as the first cell's data, with a table of each object's first row.
class FormerList
{
public:
    FormerList()
    {
        m_list.ApplyHeaderInfo(MeasureReportColumns());
        m_list.resize(800, 400);
        m_list.show();
    }
    CReportListCtrl& List() { return m_list; }

    void Refill(CQvGObjectContainer& overlay)
    {
        const std::vector<MeasureReportRow> rows = BuildMeasureRows(overlay, m_list.GetHeaderInfo());
        m_list.setUpdatesEnabled(false);
        m_list.DeleteAllItems();
        m_firstRow.clear();
        m_firstRow.reserve(rows.size());
        const int columns = m_list.GetColumnCount();
        m_list.setRowCount(static_cast<int>(rows.size()));
        const bool blocked = m_list.model()->blockSignals(true);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const MeasureReportRow& row = rows[static_cast<size_t>(r)];
            const int cells = std::min(columns, static_cast<int>(row.cells.size()));
            for (int c = 0; c < cells; ++c) {
                const std::string& text = row.cells[static_cast<size_t>(c)];
                if (!text.empty() || c == 0)
                    m_list.setItem(
                        r, c, new QTableWidgetItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
            }
            m_list.SetItemData(r, reinterpret_cast<quintptr>(row.object));
            m_firstRow.try_emplace(row.object, r);
        }
        m_list.model()->blockSignals(blocked);
        m_list.viewport()->update();
        m_list.setUpdatesEnabled(true);
    }
    void SelectRowsOf(const GObjectList& objects)
    {
        m_list.clearSelection();
        for (const CQvGObject* object : objects)
            if (const auto it = m_firstRow.find(object); it != m_firstRow.end())
                m_list.SetItemSelected(it->second, true);
    }

private:
    CReportListCtrl m_list;
    std::unordered_map<const CQvGObject*, int> m_firstRow;
};

// ---- The edit as the program does it now: the overlay's notice, the document and the list follow it.

struct NoticedDocument
{
    CVistrelDoc doc;
    CMeasureReportCtrl list;
    GObjectChangeSubscription rows;

    NoticedDocument()
    {
        list.DefaultHeaderSetting();
        list.resize(800, 400);
        list.show();
        Draw(doc.GetGObjectContainer(), kDragObjects);
        list.SetViewData(&doc.GetGObjectContainer());
        // As the view does with its page's lists.
        rows = GObjectChangeSubscription(doc.GetGObjectContainer(), [this](const GObjectChanges& changes) {
            list.ApplyChanges(changes);
            if (changes.selectionChanged) {
                const GObjectList& selected = doc.GetGObjectContainer().GetSelection();
                list.SelectObjectRows(std::vector<CQvGObject*>(selected.begin(), selected.end()));
            }
        });
    }
};

NoticedDocument& Noticed()
{
    static NoticedDocument* document = new NoticedDocument;
    return *document;
}

struct PlainOverlay
{
    CQvGObjectContainer overlay;
    FormerList list;
    std::optional<uint64_t> known;

    PlainOverlay()
    {
        Draw(overlay, kDragObjects);
        list.Refill(overlay);
        known = WrittenOverlayHash(overlay);
    }
};

PlainOverlay& Plain()
{
    static PlainOverlay* plain = new PlainOverlay;
    return *plain;
}

bool ListHoldsTheRowsOf(CMeasureReportCtrl& list, CQvGObjectContainer& overlay)
{
    const std::vector<MeasureReportRow> rows = BuildMeasureRows(overlay, list.GetHeaderInfo());
    if (list.GetItemCount() != static_cast<int>(rows.size()))
        return false;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        const MeasureReportRow& row = rows[static_cast<size_t>(r)];
        if (list.GetItemData(r) != reinterpret_cast<quintptr>(row.object))
            return false;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            if (list.GetItemText(r, c) != row.cells[static_cast<size_t>(c)])
                return false;
    }
    return true;
}

bool DragIsRight()
{
    NoticedDocument& d = Noticed();
    CQvGObjectContainer& overlay = d.doc.GetGObjectContainer();
    d.doc.SetModifiedFlag(false);
    const CPoint from = TopLineMiddle(kDragObjects);
    CQvGObject* line = overlay.HitTest(CRect(from, from));
    if (!line || line->GetObjShape() != SHAPE_LINE)
        return false;
    const int row = d.list.FindObjectRow(line);
    const std::string before = d.list.GetItemText(row, 1);
    DragLine(overlay, from, from + CSize(7, 3));
    const bool right = ListHoldsTheRowsOf(d.list, overlay) && d.doc.IsModified() &&
                       d.list.GetSelectedRows() == std::vector<int>{row} && d.list.GetItemText(row, 1) == before;
    // The end points moved (positions), the length did not: the start-position column tells.
    const int startColumn = 13;
    const std::string movedStart = d.list.GetItemText(row, startColumn);
    DragLine(overlay, from + CSize(7, 3), from);
    return right && !movedStart.empty() && movedStart != d.list.GetItemText(row, startColumn) &&
           ListHoldsTheRowsOf(d.list, overlay);
}

// The drag back and forth; with releaseOnly only the release and what follows it is timed.
template <typename AfterRelease>
void TimeDrags(benchmark::State& state, CQvGObjectContainer& overlay, bool releaseOnly, AfterRelease afterRelease)
{
    const CPoint from = TopLineMiddle(kDragObjects);
    const CPoint to = from + CSize(7, 3);
    bool there = false;
    for (auto _ : state) {
        if (releaseOnly)
            state.PauseTiming();
        overlay.LButtonDown(1, there ? to : from);
        overlay.MouseMove(nullptr, 1, there ? from : to);
        if (releaseOnly)
            state.ResumeTiming();
        overlay.LButtonUp(0, there ? from : to);
        afterRelease();
        there = !there;
    }
    if (there)
        DragLine(overlay, to, from);
}

void BM_DragOneLine_Notices(benchmark::State& state)
{
    NoticedDocument& d = Noticed();
    TimeDrags(state, d.doc.GetGObjectContainer(), state.range(0) == 0,
              [&d] { benchmark::DoNotOptimize(d.doc.IsModified()); });
    state.SetLabel(state.range(0) == 0 ? "release" : "press to release");
    state.counters["rows"] = d.list.GetItemCount();
}

void BM_DragOneLine_HashAndRefill(benchmark::State& state)
{
    PlainOverlay& p = Plain();
    bool modified = false;
    TimeDrags(state, p.overlay, state.range(0) == 0, [&p, &modified] {
        // The release relabelled every object then.
        p.overlay.UpdateAllObjectDataLabel();
        const std::optional<uint64_t> now = WrittenOverlayHash(p.overlay);
        modified = modified || !now || now != p.known;
        p.known = now;
        p.list.Refill(p.overlay);
        p.list.SelectRowsOf(p.overlay.GetSelection());
        benchmark::DoNotOptimize(modified);
    });
    state.SetLabel(state.range(0) == 0 ? "release" : "press to release");
    state.counters["rows"] = p.list.List().GetItemCount();
}

// ---- Opening: an empty list filled from the overlay.

CQvGObjectContainer& Overlay(int count)
{
    static std::map<int, std::unique_ptr<CQvGObjectContainer>> cache;
    auto& slot = cache[count];
    if (!slot) {
        slot = std::make_unique<CQvGObjectContainer>();
        Draw(*slot, count);
    }
    return *slot;
}

ReportTablePeer& Peer()
{
    static ReportTablePeer* peer = new ReportTablePeer;
    return *peer;
}

CMeasureReportCtrl& OpenedList()
{
    static CMeasureReportCtrl* list = [] {
        auto* l = new CMeasureReportCtrl;
        l->DefaultHeaderSetting();
        l->resize(800, 400);
        ShowForPainting(*l);
        return l;
    }();
    return *list;
}

// Every row's object and every cell the same (read through the list, which makes the cells of rows not shown).
bool SameRows(const CMeasureReportCtrl& list, const ReportTablePeer& peer)
{
    if (list.GetItemCount() != peer.rowCount() || list.GetColumnCount() != peer.columnCount())
        return false;
    for (int r = 0; r < list.GetItemCount(); ++r)
        for (int c = 0; c < list.GetColumnCount(); ++c)
            if (QString::fromStdString(list.GetItemText(r, c)) != peer.Text(r, c))
                return false;
    return true;
}

bool OpenIsRight(int count)
{
    CQvGObjectContainer& overlay = Overlay(count);
    ReportTablePeer& peer = Peer();
    peer.Reset(&overlay);
    CMeasureReportCtrl& list = OpenedList();
    list.SetViewData(&overlay);
    list.repaint();
    // The paint made the rows it showed, and only those.
    bool right = list.item(0, 0) != nullptr && list.item(list.GetItemCount() - 1, 0) == nullptr;
    right = right && list.GetItemCount() == count / 4 * 6 && SameRows(list, peer);
    list.SetViewData(nullptr);
    peer.Reset(nullptr);
    return right;
}

void BM_OpenList(benchmark::State& state)
{
    CQvGObjectContainer& overlay = Overlay(static_cast<int>(state.range(0)));
    CMeasureReportCtrl& list = OpenedList();
    for (auto _ : state) {
        list.SetViewData(&overlay);
        list.repaint();
        benchmark::DoNotOptimize(list.GetItemCount());
        state.PauseTiming();
        list.SetViewData(nullptr);
        state.ResumeTiming();
    }
}

void BM_OpenPeer(benchmark::State& state)
{
    CQvGObjectContainer& overlay = Overlay(static_cast<int>(state.range(0)));
    ReportTablePeer& peer = Peer();
    for (auto _ : state) {
        peer.Reset(&overlay);
        peer.view.repaint();
        benchmark::DoNotOptimize(peer.rowCount());
        state.PauseTiming();
        peer.Reset(nullptr);
        state.ResumeTiming();
    }
}

// ---- One change among 100,000 objects.

constexpr int kChangeObjects = 100000;

enum Change { kAdd, kDelete, kEdit };

// A line at the overlay's end, drawn as the user draws one.
void AddLine(CQvGObjectContainer& overlay)
{
    overlay.AddObject(SHAPE_LINE);
    for (CPoint p : {CPoint(3000, 2100), CPoint(3030, 2140)}) {
        overlay.MouseMove(nullptr, 0, p);
        overlay.LButtonDown(1, p);
        overlay.LButtonUp(0, p);
    }
}

CQvGObject* MiddleObject(CQvGObjectContainer& overlay)
{
    const GObjectList& objects = overlay.GetObjects();
    return *std::next(objects.begin(), static_cast<std::ptrdiff_t>(objects.size() / 2));
}

// An overlay of 100,000 objects and a report of it (the list or the peer) that follows its notices and is shown.
struct Followed
{
    CQvGObjectContainer overlay;
    GObjectChangeSubscription rows;
    explicit Followed(const std::function<void(const GObjectChanges&)>& apply)
    {
        Draw(overlay, kChangeObjects);
        rows = GObjectChangeSubscription(overlay, apply);
    }
    // The change, timed by the caller; what undoes it is not.
    template <typename Repaint>
    void Make(benchmark::State& state, Change change, bool& there, Repaint repaint)
    {
        const CPoint from = TopLineMiddle(kChangeObjects);
        const CPoint to = from + CSize(7, 3);
        switch (change) {
        case kAdd:
            AddLine(overlay);
            repaint();
            state.PauseTiming();
            overlay.DeleteObject(overlay.GetObjects().back());
            repaint();
            state.ResumeTiming();
            break;
        case kDelete:
            overlay.DeleteObject(MiddleObject(overlay));
            repaint();
            state.PauseTiming();
            AddLine(overlay);
            repaint();
            state.ResumeTiming();
            break;
        case kEdit:
            DragLine(overlay, there ? to : from, there ? from : to);
            repaint();
            there = !there;
            break;
        }
    }
};

struct FollowedList : Followed
{
    CMeasureReportCtrl list;
    FollowedList() : Followed([this](const GObjectChanges& changes) { list.ApplyChanges(changes); })
    {
        list.DefaultHeaderSetting();
        list.resize(800, 400);
        ShowForPainting(list);
        list.SetViewData(&overlay);
    }
};

struct FollowedPeer : Followed
{
    ReportTablePeer peer;
    FollowedPeer() : Followed([this](const GObjectChanges& changes) { peer.ApplyChanges(changes); })
    {
        peer.Reset(&overlay);
    }
};

FollowedList& ChangedList()
{
    static FollowedList* followed = new FollowedList;
    return *followed;
}

FollowedPeer& ChangedPeer()
{
    static FollowedPeer* followed = new FollowedPeer;
    return *followed;
}

// Each change leaves the list and the peer with the rows a refill would build.
bool ChangesAreRight()
{
    FollowedList& l = ChangedList();
    FollowedPeer& p = ChangedPeer();
    for (Change change : {kAdd, kDelete, kEdit}) {
        bool there = false;
        const CPoint from = TopLineMiddle(kChangeObjects);
        switch (change) {
        case kAdd:
            AddLine(l.overlay);
            AddLine(p.overlay);
            break;
        case kDelete:
            l.overlay.DeleteObject(MiddleObject(l.overlay));
            p.overlay.DeleteObject(MiddleObject(p.overlay));
            break;
        case kEdit:
            DragLine(l.overlay, from, from + CSize(7, 3));
            DragLine(p.overlay, from, from + CSize(7, 3));
            there = true;
            break;
        }
        l.list.repaint();
        p.peer.view.repaint();
        if (!ListHoldsTheRowsOf(l.list, l.overlay) || !p.peer.Shows(BuildMeasureRows(p.overlay, MeasureReportColumns())))
            return false;
        if (there) {
            DragLine(l.overlay, from + CSize(7, 3), from);
            DragLine(p.overlay, from + CSize(7, 3), from);
        }
    }
    // Reading every cell made every row: a refill starts again from the painted rows alone.
    l.list.SetViewData(&l.overlay);
    return true;
}

void BM_ChangeList(benchmark::State& state)
{
    FollowedList& l = ChangedList();
    bool there = false;
    for (auto _ : state)
        l.Make(state, static_cast<Change>(state.range(0)), there, [&l] { l.list.repaint(); });
    if (there)
        DragLine(l.overlay, TopLineMiddle(kChangeObjects) + CSize(7, 3), TopLineMiddle(kChangeObjects));
    state.SetLabel(state.range(0) == kAdd ? "add" : state.range(0) == kDelete ? "delete" : "edit");
}

void BM_ChangeListWithStatistics(benchmark::State& state)
{
    FollowedList& l = ChangedList();
    CReportListCtrl table;
    // The first statistics after a refill read every row; those after a change only the rows it touched.
    ComputeStatistics(l.list, table, 3);
    bool there = false;
    for (auto _ : state)
        l.Make(state, static_cast<Change>(state.range(0)), there, [&l, &table] {
            l.list.repaint();
            ComputeStatistics(l.list, table, 3);
        });
    if (there)
        DragLine(l.overlay, TopLineMiddle(kChangeObjects) + CSize(7, 3), TopLineMiddle(kChangeObjects));
    state.SetLabel(state.range(0) == kAdd ? "add" : state.range(0) == kDelete ? "delete" : "edit");
}

void BM_ChangePeer(benchmark::State& state)
{
    FollowedPeer& p = ChangedPeer();
    bool there = false;
    for (auto _ : state)
        p.Make(state, static_cast<Change>(state.range(0)), there, [&p] { p.peer.view.repaint(); });
    if (there)
        DragLine(p.overlay, TopLineMiddle(kChangeObjects) + CSize(7, 3), TopLineMiddle(kChangeObjects));
    state.SetLabel(state.range(0) == kAdd ? "add" : state.range(0) == kDelete ? "delete" : "edit");
}

// A release alone takes microseconds while its press, untimed, takes a millisecond or two: a fixed count keeps the
// run short.
BENCHMARK(BM_DragOneLine_Notices)->Arg(0)->Arg(1)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragOneLine_HashAndRefill)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPeer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeList)->Arg(kAdd)->Arg(kDelete)->Arg(kEdit)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeListWithStatistics)
    ->Arg(kAdd)
    ->Arg(kDelete)
    ->Arg(kEdit)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangePeer)->Arg(kAdd)->Arg(kDelete)->Arg(kEdit)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (!DragIsRight()) {
        std::fprintf(stderr, "a drag left the report list or the modified flag wrong; not timing it\n");
        return EXIT_FAILURE;
    }
    if (!OpenIsRight(10000) || !OpenIsRight(100000)) {
        std::fprintf(stderr, "the opened list holds other rows than the table model; not timing it\n");
        return EXIT_FAILURE;
    }
    if (!ChangesAreRight()) {
        std::fprintf(stderr, "after a change the list holds other rows than the table model; not timing it\n");
        return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
