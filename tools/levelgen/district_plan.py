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
from district_common import Rect, R, local_rect, local_point, add, building, split_block, facing, template_text
from district_layout import (AGENT, BASE_FOOT, BANK_BODY, BANK_ZONE, BANK_BACK, POST_BODY, POST_LOT,
                             POST_BACK, OPEN_CLEAR, Layout, fail, base_front, place_bases)
from district_template import district_object, minimap_shapes, plan_markers

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')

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
  by_centre = {}
  for c in cands: by_centre.setdefault((c[0], c[1]), c[2])  # one ring a centre, the first found
  rings = sorted((by_centre[c] for c in chosen), key=lambda g: (g.cz(), g.cx()))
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

# --- the plan ---

def check_state(state):
  """The description's fields the district is drawn from, each of the right kind, before anything is laid out."""
  name = '%s (%s)' % (state.get('level', '?'), state.get('kind', '?'))
  def bad(field, why): raise SystemExit('district_plan: %s: field %r %s' % (name, field, why))
  for field, kind in (('level', str), ('kind', str), ('size', (int, float)), ('seed', int), ('rivals', list),
                      ('banks', int), ('posts', int)):
    if field not in state: bad(field, 'is missing')
    if not isinstance(state[field], kind) or isinstance(state[field], bool):
      bad(field, 'is not %s: %r' % ({str: 'text', int: 'a whole number', list: 'a list'}.get(kind, 'a number'), state[field]))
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
  plan = {'district': 'templates/district/%s.json' % state['level'], 'size': R(L.size),
          'bases': [(pos, yaw) for pos, yaw, _ in L.bases],
          'banks': [(pos, [0, yaw, 0]) for pos, yaw in L.banks],
          'snipers': [(pos, [0, yaw, 0]) for pos, yaw in L.posts]}
  grid.flood(*base_front(*L.bases[0][:2]))
  plan['money'] = pick_money(L, grid, walls)
  plan['walk_loops'] = pick_loops(L, grid, walls)
  plan['open_spots'] = pick_open(L, grid, walls)
  check_route(L)
  plan['route'] = [[R(x), 0, R(z)] for x, z in L.route]
  plan['minimap_span'] = R(L.size + 10)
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

# Descriptions the generator must refuse before it lays anything out, and the field its message names.
BAD_DESCRIPTIONS = [
  ({'size': 300}, 'size'), ({'size': 'big'}, 'size'), ({'seed': -1}, 'seed'), ({'rivals': []}, 'rivals'),
  ({'rivals': [1, 1]}, 'rivals'), ({'rivals': [4]}, 'rivals'), ({'banks': 0}, 'banks'), ({'posts': True}, 'posts'),
  ({'guarded': [9]}, 'guarded'), ({'level': '../scenes/x'}, 'level'), ({'seed': None}, 'seed'),
]

def check_refusals(state):
  faults = []
  for change, field in BAD_DESCRIPTIONS:
    bad = dict(state, **change)
    try:
      build_district(bad)
      faults.append('%r was laid out; it should be refused' % (change,))
    except SystemExit as e:
      if "field '%s'" % field not in str(e): faults.append('%r: the message does not name %s: %s' % (change, field, e))
  missing = {k: v for k, v in state.items() if k != 'kind'}
  try:
    build_district(missing)
    faults.append('a description without its kind was laid out')
  except SystemExit as e:
    if "field 'kind'" not in str(e): faults.append('a description without its kind: %s' % e)
  return faults

if __name__ == '__main__':
  from campaign_levels import STATES
  if sys.argv[1:] == ['--check']:
    faults = check_written(STATES) + check_refusals(next(s for s in STATES if s['kind'] != 'first'))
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
