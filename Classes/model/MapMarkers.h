#pragma once
// The forty marker points of the world map, in the map image's own pixels measured
// from its top-left corner (the map is 1536 x 1500). Markers 0 to 9 are the regions;
// the others are scenery. The screen, the art tool and the tests all read this table.

namespace map_markers {

struct Point {
    double x, y;
};

inline constexpr int kCount = 40;
inline constexpr int kRegionMarkers = 10;
inline constexpr double kMapHeight = 1500;

// Points 13 and 15 coincide.
inline constexpr Point kPoints[kCount] = {
    {495.5, 1179.5}, {521.5, 969.5},  {360.5, 986.5},  {199.5, 948.5},  {84.5, 795.5},   {416.5, 847.5},
    {242.5, 820.5},  {246.5, 712.5},  {161.5, 593.5},  {388.5, 591.5},  {189.5, 482.5},  {246.5, 351.5},
    {388.5, 407.5},  {683.5, 591.5},  {587.5, 486.5},  {683.5, 591.5},  {587.5, 719.5},  {552.5, 821.5},
    {734.5, 852.5},  {712.5, 969.5},  {807.5, 1044.5}, {917.5, 938.5},  {988.5, 885.5},  {1117.5, 863.5},
    {1245.5, 772.5}, {1302.5, 720.5}, {1151.5, 629.5}, {1045.5, 757.5}, {828.5, 702.5},  {917.5, 644.5},
    {946.5, 493.5},  {931.5, 351.5},  {1102.5, 426.5}, {1102.5, 547.5}, {1273.5, 561.5}, {1330.5, 456.5},
    {1431.5, 557.5}, {1374.5, 720.5}, {1289.5, 938.5}, {1330.5, 1061.5}};

}  // namespace map_markers
