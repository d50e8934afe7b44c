// The grid files of the surface plot and the volume map: Surfer grids (binary "B", text "A"), our multi-grid files
// ("C" heights per grid, "D" shared heights with values per grid), volume files ("E" one z per layer, "F" layers
// numbered 1..nz, others one z per node), marker lists in text, and the grid stream that carries a model's records
// with all their display settings.
//
// These bytes come from outside: every count is checked against the bytes that are really there before anything is
// allocated, every float must be finite, binary files must end where their counts say, and labels and names are
// read within their fields. A refused file changes nothing.
#pragma once

#include "quantor/GridData.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace quantor {

struct GridScene {
    CPlotString m_strName{"GLDemo1.0"};
    int m_nColorSource = 0;
    std::vector<CGridData> m_arrGrids;  // the first record is the current one

    CGridData* Current() { return m_arrGrids.empty() ? nullptr : &m_arrGrids.front(); }
};

// Loaders: true when the bytes were taken; every record of the scene is replaced then.
bool LoadSurferBinary(const uint8_t* data, size_t size, GridScene& scene);
bool LoadSurferText(const uint8_t* data, size_t size, GridScene& scene);
bool LoadMultiGrid(const uint8_t* data, size_t size, char letter, GridScene& scene);
bool LoadVolume(const uint8_t* data, size_t size, char letter, GridScene& scene);
// "A"/"B" Surfer, "C"/"D" multi-grid; other letters load nothing.
bool LoadSurfaceFile(const uint8_t* data, size_t size, char letter, GridScene& scene);

enum class MarkerLoad { Loaded, NoMarkers, OutOfRange, NoGrid };
// A header line, then "x y number label" per line in the grid's own units; reading stops at the first line that
// does not give the four fields. Labels are kept whole (the grid stream keeps their first 11 characters).
MarkerLoad LoadMarkers(const uint8_t* data, size_t size, CGridData* grid);

constexpr size_t kNameBytes = 32;
constexpr size_t kSceneNameBytes = 12;
constexpr size_t kLabelBytes = 12;

// The grid stream of the surface plot and of the volume map; empty for a scene without records.
std::vector<uint8_t> WriteSurfaceStream(const GridScene& scene);
std::vector<uint8_t> WriteVolumeStream(const GridScene& scene);
// The reverse, header included; cut indices and the draw mode are brought into range.
bool ReadSurfaceStream(const uint8_t* data, size_t size, GridScene& scene);
bool ReadVolumeStream(const uint8_t* data, size_t size, GridScene& scene);

// The largest grid, volume or stream file read (a 512-node cube of floats with its coordinates fits), and the
// largest marker list: a wrong path (a disk image, a growing log) must not fill memory.
constexpr size_t kMaxGridFileBytes = size_t{1} << 30;
constexpr size_t kMaxMarkerFileBytes = size_t{16} << 20;

// The rest of an open file from where it stands: false when it cannot be read or holds more than maxBytes.
bool ReadRestOfFile(FILE* file, std::vector<uint8_t>& bytes, size_t maxBytes = kMaxGridFileBytes);
// All the bytes to an open file: false when any of them cannot be written.
bool WriteAllToFile(FILE* file, const std::vector<uint8_t>& bytes);

// The rest of an open file taken by one of the readers above into `scene`; false, the scene untouched, when the
// file cannot be read within kMaxGridFileBytes or the reader refuses it.
using SceneReader = std::function<bool(const uint8_t* data, size_t size, GridScene& scene)>;
bool ReadSceneFromFile(FILE* file, const SceneReader& read, GridScene& scene);
// The scene's surface or volume stream to an open file; false, nothing written, for a scene without records.
bool WriteStreamToFile(FILE* file, const GridScene& scene, bool volume);

}  // namespace quantor
