#include "vxlib/scene/vxHeightfield.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxParamType.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

struct vxHeightfieldPrivate
{
    // Held by HfOperateTS for the whole of the operator's work; guards nothing else.
    std::recursive_mutex lock;
    vxHeightfieldLink input;
    // Set by the operator, which may run on a render thread, and read from any thread.
    std::atomic<int> valid{0};
    bool scaleEnabled = false;
    double scale[3] = {1.0, 1.0, 1.0};
    bool latLongEnabled = false;
    vxLatLongCorners corners;
    double heightOffset = 0.0;
    float minZ = 0.0f;
    float maxZ = 0.0f;
};

namespace
{
// From `from` up the input chain to the first heightfield for which take holds; without one, the last
// heightfield of the chain and found false. A chain that comes back on itself gives none: the trail
// moves at half speed and meets the front only then.
template <class Take> vxHeightfield const* WalkUp(vxHeightfield const* from, Take take, bool& found)
{
    found = false;
    vxHeightfield const* at = from;
    vxHeightfield const* trail = from;
    bool moveTrail = false;
    for (;;)
    {
        if (take(*at))
        {
            found = true;
            return at;
        }
        vxHeightfield const* next = at->HfInput();
        if (!next)
            return at;
        at = next;
        if (moveTrail)
            trail = trail->HfInput();
        moveTrail = !moveTrail;
        if (at == trail)
            return nullptr;
    }
}

// The cell of a lookup: the grid point at or below the coordinates and the fractions past it.
struct Cell
{
    long ix;
    long iy;
    double fx;
    double fy;
};

// Beyond these bounds every sample of a 4 x 4 kernel clamps to the edge, so bounding the coordinate
// changes no result and keeps its floor within a long. NaN goes to the low bound.
double Bounded(double v, long points)
{
    double const low = -3.0;
    double const high = double(points) + 2.0;
    if (!(v >= low))
        return low;
    return v > high ? high : v;
}

// A grid's heights with every index clamped to the grid.
class GridReader
{
public:
    explicit GridReader(vxFloatMap const& map)
        : m_map(map), m_lastX(map.Width() - 1), m_lastY(map.Height() - 1)
    {
    }

    double Z(long x, long y) const
    {
        return *m_map.FPixelRaw(int(std::clamp(x, 0L, m_lastX)), int(std::clamp(y, 0L, m_lastY)));
    }

    // The heights at (x, y), (x + 1, y), (x, y + 1) and (x + 1, y + 1): read where they lie when the
    // square is inside the grid, which is what the clamped reads find there.
    void Square(long x, long y, double z[4]) const
    {
        if (x >= 0 && x < m_lastX && y >= 0 && y < m_lastY)
        {
            unsigned char const* const low = m_map.PixelRaw(int(x), int(y));
            unsigned char const* const high = m_map.PixelRaw(int(x), int(y) + 1);
            std::ptrdiff_t const step = m_map.BytesPerPixel();
            z[0] = *reinterpret_cast<float const*>(low);
            z[1] = *reinterpret_cast<float const*>(low + step);
            z[2] = *reinterpret_cast<float const*>(high);
            z[3] = *reinterpret_cast<float const*>(high + step);
            return;
        }
        z[0] = Z(x, y);
        z[1] = Z(x + 1, y);
        z[2] = Z(x, y + 1);
        z[3] = Z(x + 1, y + 1);
    }

    Cell CellAt(double x, double y) const
    {
        double const bx = Bounded(x, m_lastX + 1);
        double const by = Bounded(y, m_lastY + 1);
        double const floorX = std::floor(bx);
        double const floorY = std::floor(by);
        return {long(floorX), long(floorY), bx - floorX, by - floorY};
    }

private:
    vxFloatMap const& m_map;
    long m_lastX;
    long m_lastY;
};

// The answer of a chain without a grid: height 0, facing up.
double Flat(double* normal)
{
    if (normal)
    {
        normal[0] = 0.0;
        normal[1] = 0.0;
        normal[2] = 1.0;
    }
    return 0.0;
}

// Inline wherever it is used, as LinearLookup is: the chain asks at every displaced point, without the
// normal.
[[gnu::always_inline]] inline double Linear(GridReader const& grid, Cell const& c, double* normal)
{
    double z[4];
    grid.Square(c.ix, c.iy, z);
    double const z00 = z[0], z10 = z[1], z01 = z[2], z11 = z[3];
    if (normal)
    {
        double const dx = (z10 - z00) * (1.0 - c.fy) + (z11 - z01) * c.fy;
        double const dy = (z01 - z00) * (1.0 - c.fx) + (z11 - z10) * c.fx;
        double const length = std::sqrt(dx * dx + dy * dy + 1.0);
        normal[0] = -dx / length;
        normal[1] = -dy / length;
        normal[2] = 1.0 / length;
    }
    return ((1.0 - c.fy) * z00 + c.fy * z01) * (1.0 - c.fx) + ((1.0 - c.fy) * z10 + c.fy * z11) * c.fx;
}

// The quadratic B-spline kernel of the smooth image lookup, centred on grid points.
double SmoothWeight(double d)
{
    return d < 1.0 ? 0.5 - d * d / 4.0 : (2.0 - d) * (2.0 - d) / 4.0;
}

[[gnu::always_inline]] inline double LinearLookup(vxFloatMap const& map, double x, double y, double* normal)
{
    GridReader const grid(map);
    return Linear(grid, grid.CellAt(x, y), normal);
}

// The normal is the linear lookup's.
double SmoothLookup(vxFloatMap const& map, double x, double y, double* normal)
{
    GridReader const grid(map);
    Cell const c = grid.CellAt(x, y);
    if (normal)
        Linear(grid, c, normal);
    double wx[4];
    double wy[4];
    for (int i = 0; i < 4; ++i)
    {
        wx[i] = SmoothWeight(std::fabs(c.fx + 1.0 - i));
        wy[i] = SmoothWeight(std::fabs(c.fy + 1.0 - i));
    }
    double sum = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            sum += wy[r] * wx[col] * grid.Z(c.ix - 1 + col, c.iy - 1 + r);
    return sum;
}

// Each column of the 4 x 4 samples along y, then the four results along x.
template <class Interpolate>
double Bicubic(vxFloatMap const& map, double x, double y, Interpolate interpolate)
{
    GridReader const grid(map);
    Cell const c = grid.CellAt(x, y);
    double column[4];
    for (int i = 0; i < 4; ++i)
    {
        long const at = c.ix - 1 + i;
        column[i] = interpolate(grid.Z(at, c.iy - 1), grid.Z(at, c.iy), grid.Z(at, c.iy + 1),
                                grid.Z(at, c.iy + 2), c.fy);
    }
    return interpolate(column[0], column[1], column[2], column[3], c.fx);
}

double Cubic(double p0, double p1, double p2, double p3, double t)
{
    double const a = p3 - p2 - p0 + p1;
    return a * t * t * t + (p0 - p1 - a) * t * t + (p2 - p0) * t + p1;
}

double CatmullRom(double p0, double p1, double p2, double p3, double t)
{
    return p1 + 0.5 * (p2 - p0) * t + 0.5 * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
           0.5 * (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t;
}

// What `input` names from its heightfield, said so that it names the same from `node`: the string
// itself where it means the same there, else the target's full path. A bare name or a brace form
// means something else to a node in another group.
vxString RelinkString(vxBase const& node, vxBase const& self, vxFile const& input)
{
    vxString const text = input.LinkString();
    vxBase const* target = input.LinkedNode(true);
    if (!target || !target->Parent())
        return text;
    bool const sameMeaning =
        text.chars[0] == '{' ? node.Parent() == self.Parent() : node.NodeByPath(text) == target;
    return sameMeaning ? text : target->NameAndPath();
}
// A renamed node rewrites the links that reach it, as itself: they still reach the same node, so the
// change is one of spelling only.
bool FollowsARename(vxBase const& node, long index, vxBase const* who)
{
    if (!who || who == vxWhoSystem || who == vxWhoUser || who == vxWhoUserIndirect ||
        node.ParamType(index) != vxParamTypeFile)
        return false;
    auto const* link = static_cast<vxFile const*>(node.ParamPtr(index));
    return link && link->LinkedNode(true) == who;
}
} // namespace

vxHeightfield::vxHeightfield() : m_hf(std::make_unique<vxHeightfieldPrivate>())
{
    Gui(vxGuiHideFollowing);
    Param(m_hf->input, "input_node", vxString());
    Gui(vxGuiShowFollowing);
    DeclareTrue("is_heightfield");
}

vxHeightfield::~vxHeightfield() = default;

long vxHeightfield::OnUserDestroy()
{
    // Relinking changes this node's outputs, so they are taken first.
    std::vector<std::pair<vxBase*, long>> outputs;
    for (long i = 0; i < NumOutputs(); ++i)
        outputs.emplace_back(OutputNode(i), OutputParamIndex(i));
    for (auto const& [node, index] : outputs)
        if (node)
            node->SetParam(index, RelinkString(*node, *this, m_hf->input), this);
    return vxBase::OnUserDestroy();
}

void vxHeightfield::OnParamChanged(long index, vxBase* who)
{
    OnParamChanged(index, who, 1);
}

void vxHeightfield::OnParamChanged(long index, vxBase* who, unsigned char invalidate)
{
    if (invalidate && index >= 0 && index < NumParams())
    {
        vxString const name = ParamName(index);
        if (!(name == "name" || name == "gui_use_node_pos" || name == "gui_node_pos" ||
              FollowsARename(*this, index, who)))
            HfInvalidate();
    }
    vxBase::OnParamChanged(index, who);
}

long vxHeightfield::SetParamFromString(char const* name, vxString const& text, vxBase* who)
{
    if (name && std::strcmp(name, "input_heightfield") == 0)
        name = "input_node";
    return vxBase::SetParamFromString(name, text, who);
}

long vxHeightfield::HfOperateImp()
{
    return 1;
}

long vxHeightfield::HfIsValid() const
{
    return m_hf->valid.load();
}

void vxHeightfield::HfValidate()
{
    m_hf->valid.store(1);
    if (vxBase* parent = Parent())
        parent->OnChildStateChanged(this, vxString("HfValidate()"));
}

void vxHeightfield::HfInvalidate()
{
    // Each heightfield downstream is reached once, however many paths lead to it.
    vxString const truth("is_heightfield");
    std::vector<vxHeightfield*> pending{this};
    std::unordered_set<vxHeightfield*> seen{this};
    while (!pending.empty())
    {
        vxHeightfield* at = pending.back();
        pending.pop_back();
        at->m_hf->valid.store(0);
        for (long i = 0; i < at->NumOutputs(); ++i)
        {
            vxBase* output = at->OutputNode(i);
            if (!output || !output->IsTrue(truth))
                continue;
            if (auto* heightfield = dynamic_cast<vxHeightfield*>(output);
                heightfield && seen.insert(heightfield).second)
                pending.push_back(heightfield);
        }
    }
}

long vxHeightfield::HfOperateTS()
{
    std::lock_guard<std::recursive_mutex> guard(m_hf->lock);
    return HfOperateImp();
}

vxHeightfield* vxHeightfield::HfInput() const
{
    // Read from the link each time rather than cached: a forwarded link can change its target without
    // this node hearing of it. A node that only claims the truth counts as no input.
    vxBase* node = m_hf->input.LinkedNode(true);
    return node ? dynamic_cast<vxHeightfield*>(node) : nullptr;
}

bool vxHeightfield::HasGrid() const
{
    return HasPixels() && Width() > 0 && Height() > 0 && BytesPerChannel() == 4;
}

vxHeightfield const* vxHeightfield::DataSource() const
{
    bool found = false;
    vxHeightfield const* source = WalkUp(
        this, [](vxHeightfield const& h) { return h.HasGrid(); }, found);
    return source ? source : this;
}

vxHeightfield const* vxHeightfield::ScaleSource() const
{
    bool found = false;
    vxHeightfield const* source = WalkUp(
        this, [](vxHeightfield const& h) { return h.m_hf->scaleEnabled; }, found);
    return source ? source : this;
}

vxFloatMap const* vxHeightfield::Grid() const
{
    vxHeightfield const* source = DataSource();
    return source->HasGrid() ? source : nullptr;
}

vxFloatMap* vxHeightfield::HfImage()
{
    // Every heightfield of a chain is reached through a mutable link, so this casts nothing truly const.
    return const_cast<vxHeightfield*>(DataSource());
}

vxFloatMap const* vxHeightfield::HfImage() const
{
    return DataSource();
}

long vxHeightfield::HfXPnts() const
{
    return DataSource()->Width();
}

long vxHeightfield::HfYPnts() const
{
    return DataSource()->Height();
}

long vxHeightfield::HfXSize() const
{
    return std::max(HfXPnts() - 1, 0L);
}

long vxHeightfield::HfYSize() const
{
    return std::max(HfYPnts() - 1, 0L);
}

void vxHeightfield::HfChain(vxHeightfieldChain& out) const
{
    // A heightfield with its own grid and scale, and its own corners or no input to ask for them,
    // answers alone: the walk below would end at it with these answers. Asked at every displaced point.
    vxHeightfieldPrivate const& own = *m_hf;
    if (HasGrid() && own.scaleEnabled && (own.latLongEnabled || !HfInput()))
    {
        out.lookup = this;
        out.grid = this;
        out.xSize = std::max(long(Width()) - 1, 0L);
        out.ySize = std::max(long(Height()) - 1, 0L);
        out.scale[0] = own.scale[0];
        out.scale[1] = own.scale[1];
        out.scale[2] = own.scale[2];
        out.latLong = own.latLongEnabled;
        out.corners = own.latLongEnabled ? &own.corners : nullptr;
        return;
    }
    WalkChain(out);
}

void vxHeightfield::WalkChain(vxHeightfieldChain& out) const
{
    // One walk for the three that DataSource, ScaleSource and HfLatLongCorners make: each node is
    // asked every question still open, and a loop ends the walk where it ends theirs.
    vxHeightfield const* data = nullptr;
    vxHeightfield const* scaled = nullptr;
    vxHeightfield const* cornered = nullptr;
    auto const take = [&](vxHeightfield const& h)
    {
        if (!data && h.HasGrid())
            data = &h;
        if (!scaled && h.m_hf->scaleEnabled)
            scaled = &h;
        if (!cornered && h.m_hf->latLongEnabled)
            cornered = &h;
        return data && scaled && cornered;
    };
    bool found = false;
    vxHeightfield const* const last = WalkUp(this, take, found);
    // Without a grid the lookups are the node's own and the sizes those of the chain's end.
    vxHeightfield const* const end = last ? last : this;
    vxHeightfield const* const source = data ? data : end;
    out.lookup = data ? data : this;
    out.grid = data;
    out.xSize = std::max(long(source->Width()) - 1, 0L);
    out.ySize = std::max(long(source->Height()) - 1, 0L);
    // One by one: a copy of the array is a library call the compiler cannot prove free of overlap.
    double const* const scale = (scaled ? scaled : end)->m_hf->scale;
    out.scale[0] = scale[0];
    out.scale[1] = scale[1];
    out.scale[2] = scale[2];
    out.latLong = cornered != nullptr;
    out.corners = cornered ? &cornered->m_hf->corners : nullptr;
}

double vxHeightfieldChain::ZLookupLinear(double x, double y) const
{
    return grid ? LinearLookup(*grid, x, y, nullptr) : 0.0;
}

float* vxHeightfield::HfScanlineRaw(int row)
{
    vxFloatMap* map = const_cast<vxFloatMap*>(Grid());
    if (!map || row < 0 || row >= map->Height())
        return nullptr;
    return map->FScanlineRaw(row);
}

float vxHeightfield::HfMinZ() const
{
    return DataSource()->m_hf->minZ;
}

float vxHeightfield::HfMaxZ() const
{
    return DataSource()->m_hf->maxZ;
}

void vxHeightfield::HfFindZRange()
{
    float low = std::numeric_limits<float>::infinity();
    float high = -low;
    if (HasGrid())
        for (int y = 0; y < Height(); ++y)
        {
            float const* row = FScanlineRaw(y);
            for (int x = 0; x < Width(); ++x)
            {
                low = std::min(low, row[x]);
                high = std::max(high, row[x]);
            }
        }
    bool const any = low <= high;
    m_hf->minZ = any ? low : 0.0f;
    m_hf->maxZ = any ? high : 0.0f;
}

void vxHeightfield::HfSetMinZ(float z)
{
    m_hf->minZ = z;
}

void vxHeightfield::HfSetMaxZ(float z)
{
    m_hf->maxZ = z;
}

void vxHeightfield::HfSetScaleEnabled(bool enabled)
{
    m_hf->scaleEnabled = enabled;
}

bool vxHeightfield::HfIsScaleEnabled() const
{
    return m_hf->scaleEnabled;
}

void vxHeightfield::HfSetScale(double const& x, double const& y, double const& z)
{
    m_hf->scale[0] = x;
    m_hf->scale[1] = y;
    m_hf->scale[2] = z;
}

double vxHeightfield::HfXScale() const
{
    return ScaleSource()->m_hf->scale[0];
}

double vxHeightfield::HfYScale() const
{
    return ScaleSource()->m_hf->scale[1];
}

double vxHeightfield::HfZScale() const
{
    return ScaleSource()->m_hf->scale[2];
}

double vxHeightfield::HfScaledX(double const& v) const
{
    return v * HfXScale();
}

double vxHeightfield::HfScaledY(double const& v) const
{
    return v * HfYScale();
}

double vxHeightfield::HfScaledXSize() const
{
    return double(HfXSize()) * HfXScale();
}

double vxHeightfield::HfScaledYSize() const
{
    return double(HfYSize()) * HfYScale();
}

void vxHeightfield::HfSetHeightOffset(double const& offset)
{
    m_hf->heightOffset = offset;
}

double vxHeightfield::HfHeightOffset() const
{
    return m_hf->heightOffset;
}

double vxHeightfield::HfHeightFromZ(double const& z) const
{
    return z * HfZScale() + m_hf->heightOffset;
}

double vxHeightfield::HfHeightFromZ(float z) const
{
    return HfHeightFromZ(double(z));
}

double vxHeightfield::HfMinHeight() const
{
    return double(HfMinZ()) * HfZScale();
}

double vxHeightfield::HfMaxHeight() const
{
    return double(HfMaxZ()) * HfZScale();
}

double vxHeightfield::Hf01FromZ(double const& z) const
{
    double const low = HfMinZ();
    double range = double(HfMaxZ()) - low;
    if (std::fabs(range) <= 1e-12)
        range = range < 0.0 ? -1e-12 : 1e-12;
    return (z - low) / range;
}

void vxHeightfield::HfSetLatLongEnabled(bool enabled)
{
    m_hf->latLongEnabled = enabled;
}

bool vxHeightfield::HfIsLatLongEnabled() const
{
    return m_hf->latLongEnabled;
}

void vxHeightfield::HfSetLatLongCorners(double const& v0, double const& v1, double const& v2,
                                        double const& v3, double const& v4, double const& v5,
                                        double const& v6, double const& v7)
{
    HfSetLatLongCorners(vxLatLongCorners{{v0, v1, v2, v3, v4, v5, v6, v7}});
}

void vxHeightfield::HfSetLatLongCorners(vxLatLongCorners const& corners)
{
    m_hf->corners = corners;
}

bool vxHeightfield::HfLatLongCorners(vxLatLongCorners* out) const
{
    bool found = false;
    vxHeightfield const* source = WalkUp(
        this, [](vxHeightfield const& h) { return h.m_hf->latLongEnabled; }, found);
    if (!source || !found)
        return false;
    if (out)
        *out = source->m_hf->corners;
    return true;
}

double vxHeightfield::HfZLookupLinear(double const& x, double const& y, double* normal) const
{
    vxFloatMap const* map = Grid();
    return map ? LinearLookup(*map, x, y, normal) : Flat(normal);
}

double vxHeightfield::HfZLookupSmooth(double const& x, double const& y, double* normal) const
{
    vxFloatMap const* map = Grid();
    return map ? SmoothLookup(*map, x, y, normal) : Flat(normal);
}

double vxHeightfield::HfZLookupCubic(double const& x, double const& y, double*) const
{
    vxFloatMap const* map = Grid();
    return map ? Bicubic(*map, x, y, Cubic) : 0.0;
}

double vxHeightfield::HfZLookupCatmullRom(double const& x, double const& y, double*) const
{
    vxFloatMap const* map = Grid();
    return map ? Bicubic(*map, x, y, CatmullRom) : 0.0;
}
