# What the player is told, for gen_level01.py: the "+10" pop-ups and the icon flights of a pick-up, the bank's
# conquest bar on the ground with its words, the capture banner, the pause button, the round joystick, dark edges
# under light HUD texts, the settings panel's room and the developer overlay (F3 figures, F12 screenshot).
# The level generator lays the level out and calls `write_templates` and `dress`; edit this, not the scenes.

import math
import ui_icons

T = 'templates/game/'

def C(_t, **kw):
  d = {'type': _t}; d.update(kw); return d

def write_templates(write, assets_root):
  """The gain pop-up and the three flying icons, written by the level generator's own `write`, and the icons'
  pictures (the tutorial's hand among them)."""
  ui_icons.write_icons(assets_root)
  write(T + 'popup_gain.json', '// The "+10" over the leader when he picks something up; it climbs and fades.',
        [{'id': 1, 'name': 'GainPopup', 'scale': [0.011] * 3,
          'components': [C('RectTransform', sizeDelta=[320, 130]), C('Canvas', renderMode='WorldSpace'),
                         C('TextOutline', width=6),
                         C('Text', text='+0', fontSize=110, fontStyle='Bold', alignment='MiddleCenter', raycastTarget=False),
                         C('FaceCamera'), C('DistanceScale', referenceDistance=18, minFactor=1, maxFactor=1.5),
                         C('Popup', lifetime=1.0, rise=1.6, fadeAfter=0.5)]}])
  def counter_icon(file, what, color, corners):
    write(T + file, '// %s that flies from where it was won into its counter on the HUD.' % what,
          [{'id': 1, 'name': 'FlyingIcon', 'components': [
            C('RectTransform', sizeDelta=[64, 64]),
            C('RoundImage', color=color, outlineWidth=6, outlineColor=[0.05, 0.08, 0.16, 0.9], segments=corners, raycastTarget=False),
            C('CounterFlight', arc=90)]}])
  counter_icon('icon_cash.json', 'A cash coin', [0.45, 0.9, 0.4, 1], 32)
  counter_icon('icon_metal.json', 'A metal chip', [0.75, 0.82, 0.88, 1], 6)
  counter_icon('icon_gem.json', 'A gem', [0.85, 0.55, 1, 1], 4)

def dress(objs, keep, leader, bank_ids, bank_rots):
  HUD, CANVAS, SETTINGS, PANEL, CLOSE, MAIN_MENU, WIN_SUBTITLE = 61, 232, 51, 66, 223, 60, 225
  def find(id, among=None):
    for o in (objs + keep) if among is None else among:
      if o.get('id') == id: return o
      r = find(id, o.get('children', []))
      if r: return r
  def rect(**kw):
    d = dict(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5]); d.update(kw); return C('RectTransform', **d)
  DARK = [0.05, 0.08, 0.16, 0.9]
  hud, canvas = find(HUD), find(CANVAS)
  # The bank's conquest bar lies on the ground in its zone, 2 m north of the middle (the camera looks north, so
  # whichever way the bank faces that is in view while the leader stands in the zone), flat and turned to read from
  # the south, with its words above the fill, a hand's breadth over the lot's floor plate. 8 m up it hid the leader
  # standing under it; at the zone's far edge it sat under the HUD, and at the near one behind a bank that faces
  # north.
  for b, rot in zip(bank_ids, bank_rots):
    bar = find(b + 7)
    if not bar: continue
    north = 9 + 2 * round(math.cos(math.radians(rot[1])), 6)  # the zone's middle is 9 m out from the bank
    bar.update(position=[0, 0.2, north], rotation=[90, -rot[1], 0], scale=[0.02] * 3)
    bar['components'] = [c for c in bar['components'] if c['type'] != 'FaceCamera']
    for c in bar['components']:
      if c['type'] == 'RectTransform': c['sizeDelta'] = [560, 60]  # 11 m: the zone is 12 m across
    bar['children'].append({'id': b + 8, 'name': 'Words', 'components': [
      rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 0], anchoredPosition=[0, 6], sizeDelta=[600, 90]),
      C('TextOutline', width=5),
      C('Text', text='BANK', fontSize=64, fontStyle='Bold', alignment='MiddleCenter', color=[1, 1, 1, 1], raycastTarget=False),
      C('ConquestBarLabel', _conquerBuildingController=b + 1, label=b + 8)]})
  # Flights and the banner draw over the rest of the HUD.
  hud['children'].append({'id': 1580, 'name': 'Flights', 'components': [
    C('RectTransform', anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, 0], sizeDelta=[0, 0])]})
  hud['children'].append({'id': 1581, 'name': 'PickUpSound', 'components': [
    C('AudioSource', clip='sounds/money_pickup.wav', volume=0.8, playOnAwake=False)]})
  hud['components'].append(C('WalletFeedback', _moneyManager=leader, popup=T + 'popup_gain.json', popupOffset=[0, 3.4, 0],
                             colors=[[0.55, 1, 0.5, 1], [0.85, 0.9, 0.95, 1], [0.9, 0.65, 1, 1]], mergeSeconds=0.35,
                             pickUpSound=1581, soundGap=0.08, flightLayer=1580, counters=[1510, 1511, 1512],
                             icons=[T + 'icon_cash.json', T + 'icon_metal.json', T + 'icon_gem.json'],
                             maxIcons=4, valuePerIcon=10, flightSeconds=0.6, iconStagger=0.07))
  hud['children'].append({'id': 1582, 'name': 'CaptureBanner', 'active': False, 'components': [
    rect(anchoredPosition=[0, 190], sizeDelta=[820, 150]), C('Image', color=[0.05, 0.08, 0.16, 0.8], raycastTarget=False),
    C('Popup', lifetime=2.4, rise=40, fadeAfter=0.7, onScreen=True, destroyAtEnd=False)], 'children': [
    {'name': 'Words', 'components': [rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]), C('TextOutline', width=4),
                                     C('Text', text='', fontSize=80, fontStyle='Bold', alignment='MiddleCenter',
                                       color=[1, 0.85, 0.2, 1], raycastTarget=False)]}]})
  hud['components'].append(C('CaptureBanner', banner=1582, capturedText='BANK CAPTURED!', lostText='BANK LOST!',
                             capturedColor=[1, 0.85, 0.2, 1], lostColor=[1, 0.4, 0.35, 1]))
  # Pause: where the settings button stands before play (the level bar stops short of that corner); it opens the
  # settings panel, which pauses the game, and a second tap closes it.
  hud['children'].append({'id': 1583, 'name': 'PauseButton', 'components': [
    rect(anchorMin=[1, 1], anchorMax=[1, 1], anchoredPosition=[-105, -85], sizeDelta=[130, 130]),
    C('RoundImage', color=[1, 0.8, 0.1, 1], outlineWidth=7, outlineColor=DARK),
    C('Button', onClick=[{'target': SETTINGS, 'component': 'SettingsHandler', 'method': 'OpenView'}])], 'children': [
    {'name': 'Bar%d' % i, 'components': [rect(anchoredPosition=[x, 0], sizeDelta=[18, 56]),
                                         C('Image', color=DARK, raycastTarget=False)]} for i, x in enumerate([-15, 15])]})
  # The joystick: round, outlined, shown at rest where the thumb goes, so it reads on the white base floor.
  joy = find(1500)
  for c in joy['components']:
    if c['type'] == 'VirtualJoystick': c['showAtRest'] = True
  for id, color, outline in ((1505, [1, 1, 1, 0.3], 8), (1506, [1, 1, 1, 0.85], 6)):
    o = find(id)
    o['components'] = [c for c in o['components'] if c['type'] != 'Image'] + [
      C('RoundImage', color=color, outlineWidth=outline, outlineColor=[0.05, 0.08, 0.16, 0.55], raycastTarget=False)]
  # It waits in the HUD, so that it shows with the HUD when play begins and not under the play button before
  # (its enabler would move it there then anyway).
  canvas['children'] = [o for o in canvas['children'] if o is not joy]
  hud['children'].insert(1, joy)
  # Light texts of the HUD and of the screen before play get a dark edge: they sit over the bright street (the
  # level's number is gold).
  def edge(o):
    comps = o.get('components', [])
    types = [c['type'] for c in comps]
    if 'Text' in types and 'TextOutline' not in types:
      t = comps[types.index('Text')]
      col = t.get('color', [1, 1, 1, 1])
      if 0.3 * col[0] + 0.55 * col[1] + 0.15 * col[2] > 0.5:
        comps.insert(types.index('Text'), C('TextOutline', width=4))
    for ch in o.get('children', []): edge(ch)
  edge(hud)
  edge(find(MAIN_MENU))
  # The win screen's line under its title was gold on its green: white reads there.
  for c in find(WIN_SUBTITLE)['components']:
    if c['type'] == 'Text': c['color'] = [1, 1, 1, 1]
  edge(find(WIN_SUBTITLE))
  # The settings panel gets room under its close button.
  panel = find(PANEL)
  for c in panel['components']:
    if c['type'] == 'RectTransform': c['sizeDelta'] = [900, 1160]
  for c in find(CLOSE)['components']:
    if c['type'] == 'RectTransform': c['anchoredPosition'] = [0, -450]
  # F3 and F12: the overlay lives on the canvas, so it answers in every screen of the level.
  canvas['children'].append({'id': 1584, 'name': 'DevPanel', 'active': False, 'components': [
    rect(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 0], anchoredPosition=[20, 20], sizeDelta=[560, 200]),
    C('Image', color=[0, 0, 0, 0.65], raycastTarget=False)], 'children': [
    {'id': 1585, 'name': 'Figures', 'components': [rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-30, -20]),
                                                   C('Text', text='', fontSize=40, alignment='MiddleLeft', color=[0.7, 1, 0.7, 1],
                                                     raycastTarget=False)]}]})
  canvas['components'].append(C('DevOverlay', panel=1584, text=1585, refreshSeconds=0.25))

# --- the tutorial: a drag hand on the screen and an arrow over the place to go, a caption for each step; the
# guide stores how far the player got, so a step once done never shows again ---
CAPTION_GOLD = [1, 0.86, 0.35, 1]

def _caption(id, pos):
  # White words on a dark plate read over the white base floor as over the street.
  return {'id': id, 'name': 'TutorialCaption', 'active': False, 'components': [
    C('RectTransform', anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5], anchoredPosition=pos, sizeDelta=[900, 120]),
    C('Image', color=[0.05, 0.08, 0.16, 0.8], raycastTarget=False),
    C('TextOutline', width=4),
    C('Text', text='', fontSize=54, fontStyle='Bold', alignment='MiddleCenter', color=[1, 1, 1, 1], raycastTarget=False)]}

def _hand(id, anchor, pos):
  return {'id': id, 'name': 'TutorialHand', 'active': False, 'components': [
    C('RectTransform', anchorMin=anchor, anchorMax=anchor, pivot=[0.5, 0.5], anchoredPosition=pos, sizeDelta=[170, 170]),
    C('Image', sprite=ui_icons.HAND, color=[1, 1, 1, 1], raycastTarget=False)]}

def _arrow(id):
  # A gold arrow pointing down, drawn flat and turned to the camera: a shaft and a head of two slanted bars.
  gold, dark = {'color': CAPTION_GOLD}, {'color': [0.05, 0.08, 0.16, 1]}
  def bar(name, pos, scale, rz, look):
    return {'name': name, 'position': pos, 'rotation': [0, 0, rz], 'scale': scale,
            'components': [C('MeshRenderer', mesh='Cube', materials=[look], shadows=False)]}
  return {'id': id, 'name': 'TutorialArrow', 'active': False, 'components': [C('FaceCamera')], 'children': [
    bar('Shaft', [0, 1.1, 0], [0.45, 1.6, 0.2], 0, gold),
    bar('HeadL', [-0.32, 0.3, 0], [0.4, 1.2, 0.2], 45, gold),
    bar('HeadR', [0.32, 0.3, 0], [0.4, 1.2, 0.2], -45, gold),
    bar('Back', [0, 0.9, 0.12], [0.7, 2.3, 0.05], 0, dark)]}

def _path_arrow(id):
  # Flat on the street a few metres ahead of the leader, pointing the way to a place off the screen.
  gold, dark = {'color': CAPTION_GOLD}, {'color': [0.05, 0.08, 0.16, 1]}
  def bar(name, pos, scale, ry, look):
    return {'name': name, 'position': pos, 'rotation': [0, ry, 0], 'scale': scale,
            'components': [C('MeshRenderer', mesh='Cube', materials=[look], shadows=False)]}
  return {'id': id, 'name': 'TutorialWay', 'active': False, 'children': [
    bar('Shaft', [0, 0.06, -0.5], [0.5, 0.06, 1.8], 0, gold),
    bar('HeadL', [-0.42, 0.06, 0.55], [0.45, 0.06, 1.5], 45, gold),
    bar('HeadR', [0.42, 0.06, 0.55], [0.45, 0.06, 1.5], -45, gold),
    bar('Under', [0, 0.02, 0], [1.5, 0.02, 3.2], 0, dark)]}

def level_tutorial(objs, hud, leader, steps):
  """The first level's guide. `steps` are (place or None, radius [m], caption): a step with a place puts the
  arrow over it and is done when the leader comes that near; one without shows the drag hand and is done when he
  has walked that far. The places are marks of the guide's own, so it needs no ids of the level's objects."""
  HAND, CAPTION, ARROW, WAY, MARK0 = 1590, 1591, 1592, 1589, 1593
  hud['children'] += [_hand(HAND, [0.5, 0], [0, 250]), _caption(CAPTION, [0, 330])]
  marks = [{'id': MARK0 + k, 'name': 'Step%dPlace' % (k + 1), 'position': p}
           for k, (p, _, _) in enumerate(steps) if p is not None]
  targets = [MARK0 + k if p is not None else None for k, (p, _, _) in enumerate(steps)]
  objs += [_arrow(ARROW), _path_arrow(WAY)]
  objs.append({'name': 'Tutorial', 'components': [
    C('TutorialGuide', prefsKey='TutorialStep', leader=leader, targets=targets,
      radii=[r for _, r, _ in steps], texts=[c for _, _, c in steps], hand=HAND, arrow=ARROW, caption=CAPTION,
      pathArrow=WAY, arrowOffset=[0, 4.6, 0], bob=0.5, sway=140, period=1.2, leadDistance=12, leadAhead=3.2)], 'children': marks})

def map_tutorial(character, caption_id, guide_id):
  """The first visit to the map: one caption, stored as seen once shown (the map's own hands point at the open
  states). Returns the caption for the canvas and the guide for the scene."""
  cap = _caption(caption_id, [0, 560])
  guide = {'id': guide_id, 'name': 'MapTutorial', 'components': [
    C('TutorialGuide', prefsKey='MapTutorialStep', anyState=True, leader=character, targets=[None], radii=[-1],
      texts=['TAP A GOLD STATE, THEN GO!'], caption=caption_id)]}
  return cap, guide
