#pragma once
// Which scenery meshes a camera on the road cannot see, stretch of road by stretch of road: the
// ground of a track is a height field seen from a camera that never leaves the road, so a mesh
// behind a hill or round a bend the ground hides from every camera place of a stretch need not
// be drawn while the camera is there. The track culler reads the table from the scenery's
// records ("HiddenFrom") and hides such a mesh on top of its own tests.
//
// The cameras of a view stretch stand over its road at the top of the height a race camera
// keeps above the road (kViewHeight), across the road and a margin beyond it (kViewHalfWidth);
// over a height field a lower camera sees no more than a higher one at the same place, so the
// top suffices. A mesh is hidden from a view stretch when every line of sight from those
// cameras to its points (vertices and triangle middles) passes under the ground by a margin;
// the ground is taken at its lowest where surfaces overlap, and what stands on it (props,
// walls) hides nothing here, so the table errs only towards drawing.
//
// Deterministic: the same surfaces and meshes give the same table, byte for byte.

#include "TrackPlace.h"

#include <functional>
#include <string>
#include <vector>

namespace place {

class ViewTable
{
public:
    // Metres of road a view stretch covers; the culler finds the camera's by its distance
    // along the piece under it.
    static constexpr double kViewStep = 20.0;
    // The cameras' height above the road's centre (at most) and their reach across it from
    // the centre line, either way.
    static constexpr double kViewHeight = 5.0;
    static constexpr double kViewHalfWidth = 12.5;
    // A second, nearer view: cameras no higher than a chase camera rides and no farther out
    // than the asphalt's edge, over shorter stretches. Such a camera is hidden more (a low
    // camera sees less over a crest); the culler takes it while the camera keeps within it.
    static constexpr double kNearViewStep = 10.0;
    static constexpr double kNearViewHeight = 3.0;
    static constexpr double kNearViewHalfWidth = 6.5;

    // A surface that hides what lies behind it: the ground, the roads.
    void AddGround(const MeshData& m);
    // One piece's road: `point(d, offset)` is the road's surface `offset` metres right of its
    // centre line, `d` metres along it (0 to length).
    void AddRoad(int piece, double length, std::function<V3(double, double)> point);
    // A mesh to look at; returns its number for HiddenFrom.
    size_t AddMesh(const MeshData& m);
    // The view stretches each mesh is hidden from, as its record's "HiddenFrom" writes them:
    // "piece:stretch,stretch,...;piece:..." in order; empty for a mesh seen from them all.
    // Computed on the first call.
    const std::string& HiddenFrom(size_t mesh);
    // The same for the near view's stretches, leaving out those inside a wide stretch that
    // HiddenFrom already lists.
    const std::string& HiddenNearFrom(size_t mesh);

private:
    struct Road
    {
        int piece;
        double length;
        std::function<V3(double, double)> point;
    };
    struct Mesh
    {
        std::vector<V3> points; // highest first
        V3 low, high;           // its box
    };
    // The highest ground of square blocks of grid cells.
    struct Coarse
    {
        int block = 1, width = 0, depth = 0;
        std::vector<float> cells;
        // The highest ground of the blocks over the cells from (x0, z0) to (x1, z1), in cells
        // from the grid's corner; -infinity where none lies.
        float Highest(double x0, double z0, double x1, double z1) const;
    };
    void BuildGrid();
    void BuildCoarse();
    double GroundAt(double x, double z) const;
    bool Sees(const V3& camera, const Mesh& mesh) const;
    bool HiddenAlong(const V3& camera, double dx, double dy, double dz, double across, int first, int count,
                     int level, int* at = nullptr) const;
    struct View
    {
        double step, height, halfWidth;
        int across;
    };
    using Stretches = std::vector<std::vector<std::pair<int, std::vector<int>>>>; // by mesh: pieces, their stretches
    // The stretches of the view each mesh is hidden from; with wide, not those inside a wide
    // stretch that its text lists.
    Stretches HiddenStretches(const View& view, const std::vector<std::string>* wide) const;
    static bool Lists(const std::string& hidden, int piece, const std::string& stretch);
    static std::vector<std::string> Written(const Stretches& hidden);
    void Compute();

    std::vector<MeshData> m_Ground;
    std::vector<Road> m_Roads;
    std::vector<Mesh> m_Meshes;
    std::vector<std::string> m_Hidden, m_HiddenNear;
    bool m_Computed = false;
    // The lowest ground of every metre cell; +infinity where none lies.
    std::vector<float> m_Grid;
    double m_X0 = 0, m_Z0 = 0;
    int m_Width = 0, m_Depth = 0;
    // Coarser levels of the grid, finest first: the clear stretches of a line of sight are
    // passed over a block at a time.
    std::vector<Coarse> m_Coarse;
};

} // namespace place
