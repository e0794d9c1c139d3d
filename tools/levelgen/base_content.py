# The buildings a base buys (tower, mortar, garage and car, workshop, soldier level, exchange,
# tower repair) and the district's sniper posts, for gen_level01.py. Everything is laid out in a
# base's own frame (its front, where the zone pads stand, towards +z), so the player's base and the
# rival template share one layout.
import copy, os
import jc

T = 'templates/game/'
B = 'templates/base/'
PRICES = 'data/base/prices.json'
REFORGE = 'data/base/reforge.json'
SIDE_LAYER = ['Player', 'EnemyLayer', 'EnemyLayer 2', 'EnemyLayer 3']
SIDE_COLORS = [[0.25, 0.55, 1, 1], [0.95, 0.3, 0.3, 1], [0.3, 0.8, 0.35, 1], [0.65, 0.4, 0.9, 1], [0.6, 0.6, 0.6, 1]]
# A gun's colour by weapon level: the soldier's own, then brighter metals as the workshop rises.
GUN_COLORS = ['#455a64', '#8d6e63', '#90a4ae', '#ffca28', '#e040fb']
MAX_UNIT_LVL = 2  # the soldier looks are Lvl1..Lvl3 (levels 0..2)
# Where the bought buildings and their zones stand, (position, yaw) in the base's frame. The level camera
# looks north from behind the leader, so a zone's pad stands south of its building: a leader on the pad has
# the building in sight ahead of him. The player's base faces the world's north; the rival template is
# turned half round in the level, so its front (+z) is the world's south and its pads stand at +z. The
# workshop's own pads (intake, gun level) stand 11.5 before its hall, so it turns to face its pads.
LAYOUT = {
  'player': dict(tower=([-12, 0, 3.5], 0), tower_zone=[-12, 0, -3.5], mortar=([9.5, 0, 10.5], 0),
                 mortar_zone=[9.5, 0, 6.5], garage=([-19.5, 0, 4], 180), garage_zone=[-19.5, 0, -3.5],
                 workshop=([16.5, 0, 8], 180), workshop_zone=[16.5, 0, -3.5]),
  'rival': dict(tower=([-12, 0, 1], 0), tower_zone=[-12, 0, 9.5], mortar=([13, 0, -7], 0), mortar_zone=[13, 0, -2.8],
                garage=([-19.5, 0, 0], 0), garage_zone=[-19.5, 0, 9.5], workshop=([19.5, 0, -2], 0),
                workshop_zone=[19.5, 0, 9.5]),
}


class Ids:
  """Object ids of one file, from a block the caller reserves."""
  def __init__(self, start, end):
    self.next, self.end = start, end
  def __call__(self):
    i = self.next
    self.next += 1
    assert i < self.end, 'id block used up'
    return i


# The base's pacing figures, named by every zone and defence that reads them.
BASE_TUNING = 'data/base/tuning.json'
TUNED = {'TowerUnlockController', 'MinometUnlockControler', 'CarUnlockController', 'WeaponReforgerUnlockController',
         'TowerRepairController', 'UnitLvlUpgrader', 'ReforgeWeaponUpgradeController', 'ReforgeWeaponsController',
         'ValuteChanger', 'TowerUnitController', 'MiniGunRotator', 'MinometController', 'ConquerSniperPostController',
         'CarSpawner', 'CarMovement'}


def C(_t, **kw):
  d = {'type': _t}
  d.update(kw)
  if _t in TUNED: d.setdefault('tuning', BASE_TUNING)
  return d


def box(name, pos, scale, color, mesh='Cube', rot=None, extra=None, **kw):
  o = {'name': name, 'position': pos, 'scale': scale,
       'components': [C('MeshRenderer', mesh=mesh, materials=[{'color': color}])] + (extra or [])}
  if rot: o['rotation'] = rot
  o.update(kw)
  return o


def side_paint(ids_list=None):
  # The side's colour on the painted parts; the side set-up (or the car spawner) picks the entry.
  c = C('BuildingColorizing', _materials=[{'color': c} for c in SIDE_COLORS[:4]], id=0)
  if ids_list: c['renderers'] = ids_list
  return c


def world_label(id, name, pos, text, size=120, color=[1, 1, 1, 1], scale=0.02, rot=[60, 0, 0]):
  o = {'name': name, 'position': pos, 'rotation': rot, 'scale': [scale] * 3,
       'components': [C('RectTransform', sizeDelta=[400, 160]), C('Canvas', renderMode='WorldSpace'),
                      C('Text', text=text, fontSize=size, fontStyle='Bold', alignment='MiddleCenter', color=color,
                        raycastTarget=False), C('FaceCamera')]}
  if id is not None: o['id'] = id
  return o


def world_image(id, name, pos, color, size=[120, 120], scale=0.01, rot=[60, 0, 0], active=True, face=True):
  o = {'id': id, 'name': name, 'position': pos, 'rotation': rot, 'scale': [scale] * 3,
       'components': [C('RectTransform', sizeDelta=size), C('Canvas', renderMode='WorldSpace'),
                      C('Image', color=color, raycastTarget=False)] + ([C('FaceCamera')] if face else [])}
  if not active: o['active'] = False
  return o


def sound(id, name, clip):
  return {'id': id, 'name': name, 'components': [C('AudioSource', clip='sounds/' + clip, playOnAwake=False)]}


def zone(ids, name, pos, comp, caption, accent=[0.3, 1, 0.4, 0.9], rot_label=[60, 0, 0], size=3, extra_children=None,
         visuals=None, zone_id=None):
  """A purchase zone: a trigger pad with its ring, price, caption, buy and lock markers and sounds. `comp` is the
  zone's behaviour; its picture fields are filled in here. With `visuals` the pad and markers hang under that
  object (the repair zone shows and hides them as one)."""
  zid = zone_id or ids()
  ring, price, buy, lock, spend, done = ids(), ids(), ids(), ids(), ids(), ids()
  comp = dict(comp)
  comp.setdefault('dollar', T + 'banknote.json')
  comp.update(fillUpgradeImage=ring, requiredMoneyText=price, buyImage=buy, lockIcon=lock, moneySpendingSound=spend)
  if 'audio' not in comp: comp['audio'] = done
  comp.setdefault('_housesCostManager', PRICES)
  look = [{'name': 'Pad', 'template': 'templates/looks/purchase_zone_pad.json', 'scale': [size / 3.0, 1, size / 3.0]},
          fill_ring(ring, [0, 0.08, 0], accent, size),
          world_label(price, 'Price', [0, 2.2, 0], '0', rot=rot_label),
          world_label(None, 'Caption', [0, 1.45, 0], caption, size=60, rot=rot_label),
          # The buy marker: a green coin over the price; the lock marker takes its place on a locked zone.
          world_image(buy, 'BuyMarker', [-1.6, 2.2, 0], [0.3, 0.9, 0.4, 1], rot=rot_label),
          lock_sign(lock, [1.6, 2.2, 0], rot_label),
          sound(spend, 'SpendSound', 'banknote.wav')]
  if comp['audio'] == done: look.append(sound(done, 'DoneSound', 'level_up.wav'))
  o = {'id': zid, 'name': name, 'position': pos, 'layer': 'Zone',
       'components': [C('BoxCollider', isTrigger=True, size=[size, 2, size], center=[0, 1, 0]), comp],
       'children': []}
  if visuals is not None:
    visuals.setdefault('children', []).extend(look)
    o['children'].append(visuals)
  else:
    o['children'].extend(look)
  o['children'].extend(extra_children or [])
  return o


def fill_ring(id, pos, color, size=3):
  return {'id': id, 'name': 'FillRing', 'position': pos, 'rotation': [90, 0, 0], 'scale': [0.01 * size / 3.0] * 3,
          'components': [C('RectTransform', sizeDelta=[300, 300]), C('Canvas', renderMode='WorldSpace'),
                         C('Image', imageType='Filled', fillMethod='Radial360', fillOrigin=2, fillAmount=0, color=color,
                           raycastTarget=False)]}


def lock_sign(id, pos, rot):
  # A padlock: a grey body with its shackle, hidden while the zone is open.
  return {'id': id, 'name': 'LockSign', 'position': pos, 'rotation': rot, 'scale': [0.01] * 3,
          'components': [C('RectTransform', sizeDelta=[100, 90]), C('Canvas', renderMode='WorldSpace'),
                         C('Image', color=[0.45, 0.47, 0.5, 1], raycastTarget=False), C('FaceCamera')],
          'children': [{'name': 'Shackle', 'components': [
            C('RectTransform', anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 0], anchoredPosition=[0, 0], sizeDelta=[60, 50]),
            C('Image', color=[0.3, 0.32, 0.35, 1], raycastTarget=False)]},
            {'name': 'Keyhole', 'components': [
              C('RectTransform', anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5], sizeDelta=[18, 36]),
              C('Image', color=[0.1, 0.1, 0.1, 1], raycastTarget=False)]}]}


def effect(id, name, pos, color, burst=24, size=0.5, speed=4, life=0.6):
  return {'id': id, 'name': name, 'position': pos, 'rotation': [-90, 0, 0],
          'components': [C('ParticleSystem', duration=0.2, loop=False, playOnAwake=False, startLifetime=life,
                           startSpeed=speed, startSize=size, startColor=color, rateOverTime=0.0, burstCount=burst,
                           maxParticles=burst * 2, coneAngle=60.0, gravityModifier=0.3, endSizeScale=1.8)]}


# [SECTION] the templates: forged guns, soldiers' weapon holders, rocket, car

def write_templates(write, enemies, combat):
  for lvl in range(1, len(GUN_COLORS)):
    write(B + 'forged_gun%d.json' % lvl, '// A gun of weapon level %d as it lies on the workshop\'s stack.' % lvl,
          [{'id': 1, 'name': 'ForgedGun%d' % lvl, 'template': 'templates/looks/gun.json', 'scale': [2.2] * 3,
            'overrides': [{'path': 'Body', 'components': [C('MeshRenderer', materials=[{'color': GUN_COLORS[lvl]}])]}]}])
  write(B + 'scrap_gun.json', '// A gun the exchange drops on its pile; the pile is taken as metal.',
        [{'id': 1, 'name': 'ScrapGun', 'template': 'templates/looks/gun.json', 'scale': [2.2] * 3}])
  write(B + 'rocket.json', '// The mortar\'s rocket: its body spins about the nose as it flies the arc.',
        [{'id': 1, 'name': 'Rocket', 'components': [C('RocketRotator', rocketBody=2)],
          'children': [{'id': 2, 'name': 'Body', 'children': [
            box('Tube', [0, 0, 0], [0.35, 0.6, 0.35], '#eceff1', mesh='Cylinder', rot=[90, 0, 0]),
            box('Nose', [0, 0, 0.7], [0.3, 0.3, 0.3], '#e53935', mesh='Sphere'),
            box('FinL', [0.25, 0, -0.5], [0.3, 0.05, 0.3], '#e53935'),
            box('FinR', [-0.25, 0, -0.5], [0.3, 0.05, 0.3], '#e53935')]}]}])
  for s in range(4):  # a car for every side: the later states put other rival families in the north base
    health = (C('PlayerHealth', healthPoints=700, explosion=T + 'explosion.json', tuning='data/combat.json') if s == 0 else
              C('EnemyHealth', healthPoints=700, explosion=T + 'explosion.json', tuning='data/combat.json'))
    write(B + 'car_team%d.json' % s, '// The garage\'s armed car of side %d: it follows the leader\'s army and shoots with its turret.' % s,
          [{'id': 1, 'name': 'Car', 'components': [
            C('BoxCollider', size=[2.0, 1.4, 3.4], center=[0, 0.8, 0]),
            C('NavMeshAgent', speed=7, angularSpeed=240, acceleration=16, stoppingDistance=0.3, radius=1.0, height=1.6),
            health, combat(s, 30, 0.6, 11), C('CarMovement', speed=7, vehicleTower=10),
            C('CarDoorOpener', doorLeft=11, doorRight=12, _health=1), side_paint([2, 3])],
            'children': [
              dict(box('Body', [0, 0.75, 0], [2.0, 0.8, 3.4], SIDE_COLORS[s]), id=2),
              dict(box('Cabin', [0, 1.4, -0.3], [1.7, 0.6, 1.6], SIDE_COLORS[s]), id=3),
              box('Glass', [0, 1.45, 0.52], [1.5, 0.45, 0.05], '#b3e5fc'),
              box('WheelFL', [1.0, 0.35, 1.1], [0.7, 0.25, 0.7], '#212121', mesh='Cylinder', rot=[0, 0, 90]),
              box('WheelFR', [-1.0, 0.35, 1.1], [0.7, 0.25, 0.7], '#212121', mesh='Cylinder', rot=[0, 0, 90]),
              box('WheelBL', [1.0, 0.35, -1.1], [0.7, 0.25, 0.7], '#212121', mesh='Cylinder', rot=[0, 0, 90]),
              box('WheelBR', [-1.0, 0.35, -1.1], [0.7, 0.25, 0.7], '#212121', mesh='Cylinder', rot=[0, 0, 90]),
              {'id': 11, 'name': 'DoorL', 'position': [1.02, 1.0, 0.2], 'children': [
                box('Panel', [0, 0, -0.5], [0.06, 0.6, 1.0], '#eeeeee')]},
              {'id': 12, 'name': 'DoorR', 'position': [-1.02, 1.0, 0.2], 'children': [
                box('Panel', [0, 0, -0.5], [0.06, 0.6, 1.0], '#eeeeee')]},
              {'id': 10, 'name': 'Turret', 'position': [0, 1.8, -0.3], 'children': [
                box('Dome', [0, 0, 0], [0.8, 0.4, 0.8], '#37474f', mesh='Cylinder'),
                box('Gun', [0, 0.1, 0.7], [0.15, 0.7, 0.15], '#263238', mesh='Cylinder', rot=[90, 0, 0])]}]}])


def weapon_holder(look_path, root):
  """The soldier's look with the workshop's guns in his hand: WeaponPlace keeps his own gun first, then one
  hidden gun per weapon level, which the gun store switches on."""
  look = jc.load(os.path.join(root, look_path))['objects'][0]
  def find(o, name):
    if o.get('name') == name: return o
    for c in o.get('children', []):
      r = find(c, name)
      if r: return r
  place = find(look, 'WeaponPlace')
  assert place, look_path + ' has no WeaponPlace'
  place.setdefault('components', []).append(C('WeaponsUnitsHandler'))
  own = place['children'][0]
  for lvl in range(1, len(GUN_COLORS)):
    g = copy.deepcopy(own)
    g['name'] = 'Forged%d' % lvl
    g['active'] = False
    g['overrides'] = [{'path': 'Body', 'components': [C('MeshRenderer', materials=[{'color': GUN_COLORS[lvl]}])]}]
    place['children'].append(g)
  return look


# [SECTION] one base's buildings

def base_buildings(side, ids, leader, ctl, rot_label):
  """The bought buildings and their zones of one side's base. Returns (objects, refs) where refs names the
  objects the side set-up and the barracks need."""
  player = side == 0
  pay = dict(_moneyManager=leader, isPlayer=player)
  objs, refs = [], {}
  at = LAYOUT['player' if player else 'rival']
  def placed(o, key):
    pos, yaw = at[key]
    head = {k: o.pop(k) for k in ('id', 'name')}
    head['position'] = pos
    if yaw: head['rotation'] = [0, yaw, 0]
    head.update(o)
    return head
  # The rival template serves sides 1 to 3: its guns aim at every side and drop their own on their first
  # frame, after the side set-up has put them on the side's layer.
  enemy_layers = [l for i, l in enumerate(SIDE_LAYER) if i != side] if player else list(SIDE_LAYER)

  # The tower: a gunner on the platform; a repair zone opens on its pad when he falls.
  tower, gunner, body = ids(), ids(), ids()
  gunner_health = (C('PlayerHealth', healthPoints=900, isTower=True, explosion=T + 'explosion.json', tuning='data/combat.json')
                   if player else C('EnemyHealth', healthPoints=900, explosion=T + 'explosion.json', tuning='data/combat.json'))
  objs.append(placed({'id': tower, 'name': 'Tower', 'layer': SIDE_LAYER[side], 'active': False,
               'children': [
                 {'id': body, 'name': 'Body', 'template': 'templates/looks/sniper_tower.json',
                  'components': [C('TowerRendererToggler', _health=gunner)]},
                 {'id': gunner, 'name': 'Gunner', 'template': 'templates/looks/soldier_%s.json' % ['blue', 'red', 'green', 'purple'][side],
                  'position': [0, 6.25, 0], 'layer': SIDE_LAYER[side],
                  'components': [C('CapsuleCollider', radius=0.4, height=1.8, center=[0, 0.9, 0]), gunner_health,
                                 C('ShootCombat', damage=30, timeBetweenAttacks=0.7, sightRange=15, whatIsEnemy=enemy_layers + (['Neutral'] if player else []),
                                   whatIsObstacle=[], projectile=T + 'projectile.json', speedOfBullet=0.15, tuning='data/combat.json'),
                                 C('TowerUnitController', _playerHealth=gunner, animator=gunner, _combatSystem=gunner)]}]}, 'tower'))
  refs['tower'] = tower
  objs.append(zone(ids, 'TowerZone', at['tower_zone'], C('TowerUnlockController', sniperTower=tower, **pay), 'TOWER',
                   rot_label=rot_label))
  marker = {'name': 'RepairMarker', 'position': [0, 3.2, 0], 'children': [
    box('Bar', [0, 0, 0], [1.2, 0.3, 0.3], '#ffffff'), box('Cross', [0, 0, 0], [0.3, 1.2, 0.3], '#ffffff'),
    box('Back', [0, 0, -0.05], [1.5, 1.5, 0.1], '#e53935')]}
  rep_audio = ids()
  visuals = {'id': rep_audio, 'name': 'RepairVisuals', 'components': [C('AudioSource', clip='sounds/level_up.wav', playOnAwake=False)],
             'children': [marker]}
  objs.append(zone(ids, 'TowerRepairZone', at['tower_zone'],
                   C('TowerRepairController', sniperTower=tower, sniperHealth=gunner, audio=rep_audio, **pay), 'REPAIR',
                   accent=[1, 0.4, 0.3, 0.9], rot_label=rot_label, visuals=visuals))

  # The mortar lobs rockets at enemies near the leader; where they land a ring in the side's colour pulses.
  mortar, muzzle, circle, boom, shot, expl, trim = ids(), ids(), ids(), ids(), ids(), ids(), ids()
  objs.append(placed({'id': mortar, 'name': 'Mortar', 'layer': SIDE_LAYER[side], 'active': False,
               'components': [C('BoxCollider', size=[3, 1.6, 3], center=[0, 0.8, 0]),
                              C('MinometController', muzzlePos=muzzle, rocketBullet=B + 'rocket.json', _layerMask=enemy_layers,
                                rocketShot=shot, rocketExplosion=expl, _particleSystem=boom, radiusCircle=circle, damage=350,
                                leaderUnit=leader, radius=16, timeToFireNextTime=8), side_paint([trim])],
               'children': [
                 box('Base', [0, 0.4, 0], [3, 0.8, 3], '#607d8b'),
                 dict(box('Trim', [0, 0.85, 0], [3.1, 0.12, 3.1], SIDE_COLORS[side]), id=trim),
                 box('Turntable', [0, 1.0, 0], [1.8, 0.2, 1.8], '#455a64', mesh='Cylinder'),
                 box('Tube', [0, 1.9, 0.3], [0.7, 1.1, 0.7], '#37474f', mesh='Cylinder', rot=[-35, 0, 0]),
                 box('Rim', [0, 2.75, 0.9], [0.8, 0.1, 0.8], '#263238', mesh='Cylinder', rot=[-35, 0, 0]),
                 {'id': muzzle, 'name': 'Muzzle', 'position': [0, 2.9, 1.0]},
                 sound(shot, 'LaunchSound', 'gunshot.wav'), sound(expl, 'BlastSound', 'explosion.wav')]}, 'mortar'))
  # The marker and the blast live outside the mortar so they stay where the rocket lands.
  objs.append({'id': ids(), 'name': 'MortarMarks', 'children': [
    {'id': circle, 'name': 'ImpactMarker', 'rotation': [90, 0, 0], 'active': True,
     'components': [C('SpriteRenderer', color=SIDE_COLORS[side], size=[8, 8]),
                    C('HitZoneAnimator', _spriteRenderer=circle, _buildingColorizing=mortar)]},
    effect(boom, 'Blast', [0, 0, 0], '#ff9800', burst=40, size=0.9, speed=7, life=0.7)]})
  refs['mortar'] = mortar
  objs.append(zone(ids, 'MortarZone', at['mortar_zone'], C('MinometUnlockControler', minometObject=mortar, **pay), 'MORTAR',
                   rot_label=rot_label))

  # The garage: its car waits at the door and joins the army when it goes out.
  garage, spawn, gzone = ids(), ids(), ids()
  objs.append(placed({'id': garage, 'name': 'Garage', 'active': False,
               'components': [C('CarSpawner', car=B + 'car_team%d.json' % side, placeToSpawn=spawn, _unitsPurchaseController=ctl,
                                leader=leader, carZone=gzone, id=side)],
               'children': [
                 {'name': 'Shell', 'layer': 'Building', 'components': [C('BoxCollider', size=[6, 3.4, 1], center=[0, 1.7, -2.5])],
                  'children': [box('Back', [0, 1.7, -2.5], [6, 3.4, 1], '#cfd8dc'),
                               box('WallL', [-2.75, 1.7, 0], [0.5, 3.4, 5], '#cfd8dc'),
                               box('WallR', [2.75, 1.7, 0], [0.5, 3.4, 5], '#cfd8dc'),
                               box('Roof', [0, 3.55, 0], [6.4, 0.3, 5.6], SIDE_COLORS[side]),
                               box('Sign', [0, 3.0, 2.6], [3, 0.6, 0.1], '#ffca28')]},
                 {'id': spawn, 'name': 'CarSpot', 'position': [0, 0, 3.5]}]}, 'garage'))
  refs['garage'] = garage
  objs.append(zone(ids, 'GarageZone', at['garage_zone'], C('CarUnlockController', minometObject=garage, **pay), 'GARAGE',
                   rot_label=rot_label, zone_id=gzone))

  # The workshop: metal in at the intake, guns out onto the stack, the machine pressing them on its belt.
  ws, intake, store, conveyor, upgrade = ids(), ids(), ids(), ids(), ids()
  machine, carrier, belt, press, spark, poof, indicator = ids(), ids(), ids(), ids(), ids(), ids(), ids()
  pts = [ids() for _ in range(5)]
  guns = [B + 'forged_gun%d.json' % l for l in range(1, len(GUN_COLORS))]
  carrier_guns = [box('Raw', [0, 0, 0], [0.25, 0.2, 0.8], '#795548')] + [
    dict(box('Gun%d' % l, [0, 0, 0], [0.25, 0.22, 0.9], GUN_COLORS[l]), active=False) for l in range(1, len(GUN_COLORS))]
  path = [[-2.6, 1.25, 0], [-1.2, 1.25, 0], [0, 1.25, 0], [1.2, 1.25, 0], [2.6, 1.25, 0]]
  objs.append(placed({'id': ws, 'name': 'Workshop', 'active': False,
               'components': [C('ReforgeAnimatorEnabler', reforgeAnimator=machine)],
               'children': [
                 {'name': 'Hall', 'layer': 'Building', 'components': [C('BoxCollider', size=[7, 4, 1], center=[0, 2, -2.5])],
                  'children': [box('Back', [0, 2, -2.5], [7, 4, 1], '#d7ccc8'),
                               box('PillarL', [-3.3, 2, 0], [0.4, 4, 0.4], '#8d6e63'),
                               box('PillarR', [3.3, 2, 0], [0.4, 4, 0.4], '#8d6e63'),
                               box('Roof', [0, 4.15, -0.6], [7.4, 0.3, 4.4], SIDE_COLORS[side]),
                               box('Chimney', [2.3, 5.0, -1.8], [0.6, 1.6, 0.6], '#6d4c41', mesh='Cylinder')]},
                 {'id': machine, 'name': 'Machine', 'active': False,
                  'components': [C('WeaponReforgeAnimator', weaponsParent=carrier, renderer=belt, pressHand=press,
                                   _particleReforging=spark, poofEffect=poof, _reforgeWeaponsController=intake,
                                   _reforgeWeaponUpgradeController=upgrade, _moneyManager=leader, points=pts)],
                  'children': [
                    box('Table', [0, 0.5, 0], [6, 1, 1.6], '#5d4037'),
                    {'id': belt, 'name': 'Belt', 'position': [0, 1.03, 0], 'scale': [5.8, 0.06, 1.2],
                     'components': [C('MeshRenderer', mesh='Cube', materials=[{'color': [1, 1, 1, 1], 'texture': 'textures/belt.png'}])]},
                    box('PressFrame', [0, 2.6, -0.7], [1.6, 3.2, 0.2], '#546e7a'),
                    {'id': press, 'name': 'Press', 'position': [0, 2.3, 0], 'children': [
                      box('Ram', [0, 0, 0], [0.5, 1.2, 0.5], '#90a4ae', mesh='Cylinder'),
                      box('Head', [0, -0.6, 0], [1.1, 0.25, 1.1], '#37474f')]},
                    {'id': carrier, 'name': 'Carrier', 'position': path[0], 'children': carrier_guns},
                    effect(spark, 'Sparks', [0, 1.3, 0], '#ffeb3b', burst=20, size=0.25, speed=5, life=0.4),
                    effect(poof, 'Poof', path[4], '#eeeeee', burst=16, size=0.6, speed=2, life=0.6)] + [
                    {'id': pts[k], 'name': 'Path%d' % k, 'position': path[k]} for k in range(5)]},
                 {'id': conveyor, 'name': 'Outlet', 'position': [-3.4, 1.2, 1.0]},
                 {'id': store, 'name': 'GunStore', 'position': [-6.5, 0, 2.5], 'layer': 'Zone',
                  'components': [C('BoxCollider', isTrigger=True, size=[2.6, 2, 2.6], center=[0, 1, 0]),
                                 C('ReforgedWeaponsChanger', _reforgeWeaponUpgradeController=upgrade, layerMask=[SIDE_LAYER[side]])],
                  'children': [box('Rack', [0, 0.05, -0.5], [1.6, 0.1, 2.4], '#8d6e63')]},
                 {'id': intake, 'name': 'Intake', 'position': [-1.5, 0, 11.5], 'layer': 'Zone',
                  'components': [C('BoxCollider', isTrigger=True, size=[3, 2, 3], center=[0, 1, 0]),
                                 C('ReforgeWeaponsController', fillUpgradeImage=indicator, gun=guns, dollar=T + 'banknote.json',
                                   storeGunsPoint=store, gunsConveer=conveyor, _reforgeCosts=REFORGE,
                                   _reforgeWeaponUpgradeController=upgrade, moneySpendingSound=ids(), **pay)],
                  'children': [{'name': 'Pad', 'template': 'templates/looks/purchase_zone_pad.json'},
                               # The working light, flat on the pad: it fades in while metal goes in.
                               world_image(indicator, 'Working', [0, 0.1, 0], [0.75, 0.82, 0.88, 0], size=[260, 260], rot=[90, 0, 0],
                                           face=False),
                               world_label(None, 'Caption', [0, 1.45, 0], 'METAL IN', size=60, rot=rot_label)]},
                 zone(ids, 'WeaponUpgrade', [2.5, 0, 11.5],
                      C('ReforgeWeaponUpgradeController', _reforgeCosts=REFORGE, **pay), 'GUN LEVEL',
                      accent=[1, 0.8, 0.2, 0.9], rot_label=rot_label, zone_id=upgrade)]}, 'workshop'))
  intake_obj = objs[-1]['children'][4]
  intake_obj['children'].append(sound(intake_obj['components'][1]['moneySpendingSound'], 'SpendSound', 'coin_pickup.wav'))
  refs['workshop'] = ws
  refs['store'] = store
  objs.append(zone(ids, 'WorkshopZone', at['workshop_zone'], C('WeaponReforgerUnlockController', reforgerHouse=ws, **pay), 'WORKSHOP',
                   rot_label=rot_label))

  # The soldier level: a flag on the barracks' roof that grows with every level.
  flags = ids()
  looks = []
  for lvl in range(MAX_UNIT_LVL + 1):
    parts = [box('Pole', [0, 1.2, 0], [0.12, 2.4, 0.12], '#eeeeee', mesh='Cylinder')]
    parts += [box('Star%d' % k, [0.5 + 0.45 * k, 2.1, 0], [0.35, 0.35, 0.1], '#ffca28') for k in range(lvl + 1)]
    looks.append({'name': 'Lvl%d' % (lvl + 1), 'active': lvl == 0, 'children': parts})
  objs.append({'id': flags, 'name': 'LevelFlags', 'position': [3, 4.7, 0], 'children': looks})
  objs.append(zone(ids, 'UnitLevelZone', [3.5, 0, 9.5],
                   C('UnitLvlUpgrader', upgradedBuildingsParent=flags, _unitsPurchaseController=ctl, maxUnitLvl=MAX_UNIT_LVL, **pay),
                   'SOLDIER LEVEL', rot_label=rot_label))

  # The exchange (the player's base only): money in, guns down the conveyor onto a pile the leader takes as metal.
  if player:
    ex, pile, drop, exring, exspend, pick = ids(), ids(), ids(), ids(), ids(), ids()
    objs.append({'id': ex, 'name': 'Exchange', 'position': [-19.5, 0, -7.5], 'layer': 'Zone',
                 'components': [C('BoxCollider', isTrigger=True, size=[3, 2, 3], center=[0, 1, 0]),
                                C('ValuteChanger', fillUpgradeImage=exring, gun=B + 'scrap_gun.json', dollar=T + 'banknote.json',
                                  storeGunsPoint=pile, gunsConveer=drop, moneySpendingSound=exspend, **pay)],
                 'children': [{'name': 'Pad', 'template': 'templates/looks/purchase_zone_pad.json'},
                              world_image(exring, 'Working', [0, 0.1, 0], [0.3, 1, 0.4, 0], size=[260, 260], rot=[90, 0, 0], face=False),
                              world_label(None, 'Caption', [0, 1.45, 0], 'CASH TO GUNS', size=60, rot=rot_label),
                              sound(exspend, 'SpendSound', 'banknote.wav'),
                              {'name': 'Conveyor', 'position': [5, 0, 0], 'children': [
                                box('Frame', [0, 0.6, 0], [4, 1.2, 1.4], '#78909c'),
                                box('Belt', [0, 1.23, 0], [3.8, 0.06, 1.1], '#263238'),
                                box('Hopper', [-1.6, 1.8, 0], [1.2, 1.2, 1.4], '#ffca28'),
                                {'id': drop, 'name': 'Drop', 'position': [1.9, 1.3, 0]}]},
                              {'id': pile, 'name': 'Pile', 'position': [9.5, 0, 1.5],
                               'components': [C('BoxCollider', isTrigger=True, size=[2.5, 2, 4.5], center=[0, 1, -1.5]),
                                              C('LootExchangeController', paymentNumber=3, gunpickUpSound=pick, _moneyManager=leader,
                                                tuning='data/economy.json')],
                               # Its guns are its children (each one is counted as metal), so its sound sits beside it.
                               'children': []},
                              sound(pick, 'PickSound', 'coin_pickup.wav')]})
    refs['exchange'] = ex
  refs['colorize'] = [mortar]
  return objs, refs


# [SECTION] sniper posts

def sniper_post(ids, name, pos, rot):
  post, zone_obj, roof, soldier, bar, fill, snd = ids(), ids(), ids(), ids(), ids(), ids(), ids()
  looks_ids = [ids() for _ in range(4)]
  looks = [{'id': looks_ids[s], 'name': 'Side%d' % s, 'active': False,
            'children': [box('Band', [0, 1.35, 0], [0.7, 0.25, 0.7], SIDE_COLORS[s], mesh='Cylinder')]} for s in range(4)]
  return {'id': post, 'name': name, 'position': pos, 'rotation': rot, 'children': [
    {'name': 'Tower', 'template': 'templates/looks/sniper_tower.json',
     'overrides': [{'path': 'Roof', 'components': [C('MeshRenderer', materials=[{'color': SIDE_COLORS[4]}])]}]},
    {'id': roof, 'name': 'Flag', 'position': [0, 10.2, 0], 'scale': [1.6, 1.0, 0.1],
     'components': [C('MeshRenderer', mesh='Cube', materials=[{'color': [0.8, 0.8, 0.8, 1]}])]},
    {'id': soldier, 'name': 'Sniper', 'template': 'templates/looks/guard_grey.json', 'position': [0, 6.25, 0], 'layer': 'Neutral',
     'components': [C('CapsuleCollider', radius=0.4, height=1.8, center=[0, 0.9, 0]),
                    C('ConquerTowerHealth', healthPoints=250, _skinTeamColor=soldier, explosion=T + 'explosion.json',
                      tuning='data/combat.json'),
                    C('ShootCombat', damage=10, timeBetweenAttacks=1.2, sightRange=13, whatIsEnemy=SIDE_LAYER, whatIsObstacle=[],
                      projectile=T + 'projectile.json', speedOfBullet=0.2, tuning='data/combat.json'),
                    C('TowerUnitController', _playerHealth=soldier, animator=soldier, _combatSystem=soldier),
                    C('SkinTeamColor', skins=looks_ids)],
     'children': looks},
    {'id': zone_obj, 'name': 'Zone', 'position': [0, 1, 0], 'scale': [11, 4, 11],
     'components': [C('ConquerSniperPostController', playerLayer=[[l] for l in SIDE_LAYER] + [['Neutral']], fillableImage=fill,
                      colors=SIDE_COLORS, _materials=[{'color': c} for c in SIDE_COLORS], id=4, building=roof,
                      conquerSound=snd, _conquerTowerHealth=soldier, skinTeamColor=soldier),
                    C('AudioSource', clip='sounds/conquest.wav', playOnAwake=False)]},
    {'id': bar, 'name': 'ConquestBar', 'position': [0, 11.5, 0], 'scale': [0.012] * 3,
     'components': [C('RectTransform', sizeDelta=[420, 70]), C('Canvas', renderMode='WorldSpace'),
                    C('Image', color=[0.05, 0.08, 0.16, 0.75], raycastTarget=False), C('FaceCamera')],
     'children': [{'id': fill, 'name': 'Fill', 'components': [
       C('RectTransform', anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-16, -16]),
       C('Image', imageType='Filled', fillMethod='Horizontal', fillOrigin=0, fillAmount=0, color=[1, 1, 1, 1],
         raycastTarget=False)]}]},
    {'id': snd, 'name': 'ConquerSound', 'components': [C('AudioSource', clip='sounds/conquest.wav', playOnAwake=False)]}]}


# [SECTION] the belt's texture

def write_belt_png(path):
  # Dark rubber with light cross ribs, 16 x 16, repeating: the scroll shows it moving.
  w = h = 16
  rows = b''
  for y in range(h):
    row = b'\x00'
    for x in range(w):
      rib = (y % 8) < 2
      v = 150 if rib else 45
      row += bytes([v, v, v + 8, 255])
    rows += row
  jc.write_png(path, w, h, rows)
