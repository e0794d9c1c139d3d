# The layout a district kind draws on: its streets, water, blocks and features, and the bases placed on it first
# (district_plan.py drives it; district_kinds.py draws on it). Sizes of the level's buildings the layout keeps room
# for are here too, so the kinds and the checks read the same figures.
from district_common import Rect, Rng, R, local_rect, local_point, add, part, shade, wall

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

