# The district kinds: each draws its streets, water, blocks and features on a Layout (district_layout.py), around
# the bases already placed on it, and sets the truck's route. The plan then puts the banks and posts on lots along
# the streets and fills the blocks with houses.
#
# Every kind keeps a street in front of each base (on the line front_lines gives) and joins every street to the
# rest, so the whole district is one walk.
import math
from district_common import Rect, R, V3, obj, add, part, plate, template_at, ground_slab, LAWN, STONE, WATER, shade
import district_layout as dp

FRONT_OFF = -dp.BASE_FOOT[2] + 1.0 + dp.BASE_FRONT  # a base front street's distance in from the edge (30 m)
BLOCK_IN = dp.ROAD_HALF + dp.PAVE                    # from a street's centre line to the blocks beside it
LANE_PAVE = 1.0                                      # [m] an old town lane's narrow pavement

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


# --- shared pieces of the kinds ---

def front_lines(L):
  """The street lines in front of the bases: ('h', z) for bases facing north or south, ('v', x) for the others."""
  out = []
  for pos, yaw, _ in L.bases:
    x, z = dp.base_front(pos, yaw)
    out.append(('h', R(z)) if yaw in (0, 180) else ('v', R(x)))
  return sorted(set(out))

def blocks_from_cuts(L, name, land=None, extra_cuts=(), min_side=6.0, loops=True):
  """The ground left between the streets (and their pavements), the water, the bases and the kind's kept areas,
  as blocks of houses."""
  land = land or Rect(-L.edge, L.edge, -L.edge, L.edge)
  cuts = [r.rect().grow(LANE_PAVE if r.lane else dp.PAVE) for r in L.roads] + [w.grow(1.5) for w in L.water] + [b.grow(0.5) for _, _, b in L.bases]
  cuts += list(L.keep) + list(extra_cuts)
  pieces = dp.subtract_all([land], cuts, min_side=min_side)
  pieces.sort(key=lambda r: (round(r.cz(), 1), round(r.cx(), 1)))
  for k, p in enumerate(pieces):
    L.blocks.append(('%s%d' % (name, k + 1), p))
    if loops: L.loops.append(p)
  return pieces

def quay(L, group, water, side, gaps=(), y0=-1.6, h=0.9):
  """A quay wall along one side ('N', 'S', 'E', 'W') of a stretch of water, on the land, broken where `gaps`
  (rects: bridges, piers) meet it."""
  t = 0.6
  if side in ('N', 'S'):
    z0 = water.z1 if side == 'N' else water.z0 - t
    spans, a0 = [], water.x0
    for g in sorted(gaps, key=lambda g: g.x0):
      if g.x0 > a0: spans.append((a0, g.x0))
      a0 = max(a0, g.x1)
    if a0 < water.x1: spans.append((a0, water.x1))
    rects = [Rect(a, b, z0, z0 + t) for a, b in spans]
  else:
    x0 = water.x1 if side == 'E' else water.x0 - t
    spans, a0 = [], water.z0
    for g in sorted(gaps, key=lambda g: g.z0):
      if g.z0 > a0: spans.append((a0, g.z0))
      a0 = max(a0, g.z1)
    if a0 < water.z1: spans.append((a0, water.z1))
    rects = [Rect(x0, x0 + t, a, b) for a, b in spans]
  n = len([1 for nme, _ in L.fixed if nme.startswith('Quay')])
  for k, r in enumerate(rects):
    if max(r.w(), r.d()) < 0.3: continue
    L.wall(group, 'Quay%d' % (n + k + 1), r, h, STONE, y0=y0)

def bridge(L, group, name, axis, at, water, half=dp.ROAD_HALF, over=2.0):
  """A road bridge across `water` with a parapet either side; returns the road."""
  if axis == 'v': road = L.road(name, 'v', at, water.z0 - over, water.z1 + over, half=half, bridge=True)
  else: road = L.road(name, 'h', at, water.x0 - over, water.x1 + over, half=half, bridge=True)
  for k, s in enumerate((-1, 1)):
    if axis == 'v':
      x = at + s * (half - 0.2)
      L.wall(group, '%sParapet%d' % (name, k + 1), Rect(x - 0.2, x + 0.2, water.z0 - 0.6, water.z1 + 0.6), 1.0, '#d7ccc8')
    else:
      z = at + s * (half - 0.2)
      L.wall(group, '%sParapet%d' % (name, k + 1), Rect(water.x0 - 0.6, water.x1 + 0.6, z - 0.2, z + 0.2), 1.0, '#d7ccc8')
  return road

def street_over(L, name, axis, at, a0, a1, group, **kw):
  """A straight street that crosses any water on its way by a bridge; the land pieces keep off the bases."""
  cuts = []
  for w in L.water:
    if axis == 'v' and w.x0 - dp.ROAD_HALF < at < w.x1 + dp.ROAD_HALF: cuts.append((w.z0, w.z1, w))
    if axis == 'h' and w.z0 - dp.ROAD_HALF < at < w.z1 + dp.ROAD_HALF: cuts.append((w.x0, w.x1, w))
  spans, start, roads = [], a0, []
  for c0, c1, w in sorted(cuts, key=lambda c: c[0]):
    if c1 < a0 or c0 > a1: continue
    spans.append((start, c0)); start = c1
    roads.append(bridge(L, group, '%sBridge%d' % (name, len(roads) + 1), axis, at, w))
  spans.append((start, a1))
  for k, (s0, s1) in enumerate(spans):
    roads += street(L, name if len(spans) == 1 else '%s%s' % (name, 'ABCD'[k]), axis, at, s0, s1, **kw)
  return roads

def loop_route(L, xa, xb, za, zb):
  L.route = [(xa, za), (xb, za), (xb, zb), (xa, zb)]

def crane(group_list, name, x0, x1, z, color='#f9a825'):
  """A gantry crane for show over the quay: two legs' tops, a beam and a boom over the water (no collider: its
  legs are placed as solids by the caller)."""
  c = obj(name, position=V3((x0 + x1) / 2, 0, z))
  w = x1 - x0
  add(c, part('LegA', 'Cube', color, (-w / 2, 5, -1.5), (0.6, 10, 0.6)), part('LegB', 'Cube', color, (-w / 2, 5, 1.5), (0.6, 10, 0.6)),
      part('LegC', 'Cube', color, (w / 2, 5, -1.5), (0.6, 10, 0.6)), part('LegD', 'Cube', color, (w / 2, 5, 1.5), (0.6, 10, 0.6)),
      part('Beam', 'Cube', shade(color, 0.85), (w * 0.3, 10.4, 0), (w * 1.8, 0.8, 3.6)),
      part('Cab', 'Cube', '#eceff1', (w * 0.1, 9.3, 0), (2.2, 1.6, 2.2)))
  group_list.append(c)

CONTAINERS = ['#e53935', '#1e88e5', '#43a047', '#fb8c00', '#6d4c41', '#00897b', '#5e35b1']

def container_stack(L, group, name, r, along='x'):
  """A row of containers on r (stacked one or two high) as one solid."""
  h = 2.6 * L.rng.int(1, 2)
  col = L.rng.pick(CONTAINERS)
  o = L.solid(group, name, r, h, col)
  # The ribs show it is a container and not a shed.
  n = int((r.w() if along == 'x' else r.d()) // 2.5)
  for k in range(n):
    t = -((r.w() if along == 'x' else r.d()) / 2) + 1.25 + k * 2.5
    add(o, part('Rib%d' % (k + 1), 'Cube', shade(col, 0.8), (t, h / 2, 0) if along == 'x' else (0, h / 2, t),
                (0.15, h + 0.02, r.d() + 0.04) if along == 'x' else (r.w() + 0.04, h + 0.02, 0.15), shadows=False))
  return o

def fill_containers(L, group, r, rng_gap=2.5):
  """Rows of container stacks on yard r, with lanes between them wide enough to walk."""
  n = 0
  z = r.z0 + 1.0
  while z + 2.6 <= r.z1 - 1.0:
    x = r.x0 + 1.0
    while x + 6 <= r.x1 - 1.0:
      ln = 6.0 if L.rng.unit() < 0.6 or x + 12.4 > r.x1 - 1.0 else 12.2
      n += 1
      container_stack(L, group, 'Containers%d' % n, Rect(x, x + ln, z, z + 2.5))
      x += ln + rng_gap + L.rng.range(0, 2)
    z += 2.5 + 3.0
  return n

# --- river: a river across the district, two or three bridges ---

def river_band(L, width):
  """The z of a river's centre that keeps clear of every base and of the streets along the bases' fronts
  (nearest the middle, the seed's way)."""
  fronts = [z for a, z in front_lines(L) if a == 'h']
  cands = []
  z = -L.half + 20
  while z <= L.half - 20:
    band = Rect(-L.half, L.half, z - width / 2 - 3, z + width / 2 + 3)
    if (not any(band.overlaps(b) for _, _, b in L.bases)
        and not any(abs(f - z) < width / 2 + 1 + dp.ROAD_HALF + dp.PAVE + 4 for f in fronts)):
      cands.append(z)
    z += 1.0
  if not cands: dp.fail(L.state, 'no room for a %g m river between the bases' % width)
  jitter = L.rng.range(-4, 4)
  return min(cands, key=lambda c: (abs(c - jitter), c))

def river(L):
  width = R(10 + L.rng.range(0, 2) + L.size * 0.02)
  zc = river_band(L, width)
  water = Rect(-L.half, L.half, zc - width / 2, zc + width / 2)
  L.water.append(water)
  L.hedge_gaps += [Rect(-L.half, -L.half + 1, water.z0, water.z1), Rect(L.half - 1, L.half, water.z0, water.z1)]
  g = 'River'
  # Streets along the banks where there is room, the bases' front streets, and the streets across by the bridges.
  hs = set(z for a, z in front_lines(L) if a == 'h')
  for s, bank_edge in ((-1, water.z0 - 0.6), (1, water.z1 + 0.6)):
    on_bank = [z for z in hs if (z - zc) * s > 0]
    emb = bank_edge + s * (dp.PAVE + dp.ROAD_HALF + 4.0)
    room = min([abs(z - emb) for z in on_bank] + [L.edge - abs(emb)])
    if not on_bank or room >= 34: hs.add(R(emb))
  for k, z in enumerate(sorted(hs)):
    street(L, 'StreetEW%d' % (k + 1), 'h', z, -L.half, L.half)
  n = 2 if L.size < 120 else 3
  vs = set(x for a, x in front_lines(L) if a == 'v')
  span = L.half - 22
  want = [-span, span] if n == 2 else [-span, 0.0, span]
  xs = []
  for x in want:
    x = R(x + L.rng.range(-4, 4))
    near = [v for v in vs if abs(v - x) < 16]
    xs.append(near[0] if near else x)
  xs = sorted(set(xs) | vs)
  bridges = []
  for k, x in enumerate(xs):
    roads = street_over(L, 'AvenueNS%d' % (k + 1), 'v', x, -L.half, L.half, g)
    bridges += [r for r in roads if r.bridge]
  gaps = [r.rect() for r in bridges]
  quay(L, g, water, 'S', gaps); quay(L, g, water, 'N', gaps)
  # The river runs on beyond the district for show.
  for k, x in enumerate((-L.half - 60, L.half + 60)):
    L.group(g).append(part('RiverOut%d' % (k + 1), 'Cube', WATER, (x, -0.03, zc), (120, 0.02, width), shadows=False))
  blocks_from_cuts(L, 'Block')
  south = max(z for z in hs if z < zc); north = min(z for z in hs if z > zc)
  loop_route(L, xs[0], xs[-1], south, north)

# --- park: a big park in the middle, paths, lawns, trees and a pond ---

def park(L):
  hs = [z for a, z in front_lines(L) if a == 'h']
  vs = [x for a, x in front_lines(L) if a == 'v']
  south = min(hs); north = max(z for z in hs) if len(hs) > 1 else L.half - FRONT_OFF
  if north not in hs: hs.append(north)
  # Streets round the park: in a small district they run just inside the hedge, so the park takes the middle.
  side = R(L.half - 5.5 if L.size < 120 else max(L.half * 0.6, L.half - 14))
  for x in (-side, side):
    if not any(abs(x - v) < 16 for v in vs): vs.append(x)
  for k, z in enumerate(sorted(hs)): street(L, 'StreetEW%d' % (k + 1), 'h', z, -L.half, L.half)
  for k, x in enumerate(sorted(vs)): street(L, 'AvenueNS%d' % (k + 1), 'v', x, -L.half, L.half)
  xw, xe = min(vs), max(vs)
  P = Rect(xw + BLOCK_IN, xe - BLOCK_IN, south + BLOCK_IN, north - BLOCK_IN)
  L.park_rect = P
  L.open.append(P)
  g = L.group('Park')
  g.append(plate('Lawn', P, 0.018, LAWN))
  # Paths cross the park from street to street and round it.
  pw = 2.4
  g.append(plate('PathEW', Rect(P.x0, P.x1, P.cz() - pw / 2, P.cz() + pw / 2), 0.022, '#e8d9b0'))
  g.append(plate('PathNS', Rect(P.cx() - pw / 2, P.cx() + pw / 2, P.z0, P.z1), 0.022, '#e8d9b0'))
  ring = P.grow(-3.0)
  for k, r in enumerate((Rect(ring.x0, ring.x1, ring.z0, ring.z0 + pw), Rect(ring.x0, ring.x1, ring.z1 - pw, ring.z1),
                         Rect(ring.x0, ring.x0 + pw, ring.z0, ring.z1), Rect(ring.x1 - pw, ring.x1, ring.z0, ring.z1))):
    g.append(plate('PathRing%d' % (k + 1), r, 0.022, '#e8d9b0'))
  L.loops.append(ring.grow(-pw / 2 - 1.2))   # citizens walk the ring path
  # The pond in one half of the park, inside the ring path: a low stone kerb round the water, so nobody wades in.
  inner = ring.grow(-pw - 1.5)
  qx = P.cx() + (1 if L.rng.unit() < 0.5 else -1) * inner.w() / 4
  pw_, pd_ = min(14, inner.w() / 2 - 3), min(9, inner.d() - 1)
  qz = P.cz() + (inner.d() - pd_) / 2 * (1 if L.rng.unit() < 0.5 else -1) * 0.5
  pond = Rect(qx - pw_ / 2, qx + pw_ / 2, qz - pd_ / 2, qz + pd_ / 2)
  o = L.solid('Park', 'Pond', pond, 0.45, '#cfd8dc', removable=False, roof=False)
  add(o, part('Water', 'Cube', '#4fc3f7', (0, 0.47, 0), (pond.w() - 0.6, 0.02, pond.d() - 0.6), shadows=False))
  L.keep.append(pond.grow(2.0))
  # Round the park: blocks of houses where there is room, lawns and trees on the narrow leftovers.
  blocks_from_cuts(L, 'Block', extra_cuts=[P])
  for name, r in list(L.blocks):
    if min(r.w(), r.d()) < 12:
      L.blocks.remove((name, r)); L.loops.remove(r)
      L.open.append(r)
      L.group('Park/Lawns').append(plate(name, r, 0.018, LAWN))
  L.route = [(xw, south), (xe, south), (xe, north), (xw, north)]
  def trees(L):
    # Trees over the lawns, clear of the paths, the pond and the level's lots.
    lots = [r for _, r in L.lots] + [dp.local_rect(p, y, *dp.BANK_ZONE) for p, y in L.banks]
    placed, n = [], 0
    for k in range(int(P.w() * P.d() / 12)):
      x, z = L.rng.range(P.x0 + 2, P.x1 - 2), L.rng.range(P.z0 + 2, P.z1 - 2)
      if abs(x - P.cx()) < 2.5 or abs(z - P.cz()) < 2.5: continue
      if any(r.contains(x, z, 0.8) for r, _, _ in L.fill): continue
      if any(r.contains(x, z, 1.0) for r in lots) or pond.contains(x, z, 2.0): continue
      if ring.contains(x, z, 1.5) and not ring.grow(-pw - 1.5).contains(x, z): continue
      if any(math.hypot(x - a, z - b) < 4.5 for a, b in placed): continue
      placed.append((x, z)); n += 1
      L.group('Park').append(template_at('Tree%d' % n, 'templates/district/tree.json', x, z, L.rng.range(0, 360),
                                         L.rng.range(0.9, 1.3)))
    for k, (x, z, yaw) in enumerate(((P.cx() - 4, P.cz() + 2.2, 180), (P.cx() + 4, P.cz() + 2.2, 180),
                                      (P.cx() - 4, P.cz() - 2.2, 0), (P.cx() + 4, P.cz() - 2.2, 0))):
      if not any(r.contains(x, z, 0.5) for r in lots):
        L.group('Park').append(template_at('Bench%d' % (k + 1), 'templates/district/bench.json', x, z, yaw))
  L.after = trees

# --- harbour: the sea along the east or west edge, quays, piers, cranes and container yards ---

def harbour_shore(L):
  width = R(16 + L.size * 0.05)
  east = L.rng.unit() < 0.5
  water = Rect(L.half - width, L.half, -L.half, L.half) if east else Rect(-L.half, -L.half + width, -L.half, L.half)
  L.water.append(water)
  L.harbour = (water, east)
  L.land = Rect(-L.half, water.x0 - 0.6, -L.half, L.half) if east else Rect(water.x1 + 0.6, L.half, -L.half, L.half)
  L.hedge_gaps += [Rect(water.x0, water.x1, -L.half, -L.half + 1), Rect(water.x0, water.x1, L.half - 1, L.half),
                   Rect(L.half - 1, L.half, -L.half, L.half) if east else Rect(-L.half, -L.half + 1, -L.half, L.half)]

def harbour(L):
  water, east = L.harbour
  s = 1 if east else -1
  g = 'Harbour'
  shore = water.x0 - 0.6 if east else water.x1 + 0.6
  apron = 12.0                     # the quay's open strip the cranes run on
  qx = R(shore - s * (apron + dp.ROAD_HALF))
  hs = sorted(set([z for a, z in front_lines(L) if a == 'h'] + [L.half - FRONT_OFF]))
  z_lines = dp_lines_between(L, hs, 34)
  for k, z in enumerate(z_lines): street(L, 'StreetEW%d' % (k + 1), 'h', z, -L.half if east else shore, shore if east else L.half)
  vs = sorted(set([x for a, x in front_lines(L) if a == 'v'] + [qx]))
  far = -L.half + FRONT_OFF if east else L.half - FRONT_OFF
  x_lines = sorted(set(vs + ([R(far)] if not any(abs(far - v) < 16 for v in vs) else [])))
  mid = [R((a + b) / 2) for a, b in zip(x_lines, x_lines[1:]) if abs(b - a) > 60]
  x_lines = sorted(set(x_lines + mid))
  for k, x in enumerate(x_lines): street(L, 'AvenueNS%d' % (k + 1), 'v', x, -L.half, L.half)
  # Piers out into the water, each with a rail round it; the quay wall opens where a pier starts.
  piers = []
  n = max(2, int(L.size // 50))
  for k in range(n):
    z = R(-L.half + (k + 0.5) * L.size / n + L.rng.range(-4, 4))
    ln = water.w() * 0.7
    p = Rect(water.x0, water.x0 + ln, z - 3, z + 3) if east else Rect(water.x1 - ln, water.x1, z - 3, z + 3)
    if any(p.grow(2).overlaps(b) for _, _, b in L.bases): continue
    piers.append(p)
    # The deck reaches a little onto the quay, so the walk on to it has no seam.
    deck = Rect(p.x0 - 1.5, p.x1, p.z0, p.z1) if east else Rect(p.x0, p.x1 + 1.5, p.z0, p.z1)
    L.decks.append(deck)
    L.group(g).append(ground_slab('Pier%d' % (k + 1), deck, color='#a1887f', thick=0.4))
    tip = p.x1 if east else p.x0
    rails = Rect(p.x0 - 0.6, p.x1, 0, 0) if east else Rect(p.x0, p.x1 + 0.6, 0, 0)
    for m, r in enumerate((Rect(rails.x0, rails.x1, p.z0, p.z0 + 0.3), Rect(rails.x0, rails.x1, p.z1 - 0.3, p.z1),
                           Rect(tip - 0.3, tip, p.z0, p.z1) if east else Rect(tip, tip + 0.3, p.z0, p.z1))):
      L.wall(g, 'Pier%dRail%d' % (k + 1, m + 1), r, 1.0, '#6d4c41')
  quay(L, g, water, 'W' if east else 'E', [Rect(p.x0, p.x1, p.z0 + 0.3, p.z1 - 0.3) for p in piers])
  L.keep += [p.grow(1) for p in piers]
  # Cranes on the apron between the quay street and the water; their legs stand on it.
  ax0, ax1 = sorted((shore, shore - s * apron))
  apron_rect = Rect(ax0, ax1, -L.edge, L.edge)
  cranes = 0
  z = -L.half + 20
  while z < L.half - 20:
    spot = Rect(ax0 + 0.5, ax1 - 0.5, z - 2.5, z + 2.5)
    if not any(spot.overlaps(b.grow(2)) for _, _, b in L.bases) and not any(spot.overlaps(p.grow(3)) for p in piers):
      cranes += 1
      legs = [Rect(ax0 + 0.7, ax0 + 1.3, z - 1.8, z - 1.2), Rect(ax0 + 0.7, ax0 + 1.3, z + 1.2, z + 1.8),
              Rect(ax1 - 1.3, ax1 - 0.7, z - 1.8, z - 1.2), Rect(ax1 - 1.3, ax1 - 0.7, z + 1.2, z + 1.8)]
      for m, r in enumerate(legs): L.fixed.append(('Crane%dLeg%d' % (cranes, m + 1), r))
      crane(L.group(g), 'Crane%d' % cranes, ax0 + 1, ax1 - 1, z)
      if not east: L.group(g)[-1]['rotation'] = V3(0, 180, 0)
    z += L.rng.range(24, 34)
  # Containers wait on the apron between the cranes, in rows along the quay with room to walk either side.
  n = 0
  z = -L.edge + 4
  while z < L.edge - 10:
    ln = 6.0 if L.rng.unit() < 0.5 else 12.2
    r = Rect(apron_rect.cx() - 1.25, apron_rect.cx() + 1.25, z, z + ln)
    if (not any(r.overlaps(b.grow(3)) for _, _, b in L.bases) and not any(r.overlaps(f, 2.5) for nme, f in L.fixed if 'Crane' in nme)
        and not any(r.overlaps(p.grow(3)) for p in piers)):
      n += 1
      container_stack(L, g + '/Apron', 'Containers%d' % n, r, along='z')
    z += ln + L.rng.range(3, 8)
  L.open.append(apron_rect)
  L.keep.append(apron_rect)
  # The sea beyond the district, for show.
  L.group(g).append(part('Sea', 'Cube', WATER, ((water.x1 + 100) if east else (water.x0 - 100), -0.03, 0), (200, 0.02, L.size + 240),
                         shadows=False))
  for k, zz in enumerate((-L.half - 60, L.half + 60)):
    L.group(g).append(part('SeaOut%d' % (k + 1), 'Cube', WATER, (water.cx(), -0.03, zz), (water.w(), 0.02, 120), shadows=False))
  blocks_from_cuts(L, 'Block')
  # The blocks nearest the quay street are container yards, not houses.
  yards = [b for b in L.blocks if abs((b[1].x1 if east else b[1].x0) - (qx - s * dp.ROAD_HALF - s * dp.PAVE)) < 1.0]
  for name, r in yards:
    L.blocks.remove((name, r))
    L.group('Harbour/Yards').append(plate(name, r, 0.016, '#c9c3b5'))
    fill_containers(L, 'Harbour/' + name, r)
  L.route = [(x_lines[0], z_lines[0]), (x_lines[-1], z_lines[0]), (x_lines[-1], z_lines[-1]), (x_lines[0], z_lines[-1])]

def dp_lines_between(L, keep, spacing):
  """Street lines through `keep` (sorted) with more between them where they are far apart."""
  out = list(keep)
  for a, b in zip(keep, keep[1:]):
    k = int((b - a) // spacing)
    for i in range(1, k):
      out.append(R(a + i * (b - a) / k + L.rng.range(-2, 2)))
  return sorted(out)

# --- oldtown: narrow lanes, small crooked blocks, a little square ---

def oldtown(L):
  hs = sorted(set([z for a, z in front_lines(L) if a == 'h'] + [L.half - FRONT_OFF]))
  vs = sorted(set([x for a, x in front_lines(L) if a == 'v'] + [-L.half + FRONT_OFF, L.half - FRONT_OFF]))
  vs = [v for k, v in enumerate(vs) if k == 0 or v - vs[k - 1] > 14]
  # The main streets: the bases' fronts and the ring they make.
  for k, z in enumerate(hs): street(L, 'StreetEW%d' % (k + 1), 'h', z, -L.half, L.half)
  for k, x in enumerate(vs): street(L, 'StreetNS%d' % (k + 1), 'v', x, -L.half, L.half)
  # Lanes: east-west ones right across between the main streets; the north-south ones crooked, each stretch
  # between two east-west lanes shifted on its own.
  lane_z = []
  for a, b in zip(hs, hs[1:]):
    k = max(1, int((b - a) // 23))
    lane_z += [R(a + i * (b - a) / k + L.rng.range(-2.5, 2.5)) for i in range(1, k)]
  halfw = lambda: R(L.rng.range(2.5, 3.5))
  for k, z in enumerate(lane_z): street(L, 'LaneEW%d' % (k + 1), 'h', z, vs[0], vs[-1], half=halfw(), lane=True)
  rows = sorted(hs + lane_z)
  n = 0
  for a, b in zip(rows, rows[1:]):
    for x0, x1 in zip(vs, vs[1:]):
      k = max(1, int((x1 - x0) // 19))
      for i in range(1, k):
        x = R(x0 + i * (x1 - x0) / k + L.rng.range(-3.5, 3.5))
        n += 1
        street(L, 'LaneNS%d' % n, 'v', x, a, b, half=halfw(), lane=True)
  # The little square: a block near the middle left open and paved, a well in its middle.
  cand = [(a, b) for a, b in zip(rows, rows[1:]) if b - a > 14]
  a, b = min(cand, key=lambda c: abs((c[0] + c[1]) / 2 + L.rng.range(-3, 3)))
  cx = R(L.rng.range(-L.half * 0.2, L.half * 0.2))
  sq = Rect(cx - 11, cx + 11, a + 3.5, b - 3.5)
  # The square's ground is cut out of the lanes that would cross it.
  L.roads = [r for r in L.roads if not (r.lane and r.axis == 'v' and sq.grow(1).contains(r.at, (r.a0 + r.a1) / 2))]
  L.keep.append(sq)
  L.open.append(sq)
  g = L.group('Square')
  g.append(plate('Paving', sq, 0.02, '#e9d8a6'))
  well = Rect(sq.cx() - 1.2, sq.cx() + 1.2, sq.cz() - 1.2, sq.cz() + 1.2)
  o = L.solid('Square', 'Well', well, 0.9, '#9e9e9e', removable=False, roof=False)
  add(o, part('Water', 'Cylinder', '#4fc3f7', (0, 0.92, 0), (1.8, 0.02, 1.8), shadows=False))
  for k, (x, z, yaw) in enumerate(((sq.x0 + 2, sq.cz(), 90), (sq.x1 - 2, sq.cz(), 270))):
    g.append(template_at('Bench%d' % (k + 1), 'templates/district/bench.json', x, z, yaw))
  # Small narrow houses close together; a 2 m gap between two still lets a walker through.
  L.style = {'alley': 1.5, 'small': 7.0, 'floors': (2, 3), 'house': 3.0}
  blocks_from_cuts(L, 'Block', min_side=5.0)
  L.route = [(vs[0], hs[0]), (vs[-1], hs[0]), (vs[-1], hs[-1]), (vs[0], hs[-1])]

# --- industrial: big fenced lots, warehouses and container stacks, gates in the fences ---

def industrial(L):
  hs = sorted(set([z for a, z in front_lines(L) if a == 'h'] + [L.half - FRONT_OFF]))
  vs = sorted(set([x for a, x in front_lines(L) if a == 'v'] + [-L.half + FRONT_OFF, L.half - FRONT_OFF]))
  vs = [v for k, v in enumerate(vs) if k == 0 or v - vs[k - 1] > 20]
  zs = dp_lines_between(L, hs, 46)
  xs = dp_lines_between(L, vs, 46)
  for k, z in enumerate(zs): street(L, 'StreetEW%d' % (k + 1), 'h', z, -L.half, L.half)
  for k, x in enumerate(xs): street(L, 'AvenueNS%d' % (k + 1), 'v', x, -L.half, L.half)
  lots = blocks_from_cuts(L, 'Lot', min_side=8.0, loops=False)
  L.blocks = []
  L.loops += [r for r in lots]
  L.style = {}
  for k, r in enumerate(lots):
    name = 'Lot%d' % (k + 1)
    grp = 'Industry/' + name
    L.group('Industry/Yards').append(plate(name, r, 0.016, '#cfc8b8'))
    inner = r.grow(-1.0)
    if min(inner.w(), inner.d()) < 12:
      fill_containers(L, grp, inner)
      continue
    # A fence round the lot with a gate on every side that faces a street.
    gates = {}
    for side in 'NSEW':
      length = r.w() if side in 'NS' else r.d()
      c = (r.x0 + r.x1) / 2 if side in 'NS' else (r.z0 + r.z1) / 2
      c += L.rng.range(-length / 4, length / 4)
      gates[side] = (c - 3.5, c + 3.5)
    t = 0.25
    fence = [('S', Rect(r.x0, r.x1, r.z0, r.z0 + t)), ('N', Rect(r.x0, r.x1, r.z1 - t, r.z1)),
             ('W', Rect(r.x0, r.x0 + t, r.z0 + t, r.z1 - t)), ('E', Rect(r.x1 - t, r.x1, r.z0 + t, r.z1 - t))]
    for side, f in fence:
      g0, g1 = gates[side]
      parts = ([Rect(f.x0, g0, f.z0, f.z1), Rect(g1, f.x1, f.z0, f.z1)] if side in 'NS'
               else [Rect(f.x0, f.x1, f.z0, g0), Rect(f.x0, f.x1, g1, f.z1)])
      for m, p in enumerate(parts):
        if max(p.w(), p.d()) < 0.5: continue
        o = dp.wall('Fence%s%d' % (side, m + 1), p, 1.8, '#90a4ae')
        L.fill.append((p, o, grp))
    # The warehouse in the lot, with 4 m round it to walk; the rest of the yard holds containers.
    ww, wd = inner.w() * L.rng.range(0.45, 0.6), inner.d() * L.rng.range(0.45, 0.6)
    wx = inner.x0 + 4 + L.rng.range(0, max(0.0, inner.w() - ww - 8))
    wz = inner.z0 + 4 + L.rng.range(0, max(0.0, inner.d() - wd - 8))
    wh = Rect(wx, wx + ww, wz, wz + wd)
    h = R(L.rng.range(6, 9))
    o = L.solid(grp, 'Warehouse', wh, h, L.rng.pick(['#b0bec5', '#bcaaa4', '#a5d6a7', '#ffe0b2', '#90caf9']))
    add(o, part('Door', 'Cube', '#546e7a', (0, 2, -wh.d() / 2 - 0.05), (min(6, wh.w() - 2), 4, 0.1), shadows=False),
        part('Skylight', 'Cube', '#e3f2fd', (0, h + 0.25, 0), (wh.w() * 0.6, 0.15, 1.2), shadows=False))
    # Containers on the widest strip beside the warehouse.
    strips = [Rect(inner.x0 + 1, wh.x0 - 4, inner.z0 + 3, inner.z1 - 3), Rect(wh.x1 + 4, inner.x1 - 1, inner.z0 + 3, inner.z1 - 3),
              Rect(inner.x0 + 3, inner.x1 - 3, inner.z0 + 1, wh.z0 - 4), Rect(inner.x0 + 3, inner.x1 - 3, wh.z1 + 4, inner.z1 - 1)]
    best = max(strips, key=lambda s: min(s.w(), s.d()) * max(s.w(), s.d()) if min(s.w(), s.d()) > 3 else 0)
    if min(best.w(), best.d()) > 3.5 and max(best.w(), best.d()) > 8: fill_containers(L, grp, best)
  L.route = [(xs[0], zs[0]), (xs[-1], zs[0]), (xs[-1], zs[-1]), (xs[0], zs[-1])]

# --- square: a big square in the middle, the streets running into it ---

def square(L):
  hs = sorted(set([z for a, z in front_lines(L) if a == 'h'] + [L.half - FRONT_OFF]))
  vs = sorted(set([x for a, x in front_lines(L) if a == 'v'] + [-L.half + FRONT_OFF, L.half - FRONT_OFF]))
  south, north, west, east = hs[0], hs[-1], vs[0], vs[-1]
  side = R(min(north - south, east - west) * 0.5)
  S = Rect(-side / 2, side / 2, (south + north) / 2 - side / 2, (south + north) / 2 + side / 2)
  # The ring of streets round the district's middle, and the four avenues from it into the square.
  for k, z in enumerate(hs): street(L, 'StreetEW%d' % (k + 1), 'h', z, -L.half, L.half)
  for k, x in enumerate(vs): street(L, 'StreetNS%d' % (k + 1), 'v', x, -L.half, L.half)
  L.road('AvenueSouth', 'v', 0, south, S.z0 + 1)
  L.road('AvenueNorth', 'v', 0, S.z1 - 1, north)
  L.road('AvenueWest', 'h', S.cz(), west, S.x0 + 1)
  L.road('AvenueEast', 'h', S.cz(), S.x1 - 1, east)
  L.keep.append(S)
  L.open.append(S)
  g = L.group('Square')
  g.append(plate('Paving', S, 0.02, '#f3e3b5'))
  g.append(plate('Inner', S.grow(-side * 0.18), 0.022, '#ead29a'))
  # The monument in the middle and a fountain's basin on either side of it.
  m = Rect(-1.5, 1.5, S.cz() - 1.5, S.cz() + 1.5)
  o = L.solid('Square', 'Monument', m, 1.2, '#bdbdbd', removable=False)
  add(o, part('Column', 'Cylinder', '#eeeeee', (0, 4.2, 0), (1.2, 3.0, 1.2)), part('Top', 'Sphere', '#ffc61a', (0, 7.8, 0), (1.6, 1.6, 1.6)))
  for k, x in enumerate((-side * 0.28, side * 0.28)):
    f = Rect(x - 2.2, x + 2.2, S.cz() - 2.2, S.cz() + 2.2)
    o = L.solid('Square', 'Fountain%d' % (k + 1), f, 0.6, '#cfd8dc', removable=False, roof=False)
    add(o, part('Water', 'Cube', '#4fc3f7', (0, 0.62, 0), (3.8, 0.02, 3.8), shadows=False),
        part('Jet', 'Cylinder', '#b3e5fc', (0, 1.4, 0), (0.3, 0.8, 0.3), shadows=False))
  for k in range(8):
    a = k * 45 + 22.5
    x, z = S.cx() + math.sin(math.radians(a)) * side * 0.42, S.cz() + math.cos(math.radians(a)) * side * 0.42
    g.append(template_at('Tree%d' % (k + 1), 'templates/district/tree.json', x, z, a, 1.1))
  # Inner blocks between the ring and the square; more streets cut the outer ones.
  for k, (a, b) in enumerate(zip(hs, hs[1:])):
    if b - a > 70:
      z = R((a + b) / 2 + L.rng.range(-3, 3))
      for x0, x1 in ((-L.half, west), (east, L.half)):
        if x1 - x0 > 20: street(L, 'SideEW%d' % (k + 1), 'h', z, x0, x1)
  blocks_from_cuts(L, 'Block')
  L.route = [(west, south), (east, south), (east, north), (west, north)]

KINDS = {'grid': (None, grid), 'river': (None, river), 'park': (None, park), 'harbour': (harbour_shore, harbour),
         'oldtown': (None, oldtown), 'industrial': (None, industrial), 'square': (None, square)}
