# Reward offers and the world events that bring them in every level: reward points (an army weapon level, a soldier
# level, and a point that offers the leader's golden gun or an extra squad level by level), the air drops with their
# drop points and reward point, the cash truck on its route with the wreck's reward point, and the reward pop-up on
# the level's canvas. Also the box and truck templates (assets/templates/game/air_drop_box.json, cash_truck.json).
# The level generator calls add_level_content once per level. Edit this script, not the files it writes.
import math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

# Ids 4800..4999 of a level scene are the rewards'.
FIRST_ID, LAST_ID = 4800, 5000

# What the currency rewards pay (the pop-up names the file).
VALUTES = 'data/rewards/valutes.json'

# Reward points: (reward index, alternates between the leader's gun and the squad), nearest the player's base first.
POINTS = [(1, False), (2, False), (3, True)]
# Drop points: the air drop visits up to this many open spots, the nearest first; it needs at least three.
DROP_POINTS, MIN_DROP_POINTS = 4, 3
AIR_DROP = dict(cooldown=10, lifeTime=10)   # [s] between a finished drop and the next; a landed offer's wait
TRUCK_WRECK_SECONDS = 90                    # [s] the wreck and its offer stay
TRUCK_HP, TRUCK_SPEED = 1200, 4             # hit points; [m/s]
TRUCK_LOOK = '#1e88e5'

# Per reward index: what its preview shows, its caption and its pop-up picture.
NAMES = ['EXTRA SQUAD', 'GUN LEVEL +1', 'SOLDIER LEVEL +1', 'GOLDEN GUN', 'CASH DROP', 'METAL DROP', 'TRUCK CASH']
METHODS = ['ApplySuicideSquadReward', 'ApplyWeaponsArmyUpgradeReward', 'ApplyUnitLvlUpgradeReward',
           'ApplyCharWeaponUpgradeReward', 'ApplyMoneyAirDropReward', 'ApplyGunsAirDropReward', 'ApplyMoneyIncasatorCarReward']
COLORS = [[0.45, 0.85, 1, 1], [1, 0.8, 0.2, 1], [1, 0.6, 0.25, 1], [1, 0.85, 0.1, 1], [0.45, 0.9, 0.4, 1],
          [0.75, 0.82, 0.88, 1], [0.45, 0.9, 0.4, 1]]
DARK = [0.05, 0.08, 0.16, 0.92]


def _g():
  import gen_level01 as g
  return g


def _bc():
  import base_content as bc
  return bc


# [SECTION] previews
def _box(name, pos, scale, color, mesh='Cube', rot=None):
  return _bc().box(name, pos, scale, color, mesh=mesh, rot=rot)


def _preview(index):
  """The turning model of a reward, centred on its pivot."""
  if index == 0:
    return [_box('Soldier%d' % k, [x, 0, 0], [0.35, 0.5, 0.35], '#4fc3f7', mesh='Capsule') for k, x in enumerate([-0.5, 0, 0.5])]
  if index in (1, 3):
    return [{'name': 'Gun', 'template': 'templates/looks/%s.json' % ('gun' if index == 1 else 'gun_gold'), 'scale': [2, 2, 2]}]
  if index == 2:
    return [_box('Star%d' % k, [0.45 * k - 0.45, 0, 0], [0.35, 0.35, 0.1], '#ffca28') for k in range(3)]
  if index == 5:
    return [{'name': 'Metal', 'template': 'templates/looks/metal_pickup.json', 'scale': [1.6, 1.6, 1.6]}]
  return [{'name': 'Cash', 'template': 'templates/looks/money_bundle.json', 'scale': [1.8, 1.8, 1.8]}]


def _point(ids, name, pos, index, refs, models, caption, active=True, alternating=False):
  """A reward point: a trigger pad with its buy and lock markers and one preview per reward it may offer."""
  g, bc = _g(), _bc()
  pid, buy, lock = ids(), ids(), ids()
  comp = g.C('RewardButtonPopUpActivator', index=index, buyImage=buy, lockIcon=lock, **refs)
  if alternating: comp['isSuicideSquadAndMiniGun'] = True
  children = [{'name': 'Pad', 'template': 'templates/looks/purchase_zone_pad.json'},
              bc.world_image(buy, 'BuyMarker', [-1.6, 2.6, 0], [0.3, 0.9, 0.4, 1]),
              bc.lock_sign(lock, [1.6, 2.6, 0], [60, 0, 0])]
  if caption: children.append(bc.world_label(None, 'Caption', [0, 0.5, -1.9], caption, size=56))
  for k in models:
    children.append({'id': ids(), 'name': 'Model%d' % k, 'position': [0, 1.4, 0],
                     'components': [g.C('RewardModelShowCase', _rewardButtonPopUpActivator=pid, currentModelIndex=k)],
                     'children': [{'name': 'Turning', 'components': [g.C('RewardModelRotator')], 'children': _preview(k)},
                                  bc.world_label(None, 'Name', [0, 1.3, 0], 'AD: ' + NAMES[k], size=56, color=COLORS[k])]})
  o = {'id': pid, 'name': name, 'position': pos, 'layer': 'Zone',
       'components': [g.C('BoxCollider', isTrigger=True, size=[3, 2, 3], center=[0, 1, 0]), comp], 'children': children}
  if not active: o['active'] = False
  return o


# [SECTION] templates
def write_templates():
  g, bc = _g(), _bc()

  def look(name, metal):
    """One look of the box: floor, four walls that fold down (their pivots on the floor's edges; a wall falls toward
    its local -z), a roof, a door, and the parachute whose first child, the harness, stays on the crate."""
    color = '#8d6e63' if not metal else '#607d8b'
    walls, ids = [], iter(range(10, 20) if not metal else range(20, 30))
    objs = []
    for k, (pos, yaw) in enumerate([([0, 0, -0.6], 0), ([0.6, 0, 0], -90), ([-0.6, 0, 0], 90)]):
      wid = next(ids)
      walls.append(wid)
      objs.append({'id': wid, 'name': 'Wall%d' % k, 'position': pos, 'rotation': [0, yaw, 0],
                   'children': [_box('Board', [0, 0.6, 0], [1.2, 1.2, 0.08], color)]})
    door, roof, chute = next(ids), next(ids), next(ids)
    # The money box's door swings on its side; the metal box's drops open as a hatch.
    door_obj = ({'id': door, 'name': 'Door', 'position': [0, 0, 0.6],
                 'children': [_box('Board', [0, 0.6, 0], [1.2, 1.2, 0.08], '#ffca28')]} if metal else
                {'id': door, 'name': 'Door', 'position': [-0.6, 0, 0.6],
                 'children': [_box('Board', [0.6, 0.6, 0], [1.2, 1.2, 0.08], '#ffca28')]})
    objs.append(door_obj)
    objs.append({'id': roof, 'name': 'Roof', 'children': [_box('Board', [0, 1.24, 0], [1.24, 0.08, 1.24], color)]})
    objs.append(_box('Floor', [0, 0.04, 0], [1.2, 0.08, 1.2], color))
    contents = ([{'name': 'Guns', 'template': 'templates/looks/metal_pickup.json', 'position': [0, 0.1, 0], 'scale': [1.5] * 3}]
                if metal else [{'name': 'Cash', 'template': 'templates/looks/money_bundle.json', 'position': [0, 0.1, 0],
                                'scale': [1.6] * 3}])
    objs += contents
    objs.append({'id': chute, 'name': 'Parachute', 'position': [0, 1.3, 0], 'children': [
      _box('Harness', [0, 0.02, 0], [1.3, 0.05, 0.12], '#3e2723'),
      _box('Canopy', [0, 3.2, 0], [3.4, 0.9, 3.4], '#ff7043' if not metal else '#ab47bc', mesh='Sphere'),
      _box('LineA', [-0.8, 1.6, 0], [0.04, 3.2, 0.04], '#eeeeee', rot=[0, 0, -25]),
      _box('LineB', [0.8, 1.6, 0], [0.04, 3.2, 0.04], '#eeeeee', rot=[0, 0, 25])]})
    return {'id': 2 if not metal else 3, 'name': name,
            'components': [g.C('BoxAirDropAnimator', walls=walls, boxRoof=roof, parashut=chute, door=door, isGuns=metal)],
            'children': objs}

  g.write(g.T + 'air_drop_box.json', '// An air-drop box: child 0 the money look, child 1 the metal look; the air drop shows the one its offer pays.',
          [{'id': 1, 'name': 'AirDropBox', 'children': [look('MoneyLook', False), look('MetalLook', True)]}])

  # The truck: a solid box on the neutral layer, which every side shoots at; its body parts fly when it blows apart.
  parts = [('Cabin', [0, 1.1, 1.6], [2.1, 1.6, 1.2], TRUCK_LOOK), ('Cargo', [0, 1.3, -0.6], [2.2, 2.0, 3.0], '#cfd8dc'),
           ('Stripe', [0, 1.0, -0.6], [2.25, 0.3, 3.05], TRUCK_LOOK)]
  parts += [('Wheel%d' % k, [x, 0.4, z], [0.8, 0.3, 0.8], '#212121') for k, (x, z) in
            enumerate([(-1.05, 1.4), (1.05, 1.4), (-1.05, -1.4), (1.05, -1.4)])]
  body = []
  for k, (name, pos, scale, color) in enumerate(parts):
    part = _box(name, pos, scale, color, mesh='Cylinder' if name.startswith('Wheel') else 'Cube',
                rot=[0, 0, 90] if name.startswith('Wheel') else None)
    part['id'] = 10 + k
    part['components'].append(g.C('Rigidbody', isKinematic=True, useGravity=False))
    body.append(part)
  label = bc.world_label(3, 'HitPoints', [0, 3.4, 0], '', size=90, color=[1, 0.95, 0.4, 1])
  g.write(g.T + 'cash_truck.json', '// The cash truck: it drives the level\'s route; shot down, its wreck offers cash beside its second child.',
          [{'id': 1, 'name': 'CashTruck', 'layer': 'Neutral',
            'components': [g.C('BoxCollider', size=[2.3, 2.2, 4.4], center=[0, 1.1, 0.2]),
                           g.C('NavMeshAgent', speed=TRUCK_SPEED, angularSpeed=120, acceleration=8, stoppingDistance=0.5,
                               radius=1.2, height=2.2),
                           g.C('CarIncasatorHealth', healthPoints=TRUCK_HP, explosion=g.T + 'explosion.json', tuning='data/combat.json',
                               _rigidbodies=[p['id'] for p in body], healthText=3, healthTextParent=3),
                           g.C('IncasatorCarMoveController')],
            'children': [{'name': 'Body', 'children': body},
                         {'name': 'RewardSpot', 'position': [3, 0, 0]},
                         label]}])


# [SECTION] the pop-up
def _popup(ids, canvas):
  g = _g()
  P = ids()

  def rect(**kw):
    d = dict(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5], anchoredPosition=[0, 0], sizeDelta=[100, 100])
    d.update(kw)
    return g.C('RectTransform', **d)

  def text(name, pos, size, words, font=56, color=[1, 1, 1, 1], id=None):
    o = {'name': name, 'components': [rect(anchoredPosition=pos, sizeDelta=size),
                                      g.C('Text', text=words, fontSize=font, fontStyle='Bold', alignment='MiddleCenter',
                                          color=color, raycastTarget=False)]}
    if id: o['id'] = id
    return o

  amounts = {4: ids(), 5: ids(), 6: ids()}
  images, buttons = [], []
  for k in range(7):
    pic = {'id': ids(), 'name': 'Picture%d' % k, 'components': [
      rect(anchoredPosition=[0, 60], sizeDelta=[700, 260]), g.C('RoundImage', color=COLORS[k], outlineWidth=6,
                                                                   outlineColor=DARK, raycastTarget=False)],
      'children': [text('Name', [0, 50], [680, 100], NAMES[k], font=64, color=[0.05, 0.08, 0.16, 1])]}
    if k in amounts: pic['children'].append(text('Amount', [0, -60], [680, 90], '+0', font=72, color=[0.05, 0.08, 0.16, 1], id=amounts[k]))
    images.append(pic)
    buttons.append({'id': ids(), 'name': 'Watch%d' % k, 'components': [
      rect(anchoredPosition=[0, -170], sizeDelta=[520, 130]), g.C('RoundImage', color=[0.3, 0.85, 0.4, 1], outlineWidth=6, outlineColor=DARK),
      g.C('Button', onClick=[{'target': P, 'component': 'BotCommandGunsRewarder', 'method': METHODS[k]}])],
      'children': [text('Label', [0, 0], [500, 110], 'WATCH AD', font=60, color=[0.05, 0.08, 0.16, 1])]})
  offline = ids()
  popup = {'id': P, 'name': 'RewardPopUp', 'components': [
    rect(anchoredPosition=[0, 320], sizeDelta=[820, 640]), g.C('RoundImage', color=DARK, outlineWidth=8, outlineColor=[1, 0.8, 0.2, 1]),
    g.C('BotCommandGunsRewarder', buttons=[b['id'] for b in buttons], rewardImages=[i['id'] for i in images],
        buttonWithoutInternet=offline, _rewardValutesCount=VALUTES, airdropMoneyText=amounts[4], airdropGunsText=amounts[5],
        incasatorCarText=amounts[6])],
    'children': [text('Title', [0, 260], [760, 90], 'FREE REWARD', font=64, color=[1, 0.8, 0.2, 1])] + images + buttons + [
      {'name': 'Decline', 'components': [
        rect(anchoredPosition=[330, 260], sizeDelta=[100, 100]), g.C('RoundImage', color=[0.9, 0.3, 0.3, 1], outlineWidth=5, outlineColor=DARK),
        g.C('Button', onClick=[{'target': P, 'component': 'BotCommandGunsRewarder', 'method': 'DeclineReward'}])],
       'children': [text('X', [0, 0], [90, 90], 'X', font=60)]},
      {'id': offline, 'name': 'NoAdReady', 'active': False, 'components': [
        rect(anchoredPosition=[0, -170], sizeDelta=[560, 140]), g.C('RoundImage', color=[0.35, 0.37, 0.4, 1], outlineWidth=6, outlineColor=DARK)],
       'children': [text('Label', [0, 0], [540, 120], 'NO AD READY', font=52)]}]}
  canvas['children'].append(popup)


# [SECTION] the level
def _walk(objs):
  for o in objs:
    yield o
    yield from _walk(o.get('children', []))


def _id_of_component(objs, type, under=None):
  """The id of the first object under `under` (an object id; none: anywhere) carrying a component of `type`."""
  roots = objs if under is None else [o for o in _walk(objs) if o.get('id') == under]
  for o in _walk(roots):
    if any(c.get('type') == type for c in o.get('components', [])): return o.get('id')
  return None


def _ref_in_template(objs, owner, type):
  """A reference to the first object carrying a component of `type` inside the template that object `owner`
  instances ({'id': owner, 'path': 'a/b'}), or None."""
  import jc
  o = next((o for o in _walk(objs) if o.get('id') == owner), None)
  if not o or 'template' not in o: return None
  def look(node, path):
    if any(c.get('type') == type for c in node.get('components', [])): return path
    for ch in node.get('children', []):
      found = look(ch, path + '/' + ch['name'] if path else ch['name'])
      if found is not None: return found
    return None
  for root in jc.load(_g().ROOT + o['template'])['objects']:
    path = look(root, '')
    if path: return {'id': owner, 'path': path}
  return None


def add_level_content(objs, canvas, leader, base_root, open_spots, route, level):
  """Adds the reward points, the air drops, the cash truck and the reward pop-up to a level. `leader` is the player
  leader's id (his wallet), `base_root` the player's base root id, `open_spots` the district's spare open-ground
  spots ([x, 0, z], at least 3 + MIN_DROP_POINTS), `route` the truck's closed loop of road waypoints."""
  g, bc = _g(), _bc()
  if len(open_spots) < len(POINTS) + MIN_DROP_POINTS:
    raise SystemExit('reward_content: %s: %d open spots for %d reward points and at least %d drop points'
                     % (level, len(open_spots), len(POINTS), MIN_DROP_POINTS))
  if len(route) < 2:
    raise SystemExit('reward_content: %s: the cash truck\'s route has %d waypoints; it needs at least 2' % (level, len(route)))
  write_templates()
  home = next((o.get('position') for o in objs if o.get('id') == base_root), [0, 0, 0])
  spots = sorted(open_spots, key=lambda p: (math.hypot(p[0] - home[0], p[2] - home[2]), p[0], p[2]))
  refs = dict(_moneyManager=leader)
  for field, type, under in (('_reforgeWeaponUpgradeController', 'ReforgeWeaponUpgradeController', base_root),
                             ('_unitsPurchaseController', 'UnitsPurchaseController', base_root),
                             ('charWeaponsController', 'CharWeaponsController', leader),
                             ('_rewardBotCommandManager', 'RewardBotCommandManager', None)):
    id = _id_of_component(objs, type, under)
    if id is not None: refs[field] = id
  # The leader's weapon looks come with his skins' template.
  if 'charWeaponsController' not in refs:
    ref = _ref_in_template(objs, leader, 'CharWeaponsController')
    if ref: refs['charWeaponsController'] = ref
  ids = bc.Ids(FIRST_ID, LAST_ID)

  points = [_point(ids, 'RewardPoint%d' % (k + 1), list(spots[k]), index, refs,
                   [3, 0] if alternating else [index], None, alternating=alternating)
            for k, (index, alternating) in enumerate(POINTS)]
  objs.append({'name': 'RewardPoints', 'children': points})

  # The air drops: the reward point is active at creation (the controller hides it on its first frame).
  drops = spots[len(POINTS):len(POINTS) + DROP_POINTS]
  drop_reward = _point(ids, 'AirDropReward', list(drops[0]), 4, refs, [], 'AD: SUPPLY DROP')
  objs.append(drop_reward)
  objs.append({'id': ids(), 'name': 'AirDrops', 'components': [
    g.C('AirDropController', airdrop=g.T + 'air_drop_box.json', airDropRewardObject=drop_reward['id'], **AIR_DROP)],
    'children': [{'name': 'DropPoint%d' % (k + 1), 'position': list(p)} for k, p in enumerate(drops)]})

  # The cash truck, made on the first waypoint; its reward point waits under the controller, hidden.
  way = ids()
  waypoints = [{'id': ids(), 'name': 'Waypoint%d' % (k + 1), 'position': list(p)} for k, p in enumerate(route)]
  objs.append({'id': way, 'name': 'CashTruckRoute', 'children': waypoints})
  # It waits where the truck is made (clear of the houses); the wreck moves it beside itself.
  truck_reward = _point(ids, 'TruckReward', list(route[0]), 6, refs, [6], None, active=False)
  objs.append({'id': ids(), 'name': 'CashTruck', 'components': [
    g.C('CarIncasatorRewardController', rewardObject=truck_reward['id'], timeToDisableCarAfterDestroy=TRUCK_WRECK_SECONDS,
        car=g.T + 'cash_truck.json', pointForCar=waypoints[0]['id'], carPoints=way)],
    'children': [truck_reward]})

  _popup(ids, canvas)
  return objs
