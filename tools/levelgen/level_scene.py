# The scene of one level: the flow's screens and HUD from level01_base.json, the district the plan names, the
# player's base and one rival base per rival side at the plan's positions, the banks, sniper posts, street money,
# citizens, the mini-map, the win check and the rival families. Called by gen_level01.py (level 1) and
# gen_campaign.py (every state); edit this, not the scenes it writes.
import json, math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import jc
import base_content as bc
import skin_content as skins
import presentation_content as pc
import feedback_content as fc
import npc_content as nc
import ally_content as ac
import reward_content as rc
import gen_level01 as g
from gen_level01 import C, T, ROOT, SIDE_COLORS, SIDE_LAYER, base_parts, leader_obj, ids_from, named, conquest_bar, \
  clan_objects, name_tuning

# The rival base template of each side.
RIVAL_TEMPLATES = {1: T + 'rival_base.json', 2: T + 'rival_base_team2.json', 3: T + 'rival_base_team3.json'}
# The player's barracks: a leader who leaves the rivals alone loses it within a quarter of an hour.
PLAYER_BARRACKS_HP = 2400
# A base's footprint in its own axes (x across, z from its back wall to the street in front).
BASE_HALF_WIDTH, BASE_BACK, BASE_FRONT = 23.5, -10, 12.5


def num(v):
  """A coordinate as the scenes write it: 3 decimals, whole numbers without a point."""
  r = round(v, 3)
  return int(r) if r == int(r) else r


def turned(pos, yaw, local):
  """`local` (x, y, z) in the axes of an object at `pos` turned by `yaw` degrees about +y, in world axes."""
  s, c = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
  x, y, z = local
  return [num(pos[0] + x * c + z * s), num(pos[1] + y), num(pos[2] - x * s + z * c)]


def plan_of(state):
  """The district generator's plan of the state's district. Level 1 stands on its hand-tuned district, whose
  layout gen_level01.LEVEL01 holds; what else the generator gives it (open spots, the route) joins that."""
  try:
    import district_plan
  except ImportError:
    district_plan = None
  if state['kind'] == 'first':
    plan = dict(district_plan.make_district(state)) if district_plan else {}
    plan.update({k: v for k, v in g.LEVEL01.items() if k != 'header'})
    return plan
  if not district_plan: raise SystemExit('level_scene: %s: no district generator (district_plan.py)' % state['level'])
  # The district template is the district generator's to write; the level only stands on its plan.
  return district_plan.make_district(state, write=False)


def bank_id(k):
  # Five banks fit below the win check's id; the sixth on take a block of their own.
  return 1200 + k * 20 if k < 5 else 3000 + (k - 5) * 20


def rival_base_id(j):
  return 1100 + 10 * j


def level_scene(state, plan, header=None):
  """Writes assets/scenes/<state['level']>.json: `state` is the state's description (campaign_levels.STATES),
  `plan` the district generator's layout of it (district_plan.make_district)."""
  rivals = state['rivals']
  if len(plan['bases']) != 1 + len(rivals):
    raise SystemExit('level_scene: %s: the plan has %d bases for 1 player and %d rivals'
                     % (state['level'], len(plan['bases']), len(rivals)))
  for side in rivals:
    if side not in RIVAL_TEMPLATES: raise SystemExit('level_scene: %s: rival side %r is not 1, 2 or 3' % (state['level'], side))
  if len(plan['banks']) != state['banks'] or len(plan['snipers']) != state['posts']:
    raise SystemExit('level_scene: %s: the plan has %d banks and %d posts, the state asks %d and %d'
                     % (state['level'], len(plan['banks']), len(plan['snipers']), state['banks'], state['posts']))
  bad = [k for k in state['guarded'] if not 0 <= k < state['banks']]
  if bad: raise SystemExit('level_scene: %s: guarded names banks %s of %d' % (state['level'], bad, state['banks']))
  first = state['kind'] == 'first'
  base_pos, base_yaw = plan['bases'][0]
  # The flow's screens, system object and HUD, to which the district is added.
  scene = jc.load(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'level01_base.json'))
  name_tuning(scene['objects'])
  keep = [o for o in scene['objects'] if o.get('id') not in (1, 2, 3)]
  def find(objs, id):
    for o in objs:
      if o.get('id') == id: return o
      r = find(o.get('children', []), id)
      if r: return r
  HUD, TOPBAR, CANVAS = 61, 206, 232
  pi = ids_from(1001)
  LEADER = pi['leader']
  # The base's labels are turned back against its yaw, so that they face the camera, which always looks north.
  player, _ = base_parts(0, pi, 'templates/looks/barracks_blue.json', [0, 0, 5.5], [0, 0, 5.5], [-3.5, 0, 9.5],
                         [60, num(-base_yaw) if base_yaw else 0, 0], bc.Ids(1700, 1900),
                         barracks_hp=state.get('player_barracks_hp', PLAYER_BARRACKS_HP))
  nc.add_player_base_locks(player, {u: named(player, zone)['id'] for u, zone in nc.PLAYER_UTILITY_ZONES.items()})
  JOY = 1500
  lead = leader_obj(LEADER, 0, pi['slots'], pi['label'], pi['ctl'], joystick=JOY)
  pc.dress_base(player, SIDE_COLORS[0], pi, 0)
  pc.leader_bar(lead, SIDE_COLORS[0], pi['label'])
  player_base = {'id': pi['root'], 'name': 'PlayerBase', 'position': base_pos}
  if base_yaw: player_base['rotation'] = [0, num(base_yaw), 0]
  player_base.update(components=[C('BaseHandler')], children=player)
  rival_bases = [{'id': rival_base_id(j), 'name': 'RivalBase%d' % (j + 1), 'template': RIVAL_TEMPLATES[side], 'position': pos,
                  'rotation': [0, num(yaw), 0]} for j, (side, (pos, yaw)) in enumerate(zip(rivals, plan['bases'][1:]))]
  objs = [{'id': 1000, 'name': 'District', 'template': plan['district']},
          {'name': 'Sun', 'template': 'templates/district/sun.json'},
          {'id': 1400, 'name': 'MainCamera', 'template': 'templates/district/camera.json',
           'components': [C('CameraFollowing', currentTarget=LEADER, offset=[0, 14, -10], smoothSpeed=4.5,
                            smoothSpeedRotation=2.5, speed=2), C('AudioListener')]},
          player_base,
          {'id': pi['squad'], 'name': 'PlayerSquad', 'position': turned(base_pos, base_yaw, [0, 0, 5.5]), 'children': [lead]}]
  objs += rival_bases

  banks = plan['banks']
  # Every conquerable building under one marker: the rival leaders list the banks by it.
  bank_objs = []
  for k, (pos, rot) in enumerate(banks):
    b = bank_id(k)
    zone, bar, pile, pts, guards, sign = b + 1, b + 2, b + 3, b + 4, b + 5, b + 6
    children = [
      {'id': sign, 'name': 'OwnerSign', 'position': [0, 6.6, 0], 'scale': [4, 0.6, 4],
       'components': [C('MeshRenderer', mesh='Cube', materials=[{'color': [1, 1, 1, 1]}])],
       'children': [skins.bank_sign_trim()]},
      {'id': zone, 'name': 'ConquestZone', 'position': [0, 1, 9], 'scale': [12, 4, 12],
       'components': [C('ConquerBuildingController', playerLayer=[[l] for l in SIDE_LAYER] + [['Neutral']], fillableImage=bar,
                        colors=SIDE_COLORS, _materials=[{'color': c} for c in SIDE_COLORS], building=sign, paymentPoint=pile,
                        timeOfGettingMoney=2, collectableMoney=T + 'money_bundle.json', scaleOfBoxConquerZone=2),
                      C('AudioSource', clip='sounds/conquest.wav', playOnAwake=False)],
       'children': [{'name': 'GuardSpawner', 'components': [C('ConquerBuildingSpawner', units=[T + 'soldier_team%d.json' % s for s in range(4)] + [T + 'guard_neutral.json'],
                                                              squadPoints=pts, squadParent=guards)]}]},
      {'name': 'ZoneRing', 'template': 'templates/looks/conquest_zone_ring.json', 'position': [0, 0, 9]},
      {'id': pile, 'name': 'Pile', 'position': [4.5, 0, 5.5], 'components': [C('PaymentPointID', _conquerBuildingController=zone, id=4)]},
      {'id': pts, 'name': 'GuardPoints', 'children': [{'name': 'Point%d' % j, 'position': [x, 0, 6.5], 'components': [C('BusyPointChecker')]}
                                                      for j, x in enumerate([-3, 0, 3])]},
      {'id': guards, 'name': 'Guards'},
      conquest_bar(b + 7, bar, [0, 8, 4]),
    ]
    if k in state['guarded']:
      children.append({'name': 'ProtectPost', 'position': [0, 0, 9], 'children': [
        {'name': 'Zone', 'tag': 'ProtectZone', 'scale': [18, 1, 18]},
        {'name': 'Posts', 'children': [{'name': 'Guard%d' % j, 'template': T + 'guard_neutral.json', 'position': [x, 0, 3]}
                                       for j, x in enumerate([-4, 0, 4])]}]})
    bank_objs.append({'id': b, 'name': 'Bank%d' % (k + 1), 'template': 'templates/looks/bank.json', 'position': pos,
                      'rotation': rot, 'children': children})
  objs.append({'name': 'Banks', 'components': [C('BankHandler')], 'children': bank_objs})

  # Sniper posts on their lots in the west and east; a lone side standing at one after its sniper falls takes it.
  post_ids = bc.Ids(1900, 1960)
  objs.append({'name': 'SniperPosts', 'components': [C('ConquerableDangerObjectsHandler')], 'children': [bc.sniper_post(post_ids, 'SniperPost%d' % (j + 1), pos, rot)
                                                   for j, (pos, rot) in enumerate(plan['snipers'])]})

  money_spots = plan['money']
  objs.append({'name': 'StreetMoney', 'children': [
    {'name': 'Money%d' % (j + 1), 'position': p, 'components': [C('MoneySpawner', money=T + 'money_bundle.json', dist=4, countOfObjects=4)]}
    for j, p in enumerate(money_spots)]})
  objs.append({'id': 1300, 'name': 'WinCheck', 'components': [C('WinLoseChecker', bases=[o['id'] for o in rival_bases], yourBarrack=pi['barracks'],
                                                                            progress=100),
                                                          C('LevelStateInfo', difficultyLvl=state['stars'])]})

  # HUD: wallet labels, gems, the revival countdown; the joystick joins the HUD when play begins.
  def hud_text(id, name, anchor, pos, text, size=56, align='MiddleLeft', extra=None, w=320, color=[1, 1, 1, 1]):
    o = {'name': name, 'components': [C('RectTransform', anchorMin=anchor, anchorMax=anchor, pivot=[0.5, 0.5],
                                                  anchoredPosition=pos, sizeDelta=[w, 80]),
                                                C('Text', text=text, fontSize=size, fontStyle='Bold', alignment=align, color=color, raycastTarget=False)]}
    if id is not None: o['id'] = id
    if extra: o['components'] += extra
    return o
  hud = find(keep, HUD)
  hud['components'].append(C('MoneyShower', moneyText=1501, mettallText=1502, _moneyManager=LEADER))
  # The level bar shares the top row with the settings button, so it stops short of the right corner.
  topbar = find(keep, TOPBAR)
  for c in topbar['components']:
    if c['type'] == 'RectTransform':
      c.update(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[20, -20], sizeDelta=[840, 130])
  # The wallet row under it: one framed pill per currency, its name in the accent colour over the count.
  def wallet_pill(id, labelId, name, caption, accent, x, extra=None):
    return {'id': id, 'name': name, 'components': [
      C('RectTransform', anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[x, -165], sizeDelta=[330, 120]),
      C('Image', color=[0.07, 0.16, 0.36, 0.85], raycastTarget=False)], 'children': [
      {'name': 'Accent', 'components': [C('RectTransform', anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5],
                                          anchoredPosition=[0, 0], sizeDelta=[14, 0]),
                                        C('Image', color=accent, raycastTarget=False)]},
      hud_text(None, 'Caption', [0, 1], [185, -28], caption, size=30, color=accent, w=300),
      hud_text(labelId, 'Count', [0, 1], [185, -80], '0', size=56, w=300, extra=extra)]}
  hud['children'].append(wallet_pill(1510, 1501, 'Money', 'CASH', [0.45, 0.9, 0.4, 1], 20))
  hud['children'].append(wallet_pill(1511, 1502, 'Metal', 'METAL', [0.75, 0.82, 0.88, 1], 375))
  # Gems are a campaign currency the district's wallet row shows too (the label's own panel is what it hides elsewhere).
  hud['children'].append(wallet_pill(1512, 1503, 'Gems', 'GEMS', [0.85, 0.55, 1, 1], 730,
                                     extra=[C('GemsTextShower', isCity=True)]))
  hud['children'].append(hud_text(1504, 'RevivalTimer', [0.5, 0.5], [0, 200], '', size=120, align='MiddleCenter',
                                  extra=[C('RessurectionTimerUI', text=1504)], w=600))
  # The mini-map: a small framed overview of the district in the top-right corner, the two bases in their
  # side colours and the banks in gold, laid out as the district is (north up).
  MINIMAP = 64
  minimap = find(keep, MINIMAP)
  for c in minimap['components']:
    if c['type'] == 'RectTransform':
      c.update(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1], anchoredPosition=[-20, -305], sizeDelta=[240, 270])
    if c['type'] == 'Image': c['color'] = [0.07, 0.16, 0.36, 0.85]
  MAP_SIZE, MAP_SPAN = 210, float(plan['minimap_span'])  # canvas units, metres across
  def map_mark(name, x, z, w, h, color):
    k = MAP_SIZE / MAP_SPAN
    return {'name': name, 'components': [C('RectTransform', anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5],
                                           anchoredPosition=[round(x * k), round(z * k)], sizeDelta=[max(6, round(w * k)), max(6, round(h * k))]),
                                         C('Image', color=color, raycastTarget=False)]}
  def base_mark(name, pos, yaw, color):
    mid = turned(pos, yaw, [0, 0, (BASE_BACK + BASE_FRONT) / 2])
    w, h = 2 * BASE_HALF_WIDTH, BASE_FRONT - BASE_BACK
    if abs(math.sin(math.radians(yaw))) > 0.7: w, h = h, w
    return map_mark(name, mid[0], mid[2], w, h, color)
  rival_marks = ['RivalBase' if j == 0 else 'RivalBase%d' % (j + 1) for j in range(len(rivals))]
  marks = [base_mark('PlayerBase', base_pos, base_yaw, SIDE_COLORS[0])]
  marks += [base_mark(name, pos, yaw, SIDE_COLORS[side]) for name, side, (pos, yaw) in zip(rival_marks, rivals, plan['bases'][1:])]
  marks += [map_mark('Bank%d' % (k + 1), pos[0], pos[2], 12, 12, [1, 0.8, 0.2, 1]) for k, (pos, _) in enumerate(banks)]
  for o in minimap['children']:
    if o.get('name') == 'Label':
      for c in o['components']:
        if c['type'] == 'RectTransform': c.update(anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 22], sizeDelta=[220, 40])
        if c['type'] == 'Text': c.update(text='DISTRICT', fontSize=26)
  minimap['children'].insert(0, {'name': 'Area', 'components': [
    C('RectTransform', anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -15], sizeDelta=[MAP_SIZE, MAP_SIZE]),
    C('Image', color=[0.55, 0.6, 0.62, 0.9], raycastTarget=False)], 'children': marks})
  canvas = find(keep, CANVAS)
  canvas['children'].insert(0, {'id': JOY, 'name': 'Joystick', 'components': [
    C('RectTransform', anchorMin=[0, 0], anchorMax=[1, 0.45], pivot=[0.5, 0.5], anchoredPosition=[0, 0], sizeDelta=[0, 0]),
    C('Image', color=[1, 1, 1, 0]),
    C('VirtualJoystick', handleRange=1, deadZone=0.05, floating=True, keyboardInput=True, gamepadInput=True, background=1505, handle=1506),
    C('VariableJoyStickEnabler', _variableJoystick=JOY, HUD=HUD)], 'children': [
    {'id': 1505, 'name': 'Background', 'components': [C('RectTransform', anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5],
                                                        anchoredPosition=[0, -150], sizeDelta=[300, 300]),
                                                      C('Image', color=[1, 1, 1, 0.25], raycastTarget=False)], 'children': [
      {'id': 1506, 'name': 'Handle', 'components': [C('RectTransform', anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5],
                                                      sizeDelta=[130, 130]), C('Image', color=[1, 1, 1, 0.6], raycastTarget=False)]}]}]})
  objs.append(clan_objects(canvas, hud))
  nc.add_level_content(objs, bank_objs, plan['walk_loops'], state.get('stats'),
                       state.get('neutral_guards') or nc.neutral_guards(len(banks), state['guarded']))
  ac.add_level_content(objs, lambda p: turned(base_pos, base_yaw, p), pi['barracks'], pi['post'])
  rc.add_level_content(objs, canvas, LEADER, pi['root'], plan['open_spots'], plan['route'], state['level'])
  bank_ids = [bank_id(k) for k in range(len(banks))]
  fc.dress(objs, keep, LEADER, bank_ids, [rot for _, rot in banks])
  if first:
    # The first level teaches the first moves: walk, pick up street money, buy soldiers, take the west bank.
    fc.level_tutorial(objs, hud, LEADER, [
      (None, 3, 'DRAG TO MOVE'), (money_spots[6], 4, 'PICK UP THE CASH'),
      (turned(base_pos, base_yaw, [-3.5, 0, 9.5]), 1.5, 'STAND STILL TO BUY SOLDIERS'),
      ([banks[0][0][0], 0, banks[0][0][2] + 9], 8.5, "STAND IN THE BANK'S RING")])
  # The mini-map's marks follow their objects and owners, the towers carry bars, the camera keeps the leader in
  # sight, and the bases' floors take mid tones.
  posts = next(o for o in objs if o.get('name') == 'SniperPosts')['children']
  pc.live_minimap(minimap, LEADER, pi['root'], [(o['id'], side, name) for o, side, name in zip(rival_bases, rivals, rival_marks)],
                  bank_ids, [p['id'] for p in posts], SIDE_COLORS, 2800, MAP_SPAN)
  pc.dress_towers(posts, SIDE_COLORS[4])
  pc.dress_camera(objs)
  pc.dress_district(objs, ROOT)
  scene['objects'] = objs + keep
  path = 'scenes/%s.json' % state['level']
  with open(ROOT + path, 'w') as f:
    f.write(header or default_header(state))
    f.write(json.dumps(scene, indent=1) + '\n')
  print('scene ok' if first else path + ' ok')


FAMILY = {1: 'red', 2: 'green', 3: 'purple'}

def default_header(state):
  n = int(state['level'].replace('level', ''))
  return ('// Level %d, %s: a %s district of %d m, the %s famil%s against the player, %d banks (%s held by zone guards),\n'
          '// %d sniper posts. Written by tools/levelgen/gen_campaign.py from its description in campaign_levels.py.\n'
          % (n, state['name'], state['kind'], state['size'], ', '.join(FAMILY[s] for s in state['rivals']),
             'y' if len(state['rivals']) == 1 else 'ies', state['banks'],
             ', '.join('bank %d' % (k + 1) for k in state['guarded']) or 'none', state['posts']))
