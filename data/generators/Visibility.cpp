#include "Visibility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace place {

namespace {

// A line of sight counts as hidden only where it passes this far under the ground: the ground
// is sampled a metre apart and drawn coarser far off, and the cameras stand some metres apart.
constexpr double kUnder = 1.0;
// The first and last metres of a line of sight are not tested: the ground the camera stands
// over and the surface the point lies on.
constexpr double kNearSkip = 2.0, kFarSkip = 1.5;
// Cameras this far apart along the road at most, and this many across it (the wide view's,
// the near one's).
constexpr double kAlongStep = 4.0;
constexpr int kAcross = 5, kNearAcross = 3;
// Meshes farther than this from a view stretch's cameras (across the ground) are beyond the
// culling distance anyway and keep no entry.
constexpr double kReach = 520.0;

} // namespace

void ViewTable::AddGround(const MeshData& m)
{
    m_Ground.push_back(m);
    m_Computed = false;
}

void ViewTable::AddRoad(int piece, double length, std::function<V3(double, double)> point)
{
    m_Roads.push_back({piece, length, std::move(point)});
    m_Computed = false;
}

size_t ViewTable::AddMesh(const MeshData& m)
{
    Mesh mesh;
    mesh.points = m.points;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
    {
        const V3 a = m.points[size_t(m.triangles[t])], b = m.points[size_t(m.triangles[t + 1])], c = m.points[size_t(m.triangles[t + 2])];
        mesh.points.push_back({(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3});
    }
    // The highest first: those clear a hill soonest.
    std::stable_sort(mesh.points.begin(), mesh.points.end(), [](const V3& a, const V3& b) { return a.y > b.y; });
    const double inf = std::numeric_limits<double>::infinity();
    mesh.low = {inf, inf, inf}, mesh.high = {-inf, -inf, -inf};
    for (const V3& p : m.points)
    {
        mesh.low = {std::min(mesh.low.x, p.x), std::min(mesh.low.y, p.y), std::min(mesh.low.z, p.z)};
        mesh.high = {std::max(mesh.high.x, p.x), std::max(mesh.high.y, p.y), std::max(mesh.high.z, p.z)};
    }
    m_Meshes.push_back(std::move(mesh));
    m_Computed = false;
    return m_Meshes.size() - 1;
}

void ViewTable::BuildGrid()
{
    double x0 = std::numeric_limits<double>::infinity(), z0 = x0, x1 = -x0, z1 = -x0;
    for (const MeshData& m : m_Ground)
        for (const V3& p : m.points)
            x0 = std::min(x0, p.x), z0 = std::min(z0, p.z), x1 = std::max(x1, p.x), z1 = std::max(z1, p.z);
    m_Grid.clear();
    if (!(x0 <= x1))
        return;
    m_X0 = std::floor(x0) - 1, m_Z0 = std::floor(z0) - 1;
    m_Width = int(std::ceil(x1 - m_X0)) + 2, m_Depth = int(std::ceil(z1 - m_Z0)) + 2;
    m_Grid.assign(size_t(m_Width) * size_t(m_Depth), std::numeric_limits<float>::infinity());
    // Each triangle's height at the middle of every cell it covers (seen from above), the
    // lowest of the triangles over a cell kept.
    for (const MeshData& m : m_Ground)
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        {
            const V3 a = m.points[size_t(m.triangles[t])], b = m.points[size_t(m.triangles[t + 1])], c = m.points[size_t(m.triangles[t + 2])];
            const double det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            if (std::fabs(det) < 1e-9)
                continue;
            const int cx0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}) - m_X0 - 0.5)));
            const int cx1 = std::min(m_Width - 1, int(std::ceil(std::max({a.x, b.x, c.x}) - m_X0 + 0.5)));
            const int cz0 = std::max(0, int(std::floor(std::min({a.z, b.z, c.z}) - m_Z0 - 0.5)));
            const int cz1 = std::min(m_Depth - 1, int(std::ceil(std::max({a.z, b.z, c.z}) - m_Z0 + 0.5)));
            for (int cz = cz0; cz <= cz1; ++cz)
                for (int cx = cx0; cx <= cx1; ++cx)
                {
                    const double x = m_X0 + cx + 0.5, z = m_Z0 + cz + 0.5;
                    const double l0 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
                    const double l1 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
                    const double l2 = 1 - l0 - l1;
                    if (l0 < -1e-9 || l1 < -1e-9 || l2 < -1e-9)
                        continue;
                    float& cell = m_Grid[size_t(cz) * size_t(m_Width) + size_t(cx)];
                    cell = std::min(cell, float(l0 * a.y + l1 * b.y + l2 * c.y));
                }
        }
}

double ViewTable::GroundAt(double x, double z) const
{
    const int cx = int(std::floor(x - m_X0)), cz = int(std::floor(z - m_Z0));
    if (cx < 0 || cz < 0 || cx >= m_Width || cz >= m_Depth)
        return std::numeric_limits<double>::infinity();
    return m_Grid[size_t(cz) * size_t(m_Width) + size_t(cx)];
}

bool ViewTable::Sees(const V3& camera, const Mesh& mesh) const
{
    // Where the last line of sight went under the ground: the lines to a mesh's points run
    // close together, so the same hill mostly hides the next one too, and the samples of its
    // line nearest that place are tried first.
    bool hinted = false;
    double hintX = 0, hintZ = 0;
    for (const V3& p : mesh.points)
    {
        const double dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
        const double across = std::hypot(dx, dz);
        // The samples a metre apart from kNearSkip on, short of the last kFarSkip metres.
        const double end = across - kFarSkip;
        if (!(kNearSkip < end))
            return true;
        const int samples = int(std::ceil(end - kNearSkip));
        const int count = kNearSkip + (samples - 1) < end ? samples : samples - 1;
        if (hinted)
        {
            const double along = ((hintX - camera.x) * dx + (hintZ - camera.z) * dz) / across;
            const int near = int(std::lround(along - kNearSkip));
            const int first = std::clamp(near - 1, 0, count), last = std::clamp(near + 2, 0, count);
            if (first < last && HiddenAlong(camera, dx, dy, dz, across, first, last - first, 0))
                continue;
        }
        int at = -1;
        if (!HiddenAlong(camera, dx, dy, dz, across, 0, count, int(m_Coarse.size()), &at))
            return true;
        const double f = (kNearSkip + at) / across;
        hinted = true, hintX = camera.x + dx * f, hintZ = camera.z + dz * f;
    }
    return false;
}

bool ViewTable::HiddenAlong(const V3& camera, double dx, double dy, double dz, double across, int first, int count,
                            int level, int* at) const
{
    // Samples first..first+count-1 of the line (sample i at kNearSkip + i metres): hidden when
    // one of them lies more than kUnder under the ground. A run of samples whose cells' highest
    // ground (a coarse level's blocks) lies nowhere above the line's lowest point in the run
    // cannot be, and is passed over whole; the others are taken in runs of the next finer level.
    // The sample found under the ground goes to at.
    if (level == 0)
    {
        for (int i = first; i < first + count; ++i)
        {
            const double f = (kNearSkip + i) / across;
            const double ground = GroundAt(camera.x + dx * f, camera.z + dz * f);
            if (ground < std::numeric_limits<double>::infinity() && ground > camera.y + dy * f + kUnder)
            {
                if (at)
                    *at = i;
                return true;
            }
        }
        return false;
    }
    const Coarse& coarse = m_Coarse[size_t(level - 1)];
    const int run = coarse.block;
    for (int i = first; i < first + count; i += run)
    {
        const int n = std::min(run, first + count - i);
        const double f0 = (kNearSkip + i) / across, f1 = (kNearSkip + i + n - 1) / across;
        // Along a straight line the samples' places and heights lie between the run's ends'.
        const double x0 = camera.x + dx * f0, x1 = camera.x + dx * f1, z0 = camera.z + dz * f0, z1 = camera.z + dz * f1;
        const double line = std::min(camera.y + dy * f0, camera.y + dy * f1) + kUnder;
        if (coarse.Highest(std::min(x0, x1) - m_X0, std::min(z0, z1) - m_Z0, std::max(x0, x1) - m_X0,
                           std::max(z0, z1) - m_Z0) <= line)
            continue;
        if (HiddenAlong(camera, dx, dy, dz, across, i, n, level - 1, at))
            return true;
    }
    return false;
}

float ViewTable::Coarse::Highest(double x0, double z0, double x1, double z1) const
{
    // A cell's margin either way: the samples' cells are found by rounding down.
    const int bx0 = std::max(0, int(std::floor(x0)) - 1) / block, bz0 = std::max(0, int(std::floor(z0)) - 1) / block;
    const int bx1 = std::min(width - 1, std::max(0, int(std::floor(x1)) + 1) / block);
    const int bz1 = std::min(depth - 1, std::max(0, int(std::floor(z1)) + 1) / block);
    float high = -std::numeric_limits<float>::infinity();
    for (int bz = bz0; bz <= bz1; ++bz)
        for (int bx = bx0; bx <= bx1; ++bx)
            high = std::max(high, cells[size_t(bz) * size_t(width) + size_t(bx)]);
    return high;
}

void ViewTable::BuildCoarse()
{
    // Blocks of 4, 16 and 64 cells a side, each holding the highest ground of its cells
    // (cells without ground count as none).
    m_Coarse.clear();
    const int blocks[] = {4, 16, 64};
    for (int block : blocks)
    {
        Coarse coarse;
        coarse.block = block;
        coarse.width = std::max(1, (m_Width + block - 1) / block);
        coarse.depth = std::max(1, (m_Depth + block - 1) / block);
        coarse.cells.assign(size_t(coarse.width) * size_t(coarse.depth), -std::numeric_limits<float>::infinity());
        for (int cz = 0; cz < m_Depth; ++cz)
            for (int cx = 0; cx < m_Width; ++cx)
            {
                const float h = m_Grid[size_t(cz) * size_t(m_Width) + size_t(cx)];
                if (h == std::numeric_limits<float>::infinity())
                    continue;
                float& cell = coarse.cells[size_t(cz / block) * size_t(coarse.width) + size_t(cx / block)];
                cell = std::max(cell, h);
            }
        m_Coarse.push_back(std::move(coarse));
    }
}

ViewTable::Stretches ViewTable::HiddenStretches(const View& view, const std::vector<std::string>* wide) const
{
    Stretches hidden(m_Meshes.size());
    for (const Road& road : m_Roads)
    {
        const int stretches = std::max(1, int(std::ceil(road.length / view.step - 1e-9)));
        for (int k = 0; k < stretches; ++k)
        {
            // The cameras: over the stretch and a metre beyond either end, across the road.
            const double from = std::max(0.0, k * view.step - 1.0), to = std::min(road.length, (k + 1) * view.step + 1.0);
            const int rows = std::max(2, int(std::ceil((to - from) / kAlongStep)) + 1);
            std::vector<V3> cameras;
            for (int r = 0; r < rows; ++r)
                for (int a = 0; a < view.across; ++a)
                {
                    const double d = from + (to - from) * r / (rows - 1);
                    const double offset = -view.halfWidth + 2 * view.halfWidth * a / (view.across - 1);
                    const V3 centre = road.point(d, 0.0), p = road.point(d, offset);
                    cameras.push_back({p.x, centre.y + view.height, p.z});
                }
            double cx0 = 1e18, cz0 = 1e18, cx1 = -1e18, cz1 = -1e18;
            for (const V3& c : cameras)
                cx0 = std::min(cx0, c.x), cz0 = std::min(cz0, c.z), cx1 = std::max(cx1, c.x), cz1 = std::max(cz1, c.z);
            // The wide view's stretch this one lies in: what that hides needs no entry here.
            const std::string key = std::to_string(int(std::floor(k * view.step / kViewStep + 1e-9)));
            for (size_t i = 0; i < m_Meshes.size(); ++i)
            {
                const Mesh& mesh = m_Meshes[i];
                if (mesh.points.empty())
                    continue;
                if (wide && Lists((*wide)[i], road.piece, key))
                    continue;
                const double gx = std::max({0.0, mesh.low.x - cx1, cx0 - mesh.high.x});
                const double gz = std::max({0.0, mesh.low.z - cz1, cz0 - mesh.high.z});
                if (std::hypot(gx, gz) > kReach)
                    continue;
                bool seen = false;
                for (size_t c = 0; c < cameras.size() && !seen; ++c)
                    seen = Sees(cameras[c], mesh);
                if (seen)
                    continue;
                auto& pieces = hidden[i];
                if (pieces.empty() || pieces.back().first != road.piece)
                    pieces.push_back({road.piece, {}});
                pieces.back().second.push_back(k);
            }
        }
    }
    return hidden;
}

bool ViewTable::Lists(const std::string& hidden, int piece, const std::string& stretch)
{
    // "piece:stretch,stretch;piece:..."
    const std::string head = std::to_string(piece) + ":";
    for (size_t at = 0; at < hidden.size();)
    {
        const size_t end = std::min(hidden.find(';', at), hidden.size());
        if (hidden.compare(at, head.size(), head) == 0)
        {
            for (size_t s = at + head.size(); s < end;)
            {
                const size_t next = std::min(hidden.find(',', s), end);
                if (hidden.compare(s, next - s, stretch) == 0)
                    return true;
                s = next + 1;
            }
            return false;
        }
        at = end + 1;
    }
    return false;
}

std::vector<std::string> ViewTable::Written(const Stretches& hidden)
{
    std::vector<std::string> written(hidden.size());
    for (size_t i = 0; i < hidden.size(); ++i)
        for (const auto& [piece, stretches] : hidden[i])
        {
            std::string& s = written[i];
            s += (s.empty() ? "" : ";") + std::to_string(piece) + ":";
            for (size_t k = 0; k < stretches.size(); ++k)
                s += (k ? "," : "") + std::to_string(stretches[k]);
        }
    return written;
}

void ViewTable::Compute()
{
    BuildGrid();
    BuildCoarse();
    m_Hidden = Written(HiddenStretches({kViewStep, kViewHeight, kViewHalfWidth, kAcross}, nullptr));
    m_HiddenNear = Written(HiddenStretches({kNearViewStep, kNearViewHeight, kNearViewHalfWidth, kNearAcross}, &m_Hidden));
    m_Computed = true;
}

const std::string& ViewTable::HiddenFrom(size_t mesh)
{
    if (!m_Computed)
        Compute();
    return m_Hidden[mesh];
}

const std::string& ViewTable::HiddenNearFrom(size_t mesh)
{
    if (!m_Computed)
        Compute();
    return m_HiddenNear[mesh];
}

} // namespace place
