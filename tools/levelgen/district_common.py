# The pieces every district kind is built from: the template's object format (ground, road slabs, solid buildings
# with their lids, plates, decoration templates, the boundary), a small deterministic random generator, rectangles,
# and the Layout a kind fills in. district_plan.py places the bases, banks and posts on a layout, checks it and
# writes it; district_kinds.py holds the kinds themselves.
#
# Conventions: x east, z north, y up, metres; the district is centred on the origin and its ground's top is y = 0.
# Everything that blocks walking is a box on the "Building" layer (navigation bakes it as an obstacle); everything
# that is walked on is a box on the "Ground" layer (only its top face is baked). Decorations carry no collider.
import json, math

# --- numbers and the random generator ---

def R(v):
  """Three decimals keep the files readable and stable; no "-0"."""
  r = round(v * 1000.0) / 1000.0
  if r == 0: return 0
  return int(r) if r == int(r) else r

def V3(x, y, z): return [R(x), R(y), R(z)]

class Rng:
  """A 64-bit linear congruential generator: the same district on every machine and every Python."""
  def __init__(self, seed): self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFFFFFFFFFF
  def next(self):
    self.s = (self.s * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
    return self.s >> 33
  def unit(self): return self.next() / 2147483648.0  # [0, 1)
  def range(self, a, b): return a + (b - a) * self.unit()
  def int(self, a, b): return a + self.next() % (b - a + 1)
  def pick(self, seq): return seq[self.int(0, len(seq) - 1)]

# --- rectangles (axis-aligned, on the ground) ---

class Rect:
  __slots__ = ('x0', 'x1', 'z0', 'z1')
  def __init__(self, x0, x1, z0, z1):
    self.x0, self.x1, self.z0, self.z1 = min(x0, x1), max(x0, x1), min(z0, z1), max(z0, z1)
  def w(self): return self.x1 - self.x0
  def d(self): return self.z1 - self.z0
  def cx(self): return (self.x0 + self.x1) / 2
  def cz(self): return (self.z0 + self.z1) / 2
  def grow(self, m): return Rect(self.x0 - m, self.x1 + m, self.z0 - m, self.z1 + m)
  def overlaps(self, o, margin=0.0):
    return (self.x0 < o.x1 + margin and o.x0 < self.x1 + margin and self.z0 < o.z1 + margin and o.z0 < self.z1 + margin)
  def contains(self, x, z, margin=0.0):
    return self.x0 - margin <= x <= self.x1 + margin and self.z0 - margin <= z <= self.z1 + margin
  def inside(self, o):
    return o.x0 <= self.x0 and self.x1 <= o.x1 and o.z0 <= self.z0 and self.z1 <= o.z1
  def dist(self, x, z):
    dx = max(self.x0 - x, 0, x - self.x1); dz = max(self.z0 - z, 0, z - self.z1)
    return math.hypot(dx, dz)
  def __repr__(self): return 'x %.1f..%.1f, z %.1f..%.1f' % (self.x0, self.x1, self.z0, self.z1)

def local_rect(pos, yaw, lx0, lx1, lz0, lz1):
  """The world rectangle of a local one under a yaw that is a multiple of 90 degrees."""
  s, c = round(math.sin(math.radians(yaw))), round(math.cos(math.radians(yaw)))
  pts = [(pos[0] + x * c + z * s, pos[2] - x * s + z * c) for x in (lx0, lx1) for z in (lz0, lz1)]
  return Rect(min(p[0] for p in pts), max(p[0] for p in pts), min(p[1] for p in pts), max(p[1] for p in pts))

def local_point(pos, yaw, x, z):
  s, c = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
  return [R(pos[0] + x * c + z * s), 0, R(pos[2] - x * s + z * c)]

# --- the template's objects ---

WALLS = ['#ff8a65', '#ffd54f', '#4fc3f7', '#81c784', '#ba68c8', '#f06292', '#ffb74d', '#4db6ac', '#e57373', '#aed581',
         '#fff3c4', '#90caf9']
AWNINGS = ['#e53935', '#1e88e5', '#43a047', '#fb8c00', '#8e24aa']
# The sides' colours: shirt, and the faint tint of the pavement their base's plate takes.
SIDES = [('#2f7df6', '#e6ecf7'), ('#e53935', '#f7e6e5'), ('#43a047', '#e5f1e3'), ('#8e24aa', '#efe6f2')]
ROAD = '#5c6370'
GROUND = '#e4ded3'
LAWN = '#a8dc92'
WATER = '#4fa8e0'
STONE = '#b0a89a'

def shade(hexcol, k):
  v = int(hexcol[1:], 16)
  ch = lambda sh: max(0, min(255, int(math.floor(((v >> sh) & 0xff) * k + 0.5))))
  return '#%02x%02x%02x' % (ch(16), ch(8), ch(0))

def obj(name, **kw):
  o = {'name': name}
  o.update(kw)
  return o

def add(parent, *children):
  parent.setdefault('children', []).extend(children)
  return parent

def mesh(shape, color, shadows=True):
  c = {'type': 'MeshRenderer', 'mesh': shape, 'materials': [{'color': color}]}
  if not shadows: c['shadows'] = False
  return c

def part(name, shape, color, pos, scale, shadows=True, rot=None):
  """A visual piece at a local pose, no collider."""
  o = obj(name, position=V3(*pos))
  if rot: o['rotation'] = V3(*rot)
  o['scale'] = V3(*scale)
  o['components'] = [mesh(shape, color, shadows)]
  return o

def box_collider(size, center):
  return {'type': 'BoxCollider', 'size': V3(*size), 'center': V3(*center)}

def nav_lid(w, d):
  # The bake turns an obstacle box into its faces, so the ground inside a building would be a closed room of
  # walkable floor; a low lid just above the floor leaves that ground no head room.
  return obj('NavLid', layer='Ground', components=[box_collider((max(w - 0.2, 0.1), 0.2, max(d - 0.2, 0.1)), (0, 0.5, 0)),
                                                   {'type': 'NavMeshArea', 'area': 'Not Walkable'}])

def solid_root(name, w, h, d, pos, yaw=0):
  """A building's root: solid on the "Building" layer, standing on the ground, with its lid."""
  o = obj(name, layer='Building', position=V3(pos[0], 0, pos[1]))
  if yaw: o['rotation'] = V3(0, yaw, 0)
  o['components'] = [box_collider((w, h, d), (0, h / 2, 0))]
  add(o, nav_lid(w, d))
  return o

def plate(name, r, top, color):
  """A thin visual slab lying on the ground: no collider, so it never changes navigation."""
  return part(name, 'Cube', color, (r.cx(), top - 0.01, r.cz()), (r.w(), 0.02, r.d()), shadows=False)

def ground_slab(name, r, top=0.0, area=None, color=GROUND, thick=1.0):
  o = obj(name, layer='Ground', position=V3(r.cx(), top - thick / 2, r.cz()), scale=V3(r.w(), thick, r.d()),
          components=[box_collider((1, 1, 1), (0, 0, 0))])
  if area: o['components'].append({'type': 'NavMeshArea', 'area': area})
  o['components'].append(mesh('Cube', color, shadows=False))
  return o

def road_slab(name, r, color=ROAD):
  # Its top is 2 cm above the ground: the navigation mesh takes the road area there.
  o = obj(name, layer='Ground', position=V3(r.cx(), -0.11, r.cz()), scale=V3(r.w(), 0.26, r.d()),
          components=[box_collider((1, 1, 1), (0, 0, 0)), {'type': 'NavMeshArea', 'area': 'Road'}, mesh('Cube', color, False)])
  return o

def wall(name, r, h, color, y0=0.0):
  """A solid wall or fence piece on the "Building" layer (too thin for a lid)."""
  o = obj(name, layer='Building', position=V3(r.cx(), y0, r.cz()), components=[box_collider((r.w(), h, r.d()), (0, h / 2, 0))])
  add(o, part('Body', 'Cube', color, (0, h / 2, 0), (r.w(), h, r.d())))
  return o

def template_at(name, path, x, z, yaw=0, scale=1):
  o = obj(name, template=path, position=V3(x, 0, z))
  if yaw: o['rotation'] = V3(0, yaw, 0)
  if scale != 1: o['scale'] = V3(scale, scale, scale)
  return o

def building(name, r, h, rng, front, inset=0.5):
  """A house on lot r: body, window bands, roof, a door and awning on the `front` side ('N', 'S', 'E', 'W'),
  a tank or a vent on the roof."""
  w, d = r.w() - 2 * inset, r.d() - 2 * inset
  wall_col = rng.pick(WALLS)
  glass = '#bfe4ff' if rng.unit() < 0.5 else '#3d5a80'
  b = solid_root(name, w, h, d, (r.cx(), r.cz()))
  add(b, part('Body', 'Cube', wall_col, (0, h / 2, 0), (w, h, d)))
  for f in range(int((h - 1.0) / 3.0)):
    add(b, part('Windows%d' % (f + 1), 'Cube', glass, (0, 3.0 * f + 1.9, 0), (w + 0.08, 1.1, d + 0.08), shadows=False))
  add(b, part('Roof', 'Cube', shade(wall_col, 0.72), (0, h + 0.15, 0), (w + 0.3, 0.3, d + 0.3)))
  awning = rng.pick(AWNINGS)
  if front in ('N', 'S'):
    fz = 1 if front == 'N' else -1
    add(b, part('Door', 'Cube', '#6d4c41', (0, 1.1, fz * (d / 2 + 0.04)), (1.4, 2.2, 0.1), shadows=False))
    add(b, part('Awning', 'Cube', awning, (0, 2.85, fz * (d / 2 + 0.5)), (min(w - 1, 5.0), 0.15, 1.0)))
  else:
    fx = 1 if front == 'E' else -1
    add(b, part('Door', 'Cube', '#6d4c41', (fx * (w / 2 + 0.04), 1.1, 0), (0.1, 2.2, 1.4), shadows=False))
    add(b, part('Awning', 'Cube', awning, (fx * (w / 2 + 0.5), 2.85, 0), (1.0, 0.15, min(d - 1, 5.0))))
  if rng.unit() < 0.5:
    add(b, part('Tank', 'Cylinder', '#b0bec5', (rng.range(-w / 4, w / 4), h + 0.9, rng.range(-d / 4, d / 4)), (1.4, 0.6, 1.4)))
  else:
    add(b, part('Vent', 'Cube', '#cfd8dc', (rng.range(-w / 4, w / 4), h + 0.6, rng.range(-d / 4, d / 4)), (1.6, 0.6, 1.2)))
  return b

def split_block(r, rng, out, alley=3.5, small=11.0, depth=0, max_depth=3, house=4.0):
  """Cuts a block into house lots with alleys between them. Every alley runs to the edge of the piece it
  splits, so no yard is ever closed in."""
  longest = max(r.w(), r.d())
  if longest <= small or depth >= max_depth or (longest <= small + 3 and rng.unit() < 0.35):
    out.append(r)
    return
  t = rng.range(0.4, 0.6)
  if max(r.w(), r.d()) * 0.4 - alley < house:  # the cut would leave a house too thin to stand
    out.append(r)
    return
  if r.w() >= r.d():
    cut = r.x0 + (r.w() - alley) * t
    split_block(Rect(r.x0, cut, r.z0, r.z1), rng, out, alley, small, depth + 1, max_depth, house)
    split_block(Rect(cut + alley, r.x1, r.z0, r.z1), rng, out, alley, small, depth + 1, max_depth, house)
  else:
    cut = r.z0 + (r.d() - alley) * t
    split_block(Rect(r.x0, r.x1, r.z0, cut), rng, out, alley, small, depth + 1, max_depth, house)
    split_block(Rect(r.x0, r.x1, cut + alley, r.z1), rng, out, alley, small, depth + 1, max_depth, house)

def facing(lot, block):
  """The side of `block` nearest to `lot`: where its street is (fronts seen from the south camera win ties)."""
  to_z = min(lot.cz() - block.z0, block.z1 - lot.cz()); to_x = min(lot.cx() - block.x0, block.x1 - lot.cx())
  if to_z <= to_x + 2: return 'S' if lot.cz() - block.z0 < block.z1 - lot.cz() else 'N'
  return 'W' if lot.cx() - block.x0 < block.x1 - lot.cx() else 'E'

# --- printing: one object a line, children indented under it ---

def _print(o, indent, out):
  pad = ' ' * indent
  fields = ['%s: %s' % (json.dumps(k), json.dumps(v, separators=(',', ':'))) for k, v in o.items() if k != 'children']
  if 'children' in o:
    out.append(pad + '{' + ', '.join(fields) + (', ' if fields else '') + '"children": [')
    kids = o['children']
    for i, c in enumerate(kids):
      _print(c, indent + 2, out)
      if i + 1 < len(kids): out[-1] += ','
    out.append(pad + ']}')
  else:
    out.append(pad + '{' + ', '.join(fields) + '}')

def template_text(comment, root):
  out = []
  _print(root, 1, out)
  return ('// %s\n// Written by tools/levelgen/district_plan.py; change the generator, not this file.\n{"objects": [\n' % comment
          + '\n'.join(out) + '\n]}\n')
