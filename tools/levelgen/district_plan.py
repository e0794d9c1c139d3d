# The district generator: make_district(state) lays out a state's district from its short description in
# campaign_levels.py, writes its template (assets/templates/district/<level>.json) and returns the plan the level
# generator stands the level on: the bases, banks, sniper posts, street money, citizens' walk loops, open spots and
# the cash truck's route.
#
#   python3 tools/levelgen/district_plan.py [level ...]     writes every state's district (or the ones named)
#
# A kind (district_kinds.py) draws the streets, water, blocks and its own features on a Layout; this file places
# the bases, then the banks and posts on lots along the streets, fills the blocks with houses, picks the spots, and
# checks the result before anything is written: rectangles of every zone and spot against buildings and water, and
# a walk over a fine grid of the open ground from the player's base to everything the level needs. A layout that
# does not fit stops the generator with a message naming the state and the object.
import math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from district_common import (Rect, Rng, R, V3, local_rect, local_point, obj, add, part, plate, ground_slab, road_slab,
                             wall, template_at, building, split_block, facing, template_text, SIDES, LAWN, WATER, STONE,
                             GROUND, ROAD, WALLS, shade)

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
ROAD_HALF = 4.0   # [m] half width of a street's carriageway
PAVE = 2.5        # [m] pavement either side, the ground itself
AGENT = 0.5       # [m] radius the navigation mesh is baked for
# A base's footprint (local x, z) and where the street in front of it runs (local z of its centre line).
BASE_FOOT = (-23.5, 23.5, -10.0, 12.5)
BASE_FRONT = BASE_FOOT[3] + PAVE + ROAD_HALF
# A bank: its body (local), the lot kept free of houses round it, and its conquest zone in front.
BANK_BODY = (-4.5, 4.5, -4.0, 4.0)
BANK_ZONE = (-6.0, 6.0, 3.0, 15.0)
BANK_BACK = 11.0  # [m] from the street's kerb to the bank's root
# A sniper post: its tower, and the open lot round it that its zone covers.
POST_BODY = (-1.5, 1.5, -1.5, 1.5)
POST_LOT = (-6.0, 6.0, -6.0, 6.0)
POST_BACK = 7.0   # [m] from the kerb to the tower
OPEN_CLEAR = 4.0  # [m] an open spot's distance from any building

def fail(state, what):
  raise SystemExit('district_plan: %s (%s): %s' % (state['level'], state['kind'], what))

# --- the layout a kind draws on ---

class Road:
  """A straight street: a carriageway of half width `half` along x ('h') or z ('v')."""
  def __init__(self, name, axis, at, a0, a1, half=ROAD_HALF, bridge=False, lane=False):
    self.name, self.axis, self.at, self.a0, self.a1, self.half = name, axis, at, min(a0, a1), max(a0, a1), half
    self.bridge, self.lane = bridge, lane
  def rect(self):
    return (Rect(self.a0, self.a1, self.at - self.half, self.at + self.half) if self.axis == 'h'
            else Rect(self.at - self.half, self.at + self.half, self.a0, self.a1))
  def point(self, along, across=0.0):
    return (along, self.at + across) if self.axis == 'h' else (self.at + across, along)

class Layout:
  def __init__(self, state):
    self.state = state
    self.size = float(state['size'])
    self.half = self.size / 2
    self.edge = self.half - 1.0          # inside of the boundary hedge
    self.rng = Rng(state['seed'])
    self.roads = []       # Road
    self.water = []       # Rect: not walkable, the ground is cut there
    self.fixed = []       # (name, Rect): obstacles of the kind's features that nothing displaces
    self.keep = []        # Rect: areas no lot may take (a square, a pond's lawn, a pier)
    self.blocks = []      # (name, Rect): ground the houses are cut from
    self.fill = []        # (Rect, object, group): houses, sheds, stacks; dropped where a lot is placed
    self.open = []        # Rect: open ground where spare spots are welcome
    self.loops = []       # Rect: blocks a citizen may walk round on the pavement
    self.route = []       # [x, z]: the cash truck's loop, on roads
    self.groups = {}      # group name -> objects of the kind's features
    self.bases = []       # (pos, yaw, rect), the player's first
    self.lots = []        # (name, Rect): reserved for the level's buildings
    self.banks, self.posts = [], []
    self.hedge_gaps = []  # Rect: where the boundary gives way to water
    self.decks = []       # Rect: walkable decks over the water (piers); bridges are roads
    self.land = Rect(-self.half, self.half, -self.half, self.half)  # where the bases may stand against the edge
    self.after = None     # the kind's last touches once the level's lots are placed

  def group(self, name):
    return self.groups.setdefault(name, [])
  def road(self, name, axis, at, a0, a1, **kw):
    r = Road(name, axis, at, a0, a1, **kw)
    self.roads.append(r)
    return r
  def solid(self, group, name, r, h, color, removable=True, roof=True):
    """A plain box (shed, container, warehouse; without a roof a basin, a kerb) on rect r."""
    from district_common import solid_root
    o = solid_root(name, r.w(), h, r.d(), (r.cx(), r.cz()))
    add(o, part('Body', 'Cube', color, (0, h / 2, 0), (r.w(), h, r.d())))
    if roof: add(o, part('Roof', 'Cube', shade(color, 0.75), (0, h + 0.1, 0), (r.w() + 0.2, 0.2, r.d() + 0.2)))
    if removable: self.fill.append((r, o, group))
    else:
      self.fixed.append((name, r))
      self.group(group).append(o)
    return o
  def wall(self, group, name, r, h, color, y0=0.0):
    self.fixed.append((name, r))
    self.group(group).append(wall(name, r, h - y0, color, y0))
  def obstacles(self, with_fill=True):
    rects = [r for _, r in self.fixed]
    if with_fill: rects += [r for r, _, _ in self.fill]
    for pos, yaw in self.banks: rects.append(local_rect(pos, yaw, *BANK_BODY))
    for pos, yaw in self.posts: rects.append(local_rect(pos, yaw, *POST_BODY))
    return rects
  def road_rects(self):
    return [r.rect() for r in self.roads]

# --- bases ---

# Where the rivals' bases stand, by how many there are; the state's seed picks one of the options.
BASE_OPTIONS = {1: [('N',), ('NE',), ('NW',)], 2: [('NW', 'NE'), ('W', 'E')], 3: [('W', 'N', 'E')]}

def base_pose(where, land):
  """A base's root on the land (the district less any water along its edge): its back against the hedge or quay."""
  inset = -BASE_FOOT[2] + 1.0
  corner = 1.0 + BASE_FOOT[1]
  mid = R(land.cx())  # the middle of the land: a harbour's sea takes one side
  return {'S': ((mid, land.z0 + inset), 0), 'N': ((mid, land.z1 - inset), 180), 'NE': ((land.x1 - corner, land.z1 - inset), 180),
          'NW': ((land.x0 + corner, land.z1 - inset), 180), 'W': ((land.x0 + inset, 0), 90),
          'E': ((land.x1 - inset, 0), 270)}[where]

def place_bases(L):
  rivals = L.state['rivals']
  if len(rivals) not in BASE_OPTIONS: fail(L.state, '%d rivals: one to three bases fit a district' % len(rivals))
  options = BASE_OPTIONS[len(rivals)]
  spots = ('S',) + options[L.state['seed'] % len(options)]
  for k, where in enumerate(spots):
    (x, z), yaw = base_pose(where, L.land)
    pos = [R(x), 0, R(z)]
    r = local_rect(pos, yaw, *BASE_FOOT)
    if r.x0 < -L.edge - 0.01 or r.x1 > L.edge + 0.01 or r.z0 < -L.edge - 0.01 or r.z1 > L.edge + 0.01:
      fail(L.state, 'base %d (%s) does not fit inside the %g m district' % (k, where, L.size))
    for j, (_, _, other) in enumerate(L.bases):
      if r.overlaps(other, 6.0):
        fail(L.state, 'base %d (%s) overlaps base %d: %d rivals need a larger district than %g m' % (k, where, j, len(rivals), L.size))
    if any(r.overlaps(w) for w in L.water): fail(L.state, 'base %d (%s) stands in water' % (k, where))
    L.bases.append((pos, yaw, r))
    L.lots.append(('Base%d' % k, r))

def base_front(pos, yaw, across=0.0):
  """The centre of the street in front of a base (x, z); `across` moves along its front."""
  p = local_point(pos, yaw, across, BASE_FRONT)
  return p[0], p[2]

def base_front_road(L, k, name):
  """The street in front of base k, as a road running the width of its footprint and a little beyond."""
  pos, yaw, r = L.bases[k]
  x, z = base_front(pos, yaw)
  span = BASE_FOOT[1] + PAVE + ROAD_HALF
  if yaw in (0, 180): return L.road(name, 'h', z, x - span, x + span)
  return L.road(name, 'v', x, z - span, z + span)

def clip_line(L, axis, at, a0, a1, half=ROAD_HALF, margin=PAVE, min_len=8.0):
  """Pieces of a straight street from a0 to a1 that keep off every base's footprint."""
  pieces = [(a0, a1)]
  for _, _, b in L.bases:
    g = b.grow(margin)
    lo, hi = (g.z0, g.z1) if axis == 'h' else (g.x0, g.x1)
    if not (lo < at + half and at - half < hi): continue
    c0, c1 = (g.x0, g.x1) if axis == 'h' else (g.z0, g.z1)
    out = []
    for p0, p1 in pieces:
      if p1 <= c0 or p0 >= c1: out.append((p0, p1)); continue
      if p0 < c0: out.append((p0, c0))
      if p1 > c1: out.append((c1, p1))
    pieces = out
  return [(p0, p1) for p0, p1 in pieces if p1 - p0 >= min_len]

def subtract(r, cut):
  """r without cut: up to four rectangles (strips west and east, then the middle south and north)."""
  if not r.overlaps(cut): return [r]
  out = []
  if cut.x0 > r.x0: out.append(Rect(r.x0, cut.x0, r.z0, r.z1))
  if cut.x1 < r.x1: out.append(Rect(cut.x1, r.x1, r.z0, r.z1))
  mx0, mx1 = max(r.x0, cut.x0), min(r.x1, cut.x1)
  if cut.z0 > r.z0: out.append(Rect(mx0, mx1, r.z0, cut.z0))
  if cut.z1 < r.z1: out.append(Rect(mx0, mx1, cut.z1, r.z1))
  return out

def subtract_all(rects, cuts, min_side=0.0):
  for c in cuts:
    rects = [p for r in rects for p in subtract(r, c)]
  return [r for r in rects if min(r.w(), r.d()) >= min_side]

# --- banks and sniper posts on lots along the streets ---

def site_candidates(L, body, lot, zone, back, step=2.0):
  """(pos, yaw) for a building standing `back` metres behind a street's kerb, facing it, whose lot and zone
  (local rectangles) are free: inside the district, off water, other roads, the kind's features and every lot."""
  out = []
  roads = L.road_rects()
  edge = Rect(-L.edge + 0.5, L.edge - 0.5, -L.edge + 0.5, L.edge - 0.5)
  for road in L.roads:
    if road.bridge: continue
    a = road.a0 + 7.0
    while a <= road.a1 - 7.0 + 1e-6:
      for side in (-1, 1):
        x, z = road.point(a, side * (road.half + back))
        if road.axis == 'h': yaw = 180 if side > 0 else 0
        else: yaw = 270 if side > 0 else 90
        pos = [R(x), 0, R(z)]
        lr, zr = local_rect(pos, yaw, *lot), local_rect(pos, yaw, *zone)
        ok = lr.inside(edge) and zr.inside(edge)
        ok = ok and not any(lr.overlaps(w, 1.0) or zr.overlaps(w, 0.5) for w in L.water)
        # The lot and the zone may reach over a street; the building itself keeps off streets and pavements.
        br = local_rect(pos, yaw, *body)
        ok = ok and not any(br.overlaps(r, 1.0) for r in roads)
        ok = ok and not any(lr.overlaps(k) for k in L.keep)
        ok = ok and not any(lr.overlaps(f, 0.5) or zr.overlaps(f, 0.5) for _, f in L.fixed)
        ok = ok and not any(lr.overlaps(r, 1.0) or zr.overlaps(r, 0.5) for _, r in L.lots)
        if ok: out.append((pos, yaw))
      a += step
  return out

def spread_pick(L, candidates, count, taken, what, jitter=10.0, lot=None, zone=None):
  """Greedy: each pick is the candidate farthest from everything taken so far (with a little of the seed's
  jitter), so the level's buildings spread over the district. Candidates whose lot meets a picked one drop out."""
  picked = []
  pool = list(candidates)
  for n in range(count):
    best, best_score = None, -1.0
    for c in pool:
      d = min(math.hypot(c[0][0] - t[0], c[0][2] - t[1]) for t in taken)
      score = d + L.rng.range(0, jitter)
      if score > best_score: best, best_score = c, score
    if best is None: fail(L.state, '%s %d of %d: no free lot on a street is left' % (what, n + 1, count))
    picked.append(best)
    taken.append((best[0][0], best[0][2]))
    lr = local_rect(best[0], best[1], *lot)
    L.lots.append(('%s%d' % (what, n + 1), lr))
    zr = local_rect(best[0], best[1], *zone)
    pool = [c for c in pool if not (local_rect(c[0], c[1], *lot).overlaps(lr, 1.0) or
                                    local_rect(c[0], c[1], *zone).overlaps(lr, 0.5) or
                                    local_rect(c[0], c[1], *lot).overlaps(zr, 0.5))]
  return picked

def place_banks_and_posts(L):
  st = L.state
  taken = [base_front(p, y) for p, y, _ in L.bases]
  bank_lot = (-6.5, 6.5, -5.5, BANK_BACK)
  cands = site_candidates(L, BANK_BODY, bank_lot, BANK_ZONE, BANK_BACK)
  banks = spread_pick(L, cands, st['banks'], taken, 'Bank', lot=bank_lot, zone=BANK_ZONE)
  # The bank nearest the player's base is a free one, so the first conquest is never behind guards.
  px, pz = taken[0]
  near = sorted(banks, key=lambda b: (math.hypot(b[0][0] - px, b[0][2] - pz), b[0][0], b[0][2]))
  free = [k for k in range(st['banks']) if k not in st.get('guarded', [])]
  order = [None] * st['banks']
  if free:
    order[free[0]] = near[0]
    rest = iter(near[1:])
    for k in range(st['banks']):
      if order[k] is None: order[k] = next(rest)
  else:
    order = near
  L.banks = order
  post_lot = POST_LOT
  cands = site_candidates(L, POST_BODY, (-6.5, 6.5, -6.5, 6.5), post_lot, POST_BACK)
  L.posts = spread_pick(L, cands, st['posts'], taken, 'Post', jitter=14.0, lot=(-6.5, 6.5, -6.5, 6.5), zone=post_lot)

# --- houses ---

def fill_blocks(L, style=None):
  """Cuts every block into house lots and puts a house on each lot that keeps clear of the level's lots and the
  kind's features; a lot that does not keep clear stays open ground."""
  style = style or {}
  alley = style.get('alley', 3.5)
  small = style.get('small', 11.0)
  heights = style.get('floors', (2, 4))
  n = 0
  for name, block in L.blocks:
    lots = []
    split_block(block, L.rng, lots, alley=alley, small=small, house=style.get('house', 4.0))
    for lot in lots:
      if min(lot.w(), lot.d()) < style.get('house', 4.0): continue
      h = 3.0 * L.rng.int(*heights) + L.rng.range(0.5, 1.5)
      n += 1
      b = building('Building%d' % n, lot, h, L.rng, facing(lot, block))
      L.fill.append((lot.grow(-0.5), b, 'Blocks/' + name))

def drop_fill_on_lots(L):
  # A base's buildings reach up to a metre past its footprint at the sides (the workshop's gun store), so the fill
  # keeps a wider berth of it.
  lots = [r.grow(1.0 if name.startswith('Base') else 0.5) for name, r in L.lots]
  zones = [local_rect(p, y, *BANK_ZONE) for p, y in L.banks] + [local_rect(p, y, *POST_LOT) for p, y in L.posts]
  roads = L.road_rects()
  keep = []
  for r, o, g in L.fill:
    if any(r.overlaps(c) for c in lots + zones) or any(r.overlaps(w, 0.3) for w in L.water):
      continue
    if any(r.overlaps(rr, -0.01) for rr in roads):
      continue
    keep.append((r, o, g))
  L.fill = keep

# --- the walk over open ground ---

class Grid:
  """The open ground at a fine step: obstacles grown by the agent's radius, water and the hedge closed."""
  def __init__(self, L, step=0.25):
    self.step, self.half = step, L.half
    self.n = int(round(L.size / step))
    n = self.n
    self.cells = bytearray(n * n)  # 0 open, 1 closed, 2 reached
    edge = L.edge - AGENT
    self.close(Rect(-L.half, L.half, -L.half, -edge)); self.close(Rect(-L.half, L.half, edge, L.half))
    self.close(Rect(-L.half, -edge, -L.half, L.half)); self.close(Rect(edge, L.half, -L.half, L.half))
    for w in L.water: self.close(w.grow(AGENT))
    for d in L.decks: self.open_rect(d)
    for road in L.roads:   # a bridge opens its way over the water again; its parapets close its sides
      if road.bridge: self.open_rect(road.rect())
    for r in L.obstacles(): self.close(r.grow(AGENT))
  def idx(self, x, z):
    i, j = int((x + self.half) / self.step), int((z + self.half) / self.step)
    if 0 <= i < self.n and 0 <= j < self.n: return j * self.n + i
    return None
  def _span(self, r):
    i0 = max(0, int(math.floor((r.x0 + self.half) / self.step))); i1 = min(self.n, int(math.ceil((r.x1 + self.half) / self.step)))
    j0 = max(0, int(math.floor((r.z0 + self.half) / self.step))); j1 = min(self.n, int(math.ceil((r.z1 + self.half) / self.step)))
    return i0, i1, j0, j1
  def close(self, r):
    i0, i1, j0, j1 = self._span(r)
    if i1 <= i0: return
    for j in range(j0, j1): self.cells[j * self.n + i0: j * self.n + i1] = b'\x01' * (i1 - i0)
  def open_rect(self, r):
    i0, i1, j0, j1 = self._span(r)
    i0, j0 = i0 + 1, j0 + 1   # the inside cells only
    i1, j1 = i1 - 1, j1 - 1
    if i1 <= i0: return
    for j in range(j0, j1): self.cells[j * self.n + i0: j * self.n + i1] = b'\x00' * (i1 - i0)
  def flood(self, x, z):
    start = self.nearest_open(x, z)
    if start is None: return False
    c, n = self.cells, self.n
    c[start] = 2
    stack = [start]
    while stack:
      k = stack.pop()
      i = k % n
      for m in ((k - 1) if i > 0 else -1, (k + 1) if i < n - 1 else -1, k - n, k + n):
        if 0 <= m < n * n and c[m] == 0:
          c[m] = 2
          stack.append(m)
    return True
  def nearest_open(self, x, z, reach=0.6):
    best = None
    k = int(math.ceil(reach / self.step))
    ci, cj = int((x + self.half) / self.step), int((z + self.half) / self.step)
    for dj in range(-k, k + 1):
      for di in range(-k, k + 1):
        i, j = ci + di, cj + dj
        if 0 <= i < self.n and 0 <= j < self.n and self.cells[j * self.n + i] != 1:
          d = di * di + dj * dj
          if best is None or d < best[0]: best = (d, j * self.n + i)
    return best[1] if best else None
  def reached(self, x, z, reach=0.6):
    k = self.nearest_open(x, z, reach)
    return k is not None and self.cells[k] == 2
  def islands(self, min_area=3.0):
    """Open ground the walk never reached, in pieces big enough for the bake to keep: (x, z, area) of each."""
    c, n = self.cells, self.n
    seen = bytearray(c)
    out = []
    for k in range(n * n):
      if seen[k] != 0: continue
      seen[k] = 3
      stack, count = [k], 0
      while stack:
        q = stack.pop(); count += 1
        i = q % n
        for m in ((q - 1) if i > 0 else -1, (q + 1) if i < n - 1 else -1, q - n, q + n):
          if 0 <= m < n * n and seen[m] == 0:
            seen[m] = 3; stack.append(m)
      area = count * self.step * self.step
      if area >= min_area: out.append(((k % n + 0.5) * self.step - self.half, (k // n + 0.5) * self.step - self.half, area))
    return out

# --- spots: street money, walk loops, open spots, the truck's route ---

def farthest(L, cands, count, taken, spacing):
  """Deterministic spread: repeatedly the candidate farthest from what is taken, none closer than `spacing`."""
  out, taken = [], list(taken)
  pool = list(cands)
  while len(out) < count and pool:
    best = max(pool, key=lambda c: (min(math.hypot(c[0] - t[0], c[1] - t[1]) for t in taken), -c[0], -c[1]))
    if min(math.hypot(best[0] - t[0], best[1] - t[1]) for t in taken) < spacing: break
    out.append(best); taken.append(best)
    pool.remove(best)
  return out

def pick_money(L, grid, walls):
  roads = L.road_rects()
  zones = [local_rect(p, y, *BANK_ZONE) for p, y in L.banks]
  cands = []
  for road in L.roads:
    if road.bridge: continue
    a = road.a0 + 3.0
    while a <= road.a1 - 3.0:
      for side in (-1, 1):
        x, z = road.point(a, side * (road.half + 1.2))
        if (abs(x) < L.edge - 1.5 and abs(z) < L.edge - 1.5 and not any(r.contains(x, z, 0.3) for r in roads)
            and not any(r.contains(x, z, 1.5) for r in walls) and not any(w.contains(x, z, 1.5) for w in L.water)
            and not any(b.contains(x, z, 1.0) for _, _, b in L.bases) and not any(zr.contains(x, z) for zr in zones)
            and grid.reached(x, z)):
          cands.append((R(x), R(z)))
      a += 6.0
  count = int(max(12, min(24, 12 + (L.size - 80) // 10)))
  taken = [base_front(p, y) for p, y, _ in L.bases]
  money = farthest(L, cands, count, taken, 7.0)
  if len(money) < 12: fail(L.state, 'only %d street-money spots on the pavements, 12 wanted' % len(money))
  return [[x, 0, z] for x, z in money]

def loop_clear(L, ring, walls, roads):
  """True when a walk round `ring` stays on open pavement all the way (sampled every metre)."""
  pts = [(ring.x0, ring.z0), (ring.x1, ring.z0), (ring.x1, ring.z1), (ring.x0, ring.z1)]
  for k in range(4):
    (ax, az), (bx, bz) = pts[k], pts[(k + 1) % 4]
    steps = max(1, int(math.hypot(bx - ax, bz - az)))
    for s in range(steps + 1):
      x, z = ax + (bx - ax) * s / steps, az + (bz - az) * s / steps
      if abs(x) > L.edge - 0.8 or abs(z) > L.edge - 0.8: return False
      if any(r.contains(x, z, 0.2) for r in roads): return False
      if any(r.contains(x, z, AGENT + 0.1) for r in walls): return False
      if any(w.contains(x, z, 0.8) for w in L.water): return False
      if any(b.contains(x, z, 1.0) for _, _, b in L.bases): return False
  return True

def pick_loops(L, grid, walls):
  roads = L.road_rects()
  cands = []
  # Round a block on its pavement, or round the inside of an open area (a park, a square, a quay).
  for r in L.loops + [o.grow(-4.2) for o in L.open]:
    ring = r.grow(1.2)
    if min(r.w(), r.d()) >= 6 and loop_clear(L, ring, walls, roads) and grid.reached(ring.x0, ring.z0):
      cands.append((R(ring.cx()), R(ring.cz()), ring))
  want = int(max(2, min(6, 2 + (L.size - 80) // 40)))
  taken = [base_front(p, y) for p, y, _ in L.bases]
  chosen = farthest(L, [(c[0], c[1]) for c in cands], want, taken, 10.0)
  if len(chosen) < want:
    # Where few blocks can be walked round, citizens stroll up and down a stretch of pavement instead.
    strips = []
    for road in L.roads:
      if road.bridge or road.a1 - road.a0 < 24: continue
      for side in (-1, 1):
        off = side * (road.half + (1.25 if not road.lane else 0.6))
        a = road.a0 + 4.0
        while a + 18 <= road.a1 - 4.0:
          (x0, z0), (x1, z1) = road.point(a, off - 0.4), road.point(a + 18, off + 0.4)
          ring = Rect(x0, x1, z0, z1)
          if loop_clear(L, ring, walls, roads) and grid.reached(ring.x0, ring.z0):
            strips.append((R(ring.cx()), R(ring.cz()), ring))
          a += 6.0
    more = farthest(L, [(c[0], c[1]) for c in strips], want - len(chosen), taken + chosen, 12.0)
    cands += [c for c in strips if (c[0], c[1]) in more]
    chosen += more
  if len(chosen) < 2: fail(L.state, 'only %d blocks have a clear pavement round them for the citizens, 2 wanted' % len(chosen))
  rings = [c[2] for c in cands if (c[0], c[1]) in chosen]
  rings.sort(key=lambda g: (g.cz(), g.cx()))
  return [('Walk%d' % (k + 1), [[R(g.x0), 0, R(g.z0)], [R(g.x1), 0, R(g.z0)], [R(g.x1), 0, R(g.z1)], [R(g.x0), 0, R(g.z1)]])
          for k, g in enumerate(rings)]

def pick_open(L, grid, walls):
  roads = L.road_rects()
  lots = [r for _, r in L.lots] + [local_rect(p, y, *BANK_ZONE) for p, y in L.banks]
  cands = []
  step = 2.0
  x = -L.edge + 4
  while x <= L.edge - 4:
    z = -L.edge + 4
    while z <= L.edge - 4:
      if (not any(r.contains(x, z, OPEN_CLEAR) for r in walls) and not any(w.contains(x, z, OPEN_CLEAR) for w in L.water)
          and not any(r.contains(x, z, 1.0) for r in roads) and not any(r.contains(x, z, 1.0) for r in lots)
          and grid.reached(x, z)):
        cands.append((R(x), R(z)))
      z += step
    x += step
  taken = [base_front(p, y) for p, y, _ in L.bases]
  spots = farthest(L, cands, 10, taken, 8.0)
  if len(spots) < 8: fail(L.state, 'only %d open spots 4 m clear of buildings, 8 wanted' % len(spots))
  return [[x, 0, z] for x, z in spots]

def route_clear(L, route):
  roads = [r.rect() for r in L.roads]
  pts = list(route) + list(route[:1])
  for k in range(len(route)):
    (ax, az), (bx, bz) = pts[k], pts[k + 1]
    steps = max(1, int(math.hypot(bx - ax, bz - az)))
    for s in range(steps + 1):
      x, z = ax + (bx - ax) * s / steps, az + (bz - az) * s / steps
      if not any(r.contains(x, z, -1.0) for r in roads): return (k, x, z)
  return None

def check_route(L):
  """The kind's loop for the truck, or else the widest loop of four streets that runs on roads all the way."""
  if len(L.route) >= 3 and route_clear(L, L.route) is None: return
  hs = sorted(set(r.at for r in L.roads if r.axis == 'h' and not r.lane))
  vs = sorted(set(r.at for r in L.roads if r.axis == 'v' and not r.lane))
  loops = [(za, zb, xa, xb) for i, za in enumerate(hs) for zb in hs[i + 1:] for j, xa in enumerate(vs) for xb in vs[j + 1:]]
  loops.sort(key=lambda c: (-(c[1] - c[0]) * (c[3] - c[2]), c))
  for za, zb, xa, xb in loops:
    route = [(xa, za), (xb, za), (xb, zb), (xa, zb)]
    if route_clear(L, route) is None:
      L.route = route
      return
  fail(L.state, 'no loop of streets for the cash truck runs on roads all the way round')

# --- checks ---

def check(L, grid, plan):
  st = L.state
  walls = L.obstacles()
  # Zones and lots against buildings and water.
  for k, (pos, yaw) in enumerate(L.banks):
    zr = local_rect(pos, yaw, *BANK_ZONE)
    own = local_rect(pos, yaw, *BANK_BODY)
    for r in walls:
      if r is not own and zr.overlaps(r, -0.01) and not (r.x0 == own.x0 and r.z0 == own.z0):
        fail(st, 'bank %d: its conquest zone (%s) meets a building (%s)' % (k + 1, zr, r))
    if any(zr.overlaps(w) for w in L.water): fail(st, 'bank %d: its conquest zone lies in water' % (k + 1))
  for k, (pos, yaw) in enumerate(L.posts):
    lr, body = local_rect(pos, yaw, *POST_LOT), local_rect(pos, yaw, *POST_BODY)
    for r in walls:
      if lr.overlaps(r, -0.01) and not (r.x0 == body.x0 and r.z0 == body.z0):
        fail(st, 'sniper post %d: its lot (%s) meets a building (%s)' % (k + 1, lr, r))
  for k, (_, _, b) in enumerate(L.bases):
    for r, _, g in L.fill:
      if b.overlaps(r): fail(st, 'base %d: a house of %s stands in its footprint' % (k, g))
    for name, r in L.fixed:
      if b.overlaps(r): fail(st, 'base %d: %s stands in its footprint' % (k, name))
    if any(b.overlaps(w) for w in L.water): fail(st, 'base %d: its footprint lies in water' % k)
  # Everything reachable from the player's base.
  px, pz = base_front(*L.bases[0][:2])
  if not grid.flood(px, pz): fail(st, 'the street in front of the player\'s base is blocked')
  need = [('base %d front' % k, base_front(p, y)) for k, (p, y, _) in enumerate(L.bases)]
  need += [('base %d yard' % k, tuple(local_point(p, y, 0, BASE_FOOT[3] - 0.5)[::2])) for k, (p, y, _) in enumerate(L.bases)]
  need += [('bank %d zone' % (k + 1), tuple(local_point(p, y, 0, 12)[::2])) for k, (p, y) in enumerate(L.banks)]
  need += [('sniper post %d lot' % (k + 1), tuple(local_point(p, y, 0, 4)[::2])) for k, (p, y) in enumerate(L.posts)]
  need += [('money spot %d' % (k + 1), (m[0], m[2])) for k, m in enumerate(plan['money'])]
  need += [('open spot %d' % (k + 1), (m[0], m[2])) for k, m in enumerate(plan['open_spots'])]
  need += [('route point %d' % (k + 1), tuple(m)) for k, m in enumerate(L.route)]
  for name, pts in plan['walk_loops']: need += [('%s point %d' % (name, j + 1), (p[0], p[2])) for j, p in enumerate(pts)]
  for what, (x, z) in need:
    if not grid.reached(x, z): fail(st, '%s at (%.1f, %.1f) cannot be reached from the player\'s base' % (what, x, z))
  for x, z, area in grid.islands():
    # Ground inside a base's footprint is the base's own: its buildings are not drawn here.
    if any(b.contains(x, z) for _, _, b in L.bases): continue
    fail(st, 'open ground near (%.1f, %.1f), %.1f m2, is cut off from the rest' % (x, z, area))

# --- the template ---

def crossings(L):
  """Where two streets of different axes cross: (x, z, road_h, road_v)."""
  out = []
  hs = [r for r in L.roads if r.axis == 'h' and not r.bridge]
  vs = [r for r in L.roads if r.axis == 'v' and not r.bridge]
  for h in hs:
    for v in vs:
      if h.a0 - v.half <= v.at <= h.a1 + v.half and v.a0 - h.half <= h.at <= v.a1 + h.half:
        out.append((v.at, h.at, h, v))
  return out

def markings(L):
  marks = []
  near = crossings(L)
  n = 0
  for road in L.roads:
    if road.lane: continue
    a = road.a0 + 2.0
    while a <= road.a1 - 2.0:
      x, z = road.point(a)
      if not any(math.hypot(x - cx, z - cz) < h.half + v.half + 3.0 for cx, cz, h, v in near):
        n += 1
        scale = (3, 0.02, 0.25) if road.axis == 'h' else (0.25, 0.02, 3)
        marks.append(part('Dash%d' % n, 'Cube', '#f5f5f5', (x, 0.03, z), scale, shadows=False))
      a += 6.0
  return marks

def decorations(L):
  """Street trees along the pavements, lamps on the corners of the crossings. None has a collider."""
  decor = []
  walls = L.obstacles()
  roads = L.road_rects()
  lots = [r for _, r in L.lots] + [local_rect(p, y, *BANK_ZONE) for p, y in L.banks]
  def free(x, z, clear):
    return (abs(x) < L.edge - 1 and abs(z) < L.edge - 1 and not any(r.contains(x, z, 0.8) for r in roads)
            and not any(r.contains(x, z, clear) for r in walls) and not any(w.contains(x, z, 1.0) for w in L.water)
            and not any(r.contains(x, z, 0.5) for r in lots) and not any(k.contains(x, z, 0.5) for k in L.keep))
  trees = lamps = 0
  for road in L.roads:
    if road.bridge or road.lane: continue
    a = road.a0 + 5.0
    while a <= road.a1 - 5.0:
      for side in (-1, 1):
        x, z = road.point(a, side * (road.half + 1.9))
        if free(x, z, 0.7):
          trees += 1
          decor.append(template_at('Tree%d' % trees, 'templates/district/tree.json', x, z, L.rng.range(0, 360),
                                   L.rng.range(0.85, 1.15)))
      a += 9.0
  for cx, cz, h, v in crossings(L):
    for sx, sz in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
      x, z = cx + sx * (v.half + 0.8), cz + sz * (h.half + 0.8)
      if free(x, z, 0.5):
        lamps += 1
        yaw = math.degrees(math.atan2(-sx, -sz))
        decor.append(template_at('Lamp%d' % lamps, 'templates/district/lamp.json', x, z, yaw))
  return decor

def boundary(L):
  """The hedge round the district (giving way to water), the roads running on past it and houses beyond it, for
  show: the camera never looks over the edge of the world."""
  fence = []
  h, e = L.half, L.half - 0.5
  sides = [('South', Rect(-h, h, -h, -h + 1)), ('North', Rect(-h, h, h - 1, h)),
           ('West', Rect(-h, -h + 1, -h + 1, h - 1)), ('East', Rect(h - 1, h, -h + 1, h - 1))]
  for name, r in sides:
    pieces = subtract_all([r], [g for g in L.hedge_gaps], min_side=0.5)
    for k, p in enumerate(pieces):
      if max(p.w(), p.d()) < 1.0: continue
      hedge = obj('Hedge%s%s' % (name, '' if len(pieces) == 1 else k + 1), layer='Building', position=V3(p.cx(), 0, p.cz()),
                  components=[{'type': 'BoxCollider', 'size': V3(p.w(), 1.4, p.d()), 'center': V3(0, 0.7, 0)}])
      add(hedge, part('Hedge', 'Cube', '#4f9e4f', (0, 0.7, 0), (p.w(), 1.4, p.d())))
      fence.append(hedge)
      L.fixed.append(('Hedge' + name, p))
  outs = []
  for k, road in enumerate(L.roads):
    r = road.rect()
    if r.x0 <= -h + 0.01: outs.append(('W', r))
    if r.x1 >= h - 0.01: outs.append(('E', r))
    if r.z0 <= -h + 0.01: outs.append(('S', r))
    if r.z1 >= h - 0.01: outs.append(('N', r))
  for k, (side, r) in enumerate(outs):
    if side in 'WE':
      fence.append(part('RoadOut%d%s' % (k + 1, side), 'Cube', ROAD, ((-h - 30) if side == 'W' else (h + 30), -0.04, r.cz()),
                        (60, 0.1, r.d()), shadows=False))
    else:
      fence.append(part('RoadOut%d%s' % (k + 1, side), 'Cube', ROAD, (r.cx(), -0.04, (-h - 30) if side == 'S' else (h + 30)),
                        (r.w(), 0.1, 60), shadows=False))
  far = 0
  for side in range(4):
    t = -h - 15
    while t <= h + 15:
      depth, width, height = L.rng.range(8, 11), L.rng.range(8, 11), L.rng.range(6, 16)
      off = h + 4 + depth / 2
      x = t if side < 2 else (-off if side == 2 else off)
      z = (-off if side == 0 else off) if side < 2 else t
      spot = Rect(x - 6, x + 6, z - 6, z + 6)
      clear = not any(spot.overlaps(r.grow(2)) for _, r in outs)
      # Nothing stands on the water where it runs out of the district.
      clear = clear and not any(spot.overlaps(Rect(g.x0 - 40 if g.x0 <= -h + 1 else g.x0, g.x1 + 40 if g.x1 >= h - 1 else g.x1,
                                                   g.z0 - 40 if g.z0 <= -h + 1 else g.z0, g.z1 + 40 if g.z1 >= h - 1 else g.z1))
                                for g in L.hedge_gaps)
      if clear:
        far += 1
        fence.append(part('FarHouse%d' % far, 'Cube', L.rng.pick(WALLS), (x, height / 2, z),
                          (width, height, depth) if side < 2 else (depth, height, width)))
      t += 13
  return fence

def lot_plate(name, r, fill, border):
  lot = obj(name)
  add(lot, plate('Plate', r, 0.015, fill))
  b = 0.25
  add(lot, plate('BorderS', Rect(r.x0, r.x1, r.z0, r.z0 + b), 0.02, border),
      plate('BorderN', Rect(r.x0, r.x1, r.z1 - b, r.z1), 0.02, border),
      plate('BorderW', Rect(r.x0, r.x0 + b, r.z0 + b, r.z1 - b), 0.02, border),
      plate('BorderE', Rect(r.x1 - b, r.x1, r.z0 + b, r.z1 - b), 0.02, border))
  return lot

def nest(root, path, o):
  node = root
  for name in path.split('/'):
    kids = node.setdefault('children', [])
    found = next((c for c in kids if c.get('name') == name and 'components' not in c), None)
    if found is None:
      found = obj(name); kids.append(found)
    node = found
  add(node, o)

def district_object(L):
  st = L.state
  root = obj('District' + st['level'][len('level'):])
  ground = obj('Ground')
  full = Rect(-L.half, L.half, -L.half, L.half)
  pieces = subtract_all([full], L.water, min_side=0.01)
  for k, p in enumerate(pieces):
    add(ground, ground_slab('Ground' if len(pieces) == 1 else 'Ground%d' % (k + 1), p))
  for k, w in enumerate(L.water):
    # The channel's floor lies well below the quays; nobody walks there.
    add(ground, ground_slab('WaterBed%d' % (k + 1), w, top=-1.6, area='Not Walkable', color='#2c5d7a', thick=0.4))
  add(root, ground)
  # Fields beyond the fence, so the camera never looks over the edge of the world: round the district, not under
  # it, where they would cover a river's or the sea's water below the quays.
  far, h = 200.0, L.half
  fields = obj('Outskirts', children=[
    plate('FieldSouth', Rect(-h - far, h + far, -h - far, -h), -0.04, '#9ad47f'),
    plate('FieldNorth', Rect(-h - far, h + far, h, h + far), -0.04, '#9ad47f'),
    plate('FieldWest', Rect(-h - far, -h, -h, h), -0.04, '#9ad47f'),
    plate('FieldEast', Rect(h, h + far, -h, h), -0.04, '#9ad47f')])
  add(root, fields)
  if L.water:
    add(root, obj('Water', children=[part('Surface%d' % (k + 1), 'Cube', WATER, (w.cx(), -0.45, w.cz()), (w.w(), 0.02, w.d()),
                                          shadows=False) for k, w in enumerate(L.water)]))
  # An old town's lanes are cobbled, a shade warmer than the streets' tarmac.
  add(root, obj('Roads', children=[road_slab(r.name, r.rect(), '#857c70' if r.lane else ROAD) for r in L.roads]))
  marks = markings(L)
  if marks: add(root, obj('Markings', children=marks))
  # The level's lots: the bases' floors in their sides' colours, the banks' and posts' plates.
  lots = obj('Lots')
  names = ['BasePlayer', 'BaseRival'] + ['BaseRival%d' % (k + 2) for k in range(len(st['rivals']) - 1)]
  for k, (pos, yaw, r) in enumerate(L.bases):
    side = 0 if k == 0 else st['rivals'][k - 1]
    add(lots, lot_plate(names[k], r, SIDES[side][1], SIDES[side][0]))
  for k, (pos, yaw) in enumerate(L.banks):
    add(lots, lot_plate('Bank%d' % (k + 1), local_rect(pos, yaw, -6.5, 6.5, -5.5, 3.0), '#f8f2dc', '#f2b807'))
  for k, (pos, yaw) in enumerate(L.posts):
    add(lots, lot_plate('SniperPost%d' % (k + 1), local_rect(pos, yaw, *POST_LOT), '#e6f1ef', '#26a69a'))
  add(root, lots)
  blocks = obj('Blocks')
  for name, b in L.blocks:
    nest(blocks, name, plate('Yard', b, 0.015, LAWN))
  for r, o, g in L.fill:
    if g.startswith('Blocks/'): nest(blocks, g[len('Blocks/'):], o)
    else: L.group(g).append(o)
  if blocks.get('children'): add(root, blocks)
  for name in sorted(L.groups):
    for o in L.groups[name]: nest(root, name, o)
  add(root, obj('Decor', children=decorations(L)))
  add(root, obj('Boundary', children=boundary(L)))
  return root

def minimap_shapes(L):
  """What makes the district's kind read on the mini-map, as ground rectangles [x0, z0, x1, z1] in metres: its
  water, its parks and squares (open), its streets and its blocks, drawn in that order from the bottom."""
  box = lambda r: [R(r.x0), R(r.z0), R(r.x1), R(r.z1)]
  shapes = [('block', box(b)) for _, b in L.blocks]
  shapes += [('open', box(r)) for r in L.open]
  shapes += [('water', box(w.grow(0))) for w in L.water]
  shapes += [('road', box(r.rect())) for r in L.roads if not r.lane] + [('lane', box(r.rect())) for r in L.roads if r.lane]
  return shapes

def plan_markers(L, plan):
  """Empty markers of the plan's points, so the game's own tests can walk the baked mesh to them: in front of each
  base, in each bank's zone and on each post's lot, the money, open and route spots and the walk loops' corners."""
  m = obj('Plan')
  def at(name, x, z): add(m, obj(name, position=V3(x, 0, z)))
  for k, (pos, yaw, _) in enumerate(L.bases): at('Plan_Base%d_Front' % k, *base_front(pos, yaw))
  for k, (pos, yaw) in enumerate(L.banks): at('Plan_Bank%d_Zone' % (k + 1), *local_point(pos, yaw, 0, 9)[::2])
  for k, (pos, yaw) in enumerate(L.posts): at('Plan_Post%d_Lot' % (k + 1), *local_point(pos, yaw, 0, 4.5)[::2])
  for k, p in enumerate(plan['money']): at('Plan_Money%d' % (k + 1), p[0], p[2])
  for k, p in enumerate(plan['open_spots']): at('Plan_Open%d' % (k + 1), p[0], p[2])
  for k, p in enumerate(plan['route']): at('Plan_Route%d' % (k + 1), p[0], p[2])
  for k, (name, pts) in enumerate(plan['walk_loops']):
    for j, p in enumerate(pts): at('Plan_Walk%d_%d' % (k + 1, j + 1), p[0], p[2])
  return m

# --- the plan ---

def check_state(state):
  """The description's fields the district is drawn from, each of the right kind, before anything is laid out."""
  name = '%s (%s)' % (state.get('level', '?'), state.get('kind', '?'))
  def bad(field, why): raise SystemExit('district_plan: %s: field %r %s' % (name, field, why))
  for field, kind in (('level', str), ('kind', str), ('size', (int, float)), ('seed', int), ('rivals', list),
                      ('banks', int), ('posts', int)):
    if field not in state: bad(field, 'is missing')
    if not isinstance(state[field], kind) or isinstance(state[field], bool): bad(field, 'is not a %s' % getattr(kind, '__name__', 'number'))
  if not state['level'].replace('_', '').isalnum(): bad('level', 'must be a plain file name, not %r' % state['level'])
  if not 80 <= state['size'] <= 200: bad('size', '%s m is outside 80 to 200' % state['size'])
  if state['seed'] < 0: bad('seed', 'is negative')
  if not 1 <= len(state['rivals']) <= 3 or any(r not in (1, 2, 3) for r in state['rivals']) or len(set(state['rivals'])) != len(state['rivals']):
    bad('rivals', 'must be one to three different sides of 1, 2, 3, not %r' % (state['rivals'],))
  if not 1 <= state['banks'] <= 8: bad('banks', 'must be 1 to 8, not %r' % state['banks'])
  if not 0 <= state['posts'] <= 6: bad('posts', 'must be 0 to 6, not %r' % state['posts'])
  guarded = state.get('guarded', [])
  if not isinstance(guarded, list) or any(not isinstance(g, int) or not 0 <= g < state['banks'] for g in guarded):
    bad('guarded', 'must list banks 0 to %d, not %r' % (state['banks'] - 1, guarded))

def make_district(state, write=True):
  """Lays out, checks and (unless write is False) writes the district of `state`; returns its plan."""
  if state.get('kind') == 'first': return first_plan()
  plan, text = build_district(state)
  if write:
    with open(os.path.join(ASSETS, plan['district']), 'w') as f: f.write(text)
  return plan

def build_district(state):
  """The plan of `state`'s district and the text of its template."""
  check_state(state)
  import district_kinds
  kind = district_kinds.KINDS.get(state['kind'])
  if kind is None: fail(state, 'no such district kind; kinds: %s' % ', '.join(sorted(district_kinds.KINDS)))
  L = Layout(state)
  shore, draw = kind
  if shore: shore(L)
  place_bases(L)
  draw(L)
  place_banks_and_posts(L)
  if L.after: L.after(L)
  fill_blocks(L, getattr(L, 'style', None))
  drop_fill_on_lots(L)
  root = district_object(L)   # the hedges join the obstacles here
  grid = Grid(L)
  walls = L.obstacles()
  plan = {'district': 'templates/district/%s.json' % state['level'], 'size': L.size,
          'bases': [(pos, yaw) for pos, yaw, _ in L.bases],
          'banks': [(pos, [0, yaw, 0]) for pos, yaw in L.banks],
          'snipers': [(pos, [0, yaw, 0]) for pos, yaw in L.posts]}
  grid.flood(*base_front(*L.bases[0][:2]))
  plan['money'] = pick_money(L, grid, walls)
  plan['walk_loops'] = pick_loops(L, grid, walls)
  plan['open_spots'] = pick_open(L, grid, walls)
  check_route(L)
  plan['route'] = [[R(x), 0, R(z)] for x, z in L.route]
  plan['minimap_span'] = L.size + 10
  plan['minimap_shapes'] = minimap_shapes(L)
  check(L, grid, plan)
  add(root, plan_markers(L, plan))
  plan_text = template_text('The district of %s (%s, %g m): ground, streets, blocks of houses, the lots of the level\'s '
                            'bases, banks and sniper posts, decorations and the boundary.'
                            % (state.get('name', state['level']), state['kind'], L.size), root)
  return plan, plan_text

def check_written(states):
  """Each state's district as written in the assets is what the generator writes today, and the same twice over.
  Returns the faults, one line each."""
  import district_kinds
  faults = []
  for st in states:
    if st.get('kind') == 'first' or st.get('kind') not in district_kinds.KINDS: continue
    (a, text), (_, again) = build_district(st), build_district(st)
    if text != again: faults.append('%s: two runs write different districts' % st['level'])
    path = os.path.join(ASSETS, a['district'])
    try:
      with open(path) as f: written = f.read()
    except OSError as e:
      faults.append('%s: %s cannot be read (%s); run tools/levelgen/district_plan.py' % (st['level'], a['district'], e.strerror))
      continue
    if written != text:
      faults.append('%s: %s is not what its description makes now; run tools/levelgen/district_plan.py' % (st['level'], a['district']))
  return faults

# The first district is drawn by tools/districtgen and tuned for level 1; its plan is level 1's own layout.
FIRST = {
  'district': 'templates/district/district01.json', 'size': 120,
  'bases': [([0, 0, -49], 0), ([0, 0, 49], 180)],
  'banks': [([-47.8, 0, -15], [0, 0, 0]), ([0, 0, 0], [0, 0, 0]), ([47.8, 0, 15], [0, 180, 0])],
  'snipers': [([-47.75, 0, 15], [0, 0, 0]), ([47.75, 0, -15], [0, 180, 0])],
  'money': [[-5.2, 0, -20], [5.2, 0, 20], [-35.2, 0, -15], [35.2, 0, 15], [-24.8, 0, 15], [24.8, 0, -15], [-15, 0, -35.2],
            [15, 0, 35.2], [15, 0, -24.8], [-15, 0, 24.8], [-45, 0, 5.2], [45, 0, -5.2], [12, 0, -15], [18, 0, -13]],
  'walk_loops': [('ParkWalk', [[24.5, 0, -24.5], [24.5, 0, -6], [6, 0, -5.5], [5.5, 0, -24.5]]),
                 ('GuardLotWalk', [[-24.5, 0, 24.5], [-24.5, 0, 6], [-6, 0, 5.5], [-5.5, 0, 24.5]]),
                 ('SouthBlockWalk', [[-24.5, 0, -24.5], [-5.5, 0, -24.5], [-6, 0, -8.5], [-24.5, 0, -8.5]]),
                 ('NorthBlockWalk', [[24.5, 0, 24.5], [5.5, 0, 24.5], [6, 0, 8.5], [24.5, 0, 8.5]])],
  # Spread over the open ground 4 m clear of every building (and of the banks and towers the level adds), off
  # the roads, the bases, the bank zones and the post lots.
  'open_spots': [[-54, 0, 6], [54, 0, -6], [-36, 0, -24], [36, 0, 24], [-22, 0, 6], [22, 0, -6], [-38, 0, 24], [38, 0, -24],
                 [-6, 0, -9], [8, 0, 9]],
  # The ring road: the south and north roads and the west and east ones.
  'route': [[-30, 0, -30], [30, 0, -30], [30, 0, 30], [-30, 0, 30]],
  'minimap_span': 130,
  # Its streets, the square and the park (tools/districtgen draws them so).
  'minimap_shapes': [('block', b) for b in ([-59, -59, -36.5, -36.5], [36.5, -59, 59, -36.5], [-59, 36.5, -36.5, 59],
                                             [36.5, 36.5, 59, 59], [-23.5, -23.5, -6.5, -13], [6.5, 13, 23.5, 23.5])]
                    + [('open', [-10, -10, 10, 10]), ('open', [6.5, -23.5, 23.5, -6.5])]
                    + [('road', r) for r in ([-60, -34, 60, -26], [-60, 26, 60, 34], [-60, -4, -10, 4], [10, -4, 60, 4],
                                              [-34, -60, -26, 60], [26, -60, 34, 60], [-4, -30, 4, -10], [-4, 10, 4, 30])],
}

def first_plan():
  import copy
  return copy.deepcopy(FIRST)

if __name__ == '__main__':
  from campaign_levels import STATES
  if sys.argv[1:] == ['--check']:
    faults = check_written(STATES)
    for line in faults: print('district_plan: ' + line)
    print('district_plan: %d districts checked, %d faults' % (sum(1 for s in STATES if s['kind'] != 'first'), len(faults)))
    sys.exit(1 if faults else 0)
  wanted = set(sys.argv[1:])
  import district_kinds
  for st in STATES:
    if wanted and st['level'] not in wanted: continue
    if st['kind'] == 'first': continue
    if st['kind'] not in district_kinds.KINDS:
      print('%s: kind %s not drawn yet' % (st['level'], st['kind'])); continue
    p = make_district(st)
    print('%s ok: %s, %g m, %d banks, %d posts, %d money, %d loops, %d open spots' % (
      st['level'], st['kind'], p['size'], len(p['banks']), len(p['snipers']), len(p['money']), len(p['walk_loops']),
      len(p['open_spots'])))
