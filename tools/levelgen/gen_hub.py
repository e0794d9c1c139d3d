# Writes the hub: the campaign map of states (assets/scenes/hub.json) and the map's templates
# (assets/templates/map/), laid out from the campaign (assets/data/campaign.json, which gen_map.py writes), each
# state carrying a small landmark of its district's kind (tools/levelgen/campaign_levels.py).
# Run: python3 tools/levelgen/gen_hub.py (after gen_map.py). Edit this script, not the generated files.
#
# The scene is put together from parts, one function each (HUB_PARTS at the end); a part
# returns its objects, and later parts may name the objects of earlier ones by id.
import json, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__))); import jc
import skin_content
import ally_content
import campaign_levels
import feedback_content as fc
from base_content import SIDE_COLORS  # the sides' colours as the districts paint them, by side id
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets') + '/'
CAMPAIGN = jc.load(ROOT + 'data/campaign.json')
STATES = CAMPAIGN['states']

BODY = {'color': [0.36, 0.33, 0.3, 1]}             # the pieces' sides
CLOSED = {'color': [0.66, 0.68, 0.7, 1]}           # a state not open yet
# Closed states side by side in slightly different greys, so their borders show before they are open.
CLOSED_TINTS = [[0.66, 0.68, 0.7, 1], [0.58, 0.61, 0.64, 1], [0.74, 0.74, 0.72, 1], [0.62, 0.65, 0.6, 1]]
# Open and conquered states are shaded the same way: each tint brightens or darkens the colour by this much.
SHADES = [1.0, 0.9, 1.08, 0.95]

def shade(material, tint):
  r, g, b, a = material['color']
  return {'color': [round(min(1.0, c * SHADES[tint]), 3) for c in (r, g, b)] + [a]}
OPEN = {'color': [1, 0.82, 0.3, 1]}                # open: the next to take
OWNED = {'color': [0.55, 0.75, 1, 1]}              # open and marked as the player's own
CONQUERED = {'color': SIDE_COLORS[0]}              # taken by the player's side

def C(_t, **kw):
  d = {'type': _t}; d.update(kw); return d

def centroid(outline):
  a = cx = cz = 0.0
  for i in range(len(outline)):
    x0, z0 = outline[i]; x1, z1 = outline[(i + 1) % len(outline)]
    k = x0 * z1 - x1 * z0
    a += k; cx += (x0 + x1) * k; cz += (z0 + z1) * k
  return [round(cx / (3 * a), 3), round(cz / (3 * a), 3)]

def rect(anchor, pos, size, pivot=(0.5, 0.5), anchor_max=None):
  return C('RectTransform', anchorMin=list(anchor), anchorMax=list(anchor_max or anchor), pivot=list(pivot),
           anchoredPosition=list(pos), sizeDelta=list(size))

def text(id, name, anchor, pos, size, value, font=60, color=(1, 1, 1, 1), bold=True, extra=None):
  o = {'name': name, 'components': [rect(anchor, pos, size),
       C('Text', text=value, fontSize=font, fontStyle='Bold' if bold else 'Normal', alignment='MiddleCenter',
         color=list(color), raycastTarget=False)] + (extra or [])}
  if id is not None: o['id'] = id
  return o

def button(id, name, anchor, pos, size, color, label, target, component, method, font=70, label_color=(0.1, 0.1, 0.16, 1)):
  return {'id': id, 'name': name, 'components': [rect(anchor, pos, size), C('Image', color=list(color)),
          C('Button', onClick=[{'target': target, 'component': component, 'method': method}])],
          'children': [text(None, 'Label', (0.5, 0.5), (0, 0), (size[0] - 20, size[1] - 10), label, font=font,
                            color=label_color)]}

def pointer(id, name, anchor, pos, size, color=(1, 0.85, 0.2, 1)):
  # A plain square marker that pulses or bobs where it points (the font has no arrow glyphs).
  return {'id': id, 'name': name,
          'components': [rect(anchor, pos, (size, size)), C('Image', color=list(color), raycastTarget=False)]}

LABEL_SCALE = 0.012  # [m] per canvas unit of a state's name
GLYPH_WIDTH = 0.6    # a bold capital's width, in font sizes (the widest names are mostly capitals of that width)

def label_size(value, size=110):
  return min(size, int(size * 9 / max(len(value), 1)))  # a long name in smaller letters, so it stays on its piece

def check_label_fits(state, z):
  # The state's name, centred on its middle at depth z, stays on the piece with half a metre to spare each side.
  cx, _ = centroid(state['outline'])
  name = state['name'].upper()
  half = len(name) * label_size(name) * GLYPH_WIDTH * LABEL_SCALE / 2 + 0.5
  poly, cuts = state['outline'], []
  for i in range(len(poly)):
    (x0, z0), (x1, z1) = poly[i], poly[(i + 1) % len(poly)]
    if (z0 > z) != (z1 > z): cuts.append(x0 + (z - z0) * (x1 - x0) / (z1 - z0))
  cuts.sort()
  if not any(a <= cx - half and cx + half <= b for a, b in zip(cuts[::2], cuts[1::2])):
    sys.exit('gen_hub: data/campaign.json: state %d (%s): its name is wider than its piece; shorten the name or '
             'widen the piece' % (state['id'], state['name']))

def world_label(name, pos, value, size=110):
  size = label_size(value, size)
  return {'name': name, 'position': pos, 'rotation': [60, 0, 0], 'scale': [LABEL_SCALE] * 3,
          'components': [C('RectTransform', sizeDelta=[1100, 160]), C('Canvas', renderMode='WorldSpace'),
                         C('Text', text=value, fontSize=size, fontStyle='Bold', alignment='MiddleCenter',
                           color=[0.1, 0.12, 0.2, 1], raycastTarget=False)]}

# --- the landmarks: a small model on each state of what its district holds, behind its name and below the lock ---
KINDS = {d['id']: d['kind'] for d in campaign_levels.STATES}
ROOF = [0.62, 0.25, 0.2, 1]; WALL = [0.93, 0.88, 0.78, 1]; STONE = [0.6, 0.6, 0.62, 1]; LEAF = [0.22, 0.55, 0.25, 1]
WATER = [0.2, 0.5, 0.85, 1]; WOOD = [0.5, 0.33, 0.2, 1]; STEEL = [0.42, 0.44, 0.48, 1]

def bit(name, mesh, pos, scale, color, rot=(0, 0, 0)):
  return {'name': name, 'position': [round(v, 3) for v in pos], 'rotation': list(rot), 'scale': [round(v, 3) for v in scale],
          'components': [C('MeshRenderer', mesh=mesh, materials=[{'color': list(color)}], shadows=False)]}

def house(name, x, z, h=0.7, w=0.8, turn=0):
  return [bit(name, 'Cube', (x, h / 2, z), (w, h, w), WALL, (0, turn, 0)),
          bit(name + 'Roof', 'Cube', (x, h + 0.12, z), (w * 1.1, 0.24, w * 1.1), ROOF, (0, turn, 0))]

def tree(name, x, z, s=1.0):
  return [bit(name, 'Cylinder', (x, 0.25 * s, z), (0.16 * s, 0.25 * s, 0.16 * s), WOOD),
          bit(name + 'Crown', 'Sphere', (x, 0.75 * s, z), (0.75 * s, 0.75 * s, 0.75 * s), LEAF)]

def landmark(kind):
  if kind == 'river':
    return [bit('River', 'Cube', (0, 0.02, 0), (5.2, 0.04, 0.9), WATER), bit('Bridge', 'Cube', (0.4, 0.12, 0), (0.7, 0.12, 1.4), WOOD)] + \
           house('House', -1.4, 0.9) + house('House2', 1.6, -0.9, 0.6)
  if kind == 'park':
    return [bit('Lawn', 'Cube', (0, 0.02, 0), (3.4, 0.04, 2.2), [0.45, 0.72, 0.35, 1])] + tree('Tree', -1, 0.3) + \
           tree('Tree2', 0.3, -0.4, 1.2) + tree('Tree3', 1.2, 0.5, 0.9)
  if kind == 'harbour':
    return [bit('Pier', 'Cube', (0.4, 0.1, 0), (3.2, 0.1, 0.5), WOOD), bit('Boat', 'Cube', (0.9, 0.18, 0.7), (1.1, 0.3, 0.45), [0.9, 0.9, 0.95, 1]),
            bit('Crane', 'Cube', (-1.3, 0.8, -0.2), (0.2, 1.6, 0.2), [0.95, 0.65, 0.15, 1]),
            bit('CraneArm', 'Cube', (-0.9, 1.55, -0.2), (1.0, 0.14, 0.14), [0.95, 0.65, 0.15, 1])]
  if kind == 'oldtown':
    return [bit('Tower', 'Cylinder', (0, 0.8, 0), (0.7, 0.8, 0.7), STONE), bit('TowerTop', 'Cube', (0, 1.75, 0), (0.75, 0.3, 0.75), ROOF, (0, 45, 0))] + \
           house('House', -1.3, 0.2, 0.6, 0.7, 15) + house('House2', 1.3, -0.2, 0.7, 0.7, -10)
  if kind == 'industrial':
    return [bit('Hall', 'Cube', (-0.3, 0.4, 0), (2.2, 0.8, 1.2), STEEL), bit('Chimney', 'Cylinder', (1.2, 0.9, 0.3), (0.3, 0.9, 0.3), [0.7, 0.35, 0.25, 1]),
            bit('Chimney2', 'Cylinder', (1.7, 0.7, -0.2), (0.25, 0.7, 0.25), [0.7, 0.35, 0.25, 1])]
  if kind == 'square':
    return [bit('Square', 'Cube', (0, 0.02, 0), (2.6, 0.04, 2.0), [0.85, 0.8, 0.7, 1]),
            bit('Monument', 'Cylinder', (0, 0.6, 0), (0.3, 0.6, 0.3), STONE), bit('Statue', 'Sphere', (0, 1.35, 0), (0.4, 0.4, 0.4), [0.8, 0.65, 0.3, 1])] + \
           house('House', -1.8, 0.6, 0.8) + house('House2', 1.8, -0.5, 0.9)
  if kind == 'grid':
    return [bit('Block%d' % i, 'Cube', (-1.2 + 0.8 * (i % 4), 0.3 + 0.25 * ((i * 7) % 3), -0.4 + 0.8 * (i // 4)),
                (0.6, 0.6 + 0.5 * ((i * 7) % 3), 0.6), [0.75, 0.75 - 0.05 * (i % 3), 0.8, 1]) for i in range(8)]
  return house('House', -1.1, 0.2) + house('House2', 0, -0.3, 0.9) + house('House3', 1.1, 0.3, 0.6) + tree('Tree', 1.9, -0.4, 0.8)

# The base utilities by the index a state's "utility" gives, and the place of each one's notice among the
# notices (the game shows notice NOTICE_OF_UTILITY[u] when utility u is unlocked).
UTILITY_NAMES = ['ROCKETS', 'SOLDIER LEVEL', 'EXCHANGE', 'WORKSHOP', 'GARAGE']
NOTICE_OF_UTILITY = [0, 4, 3, 1, 2]

# --- templates ---
LOCK_DRAWN_AT = (0, -1.0, 1.0)  # [m] in the lock's own frame: a metre south and a metre down in the map's

def write_templates():
  # The lock over a closed state: a padlock of three bars and a body, drawn in the frame the state
  # turns it into (lying on its back, face up, so its y runs north and its z down). The state puts the
  # lock high over its middle; the padlock is drawn a metre lower and a metre south of that point, over
  # the state's landmark and clear of it, so that on the far rows of the map it still shows on its own
  # state rather than on the name of the state north of it.
  dark = {'color': [0.2, 0.22, 0.28, 1]}
  lock = {'id': 1, 'name': 'LockIcon', 'children': [{'name': 'Padlock', 'position': list(LOCK_DRAWN_AT), 'children': [
    {'name': 'Body', 'position': [0, -0.3, 0], 'scale': [1.3, 1.0, 0.25], 'components': [C('MeshRenderer', mesh='Cube', materials=[dark])]},
    {'name': 'ShackleL', 'position': [-0.42, 0.45, 0], 'scale': [0.2, 0.7, 0.2], 'components': [C('MeshRenderer', mesh='Cube', materials=[dark])]},
    {'name': 'ShackleR', 'position': [0.42, 0.45, 0], 'scale': [0.2, 0.7, 0.2], 'components': [C('MeshRenderer', mesh='Cube', materials=[dark])]},
    {'name': 'ShackleTop', 'position': [0, 0.8, 0], 'scale': [1.04, 0.2, 0.2], 'components': [C('MeshRenderer', mesh='Cube', materials=[dark])]},
    {'name': 'Keyhole', 'position': [0, -0.3, -0.14], 'scale': [0.22, 0.36, 0.05],
     'components': [C('MeshRenderer', mesh='Cube', materials=[{'color': [1, 0.82, 0.3, 1]}])]}]}]}
  with open(ROOT + 'templates/map/lock_icon.json', 'w') as f:
    f.write('// The lock shown over a closed state of the campaign map. Written by tools/levelgen/gen_hub.py.\n')
    f.write(json.dumps({'objects': [lock]}, indent=1) + '\n')

# --- parts of the scene ---
SYSTEM, EVENTS, UI_MANAGER, GEMS = 1, 2, 3, 4
CAMERA, CHARACTER, MAP_ROOT = 10, 11, 12
CANVAS, JOYSTICK, MENU, MENU_TITLE, GO_BUTTON, CLOSE_BUTTON, MAP_MANAGER = 100, 101, 110, 111, 112, 113, 114
STAR0, UTIL0, TEAM_ICON0, TEAM_TEXT0 = 120, 130, 140, 150
MAP_DRAG_BASE = 102
CITY_SWITCH, CITY_MARKER, GEM_LABEL = 160, 161, 162
GUIDES, HAND0, GUIDE0 = 170, 2000, 2100  # a hand and a guide per state: ids 2000.. and 2100..
NOTICES, NOTICE0 = 200, 210
BOAT, BOAT_LANDING = 20, 21
MAP_TUTORIAL, MAP_TUTORIAL_CAPTION = 300, 301
STATE0 = 1000  # state k is STATE0 + 10 k
# The map camera stands this far from the leader's figure, high enough that a portrait screen shows two states side
# by side; the drag area in data/player.json is laid out for it.
CAMERA_OFFSET = [0, 38, -30]
LABEL_AT = [0, 0.9, -2.2]  # [m] a state's name from its middle: above the piece's top, toward the camera
SEA_MARGIN = [60, 60]  # [m] sea beyond the country west and east, and south and north (twice as much to the north,
                       # where the tilted camera looks far ahead)

def system_part():
  return [{'id': SYSTEM, 'name': 'System', 'template': 'templates/system.json'},
          {'id': EVENTS, 'name': 'EventSystem', 'components': [C('EventSystem')]},
          # The hub's own state machine: the map asks it which state was won last.
          {'id': UI_MANAGER, 'name': 'UIManager', 'components': [C('UIManager', tuning='data/flow.json')]},
          {'id': GEMS, 'name': 'Gems', 'components': [C('GemsValuteManager')]}]

def extent():
  xs = [p[0] for s in STATES for p in s['outline']]; zs = [p[1] for s in STATES for p in s['outline']]
  return min(xs), max(xs), min(zs), max(zs)

def world_part():
  first = centroid(STATES[0]['outline'])
  x0, x1, z0, z1 = extent()
  return [{'name': 'Sun', 'template': 'templates/district/sun.json'},
          {'id': CAMERA, 'name': 'MainCamera', 'tag': 'MainCamera',
           'position': [first[0] + CAMERA_OFFSET[0], CAMPAIGN.get('pieceHeight', 0.6) + CAMERA_OFFSET[1], first[1] + CAMERA_OFFSET[2]],
           'rotation': [52, 0, 0],
           'components': [C('Camera', fieldOfView=60, nearClipPlane=0.5, farClipPlane=300, backgroundColor='#7fc8f0'),
                          C('CameraFollowing', currentTarget=CHARACTER, offset=CAMERA_OFFSET, smoothSpeed=4.5,
                            smoothSpeedRotation=2.5, speed=0, zoomY=round(CAMERA_OFFSET[1] * 0.7, 1), tuning='data/player.json'),
                          C('AudioListener')]},
          # The sea the country lies in, reaching past all the camera sees from its drag area.
          {'name': 'Sea', 'position': [round((x0 + x1) / 2, 1), -0.05, round((z0 + z1) / 2 + SEA_MARGIN[1] / 2, 1)],
           'scale': [round((x1 - x0) / 10 + 2 * SEA_MARGIN[0] / 10, 1), 1, round((z1 - z0) / 10 + 3 * SEA_MARGIN[1] / 10, 1)],
           'components': [C('MeshRenderer', mesh='Plane', materials=[{'color': [0.1, 0.3, 0.52, 1]}], shadows=False)]}]

# Islets off the coast, none a state: where they may lie, from the country's bounds (west, east, south, north edges
# and the first state's middle), and their size.
ISLETS = [('w', -5, 's', 12, 2.6), ('e', 5, 's', 26, 2.0), ('w', -4.5, 'n', -14, 2.2), ('e', 4, 'n', -4, 1.6),
          ('c', 13, 's', -7, 2.4), ('c', -13, 's', -10, 1.8), ('w', -8, 's', 34, 1.4)]
SAND = [0.93, 0.85, 0.6, 1]

def inside(poly, x, z):
  hit = False
  for i in range(len(poly)):
    (x0, z0), (x1, z1) = poly[i], poly[(i + 1) % len(poly)]
    if (z0 > z) != (z1 > z) and x < x0 + (z - z0) * (x1 - x0) / (z1 - z0): hit = not hit
  return hit

def islets_part():
  x0, x1, z0, z1 = extent()
  first = centroid(STATES[0]['outline'])
  edge = {'w': x0, 'e': x1, 'c': first[0], 's': z0, 'n': z1}
  out = []
  for n, (ex, dx, ez, dz, r) in enumerate(ISLETS):
    x, z = edge[ex] + dx, edge[ez] + dz
    # Clear of every state by a metre and a half beyond its own size.
    if any(inside(st['outline'], x, z) or any((p[0] - x) ** 2 + (p[1] - z) ** 2 < (r + 1.5) ** 2 for p in st['outline'])
           for st in STATES):
      continue
    out.append({'name': 'Islet%d' % n, 'position': [round(x, 2), 0, round(z, 2)], 'rotation': [0, 37 * n, 0],
                'children': [bit('Beach', 'Cylinder', (0, 0.06, 0), (2 * r, 0.06, 1.5 * r), SAND),
                             bit('Grass', 'Cylinder', (0.1 * r, 0.14, 0), (1.3 * r, 0.05, 0.9 * r), [0.42, 0.7, 0.36, 1])]
                            + tree('Tree', 0.2 * r, 0, 0.5 + 0.25 * r)})
  return out

def closed_tints():
  # Two states border each other when their outlines share a corner; each takes the first grey none of the states
  # bordering it before it took.
  corners = [{tuple(p) for p in s['outline']} for s in STATES]
  tint = []
  for k in range(len(STATES)):
    taken = {tint[j] for j in range(k) if corners[j] & corners[k]}
    tint.append(next(t for t in range(len(CLOSED_TINTS)) if t not in taken) if len(taken) < len(CLOSED_TINTS) else 0)
  return tint

def states_part():
  pieces = []
  tints = closed_tints()
  for s in STATES:
    cx, cz = centroid(s['outline'])
    check_label_fits(s, cz + LABEL_AT[2])
    pieces.append({'id': STATE0 + 10 * s['id'], 'name': s['name'], 'position': [cx, 0, cz],
                   'components': [C('MeshRenderer', mesh='Cube', materials=[BODY, {'color': CLOSED_TINTS[tints[s['id']]]}]),
                                  C('BoxCollider', size=[1, 1, 1]),
                                  C('UsaStateController', campaign='data/campaign.json', id=s['id'],
                                    colorOfState=shade(OWNED, tints[s['id']]), colorOfConqueredState=shade(CONQUERED, tints[s['id']]),
                                    colorOfAvailableState=shade(OPEN, tints[s['id']]),
                                    lockStateIcon='templates/map/lock_icon.json')]
                                 + ([C('StateUtilityUnlocker', currentState=s['utility'])] if s.get('utility', -1) >= 0 else []),
                   'children': [world_label('Label', [0, CAMPAIGN.get('pieceHeight', 0.6) + LABEL_AT[1], LABEL_AT[2]], s['name'].upper()),
                                {'name': 'Landmark', 'position': [0, CAMPAIGN.get('pieceHeight', 0.6), 0.5], 'children': landmark(KINDS.get(s['id']))}]})
  return [{'id': MAP_ROOT, 'name': 'Map', 'components': [C('LvlsRessetManager')], 'children': pieces}]

def character_part():
  cx, cz = centroid(STATES[0]['outline'])
  return [{'id': CHARACTER, 'name': 'MapCharacter', 'template': 'templates/looks/leader_blue.json',
           'position': [cx, CAMPAIGN.get('pieceHeight', 0.6), cz], 'rotation': [0, 180, 0],
           'components': [C('CharMapMoveController', walkSpeed=6)]}]

def menu_part():
  stars = [text(STAR0 + i, 'Star%d' % i, (0.5, 1), (-160 + 80 * i, -230), (80, 80), '\u2605', font=70,
                color=(1, 0.8, 0.2, 1)) for i in range(5)]
  names = UTILITY_NAMES
  utils = [{'id': UTIL0 + i, 'name': 'Utility%d' % i, 'active': False,
            'components': [rect((0.5, 1), (0, -330), (520, 80)), C('Image', color=[0.12, 0.2, 0.4, 1], raycastTarget=False)],
            'children': [text(None, 'Label', (0.5, 0.5), (0, 0), (500, 70), 'UNLOCKS ' + names[i], font=40)]}
           for i in range(5)]
  teams = []
  for k in range(3):
    teams.append({'id': TEAM_ICON0 + k, 'name': ['RedTeams', 'GreenTeams', 'YellowTeams'][k],
                  'components': [rect((0.5, 1), (-130 + 130 * k, -490), (110, 110)), C('Image', color=SIDE_COLORS[k + 1], raycastTarget=False)],
                  'children': [text(TEAM_TEXT0 + k, 'Count', (0.5, 0.5), (0, 0), (100, 100), '0', font=60)]})
  panel = {'id': MENU, 'name': 'StateMenu', 'components': [rect((0.5, 0), (0, 120), (760, 760), pivot=(0.5, 0)),
                                                             C('Image', color=[0.07, 0.16, 0.36, 0.94])],
           # The title keeps clear of the close button in the top right corner.
           'children': [text(MENU_TITLE, 'Title', (0.5, 1), (-30, -110), (620, 120), 'STATE', font=70),
                        text(None, 'Rivals', (0.5, 1), (0, -400), (600, 50), 'RIVALS', font=38, color=(0.8, 0.85, 1, 1))]
                       + stars + utils + teams +
                       [button(GO_BUTTON, 'GoButton', (0.5, 0), (0, 120), (440, 150), (1, 0.8, 0.1, 1), 'GO!',
                               MAP_MANAGER, 'UIMapManager', 'GoToLvl', font=80),
                        button(CLOSE_BUTTON, 'CloseMenuButton', (1, 1), (-60, -60), (90, 90), (0.9, 0.3, 0.3, 1), 'X',
                               MAP_MANAGER, 'UIMapManager', 'CloseMenu', font=54, label_color=(1, 1, 1, 1))]}
  manager = {'id': MAP_MANAGER, 'name': 'MapMenu', 'components': [
    C('UIMapManager', menuOfLvl=MENU, nameOfState=MENU_TITLE, imageUtilites=[UTIL0 + i for i in range(5)],
      stars=[STAR0 + i for i in range(5)], texts=[TEAM_TEXT0 + k for k in range(3)], RectTransformRedIcon=TEAM_ICON0)]}
  return manager, panel

def hud_part():
  gems = {'name': 'GemsPill', 'components': [rect((0, 1), (30, -30), (330, 120), pivot=(0, 1)), C('Image', color=[0.07, 0.16, 0.36, 0.85], raycastTarget=False)],
          'children': [text(None, 'Caption', (0, 1), (165, -28), (300, 40), 'GEMS', font=30, color=(0.85, 0.55, 1, 1)),
                       text(GEM_LABEL, 'Count', (0, 1), (165, -80), (300, 60), '0', font=56, extra=[C('GemsTextShower')])]}
  title = text(None, 'Title', (0.5, 1), (90, -90), (600, 100), 'PICK A STATE', font=64)
  city = button(CITY_SWITCH, 'CityButton', (1, 1), (-120, -240), (200, 110), (0.3, 0.8, 0.35, 1), 'CITY',
                CITY_SWITCH, 'MapCityLvlsController', 'GoToCity', font=50)
  city['components'].append(C('MapCityLvlsController', marker=CITY_MARKER))
  city['children'].append(pointer(CITY_MARKER, 'Marker', (0.5, 0), (0, -50), 44))
  city['children'][-1]['active'] = False
  return [gems, title, city]

def notices_part():
  # One notice per utility, hidden until a conquest unlocks it: it pops up over the map, holds and hides itself.
  notices = [None] * len(UTILITY_NAMES)
  for u, name in enumerate(UTILITY_NAMES):
    k = NOTICE_OF_UTILITY[u]
    notices[k] = {'id': NOTICE0 + k, 'name': 'Notice%d' % k, 'active': False,
                  # Below the map, over the open sea, so the state just conquered stays in view.
                  'components': [rect((0.5, 0.5), (0, -560), (820, 300)), C('Image', color=[0.07, 0.16, 0.36, 0.94], raycastTarget=False),
                                 C('PopUpUINewUtilities')],
                  'children': [text(None, 'Caption', (0.5, 1), (0, -75), (780, 90), 'BASE UTILITY UNLOCKED', font=54,
                                    color=(1, 0.82, 0.3, 1), extra=[C('UnlockedTextAnimator')]),
                               text(None, 'Name', (0.5, 0), (0, 95), (780, 110), name, font=84)]}
  return {'id': NOTICES, 'name': 'UtilityNotices', 'components': [rect((0.5, 0.5), (0, 0), (0, 0)),
          C('UnlockUtilitiesText', texts=[NOTICE0 + k for k in range(len(notices))])], 'children': notices}

def boat_part():
  # The first visit: the leader sails in from the south and lands on the first state's coast. The skin shop
  # button, when the hub has one, is the boat's to switch off (skinShopImage).
  first = STATES[0]
  cx, _ = centroid(first['outline'])
  coast = min(z for _, z in first['outline'])
  hull = {'color': [0.55, 0.32, 0.18, 1]}
  boat = {'id': BOAT, 'name': 'Boat', 'position': [cx, 0.1, coast - 9],
          'components': [C('BoatMoving', player=CHARACTER, destination=BOAT_LANDING, mapGuide=GUIDE0)],
          'children': [{'name': 'Hull', 'position': [0, 0.15, 0], 'scale': [1.6, 0.5, 3.2], 'components': [C('MeshRenderer', mesh='Cube', materials=[hull])]},
                       {'name': 'Bow', 'position': [0, 0.15, 1.75], 'rotation': [0, 45, 0], 'scale': [1.13, 0.5, 1.13],
                        'components': [C('MeshRenderer', mesh='Cube', materials=[hull])]},
                       {'name': 'Deck', 'position': [0, 0.42, -0.3], 'scale': [1.4, 0.06, 2.4], 'components': [C('MeshRenderer', mesh='Cube', materials=[{'color': [0.9, 0.8, 0.6, 1]}])]},
                       {'name': 'Mast', 'position': [0, 1.6, 0.3], 'scale': [0.12, 2.4, 0.12], 'components': [C('MeshRenderer', mesh='Cube', materials=[{'color': [0.3, 0.2, 0.12, 1]}])]},
                       {'name': 'Sail', 'position': [0, 1.9, 0.05], 'scale': [1.2, 1.6, 0.05], 'components': [C('MeshRenderer', mesh='Cube', materials=[{'color': [1, 1, 1, 1]}])]}]}
  landing = {'id': BOAT_LANDING, 'name': 'BoatLanding', 'position': [cx, 0.1, coast - 1.8]}
  return [boat, landing]

def guides_part():
  hands, guides = [], []
  for s in STATES:
    k = s['id']
    # White, so it shows on a gold state and on the sea alike.
    hands.append(dict(pointer(HAND0 + k, 'Hand%d' % k, (0, 0), (0, 0), 56, color=(1, 1, 1, 1)), active=False, scale=[0.8, 0.8, 1]))
    guides.append({'id': GUIDE0 + k, 'name': 'Guide%d' % k,
                   'components': [C('MapGuide', hand=HAND0 + k, state=STATE0 + 10 * k, buttonGoToLvltransform=GO_BUTTON,
                                    offset=[0, 0, 2.6], enabled=False)]})  # above the state's name
  # The guides that show after the first conquest point at the states it opened; the first state's own guide is
  # the boat's, switched on at the landing.
  return hands, [{'id': GUIDES, 'name': 'Guides', 'components': [
    C('GuideForNextAvailableStates', mapGuides=[GUIDE0 + n for n in STATES[0]['neighbours']])], 'children': guides}]

def canvas_part(children):
  # The map is dragged from wherever the finger goes down: the stick's (unseen) base comes under the finger, so a
  # tap is no drag and the map takes it.
  joystick = {'id': JOYSTICK, 'name': 'MapDrag', 'components': [
    rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), C('Image', color=[1, 1, 1, 0]),
    C('VirtualJoystick', handleRange=1, deadZone=0.05, floating=True, keyboardInput=True, gamepadInput=False,
      background=MAP_DRAG_BASE)],
    'children': [{'id': MAP_DRAG_BASE, 'name': 'DragBase', 'active': False,
                  'components': [rect((0, 0), (0, 0), (240, 240)), C('Image', color=[1, 1, 1, 0], raycastTarget=False)]}]}
  return {'id': CANVAS, 'name': 'HubCanvas', 'components': [C('RectTransform'), C('Canvas', sortingOrder=0),
          C('CanvasScaler', referenceResolution=[1080, 1920], matchWidthOrHeight=0.5)],
          'children': [joystick] + children}

def build_scene():
  manager, panel = menu_part()
  hands, guides = guides_part()
  objs = system_part() + world_part() + islets_part() + states_part() + character_part() + boat_part() + [manager] + guides
  # The first visit's caption, stored as seen once shown (the guides' hands point at the open states).
  caption, tutorial = fc.map_tutorial(CHARACTER, MAP_TUTORIAL_CAPTION, MAP_TUTORIAL)
  objs.append(tutorial)
  objs.append(canvas_part(hud_part() + hands + [caption, panel, notices_part()]))
  # The shop's granting hero stores the bot command while he is owned.
  return ally_content.add_shop_grant(skin_content.add_shop(objs, camera=CAMERA, character=CHARACTER, canvas=CANVAS))

if __name__ == '__main__':
  write_templates()
  with open(ROOT + 'scenes/hub.json', 'w') as f:
    f.write('// The hub: the campaign map of states. Written by tools/levelgen/gen_hub.py from data/campaign.json;\n'
            '// change the generator, not this file.\n')
    f.write(json.dumps({'objects': build_scene()}, indent=1, ensure_ascii=False) + '\n')
  print('hub ok')
