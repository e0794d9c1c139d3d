# Writes the game templates every level shares (assets/templates/game/: soldiers, guards, the rival base of each
# side, ...) and level 1 (assets/scenes/level01.json, laid out by level_scene.py). Run:
# python3 tools/levelgen/gen_level01.py; every level: python3 tools/levelgen/gen_campaign.py.
# Edit this script, not the generated files.
import json, sys, copy
import os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__))); import jc
import base_content as bc
import skin_content as skins
import presentation_content as pc
import feedback_content as fc
import npc_content as nc
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets') + '/'
T = 'templates/game/'
SIDE_LAYER = ['Player', 'EnemyLayer', 'EnemyLayer 2', 'EnemyLayer 3']
LOOK = ['blue', 'red', 'green', 'purple']
# Every side fights the neutral guards: a bank under guard is taken by whoever clears it.
ENEMIES = {s: [l for i, l in enumerate(SIDE_LAYER) if i != s] + ['Neutral'] for s in range(4)}

def write(path, header, objects):
  with open(ROOT + path, 'w') as f:
    f.write(header + '\n' + json.dumps({'objects': objects}, indent=1) + '\n')

# The data assets that hold the designers' tunables (assets/data/); every component that reads one names it.
TUNING = {t: 'data/combat.json' for t in ('PlayerHealth', 'EnemyHealth', 'ConquerTowerHealth', 'BarracksHPRegenerator',
                                          'ShootCombat')}
TUNING.update({t: 'data/ai.json' for t in ('PlayerAIMovement', 'EnemyAIMovement', 'EnemyAIController', 'AICharMovement')})
TUNING.update({t: 'data/player.json' for t in ('CharacterMovement', 'CameraFollowing', 'CameraRotator')})
TUNING.update({t: 'data/army.json' for t in ('ArmyFormation', 'UnitsPurchaseController', 'UnitsCountUpgradeSystem')})
TUNING.update({t: 'data/economy.json' for t in ('ConquerBuildingController', 'LootableMoney', 'LootableMetal',
                                                'LootExchangeController', 'GunPickUpSound')})
TUNING.update({t: 'data/flow.json' for t in ('UIManager', 'AmbientFader', 'ClickTutoralUi')})

def C(_t, **kw):
  d = {'type': _t}; d.update(kw)
  if _t in TUNING: d.setdefault('tuning', TUNING[_t])
  return d

def name_tuning(objs):
  """The flow's base objects were written by hand: give their components the same tuning files."""
  for o in objs:
    for c in o.get('components', []):
      if c.get('type') in TUNING: c.setdefault('tuning', TUNING[c['type']])
    name_tuning(o.get('children', []))

# --- small templates ---
write(T + 'formation_slot.json', '// A formation slot around a leader; a soldier takes it when the army joins.',
      [{'id': 1, 'name': 'Slot', 'components': [C('BusyPointChecker')]}])
write(T + 'banknote.json', '// The banknote that flies from a paying leader into a purchase zone.',
      [{'id': 1, 'name': 'Banknote', 'template': 'templates/looks/banknote.json'}])
write(T + 'projectile.json', '// A visible bullet; the hit lands when it arrives.',
      [{'id': 1, 'name': 'Projectile', 'template': 'templates/looks/projectile.json'}])
write(T + 'explosion.json', '// The blast when a barracks or another body-less object falls; a far one is drawn larger.',
      [{'id': 1, 'name': 'Explosion', 'template': 'templates/looks/fx_explosion.json',
        'components': [C('DistanceScale', referenceDistance=22, minFactor=1, maxFactor=2)]}])
write(T + 'money_bundle.json', '// A money bundle: street money and the payments of conquered buildings.',
      [{'id': 1, 'name': 'MoneyBundle', 'template': 'templates/looks/money_bundle.json', 'layer': 'Loot',
        'components': [C('SphereCollider', isTrigger=True, radius=1.0, center=[0, 0.5, 0]),
                       C('LootableMoney', amountOfResources=10)]}])
write(T + 'metal.json', '// A dropped gun worth metal; any side\'s leader takes it.',
      [{'id': 1, 'name': 'Metal', 'template': 'templates/looks/metal_pickup.json', 'layer': 'Loot',
        'components': [C('SphereCollider', isTrigger=True, radius=0.6, center=[0, 0.3, 0]),
                       C('LootableMetal', amountOfResources=2, _layerMask=SIDE_LAYER)]}])

def combat(side, dmg, cd, sight):
  return C('ShootCombat', damage=dmg, timeBetweenAttacks=cd, sightRange=sight, whatIsEnemy=ENEMIES[side],
           whatIsObstacle=['Building'], projectile=T + 'projectile.json', speedOfBullet=0.12)

# Every shot of a soldier or leader: a light snap, quiet, as a squad fires together.
ATTACK_SOUND = C('AudioSource', clip='sounds/attack.wav', volume=0.3, playOnAwake=False)

# --- soldiers of each side (looks per level under Body/Looks) ---
for s in range(4):
  health = C('PlayerHealth', healthPoints=100) if s == 0 else C('EnemyHealth', healthPoints=100, explosion=T + 'explosion.json')
  mover = C('PlayerAIMovement') if s == 0 else C('EnemyAIMovement')
  # The look is written out in full (not instanced) because the workshop's guns go in beside the soldier's own.
  o = skins.soldier_look_holder(bc.weapon_holder('templates/looks/soldier_%s.json' % LOOK[s], ROOT))
  o.update({'id': 1, 'name': 'Soldier', 'layer': SIDE_LAYER[s], 'tag': 'Player' if s == 0 else 'Untagged'})
  o['components'] = o.get('components', []) + [C('CharacterController', radius=0.35, height=1.8, center=[0, 0.9, 0]),
                      C('NavMeshAgent', speed=5.5, angularSpeed=360, acceleration=20, stoppingDistance=0.1, radius=0.35, height=1.8),
                      health, combat(s, 20 if s == 0 else 14, 1.0, 9), mover, C('MetalHandler', metalResource=T + 'metal.json'),
                      dict(ATTACK_SOUND)]
  write(T + 'soldier_team%d.json' % s, '// A soldier of side %d, bought at its barracks; Body/Looks holds one look per soldier level.' % s, [o])

bc.write_templates(write, ENEMIES, combat)

write(T + 'guard_neutral.json', '// A neutral guard of a protect zone: holds its post and shoots player fighters in reach.',
      [{'id': 1, 'name': 'Guard', 'template': 'templates/looks/guard_grey.json', 'layer': 'Neutral',
        'components': [C('CapsuleCollider', radius=0.35, height=1.8, center=[0, 0.9, 0]),
                       C('NavMeshAgent', speed=4, angularSpeed=360, acceleration=20, stoppingDistance=0.5, radius=0.35, height=1.8),
                       C('EnemyHealth', healthPoints=120, explosion=T + 'explosion.json'),
                       C('EnemyAIController', timeBetweenAttacks=1.2, attackRange=8, damage=12, whatIsPlayer=['Player'],
                         projectile=T + 'projectile.json'),
                       C('MetalHandler', metalResource=T + 'metal.json')]}])

def world_label(id, name, pos, text, size=120, color=[1, 1, 1, 1], scale=0.02, extra=None, rot=[60, 0, 0]):
  o = {'id': id, 'name': name, 'position': pos, 'rotation': rot, 'scale': [scale] * 3,
       'components': [C('RectTransform', sizeDelta=[400, 160]), C('Canvas', renderMode='WorldSpace'),
                      # A dark edge under the glyphs: white prices read on the white base floor, yellow on the lawn.
                      C('TextOutline', width=5),
                      C('Text', text=text, fontSize=size, fontStyle='Bold', alignment='MiddleCenter', color=color, raycastTarget=False),
                      # Turned with the camera every frame: a label on a leader would otherwise spin with him and read
                      # mirrored whenever he walks towards the camera.
                      C('FaceCamera')]}
  if extra: o['components'] += extra
  return o

def fill_ring(id, name, pos, color):
  # Flat on the pad, a pie that sweeps round as the wallet pays in.
  return {'id': id, 'name': name, 'position': pos, 'rotation': [90, 0, 0], 'scale': [0.01] * 3,
          'components': [C('RectTransform', sizeDelta=[300, 300]), C('Canvas', renderMode='WorldSpace'),
                         C('Image', imageType='Filled', fillMethod='Radial360', fillOrigin=2, fillAmount=0, color=color,
                           raycastTarget=False)]}

def conquest_bar(frameId, barId, pos):
  # A dark frame with the side-coloured fill inside it, turned to the camera.
  return {'id': frameId, 'name': 'ConquestBar', 'position': pos, 'scale': [0.012] * 3,
          'components': [C('RectTransform', sizeDelta=[420, 70]), C('Canvas', renderMode='WorldSpace'),
                         C('Image', color=[0.05, 0.08, 0.16, 0.75], raycastTarget=False), C('FaceCamera')],
          'children': [{'id': barId, 'name': 'Fill', 'components': [
            C('RectTransform', anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-16, -16]),
            C('Image', imageType='Filled', fillMethod='Horizontal', fillOrigin=0, fillAmount=0, color=[1, 1, 1, 1],
              raycastTarget=False)]}]}

fc.write_templates(write, ROOT)

BARRACKS_TABLE = dict(speedMoneyTaking=5, amountOfDollarsPerOneUnit=100, raisingCostPerUnit=[0, 200, 300, 450, 600, 800],
                      amountOfUnitsPerRank=[0, 2, 3, 3, 4, 4], upgradeCountTime=1, spawnSpeed=3, countOfUnits=4)
POSES = 20

def leader_obj(id, side, slotsId, labelId, barracksCtl, joystick=None):
  comps = [C('CharacterController', radius=0.4, height=1.9, center=[0, 0.95, 0]), dict(ATTACK_SOUND)]
  if side == 0:
    comps += [C('PlayerHealth', healthPoints=1500, explosion=T + 'explosion.json'), combat(0, 50, 0.5, 11),
              C('CharacterMovement', speed=6, rotateSpeed=25, **({'variableJoystick': joystick} if joystick else {})),
              C('MoneyManager', countOfMoney=0, id=0)]
  else:
    comps += [C('NavMeshAgent', speed=6, angularSpeed=360, acceleration=20, stoppingDistance=0.1, radius=0.4, height=1.9),
              C('EnemyHealth', healthPoints=800, explosion=T + 'explosion.json'), combat(side, 35, 0.8, 10),
              C('AICharMovement'), C('MoneyManager', countOfMoney=0, id=side, isBot=True)]
  comps += [C('ArmyFormation', numObjects=POSES, radius=2.5, slotTemplate=T + 'formation_slot.json', _layerMask=['Building'],
              pointsParent=slotsId, id=side, **({'unitsPurchaseController': barracksCtl} if barracksCtl else {})),
            C('TeamHealthShower', text=labelId)]
  leader = {'id': id, 'name': 'Leader', 'template': 'templates/looks/leader_%s.json' % LOOK[side], 'tag': 'PlayerLeader',
          'layer': SIDE_LAYER[side], 'components': comps,
          'children': [{'id': slotsId, 'name': 'Slots'},
                       # Where the garage's car drives to when it joins the army.
                       {'name': 'CarPoint', 'position': [3.5, 0, -3], 'components': [C('CarPointHandler')]},
                       world_label(labelId, 'TeamHealth', [0, 2.8, 0], '0', size=90, color=[1, 0.95, 0.4, 1], scale=0.012)]}
  # The player's leader wears the skins bought in the shop.
  return skins.dress_leader(leader) if side == 0 else leader

def base_parts(side, ids, barracksLook, leaderPos, joinPos, capPos, rot_label, more_ids, barracks_hp=3000):
  """The pieces of one side's base, positions local to the base root."""
  i = ids
  barracks_health = (C('PlayerHealth', healthPoints=barracks_hp, isOurBarracks=True, explosion=T + 'explosion.json') if side == 0
                     else C('EnemyHealth', healthPoints=1500, explosion=T + 'explosion.json'))
  ctl = dict(BARRACKS_TABLE, units=[T + 'soldier_team%d.json' % k for k in range(4)], id=side, isPlayer=side == 0,
             _moneyManager=i['leader'], squadPosesParent=i['poses'], armyOnBase=i['home'], _countUpgradeSystem=i['zone'],
             barracks=i['barracks'], requiredMoneyText=i['price'], levelUpSound=i['levelup'])
  if side != 0:
    ctl['_enemyHealth'] = i['barracks']; ctl['countOfUnits'] = 5; ctl['spawnSpeed'] = 6
  buildings, refs = bc.base_buildings(side, more_ids, i['leader'], i['ctl'], rot_label)
  ctl['reforgedWeaponPlace'] = refs['store']
  poses = [{'name': 'Pose%d' % k, 'position': [6.5 + (k % 4) * 1.5, 0, -2 + (k // 4) * 1.5], 'active': False,
            'components': [C('BusyPointChecker')]} for k in range(POSES)]
  objs = [
    {'id': i['barracks'], 'name': 'Barracks', 'template': barracksLook, 'layer': SIDE_LAYER[side],
     'components': [barracks_health, C('BarracksConsequnce', unitSpawnController=i['ctl'], _ressurectionController=i['revival']),
                    C('BarracksHPRegenerator')],
     'overrides': [{'path': 'SpawnPoint', 'components': [C('SpawnPosHandler')]}]},
    {'id': i['ctl'], 'name': 'BarracksController', 'components': [C('UnitsPurchaseController', **ctl)],
     'children': [{'id': i['levelup'], 'name': 'LevelUpSound', 'components': [C('AudioSource', clip='sounds/level_up.wav', playOnAwake=False)]}]},
    {'id': i['poses'], 'name': 'SquadPoses', 'children': poses},
    {'id': i['home'], 'name': 'ArmyOnBase'},
    {'id': i['post'], 'name': 'LeaderPost', 'position': leaderPos},
    {'id': i['join'], 'name': 'JoiningZone', 'position': joinPos, 'layer': 'Zone',
     'components': [C('BoxCollider', isTrigger=True, size=[8, 3, 4], center=[0, 1.5, 0]),
                    C('ArmyJoiner', leaderUnit=i['leader'], _unitsPurchaseController=i['ctl'])]},
    {'id': i['zone'], 'name': 'CapacityZone', 'position': capPos, 'layer': 'Zone',
     'components': [C('BoxCollider', isTrigger=True, size=[3, 2, 3], center=[0, 1, 0]),
                    C('UnitsCountUpgradeSystem', dollar=T + 'banknote.json', fillUpgradeImage=i['ring'], _moneyManager=i['leader'],
                      moneySpendingSound=i['spend'], _unitsPurchaseController=i['ctl'], isPlayer=side == 0),
                    C('AudioSource', clip='sounds/banknote.wav', playOnAwake=False)],
     'children': [{'name': 'Pad', 'template': 'templates/looks/purchase_zone_pad.json'},
                  fill_ring(i['ring'], 'FillRing', [0, 0.08, 0], [0.3, 1, 0.4, 0.9]),
                  world_label(i['price'], 'Price', [0, 2.2, 0], '100', rot=rot_label),
                  world_label(i['caplabel'], 'Capacity', [0, 1.4, 0], 'CAPACITY', size=60, rot=rot_label,
                              extra=[C('CapacityTextShower')]),
                  {'id': i['spend'], 'name': 'SpendSound', 'components': [C('AudioSource', clip='sounds/banknote.wav', playOnAwake=False)]}]},
    {'id': i['revival'], 'name': 'LeaderRevival',
     'components': [C('RessurectionController', playerChar=i['leader'], _layerMask=0, ressurectionTime=5, isPlayer=side == 0)]},
  ]
  objs += buildings
  return objs, refs

def ids_from(base):
  names = ['barracks', 'ctl', 'levelup', 'poses', 'home', 'post', 'join', 'zone', 'ring', 'price', 'caplabel', 'spend', 'revival',
           'squad', 'leader', 'slots', 'label', 'root']
  return {n: base + k for k, n in enumerate(names)}

# --- the rival base, one template per rival side ---
def named(objs, name):
  def look(objs):
    for o in objs:
      if o.get('name') == name: return o
      r = look(o.get('children', []))
      if r: return r
  found = look(objs)
  if not found: raise SystemExit('gen_level01: the rival base has no object named %r' % name)
  return found

def rival_base_template(side, path, header):
  ri = ids_from(1)
  rival, rrefs = base_parts(side, ri, 'templates/looks/barracks_%s.json' % LOOK[side], [0, 0, 5.5], [0, 0, 5.5], [-3.5, 0, 9.5],
                           [60, 180, 0], bc.Ids(100, 400))
  rl = leader_obj(ri['leader'], side, ri['slots'], ri['label'], ri['ctl'])
  rl['position'] = [0, 0, 5.5]
  # The workshop's zone and its intake (shown once the workshop stands) overlap: the leader buys and feeds
  # it from one spot inside both.
  WORKSHOP_SPOT = 399
  rival.append({'id': WORKSHOP_SPOT, 'name': 'WorkshopSpot', 'position': [18.75, 0, 9.5]})
  # The leader's own base as his AI sees it. He defends and regroups at his post in the joining zone: walking
  # in hands his soldiers back to the barracks, walking out takes every one waiting there.
  ai = [c for c in rl['components'] if c['type'] == 'AICharMovement'][0]
  ai.update(startPos=ri['post'], purchaseUnitsButton=ri['post'], barracks=ri['barracks'], unitsPurchaseController=ri['ctl'],
            armyCountUpgradeButton=ri['zone'], weaponReforger=WORKSHOP_SPOT, weaponHouse=rrefs['workshop'],
            weaponLootPlace=rrefs['store'], weaponUnlockButton=named(rival, 'WorkshopZone')['id'],
            _towerRepairController=named(rival, 'TowerRepairZone')['id'], minometUnlockControler=named(rival, 'MortarZone')['id'],
            carUnlockController=named(rival, 'GarageZone')['id'], unitLvlUpgrader=named(rival, 'UnitLevelZone')['id'])
  pc.dress_base(rival, bc.SIDE_COLORS[side], ri, side)
  pc.leader_bar(rl, bc.SIDE_COLORS[side], ri['label'])
  rival.append({'id': ri['squad'], 'name': 'Squad', 'children': [rl]})
  # Beside the barracks, not on it: the fallen barracks is removed, and the family's panel still has to open.
  rival.append({'name': 'ClanProgress', 'components': [C('BarrackClanProggressHandler', _playerHealth=ri['barracks'])]})
  rival_root = {'id': ri['root'], 'name': 'RivalBase',
                'components': [C('BaseHandler'), C('TeamDefining', teamID=side, _unitsPurchaseController=ri['ctl'], _armyFormation=ri['leader'],
                                 barracks=ri['barracks'], leader=ri['leader'], _moneyManager=ri['leader'], tower=rrefs['tower'],
                                 mortar=rrefs['mortar'], buildingColorizings=rrefs['colorize'],
                                 _reforgedWeaponsChanger=rrefs['store'], _carSpawner=rrefs['garage'])],
                'children': rival}
  nc.add_rival_base(rival_root, write)
  write(path, header, [rival_root])

pc.write_templates(write, ROOT)
rival_base_template(1, T + 'rival_base.json',
                    '// A rival base: barracks, its capacity zone and joining zone, the rival leader at his post with his\n'
                    '// revival, and the buildings it buys (tower, mortar, garage, workshop, soldier level) behind their zones.\n'
                    '// TeamDefining gives it its side (1..3) and colours; place one to three per level.')
for side in (2, 3):
  rival_base_template(side, T + 'rival_base_team%d.json' % side,
                      '// A rival base of side %d (the %s family): the same base as rival_base.json in its colours.' %
                      (side, LOOK[side]))
print('templates ok')

# --- the rival families' panels and the leaderboard ---
FAMILY_NAMES = ['', 'RED FAMILY', 'GREEN FAMILY', 'PURPLE FAMILY']
BOSSES = 5

def ui(id, name, anchor, pos, size, comps=(), children=(), active=True, pivot=[0.5, 0.5], rot=None):
  o = {'name': name, 'components': [C('RectTransform', anchorMin=anchor, anchorMax=anchor, pivot=pivot, anchoredPosition=pos,
                                      sizeDelta=size)] + list(comps), 'children': list(children)}
  if id is not None: o['id'] = id
  if not active: o['active'] = False
  if rot: o['rotation'] = rot
  return o

def clan_panel(base, team):
  """One family's panel: its name, a row of boss portraits (each with its defeated overlay and the two strokes of
  its cross), the spot a portrait is shown enlarged and the close button."""
  panel, bosses, point, close = base, base + 1, base + 2, base + 3
  # The two strokes of the cross are slanted glyphs: the UI draws a rectangle upright whatever its rotation.
  def stroke(k, glyph):
    return ui(None, 'Stroke%d' % k, [0.5, 0.5], [0, 0], [150, 150],
              [C('Text', text=glyph, fontSize=170, fontStyle='Bold', alignment='MiddleCenter', color=[0.9, 0.1, 0.1, 1],
                 raycastTarget=False)])
  # The face in its family's colour is the portrait's own picture: the panel takes a portrait's first child for its
  # "defeated" overlay, so nothing may come before it (and whatever came after would be drawn over the cross).
  portraits = [ui(None, 'Boss%d' % (j + 1), [0.5, 0.5], [(j - (BOSSES - 1) / 2) * 150, 0], [130, 130],
                  [C('RoundImage', color=[1, 0.85, 0.7, 1], outlineWidth=24, outlineColor=SIDE_COLORS[team], segments=32,
                     raycastTarget=False)],
                  [ui(None, 'Defeated', [0.5, 0.5], [0, 0], [130, 130],
                      [C('RoundImage', color=[0, 0, 0, 0.5], segments=32, raycastTarget=False)],
                      [stroke(1, '\\'), stroke(2, '/')], active=False)]) for j in range(BOSSES)]
  return ui(panel, 'Family%d' % team, [0.5, 0.5], [0, 100], [900, 640],
            [C('Image', color=[0.07, 0.16, 0.36, 0.95]),
             C('FamilyClanProgressController', id=team, bossImagesParent=bosses, pointToMove=point, closeButtonTransform=close)],
            [ui(None, 'Title', [0.5, 1], [0, -70], [860, 100],
                [C('Text', text=FAMILY_NAMES[team], fontSize=64, fontStyle='Bold', alignment='MiddleCenter',
                   color=SIDE_COLORS[team], raycastTarget=False)]),
             ui(None, 'Caption', [0.5, 1], [0, -140], [860, 60],
                [C('Text', text='BOSS DEFEATED', fontSize=40, fontStyle='Bold', alignment='MiddleCenter', raycastTarget=False)]),
             ui(bosses, 'Bosses', [0.5, 0.5], [0, -40], [800, 140], children=portraits),
             ui(point, 'PointToMove', [0.5, 0.5], [0, 60], [10, 10]),
             ui(close, 'ClanCloseButton', [0.5, 0], [0, 80], [360, 110],
                [C('Image', color=[0.3, 0.85, 0.4, 1]),
                 C('Button', onClick=[{'target': panel, 'component': 'FamilyClanProgressController', 'method': 'CloseFamilyClan'}])],
                [ui(None, 'Label', [0.5, 0.5], [0, 0], [340, 100],
                    [C('Text', text='OK', fontSize=56, fontStyle='Bold', alignment='MiddleCenter', raycastTarget=False)])])],
            active=False)

def clan_objects(canvas, hud):
  """The family opener with one panel per rival side, and the leaderboard under the wallet row."""
  panels = [clan_panel(2600 + 10 * team, team) for team in (1, 2, 3)]
  canvas['children'] += panels
  rows = [ui(2700 + k, 'Row%d' % (k + 1), [0, 1], [20, -300 - 56 * k], [260, 50],
             [C('Image', color=[0.07, 0.16, 0.36, 0.85], raycastTarget=False)],
             [ui(2710 + k, 'Text', [0.5, 0.5], [0, 0], [240, 50],
                 [C('Text', text='', fontSize=40, fontStyle='Bold', alignment='MiddleLeft', raycastTarget=False)])], pivot=[0, 1])
          for k in range(4)]
  hud['children'].append(ui(2720, 'LeaderBoard', [0, 1], [0, 0], [0, 0],
                            [C('LeaderBoardShower', texts=[2710 + k for k in range(4)], images=[2700 + k for k in range(4)],
                               _colors=SIDE_COLORS[:4])], rows, pivot=[0, 1]))
  return {'id': 2599, 'name': 'FamilyClans',
          'components': [C('FamilyClanOpener', families=[p['id'] for p in panels], money=T + 'money_bundle.json')]}

# --- the level scene ---
SIDE_COLORS = [[0.25, 0.55, 1, 1], [0.95, 0.3, 0.3, 1], [0.3, 0.8, 0.35, 1], [0.65, 0.4, 0.9, 1], [0.6, 0.6, 0.6, 1]]
# Level 1's layout on its hand-tuned district (written by tools/districtgen): the two bases, where the banks and
# sniper posts stand, the street money and the citizens' walks, in the form of the district generator's plans.
LEVEL01 = {
  'district': 'templates/district/district01.json', 'size': 120, 'minimap_span': 130,
  'header': '// Level 1: the district with the player\'s base, one rival base, three banks (the middle one held by\n'
            '// zone guards), street money, the win check, the camera and the level\'s screens and HUD.\n',
  'bases': [([0, 0, -49], 0), ([0, 0, 49], 180)],
  'walk_loops': nc.WALK_LOOPS,
  'banks': [([-47.8, 0, -15], [0, 0, 0]), ([0, 0, 0], [0, 0, 0]), ([47.8, 0, 15], [0, 180, 0])],
  'snipers': [([-47.75, 0, 15], [0, 0, 0]), ([47.75, 0, -15], [0, 180, 0])],
  'money': [[-5.2, 0, -20], [5.2, 0, 20], [-35.2, 0, -15], [35.2, 0, 15], [-24.8, 0, 15], [24.8, 0, -15], [-15, 0, -35.2],
            [15, 0, 35.2], [15, 0, -24.8], [-15, 0, 24.8], [-45, 0, 5.2], [45, 0, -5.2], [12, 0, -15], [18, 0, -13]]}

def write_level01():
  sys.modules.setdefault('gen_level01', sys.modules[__name__])
  import campaign_levels, level_scene
  state = next(s for s in campaign_levels.STATES if s['kind'] == 'first')
  level_scene.level_scene(state, level_scene.plan_of(state), header=LEVEL01['header'])

if __name__ == '__main__':
  write_level01()
  bc.write_belt_png(ROOT + 'textures/belt.png')
