# The district's template: the layout turned into objects (ground, water, streets and their markings, the level's
# lots, blocks of houses, the kinds' features, decorations, the boundary and the fields beyond it), the plan's
# markers and the mini-map's shapes.
import math
from district_common import (Rect, R, V3, local_rect, local_point, obj, add, part, plate, ground_slab, road_slab,
                             template_at, SIDES, LAWN, WATER, ROAD, WALLS)
from district_layout import BANK_ZONE, POST_LOT, subtract_all, base_front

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
  h = L.half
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

