# Writes the hub: the campaign map of states (assets/scenes/hub.json) and the map's templates
# (assets/templates/map/), laid out from the campaign (assets/data/campaign.json).
# Run: python3 tools/levelgen/gen_hub.py. Edit this script, not the generated files.
#
# The scene is put together from parts, one function each (HUB_PARTS at the end); a part
# returns its objects, and later parts may name the objects of earlier ones by id.
import json, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__))); import jc
import feedback_content as fc
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets') + '/'
CAMPAIGN = jc.load(ROOT + 'data/campaign.json')
STATES = CAMPAIGN['states']

# Side colours as the district paints them (side 0 the player, 1 red, 2 green, 3 the third rival).
SIDE_COLORS = [[0.25, 0.55, 1, 1], [0.95, 0.3, 0.3, 1], [0.3, 0.8, 0.35, 1], [0.65, 0.4, 0.9, 1]]
BODY = {'color': [0.36, 0.33, 0.3, 1]}             # the pieces' sides
CLOSED = {'color': [0.66, 0.68, 0.7, 1]}           # a state not open yet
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

def world_label(name, pos, value, size=110):
  return {'name': name, 'position': pos, 'rotation': [60, 0, 0], 'scale': [0.012] * 3,
          'components': [C('RectTransform', sizeDelta=[700, 160]), C('Canvas', renderMode='WorldSpace'),
                         C('Text', text=value, fontSize=size, fontStyle='Bold', alignment='MiddleCenter',
                           color=[0.1, 0.12, 0.2, 1], raycastTarget=False)]}

# --- templates ---
def write_templates():
  # The lock over a closed state: a padlock of three bars and a body, drawn in the frame the state
  # turns it into (lying on its back, face up).
  dark = {'color': [0.2, 0.22, 0.28, 1]}
  lock = {'id': 1, 'name': 'LockIcon', 'children': [
    {'name': 'Body', 'position': [0, -0.3, 0], 'scale': [1.3, 1.0, 0.25], 'components': [C('MeshRenderer', mesh='Cube', materials=[dark])]},
    {'name': 'ShackleL', 'position': [-0.42, 0.45, 0], 'scale': [0.2, 0.7, 0.2], 'components': [C('MeshRenderer', mesh='Cube', materials=[dark])]},
    {'name': 'ShackleR', 'position': [0.42, 0.45, 0], 'scale': [0.2, 0.7, 0.2], 'components': [C('MeshRenderer', mesh='Cube', materials=[dark])]},
    {'name': 'ShackleTop', 'position': [0, 0.8, 0], 'scale': [1.04, 0.2, 0.2], 'components': [C('MeshRenderer', mesh='Cube', materials=[dark])]},
    {'name': 'Keyhole', 'position': [0, -0.3, -0.14], 'scale': [0.22, 0.36, 0.05],
     'components': [C('MeshRenderer', mesh='Cube', materials=[{'color': [1, 0.82, 0.3, 1]}])]}]}
  with open(ROOT + 'templates/map/lock_icon.json', 'w') as f:
    f.write('// The lock shown over a closed state of the campaign map. Written by tools/levelgen/gen_hub.py.\n')
    f.write(json.dumps({'objects': [lock]}, indent=1) + '\n')

# --- parts of the scene ---
SYSTEM, EVENTS, UI_MANAGER, GEMS = 1, 2, 3, 4
CAMERA, CHARACTER, MAP_ROOT = 10, 11, 12
CANVAS, JOYSTICK, MENU, MENU_TITLE, GO_BUTTON, CLOSE_BUTTON, MAP_MANAGER = 100, 101, 110, 111, 112, 113, 114
STAR0, UTIL0, TEAM_ICON0, TEAM_TEXT0 = 120, 130, 140, 150
CITY_SWITCH, CITY_MARKER, GEM_LABEL = 160, 161, 162
GUIDES, HAND0, GUIDE0 = 170, 180, 190
MAP_TUTORIAL, MAP_TUTORIAL_CAPTION = 300, 301
STATE0 = 1000  # state k is STATE0 + 10 k

def system_part():
  return [{'id': SYSTEM, 'name': 'System', 'template': 'templates/system.json'},
          {'id': EVENTS, 'name': 'EventSystem', 'components': [C('EventSystem')]},
          # The hub's own state machine: the map asks it which state was won last.
          {'id': UI_MANAGER, 'name': 'UIManager', 'components': [C('UIManager', tuning='data/flow.json')]},
          {'id': GEMS, 'name': 'Gems', 'components': [C('GemsValuteManager')]}]

def world_part():
  first = centroid(STATES[0]['outline'])
  return [{'name': 'Sun', 'template': 'templates/district/sun.json'},
          {'id': CAMERA, 'name': 'MainCamera', 'tag': 'MainCamera', 'position': [first[0], 14.6, first[1] - 11],
           'rotation': [52, 0, 0],
           'components': [C('Camera', fieldOfView=60, nearClipPlane=0.5, farClipPlane=300, backgroundColor='#7fc8f0'),
                          C('CameraFollowing', currentTarget=CHARACTER, offset=[0, 14, -11], smoothSpeed=4.5,
                            smoothSpeedRotation=2.5, speed=0, zoomY=10, tuning='data/player.json'),
                          C('AudioListener')]},
          # The sea the country lies in.
          {'name': 'Sea', 'position': [10, -0.05, -70], 'scale': [12, 1, 8],
           'components': [C('MeshRenderer', mesh='Plane', materials=[{'color': [0.33, 0.62, 0.86, 1]}], shadows=False)]}]

def states_part():
  pieces = []
  for s in STATES:
    cx, cz = centroid(s['outline'])
    pieces.append({'id': STATE0 + 10 * s['id'], 'name': s['name'], 'position': [cx, 0, cz],
                   'components': [C('MeshRenderer', mesh='Cube', materials=[BODY, CLOSED]),
                                  C('BoxCollider', size=[1, 1, 1]),
                                  C('UsaStateController', campaign='data/campaign.json', id=s['id'],
                                    colorOfState=OWNED, colorOfConqueredState=CONQUERED, colorOfAvailableState=OPEN,
                                    lockStateIcon='templates/map/lock_icon.json')],
                   'children': [world_label('Label', [0, CAMPAIGN.get('pieceHeight', 0.6) + 0.9, -2.2], s['name'].upper())]})
  return [{'id': MAP_ROOT, 'name': 'Map', 'components': [C('LvlsRessetManager')], 'children': pieces}]

def character_part():
  cx, cz = centroid(STATES[0]['outline'])
  return [{'id': CHARACTER, 'name': 'MapCharacter', 'template': 'templates/looks/leader_blue.json',
           'position': [cx, CAMPAIGN.get('pieceHeight', 0.6), cz], 'rotation': [0, 180, 0],
           'components': [C('CharMapMoveController', walkSpeed=6)]}]

def menu_part():
  stars = [text(STAR0 + i, 'Star%d' % i, (0.5, 1), (-160 + 80 * i, -230), (80, 80), '\u2605', font=70,
                color=(1, 0.8, 0.2, 1)) for i in range(5)]
  names = ['ROCKETS', 'SOLDIER LEVEL', 'EXCHANGE', 'WORKSHOP', 'GARAGE']
  utils = [{'id': UTIL0 + i, 'name': 'Utility%d' % i, 'active': False,
            'components': [rect((0.5, 1), (0, -330), (520, 80)), C('Image', color=[0.12, 0.2, 0.4, 1], raycastTarget=False)],
            'children': [text(None, 'Label', (0.5, 0.5), (0, 0), (500, 70), 'UNLOCKS ' + names[i], font=40)]}
           for i in range(5)]
  teams = []
  for k in range(3):
    teams.append({'id': TEAM_ICON0 + k, 'name': ['RedTeams', 'GreenTeams', 'YellowTeams'][k],
                  'components': [rect((0.5, 1), (-130 + 130 * k, -450), (110, 110)), C('Image', color=SIDE_COLORS[k + 1], raycastTarget=False)],
                  'children': [text(TEAM_TEXT0 + k, 'Count', (0.5, 0.5), (0, 0), (100, 100), '0', font=60)]})
  panel = {'id': MENU, 'name': 'StateMenu', 'components': [rect((0.5, 0), (0, 120), (760, 760), pivot=(0.5, 0)),
                                                             C('Image', color=[0.07, 0.16, 0.36, 0.94])],
           'children': [text(MENU_TITLE, 'Title', (0.5, 1), (0, -110), (700, 120), 'STATE', font=84),
                        text(None, 'Rivals', (0.5, 1), (0, -385), (600, 50), 'RIVALS', font=38, color=(0.8, 0.85, 1, 1))]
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
  city['children'].append(text(CITY_MARKER, 'Marker', (0.5, 0), (0, -60), (80, 80), '\u25B2', font=60,
                               color=(1, 0.85, 0.2, 1)))
  city['children'][-1]['active'] = False
  return [gems, title, city]

def guides_part():
  hands, guides = [], []
  for s in STATES:
    k = s['id']
    hands.append({'id': HAND0 + k, 'name': 'Hand%d' % k, 'active': False, 'scale': [0.8, 0.8, 1],
                  'components': [rect((0, 0), (0, 0), (110, 110)),
                                 C('Text', text='\u25BC', fontSize=100, fontStyle='Bold', alignment='MiddleCenter',
                                   color=[1, 0.85, 0.2, 1], raycastTarget=False)]})
    guides.append({'id': GUIDE0 + k, 'name': 'Guide%d' % k,
                   'components': [C('MapGuide', hand=HAND0 + k, state=STATE0 + 10 * k, buttonGoToLvltransform=GO_BUTTON,
                                    offset=[0, 0, -1], enabled=False)]})
  return hands, [{'id': GUIDES, 'name': 'Guides', 'components': [
    C('GuideForNextAvailableStates', mapGuides=[GUIDE0 + s['id'] for s in STATES])], 'children': guides}]

def canvas_part(children):
  joystick = {'id': JOYSTICK, 'name': 'MapDrag', 'components': [
    rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), C('Image', color=[1, 1, 1, 0]),
    C('VirtualJoystick', handleRange=1, deadZone=0.05, floating=True, keyboardInput=True, gamepadInput=False)]}
  return {'id': CANVAS, 'name': 'HubCanvas', 'components': [C('RectTransform'), C('Canvas', sortingOrder=0),
          C('CanvasScaler', referenceResolution=[1080, 1920], matchWidthOrHeight=0.5)],
          'children': [joystick] + children}

def build_scene():
  manager, panel = menu_part()
  hands, guides = guides_part()
  objs = system_part() + world_part() + states_part() + character_part() + [manager] + guides
  # The first visit's caption, stored as seen once shown (the guides' hands point at the open states).
  caption, tutorial = fc.map_tutorial(CHARACTER, MAP_TUTORIAL_CAPTION, MAP_TUTORIAL)
  objs.append(tutorial)
  objs.append(canvas_part(hud_part() + hands + [caption, panel]))
  return objs

if __name__ == '__main__':
  write_templates()
  with open(ROOT + 'scenes/hub.json', 'w') as f:
    f.write('// The hub: the campaign map of states. Written by tools/levelgen/gen_hub.py from data/campaign.json;\n'
            '// change the generator, not this file.\n')
    f.write(json.dumps({'objects': build_scene()}, indent=1, ensure_ascii=False) + '\n')
  print('hub ok')
