# Writes the city of houses (assets/scenes/city.json) and its gem template (assets/templates/city/).
# The city is the player's home town, reached from the hub's map/city switch: a main street with house lots
# on both sides, each lot behind a purchase zone where the leader pays gems tick by tick. What is paid and
# bought is kept by each house's number (houseID), so the numbers must never be reused for another house.
# Run: python3 tools/levelgen/gen_city.py. Edit this script, not the generated files.
import json, os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets') + '/'
GEM = 'templates/city/gem.json'

# The houses, one per lot: number (the suffix of its stored keys), sign, price in gems, side of the street
# (-1 west, 1 east), distance up the street [m], walls, roof, size (width, height, depth) [m].
HOUSES = [
  (0, 'KIOSK', 3, -1, -16, '#ffcc80', '#e65100', (4.5, 3.5, 5)),
  (1, 'DINER', 5, 1, -16, '#90caf9', '#1565c0', (5, 4, 6)),
  (2, 'GARAGE', 8, -1, 0, '#cfd8dc', '#455a64', (5.5, 4, 7)),
  (3, 'CLUB', 12, 1, 0, '#f48fb1', '#880e4f', (5, 6, 6)),
  (4, 'HOTEL', 18, -1, 16, '#fff59d', '#f57f17', (5, 9, 6)),
  (5, 'MANSION', 25, 1, 16, '#c5e1a5', '#33691e', (6, 6, 8)),
]
SPEED_GEMS = 1            # gems paid per step
STREET_HALF = 3.5         # [m] half the street's width, pavements included
ZONE_FROM_STREET = 2      # [m] from the street's edge to the zone's middle
LOT_DEPTH = 10            # [m] of each lot, from the street's edge
CAMERA_OFFSET = [0, 24, -17]  # [m] from the leader: high enough that a lot's house shows beside its zone

GEM_COLOR = [0.85, 0.55, 1, 1]
DARK = [0.05, 0.08, 0.16, 0.9]
# No game state machine: the city is no level (the hub's sets the state to none before the city loads).
SYSTEM, EVENTS, GEMS, SWITCH = 1, 2, 4, 5
CAMERA, LEADER = 10, 11
CANVAS, JOYSTICK, JOY_BACK, JOY_HANDLE, GEM_LABEL, MAP_BUTTON = 100, 101, 102, 103, 104, 105
HOUSE0 = 1000  # house k's objects are numbered from HOUSE0 + 20 k

def C(_t, **kw):
  d = {'type': _t}; d.update(kw); return d

def mesh(name, pos, scale, color, m='Cube', rot=None, extra=()):
  o = {'name': name, 'position': list(pos), 'scale': list(scale),
       'components': [C('MeshRenderer', mesh=m, materials=[{'color': color}])] + list(extra)}
  if rot: o['rotation'] = list(rot)
  return o

def rect(anchor, pos, size, pivot=(0.5, 0.5), anchor_max=None):
  return C('RectTransform', anchorMin=list(anchor), anchorMax=list(anchor_max or anchor), pivot=list(pivot),
           anchoredPosition=list(pos), sizeDelta=list(size))

def text_comp(value, size, color=(1, 1, 1, 1), align='MiddleCenter'):
  return C('Text', text=value, fontSize=size, fontStyle='Bold', alignment=align, color=list(color), raycastTarget=False)

def write_templates():
  os.makedirs(ROOT + 'templates/city', exist_ok=True)
  gem = {'id': 1, 'name': 'Gem', 'rotation': [0, 45, 0], 'children': [
    mesh('Stone', (0, 0, 0), (0.35, 0.35, 0.35), '#ce93d8', 'Sphere'),
    mesh('Facet', (0, 0.06, 0), (0.3, 0.12, 0.3), '#f3e5f5', 'Cube', rot=(0, 0, 0))]}
  with open(ROOT + GEM, 'w') as f:
    f.write('// A gem that flies from the paying leader into a city house\'s zone. Written by tools/levelgen/gen_city.py.\n')
    f.write(json.dumps({'objects': [gem]}, indent=1) + '\n')

# --- the town: ground, the main street, lots ---
def town_part():
  length = max(abs(h[4]) for h in HOUSES) * 2 + 40
  width = (STREET_HALF + LOT_DEPTH) * 2 + 10
  objs = [{'name': 'Sun', 'template': 'templates/district/sun.json'},
          {'name': 'Ground', 'layer': 'Ground', 'position': [0, -0.5, 0], 'scale': [width, 1, length],
           'components': [C('BoxCollider', size=[1, 1, 1]), C('MeshRenderer', mesh='Cube', materials=[{'color': '#9ad47f'}],
                                                             shadows=False)]},
          {'name': 'Street', 'layer': 'Ground', 'position': [0, -0.11, 0], 'scale': [STREET_HALF * 2 - 2, 0.26, length],
           'components': [C('BoxCollider', size=[1, 1, 1]), C('MeshRenderer', mesh='Cube', materials=[{'color': '#5c6370'}],
                                                             shadows=False)]}]
  for side in (-1, 1):
    objs.append(mesh('Pavement%s' % ('West' if side < 0 else 'East'), (side * (STREET_HALF - 0.5), 0.02, 0),
                     (1, 0.1, length), '#e4ded3'))
  # Dashes down the middle of the street.
  objs.append({'name': 'Markings', 'children': [mesh('Dash%d' % k, (0, 0.03, -length / 2 + 4 + 6 * k), (0.3, 0.02, 2.5),
                                                      '#fafafa') for k in range(int((length - 8) / 6) + 1)]})
  # The town's end in the north, so the street does not run off into nothing.
  hall_z = length / 2 - 6
  hall = mesh('TownHall', (0, 3, hall_z), (16, 6, 6), '#eeeeee', extra=[C('BoxCollider', size=[1, 1, 1])])
  hall['layer'] = 'Building'
  objs += [hall, mesh('TownHallRoof', (0, 6.5, hall_z), (17, 1, 6.6), '#b0bec5'),
           world_label('TownName', (0, 4.5, hall_z - 3.1), 'HOMETOWN', size=140, color=[0.1, 0.12, 0.2, 1],
                       scale=0.02, rot=(0, 0, 0), outline=False)]
  return objs

def world_label(name, pos, value, size=120, color=(1, 1, 1, 1), scale=0.02, rot=(60, 0, 0), outline=True, extra=()):
  comps = [C('RectTransform', sizeDelta=[500, 160]), C('Canvas', renderMode='WorldSpace')]
  if outline: comps.append(C('TextOutline', width=5))
  comps.append(text_comp(value, size, color))
  return {'name': name, 'position': list(pos), 'rotation': list(rot), 'scale': [scale] * 3,
          'components': comps + list(extra)}

# --- a lot: its house (hidden until bought) and its purchase zone by the street ---
def lot(house):
  hid, sign, cost, side, z, walls, roof, (w, h, d) = house
  base = HOUSE0 + 20 * hid
  zone, ring, price, buy, lock, spend, bought, home = base, base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, base + 7
  x_zone = side * (STREET_HALF + ZONE_FROM_STREET)
  x_house = side * (STREET_HALF + ZONE_FROM_STREET + 2 + w / 2)
  face = -side  # the front looks onto the street
  building = {'id': home, 'name': 'House', 'position': [x_house, 0, z], 'layer': 'Building', 'active': False,
              'components': [C('BoxCollider', size=[w, h, d], center=[0, h / 2, 0])],
              'children': [mesh('Walls', (0, h / 2, 0), (w, h, d), walls),
                           mesh('Roof', (0, h + 0.35, 0), (w + 0.6, 0.7, d + 0.6), roof),
                           mesh('Door', (face * (w / 2 + 0.02), 1.1, 0), (0.05, 2.2, 1.3), '#5d4037'),
                           world_label('Sign', (0, h + 1.4, 0), sign, size=80, color=[1, 0.95, 0.6, 1], scale=0.014,
                                       extra=[C('FaceCamera')])]
                          + [mesh('Window%d' % k, (face * (w / 2 + 0.02), h * 0.62, off), (0.05, 1, 1.1), '#b3e5fc')
                             for k, off in enumerate((-d / 3, d / 3))]}
  ground = mesh('Lot', (side * (STREET_HALF + LOT_DEPTH / 2), 0.01, z), (LOT_DEPTH, 0.02, 12), '#c8b99a')
  label_rot = [60, 0, 0]
  zone_obj = {
    'id': zone, 'name': 'HouseZone', 'position': [x_zone, 0, z], 'layer': 'Zone',
    'components': [C('BoxCollider', isTrigger=True, size=[3, 2, 3], center=[0, 1, 0]),
                   C('HouseUnlockController', fillUpgradeImage=ring, buyImage=buy, lockIcon=lock, dollar=GEM,
                     requiredMoneyText=price, audio=bought, moneySpendingSound=spend, house=home, costOfHouse=cost,
                     speedMoneyTaking=SPEED_GEMS, houseID=hid)],
    'children': [{'name': 'Pad', 'template': 'templates/looks/purchase_zone_pad.json'},
                 {'id': ring, 'name': 'FillRing', 'position': [0, 0.08, 0], 'rotation': [90, 0, 0], 'scale': [0.01] * 3,
                  'components': [C('RectTransform', sizeDelta=[300, 300]), C('Canvas', renderMode='WorldSpace'),
                                 C('Image', imageType='Filled', fillMethod='Radial360', fillOrigin=2, fillAmount=0,
                                   color=GEM_COLOR, raycastTarget=False)]},
                 # The price with the gem beside it (the buy marker); the lock waits hidden behind it.
                 {'name': 'PriceTag', 'position': [0, 1.6, 0], 'rotation': label_rot, 'scale': [0.02] * 3,
                  'components': [C('RectTransform', sizeDelta=[400, 160]), C('Canvas', renderMode='WorldSpace'),
                                 C('FaceCamera')],
                  'children': [{'id': price, 'name': 'Price', 'components': [
                                 rect((0.5, 0.5), (115, 0), (260, 160)), C('TextOutline', width=5),
                                 text_comp(str(cost), 110, align='MiddleLeft')]},
                               {'id': buy, 'name': 'GemMark', 'rotation': [0, 0, 45], 'components': [
                                 rect((0.5, 0.5), (-50, 0), (56, 56)), C('Image', color=GEM_COLOR, raycastTarget=False)]},
                               {'id': lock, 'name': 'Lock', 'active': False, 'components': [
                                 rect((0.5, 0.5), (-50, 0), (56, 64)), C('Image', color=[0.3, 0.3, 0.35, 1],
                                                                          raycastTarget=False)]}]},
                 world_label('What', [0, 3.2, 0], sign, size=70, rot=label_rot, extra=[C('FaceCamera')]),
                 {'id': spend, 'name': 'SpendSound', 'components': [C('AudioSource', clip='sounds/coin_pickup.wav',
                                                                       volume=0.5, playOnAwake=False)]}]}
  # Played when the purchase completes; it lives outside the zone, which hides itself at that moment.
  done = {'id': bought, 'name': 'BoughtSound', 'position': [x_zone, 0, z],
          'components': [C('AudioSource', clip='sounds/level_up.wav', playOnAwake=False)]}
  return {'name': 'Lot%d' % hid, 'children': [ground, building, zone_obj, done]}

# --- the leader, the camera and the services ---
def system_part():
  return [{'id': SYSTEM, 'name': 'System', 'template': 'templates/system.json'},
          {'id': EVENTS, 'name': 'EventSystem', 'components': [C('EventSystem')]},
          {'id': GEMS, 'name': 'Gems', 'components': [C('GemsValuteManager')]},
          # The way back to the map; the switch itself stays out of sight, the MAP button calls it.
          {'id': SWITCH, 'name': 'MapSwitch', 'components': [C('MapCityLvlsController')]}]

def leader_part():
  start_z = -max(abs(h[4]) for h in HOUSES) - 12
  return [{'id': LEADER, 'name': 'Leader', 'template': 'templates/looks/leader_blue.json', 'tag': 'PlayerLeader',
           'layer': 'Player', 'position': [0, 0, start_z],
           'components': [C('CharacterController', radius=0.4, height=1.9, center=[0, 0.95, 0]),
                          C('CharacterMovement', speed=6, rotateSpeed=25, variableJoystick=JOYSTICK,
                            tuning='data/player.json')]},
          {'id': CAMERA, 'name': 'MainCamera', 'tag': 'MainCamera',
           'position': [0, CAMERA_OFFSET[1], start_z + CAMERA_OFFSET[2]], 'rotation': [55, 0, 0],
           'components': [C('Camera', fieldOfView=60, nearClipPlane=0.5, farClipPlane=300, backgroundColor='#9fd8ff'),
                          C('CameraFollowing', currentTarget=LEADER, offset=CAMERA_OFFSET, smoothSpeed=4.5,
                            smoothSpeedRotation=2.5, speed=2, snapOnStart=True, tuning='data/player.json'),
                          C('AudioListener')]}]

def canvas_part():
  joystick = {'id': JOYSTICK, 'name': 'Joystick', 'components': [
    rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 0.45)), C('Image', color=[1, 1, 1, 0]),
    C('VirtualJoystick', handleRange=1, deadZone=0.05, floating=True, showAtRest=True, keyboardInput=True,
      gamepadInput=True, background=JOY_BACK, handle=JOY_HANDLE)], 'children': [
    {'id': JOY_BACK, 'name': 'Background', 'components': [
      rect((0.5, 0.5), (0, -150), (300, 300)),
      C('RoundImage', color=[1, 1, 1, 0.3], outlineWidth=8, outlineColor=[0.05, 0.08, 0.16, 0.55], raycastTarget=False)],
     'children': [{'id': JOY_HANDLE, 'name': 'Handle', 'components': [
       rect((0.5, 0.5), (0, 0), (130, 130)),
       C('RoundImage', color=[1, 1, 1, 0.85], outlineWidth=6, outlineColor=[0.05, 0.08, 0.16, 0.55], raycastTarget=False)]}]}]}
  gems = {'name': 'GemsPill', 'components': [rect((0, 1), (30, -30), (330, 120), pivot=(0, 1)),
                                             C('Image', color=[0.07, 0.16, 0.36, 0.85], raycastTarget=False)],
          'children': [{'name': 'Caption', 'components': [rect((0, 1), (165, -28), (300, 40)), text_comp('GEMS', 30, GEM_COLOR)]},
                       {'id': GEM_LABEL, 'name': 'Count', 'components': [rect((0, 1), (165, -80), (300, 60)),
                                                                         C('TextOutline', width=4), text_comp('0', 56),
                                                                         C('GemsTextShower', isCity=True)]}]}
  title = {'name': 'Title', 'components': [rect((0.5, 1), (90, -90), (600, 100)), C('TextOutline', width=4),
                                           text_comp('THE CITY', 64)]}
  back = {'id': MAP_BUTTON, 'name': 'MapButton', 'components': [
    rect((1, 1), (-120, -240), (200, 110)), C('Image', color=[1, 0.8, 0.1, 1]),
    C('Button', onClick=[{'target': SWITCH, 'component': 'MapCityLvlsController', 'method': 'GoToMap'}])],
          'children': [{'name': 'Label', 'components': [rect((0.5, 0.5), (0, 0), (180, 100)),
                                                        text_comp('MAP', 50, (0.1, 0.1, 0.16, 1))]}]}
  hint = {'name': 'Hint', 'components': [rect((0.5, 1), (0, -340), (1000, 60)), C('TextOutline', width=4),
                                         text_comp('STAND STILL IN A ZONE TO BUY ITS HOUSE WITH GEMS', 34, (1, 0.95, 0.6, 1))]}
  return {'id': CANVAS, 'name': 'CityCanvas', 'components': [C('RectTransform'), C('Canvas', sortingOrder=0),
          C('CanvasScaler', referenceResolution=[1080, 1920], matchWidthOrHeight=0.5)],
          'children': [joystick, gems, title, hint, back]}

def build_scene():
  return system_part() + town_part() + [{'name': 'Houses', 'children': [lot(h) for h in HOUSES]}] + leader_part() + \
         [canvas_part()]

if __name__ == '__main__':
  ids = [h[0] for h in HOUSES]
  assert len(set(ids)) == len(ids), 'two houses share a number: they would share their stored progress'
  write_templates()
  with open(ROOT + 'scenes/city.json', 'w') as f:
    f.write('// The city of houses: lots along a main street, each bought with gems in its purchase zone and kept\n'
            '// bought across runs. Written by tools/levelgen/gen_city.py; change the generator, not this file.\n')
    f.write(json.dumps({'objects': build_scene()}, indent=1) + '\n')
  print('city ok')
