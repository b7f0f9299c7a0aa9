// Shared state of the map displays: the adapter, the map images and whether
// the station and city overlay has been burnt into them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace maps {

// Buffer sizes in bytes.
constexpr std::size_t CgaFileImageSize = 16160;
constexpr std::size_t CgaWorldImageSize = 12560;
constexpr std::size_t CgaZoomImageSize = 57920;
constexpr std::size_t EgaPlaneSize = 24800;
constexpr std::size_t EgaLineImageSize = 324;

inline int MapIsEga = 0;        // 0 CGA, 1 EGA
inline int MapOverlayDone = 0;  // 1 once station and cities are in the images

// Allocated once at start-up for the adapter in use; empty otherwise.
inline std::vector<std::uint8_t> CgaFileImage;
inline std::vector<std::uint8_t> CgaWorldImage;
inline std::vector<std::uint8_t> CgaZoomImage;
inline std::array<std::vector<std::uint8_t>, 4> EgaPlanes;
inline std::vector<std::uint8_t> EgaLineImage;

// The four EGA zoom plane files while an EGA display is zoomed.
inline std::array<std::FILE*, 4> EgaZoomFiles{};

// Back to start-up values: no buffers, no overlay, zoom files closed.
void reset_map_state();

}  // namespace maps
