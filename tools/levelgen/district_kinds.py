# The district kinds: each draws its streets, water, blocks and features on a Layout (district_plan.py), around
# the bases already placed on it, and sets the truck's route. The plan then puts the banks and posts on lots along
# the streets and fills the blocks with houses.
#
# Every kind keeps a street in front of each base (district_plan.base_front_road or a street of its own on the
# same line) and joins every street to the rest, so the whole district is one walk.
import math
from district_common import Rect, R, V3, obj, add, part, plate, template_at, LAWN, STONE, shade
import district_plan as dp

FRONT_OFF = -dp.BASE_FOOT[2] + 1.0 + dp.BASE_FRONT  # a base front street's distance in from the edge (30 m)
BLOCK_IN = dp.ROAD_HALF + dp.PAVE                    # from a street's centre line to the blocks beside it

def lines(lo, hi, spacing, rng, jitter):
  """Street lines from lo to hi (both kept) about `spacing` apart, the inner ones shifted by up to `jitter`."""
  k = max(1, int(round((hi - lo) / spacing)))
  step = (hi - lo) / k
  return [lo] + [R(lo + i * step + rng.range(-jitter, jitter)) for i in range(1, k)] + [hi]

def street(L, name, axis, at, a0, a1, **kw):
  """A straight street cut off every base's footprint; each piece is one road."""
  out = []
  pieces = dp.clip_line(L, axis, at, a0, a1)
  for k, (p0, p1) in enumerate(pieces):
    out.append(L.road(name if len(pieces) == 1 else '%s%s' % (name, 'ABCD'[k]), axis, at, p0, p1, **kw))
  return out

def cells(bounds_x, bounds_z, edge, inset=BLOCK_IN):
  """The blocks between street lines: column i, row j -> Rect, the outer ones running to the hedge."""
  bx, bz = [-edge] + bounds_x + [edge], [-edge] + bounds_z + [edge]
  out = {}
  for i in range(len(bx) - 1):
    for j in range(len(bz) - 1):
      x0 = bx[i] + (inset if i > 0 else 0); x1 = bx[i + 1] - (inset if i + 1 < len(bx) - 1 else 0)
      z0 = bz[j] + (inset if j > 0 else 0); z1 = bz[j + 1] - (inset if j + 1 < len(bz) - 1 else 0)
      if x1 - x0 > 1 and z1 - z0 > 1: out[(i, j)] = Rect(x0, x1, z0, z1)
  return out

def add_blocks(L, name, rects, min_side=6.0):
  """Blocks of houses on rects, less the bases' footprints; every inner block can be walked round."""
  bases = [b.grow(0.5) for _, _, b in L.bases]
  for k, r in enumerate(rects):
    pieces = dp.subtract_all([r], bases, min_side=min_side)
    for m, p in enumerate(pieces):
      L.blocks.append(('%s%d%s' % (name, k + 1, '' if len(pieces) == 1 else 'abcd'[m]), p))
      L.loops.append(p)

def green(L, group, r, trees=True, benches=True, pond=False):
  """A small park on r: a lawn, trees round it, benches, maybe a pond; kept open."""
  g = L.group(group)
  g.append(plate('Lawn', r, 0.018, LAWN))
  L.keep.append(r)
  L.open.append(r)
  n = len(g)
  if trees:
    for k in range(max(2, int(r.w() // 7))):
      x = r.x0 + 2.5 + k * (r.w() - 5) / max(1, max(2, int(r.w() // 7)) - 1)
      for z in (r.z0 + 2.5, r.z1 - 2.5):
        g.append(template_at('Tree%d' % (len(g) - n + 1), 'templates/district/tree.json', x, z, L.rng.range(0, 360),
                             L.rng.range(0.9, 1.2)))
  if benches:
    for k, (x, yaw) in enumerate(((r.cx() - 4, 180), (r.cx() + 4, 180))):
      g.append(template_at('Bench%d' % (k + 1), 'templates/district/bench.json', x, r.cz() + 3, yaw))
  if pond:
    g.append(part('Pond', 'Disc', '#4fc3f7', (r.cx(), 0.03, r.cz() - 0.5), (min(10, r.w() / 3), 1, min(7, r.d() / 3)), shadows=False))
    g.append(part('PondEdge', 'Ring', '#cfd8dc', (r.cx(), 0.035, r.cz() - 0.5), (min(10, r.w() / 3) * 1.35, 1, min(7, r.d() / 3) * 1.35),
                  shadows=False))

# --- grid: a street grid of even blocks, a pocket park somewhere in it ---

def grid(L):
  front = L.half - FRONT_OFF
  xs = lines(-front, front, 36, L.rng, 3)
  zs = lines(-front, front, 36, L.rng, 3)
  # Now and then an inner street stops for a block, so two blocks join into one long one.
  merges = set()
  for _ in range(2):
    i, j = L.rng.int(1, len(xs) - 2) if len(xs) > 2 else 0, L.rng.int(1, len(zs) - 1)
    if len(xs) > 2: merges.add((i, j))
  for i, x in enumerate(xs):
    runs, start = [], -L.half
    for j in range(len(zs) + 1):
      end = zs[j] if j < len(zs) else L.half
      if (i, j) in merges:
        runs.append((start, zs[j - 1])); start = zs[j]
    runs.append((start, L.half))
    for k, (a0, a1) in enumerate(runs):
      street(L, 'AvenueNS%d%s' % (i + 1, '' if len(runs) == 1 else 'abc'[k]), 'v', x, a0, a1)
  for j, z in enumerate(zs):
    street(L, 'StreetEW%d' % (j + 1), 'h', z, -L.half, L.half)
  blocks = cells(xs, zs, L.edge)
  for (i, j) in sorted(merges):
    # Line xs[i] runs between columns i and i + 1; the gap is in row j.
    a, b = blocks.pop((i, j), None), blocks.pop((i + 1, j), None)
    if a and b: blocks[(i, j)] = Rect(a.x0, b.x1, a.z0, a.z1)
  inner = [k for k in sorted(blocks) if 0 < k[0] < len(xs) and 0 < k[1] < len(zs)]
  park = inner[L.rng.int(0, len(inner) - 1)] if inner else None
  if park:
    green(L, 'PocketPark', blocks.pop(park), pond=True)
  add_blocks(L, 'Block', [blocks[k] for k in sorted(blocks)])
  L.route = [(-front, -front), (front, -front), (front, front), (-front, front)]

KINDS = {'grid': grid}
