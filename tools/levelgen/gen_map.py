# Writes the campaign map (assets/data/campaign.json) from the states' descriptions (campaign_levels.py): each
# state's name, level, neighbours, stars, rivals and utility, and its piece of the country, laid out here.
# Run: python3 tools/levelgen/gen_map.py, then python3 tools/levelgen/gen_hub.py (the hub is laid out from the map).
# Edit the descriptions or this script, not the generated file.
#
# The country: the states stand in rows from the south coast (state 0, where the boat lands) northward, one row
# per step away from state 0 along the neighbour lists, so every conquest opens the row above. A row is a run of
# lattice cells split among its states; the lattice's corners are jittered and every edge is broken into a few
# wavy segments, each edge made once, so two states that share a border share it point for point. The ends of the
# rows are coast, more ragged than the inland borders.
import hashlib, json, math, os, struct, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from campaign_levels import STATES

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets') + '/'
OUT = ROOT + 'data/campaign.json'

SEED = 7                      # the country's shape; another seed draws another country from the same states
COLUMNS = 8                   # lattice cells across the widest row
CELL_W = 4.0                  # [m] a cell's width
ROW_H = (7.4, 8.8)            # [m] a row's depth, drawn within this range
ORIGIN = (-6, -78)            # [m] the south-west corner of the lattice (x, z); state 0 lies near x 10
MIN_CELLS = 3                 # a state in a shared row takes at least this many cells, so its name fits
CORNER_JITTER = (0.28, 0.18)  # share of a cell's width and of a row's depth a lattice corner moves by
ROUNDING = 0.45               # share of a cell a cape of the coast is drawn in by (a bay is pushed out by 0.6 of it)
INLAND = (4, 0.07)            # an inland border's segments per lattice edge, and its wave as a share of the edge
COAST = (4, 0.13)             # the same on the coast
PIECE_HEIGHT = 0.6            # [m] a piece's thickness
MIN_AREA = 40                 # [m2] a piece smaller than this is too small to tap and to hold its name

HEADER = '''// The campaign map: the states of the country, each standing for one level.
// Written by tools/levelgen/gen_map.py from the states' descriptions in
// tools/levelgen/campaign_levels.py; change those, not this file. Read by the
// hub's map pieces (by id), the autoplay and the run summary; the hub scene is
// laid out from it by tools/levelgen/gen_hub.py.
//
//   id            [>=0] 0, 1, 2, ... in order; state 0 is open from the start
//   name          shown on the map and in the state's menu
//   scene         [>=2] build index of the state's level (assets/build.json); a
//                 state whose level is not in the build yet stays closed
//   neighbours    ids of the states its conquest opens
//   difficultyLvl [1..5] stars in its menu, and the gems its conquest pays
//   redTeams, greenTeams, yellowTeams  [0..3] rival teams of sides 1, 2 and 3 waiting in
//                 its level (one per rival base of that side)
//   outline       [m] (x, z) corners of its piece on the map, either way round
//   utility       [-1..4] base utility it unlocks: 0 rocket launcher, 1 unit
//                 level, 2 currency exchange, 3 workshop, 4 car garage, -1 none
//   isOwned       an open state shows the owned colour instead of the open one
'''

def fail(msg):
  sys.exit('gen_map: tools/levelgen/campaign_levels.py: ' + msg)

def noise(*key):
  # A number in [0, 1) fixed by the key and the seed, the same on every machine and every run.
  h = hashlib.blake2b(repr((SEED,) + key).encode(), digest_size=8).digest()
  return struct.unpack('<Q', h)[0] / 2.0 ** 64

def signed(*key):
  return noise(*key) * 2 - 1

# --- the rows ---
def rows_of(states):
  ids = [s['id'] for s in states]
  if ids != list(range(len(ids))): fail('ids must run 0, 1, 2, ... in order, got %s' % ids)
  by = {s['id']: s for s in states}
  for s in states:
    for n in s['neighbours']:
      if n not in by: fail('state %d (%s): neighbours: no state has id %d' % (s['id'], s['name'], n))
  depth = {0: 0}
  todo = [0]
  while todo:
    k = todo.pop(0)
    for n in by[k]['neighbours']:
      if n not in depth: depth[n] = depth[k] + 1; todo.append(n)
  for s in states:
    if s['id'] not in depth: fail('state %d (%s): no chain of neighbours from state 0 opens it' % (s['id'], s['name']))
  rows = [[] for _ in range(max(depth.values()) + 1)]
  for k in ids: rows[depth[k]].append(k)
  return rows, by

def order_rows(rows, by):
  # Each row in the order of the states below that open it, so the chains of conquest run side by side.
  place = {0: 0.5}
  for r in range(1, len(rows)):
    def where(k):
      below = [place[n] for n in by[k]['neighbours'] if n in place and n in rows[r - 1]]
      return (sum(below) / len(below) if below else 0.5, k)
    rows[r].sort(key=where)
    for i, k in enumerate(rows[r]): place[k] = (i + 0.5) / len(rows[r])
  return rows

def spans(rows, attempt):
  # Each state's cells [a, b) in its row; a lone state takes a narrower middle, so the country tapers to the
  # south where the campaign starts.
  out = {}
  for r, row in enumerate(rows):
    k = len(row)
    if k == 1:
      width = 3 if r == 0 else 4 + int(noise('lone', r, attempt) * 2)
      a = (COLUMNS - width) // 2 + int(round(signed('shift', r, attempt)))
      a = max(0, min(COLUMNS - width, a))
      out[row[0]] = (r, a, a + width)
      continue
    start = 1 if noise('west', r, attempt) < 0.35 else 0
    end = COLUMNS - (1 if noise('east', r, attempt) < 0.35 else 0)
    cells = end - start
    if cells < MIN_CELLS * k: start, end, cells = 0, COLUMNS, COLUMNS
    if cells < MIN_CELLS * k: fail('row %d holds %d states, too many for %d cells' % (r, k, COLUMNS))
    cuts, at = [], start
    for i in range(k - 1):
      left = cells - (at - start) - MIN_CELLS * (k - i)
      even = (cells - (at - start)) / (k - i)
      step = int(round(even + signed('cut', r, i, attempt)))
      step = max(MIN_CELLS, min(MIN_CELLS + left, step))
      at += step
      cuts.append(at)
    edges = [start] + cuts + [end]
    for i, s in enumerate(row): out[s] = (r, edges[i], edges[i + 1])
  return out

def borders(a, b):
  (ra, a0, a1), (rb, b0, b1) = a, b
  if ra == rb: return a1 == b0 or b1 == a0
  if abs(ra - rb) == 1: return max(a0, b0) < min(a1, b1)
  return False

def layout(states):
  rows, by = rows_of(states)
  rows = order_rows(rows, by)
  for attempt in range(200):
    cells = spans(rows, attempt)
    if all(borders(cells[s['id']], cells[n]) for s in states for n in s['neighbours']):
      return rows, cells
  bad = [(s['id'], n) for s in states for n in s['neighbours'] if not borders(cells[s['id']], cells[n])]
  fail('no layout lets every state border the states it opens (%s); two rows apart cannot share a border' %
       ', '.join('%d and %d' % p for p in bad))

# --- the lattice ---
def row_edges(count):
  z, out = ORIGIN[1], [ORIGIN[1]]
  for r in range(count):
    z += ROW_H[0] + noise('row', r) * (ROW_H[1] - ROW_H[0])
    out.append(z)
  return out

def corner(i, j, zs, owner):
  depth = zs[min(j + 1, len(zs) - 1)] - zs[max(j - 1, 0)]
  x = ORIGIN[0] + i * CELL_W + signed('cx', i, j) * CORNER_JITTER[0] * CELL_W
  z = zs[j] + signed('cz', i, j) * CORNER_JITTER[1] * depth / 2
  # The coast rounds off: a corner with land in one of its four cells is drawn in toward that cell, one with sea in
  # one of them pushed out toward it, so the country has no right-angled capes and bays.
  cells = [(di, dj) for di in (-1, 0) for dj in (-1, 0) if owner.get((i + di, j + dj)) is not None]
  if len(cells) in (1, 3):
    if len(cells) == 1: (di, dj), k = cells[0], ROUNDING
    else: (di, dj), k = [(a, b) for a in (-1, 0) for b in (-1, 0) if (a, b) not in cells][0], -ROUNDING * 0.6
    x += (di + 0.5) * CELL_W * k
    z += (dj + 0.5) * (zs[min(max(j + dj + 1, 0), len(zs) - 1)] - zs[min(max(j + dj, 0), len(zs) - 1)]) * k
  return (x, z)

def wave(p, q, key, parts, amp):
  # The points strictly between lattice corners p and q, made from the edge's own key whichever way it is walked.
  if (key[1], key[2]) > (key[3], key[4]):
    return list(reversed(wave(q, p, (key[0], key[3], key[4], key[1], key[2]), parts, amp)))
  dx, dz = q[0] - p[0], q[1] - p[1]
  length = (dx * dx + dz * dz) ** 0.5
  nx, nz = -dz / length, dx / length
  # One bulge along the edge, and a little roughness on top of it.
  bulge = signed('bulge', key) * amp
  out = []
  for m in range(1, parts):
    t = m / parts + signed('along', key, m) * 0.12 / parts
    off = (bulge * math.sin(math.pi * t) + signed('wave', key, m) * amp * 0.35) * length
    out.append((p[0] + dx * t + nx * off, p[1] + dz * t + nz * off))
  return out

def outline(cell, owner, zs):
  # Round the state's cells anticlockwise seen from above (x east, z north): along the south edge, up the east
  # side, back along the north edge, down the west side. An edge with no state beyond it is coast.
  r, a, b = cell
  def coast(i, j, di, dj):
    # Is the lattice edge from (i, j) to (i + di, j + dj) on the coast? Horizontal edges lie between rows j - 1
    # and j; vertical ones between columns i - 1 and i.
    if dj == 0:
      col = min(i, i + di)
      return owner.get((col, j - 1)) is None or owner.get((col, j)) is None
    row = min(j, j + dj)
    return owner.get((i - 1, row)) is None or owner.get((i, row)) is None
  walk = [(i, r) for i in range(a, b)] + [(b, r)] + [(i, r + 1) for i in range(b, a, -1)] + [(a, r + 1)]
  pts = []
  for k in range(len(walk)):
    i, j = walk[k]
    ni, nj = walk[(k + 1) % len(walk)]
    p, q = corner(i, j, zs, owner), corner(ni, nj, zs, owner)
    parts, amp = COAST if coast(i, j, ni - i, nj - j) else INLAND
    pts.append(p)
    pts.extend(wave(p, q, ('edge', i, j, ni, nj), parts, amp))
  return [[round(x, 2), round(z, 2)] for x, z in pts]

def area(poly):
  return abs(sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
                 for i in range(len(poly)))) / 2

def crosses(poly):
  # Any two edges that are not neighbours along the outline crossing each other.
  def side(a, b, c): return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
  n = len(poly)
  for i in range(n):
    a, b = poly[i], poly[(i + 1) % n]
    for j in range(i + 2, n):
      if i == 0 and j == n - 1: continue
      c, d = poly[j], poly[(j + 1) % n]
      if side(a, b, c) * side(a, b, d) < 0 and side(c, d, a) * side(c, d, b) < 0: return True
  return False

def build():
  rows, cells = layout(STATES)
  zs = row_edges(len(rows))
  owner = {}
  for k, (r, a, b) in cells.items():
    for i in range(a, b): owner[(i, r)] = k
  out = []
  for s in STATES:
    poly = outline(cells[s['id']], owner, zs)
    if crosses(poly): fail('state %d (%s): its piece crosses itself; lower the jitter' % (s['id'], s['name']))
    if area(poly) < MIN_AREA: fail('state %d (%s): its piece is %.0f m2, under %d' % (s['id'], s['name'], area(poly), MIN_AREA))
    rivals = s['rivals']
    out.append({'id': s['id'], 'name': s['name'], 'scene': s['id'] + 2, 'neighbours': list(s['neighbours']),
                'difficultyLvl': s['stars'], 'redTeams': rivals.count(1), 'greenTeams': rivals.count(2),
                'yellowTeams': rivals.count(3), 'utility': s['utility'], 'outline': poly})
  return out

def write(states):
  lines = [HEADER + '{', '  "type": "CampaignMap",',
           '  "pieceHeight": %s,  // [m] [>0] thickness of a state\'s piece' % PIECE_HEIGHT, '  "states": [']
  for n, s in enumerate(states):
    head = {k: v for k, v in s.items() if k != 'outline'}
    body = json.dumps(head, ensure_ascii=False)[1:-1]
    pts = ', '.join(json.dumps(p) for p in s['outline'])
    lines.append('    {%s,\n      "outline": [%s]}%s' % (body, pts, ',' if n + 1 < len(states) else ''))
  lines += ['  ]', '}']
  with open(OUT, 'w') as f: f.write('\n'.join(lines) + '\n')

if __name__ == '__main__':
  states = build()
  write(states)
  xs = [p[0] for s in states for p in s['outline']]; zs = [p[1] for s in states for p in s['outline']]
  print('map ok: %d states in x %.1f..%.1f, z %.1f..%.1f' % (len(states), min(xs), max(xs), min(zs), max(zs)))
