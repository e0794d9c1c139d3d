# Writes level 1 and the game templates (assets/scenes/level01.json, assets/templates/game/).
# The flow's screens come from level01_base.json; run: python3 tools/levelgen/gen_level01.py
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
# A level's layout on the district: which rival side holds the north base, where the banks stand and which of
# them are guarded, the sniper posts, the street money and the difficulty the level reports.
LEVEL01 = {
  'file': 'scenes/level01.json', 'district': 'templates/district/district01.json',
  'header': '// Level 1: the district with the player\'s base, one rival base, three banks (the middle one held by\n'
            '// zone guards), street money, the win check, the camera and the level\'s screens and HUD.\n',
  'rival_side': 1, 'rival_template': T + 'rival_base.json', 'difficulty': 1,
  # The player's barracks: a leader who leaves the rival alone loses it within a quarter of an hour.
  'player_barracks_hp': 2400,
  'banks': [([-47.8, 0, -15], [0, 0, 0]), ([0, 0, 0], [0, 0, 0]), ([47.8, 0, 15], [0, 180, 0])], 'guarded': [1],
  'snipers': [([-47.75, 0, 15], [0, 0, 0]), ([47.75, 0, -15], [0, 180, 0])],
  'money': [[-5.2, 0, -20], [5.2, 0, 20], [-35.2, 0, -15], [35.2, 0, 15], [-24.8, 0, 15], [24.8, 0, -15], [-15, 0, -35.2],
            [15, 0, 35.2], [15, 0, -24.8], [-15, 0, 24.8], [-45, 0, 5.2], [45, 0, -5.2], [12, 0, -15], [18, 0, -13]]}

def level_scene(L):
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
  player, _ = base_parts(0, pi, 'templates/looks/barracks_blue.json', [0, 0, 5.5], [0, 0, 5.5], [-3.5, 0, 9.5], [60, 0, 0],
                        bc.Ids(1700, 1900), barracks_hp=L.get('player_barracks_hp', 3000))
  JOY = 1500
  lead = leader_obj(LEADER, 0, pi['slots'], pi['label'], pi['ctl'], joystick=JOY)
  pc.dress_base(player, SIDE_COLORS[0], pi, 0)
  pc.leader_bar(lead, SIDE_COLORS[0], pi['label'])
  objs = [{'id': 1000, 'name': 'District', 'template': L['district']},
          {'name': 'Sun', 'template': 'templates/district/sun.json'},
          {'id': 1400, 'name': 'MainCamera', 'template': 'templates/district/camera.json',
           'components': [C('CameraFollowing', currentTarget=LEADER, offset=[0, 14, -10], smoothSpeed=4.5,
                            smoothSpeedRotation=2.5, speed=2), C('AudioListener')]},
          {'id': pi['root'], 'name': 'PlayerBase', 'position': [0, 0, -49], 'components': [C('BaseHandler')],
            'children': player},
          {'id': pi['squad'], 'name': 'PlayerSquad', 'position': [0, 0, -43.5], 'children': [lead]},
          {'id': 1100, 'name': 'RivalBase1', 'template': L['rival_template'], 'position': [0, 0, 49],
           'rotation': [0, 180, 0]}]

  banks = L['banks']
  # Every conquerable building under one marker: the rival leaders list the banks by it.
  bank_objs = []
  for k, (pos, rot) in enumerate(banks):
    b = 1200 + k * 20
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
    if k in L['guarded']:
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
                                                   for j, (pos, rot) in enumerate(L['snipers'])]})

  money_spots = L['money']
  objs.append({'name': 'StreetMoney', 'children': [
    {'name': 'Money%d' % (j + 1), 'position': p, 'components': [C('MoneySpawner', money=T + 'money_bundle.json', dist=4, countOfObjects=4)]}
    for j, p in enumerate(money_spots)]})
  objs.append({'id': 1300, 'name': 'WinCheck', 'components': [C('WinLoseChecker', bases=[1100], yourBarrack=pi['barracks'], progress=100),
                                                          C('LevelStateInfo', difficultyLvl=L['difficulty'])]})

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
  MAP_SIZE, MAP_SPAN = 210, 130.0  # canvas units, metres across
  def map_mark(name, x, z, w, h, color):
    k = MAP_SIZE / MAP_SPAN
    return {'name': name, 'components': [C('RectTransform', anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5],
                                           anchoredPosition=[round(x * k), round(z * k)], sizeDelta=[max(6, round(w * k)), max(6, round(h * k))]),
                                         C('Image', color=color, raycastTarget=False)]}
  marks = [map_mark('PlayerBase', 0, -47.75, 47, 22.5, SIDE_COLORS[0]), map_mark('RivalBase', 0, 47.75, 47, 22.5, SIDE_COLORS[L['rival_side']])]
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
  nc.add_level_content(objs, bank_objs, L.get('rival_stats'), L.get('neutral_guards'))
  fc.dress(objs, keep, LEADER, [1200 + k * 20 for k in range(len(banks))], [rot for _, rot in banks])
  if L['file'] == LEVEL01['file']:
    # The first level teaches the first moves: walk, pick up street money, buy soldiers, take the west bank.
    base = [0, 0, -49]
    fc.level_tutorial(objs, hud, LEADER, [
      (None, 3, 'DRAG TO MOVE'), (L['money'][6], 4, 'PICK UP THE CASH'),
      ([base[0] - 3.5, 0, base[2] + 9.5], 1.5, 'STAND STILL TO BUY SOLDIERS'),
      ([banks[0][0][0], 0, banks[0][0][2] + 9], 8.5, "STAND IN THE BANK'S RING")])
  # The mini-map's marks follow their objects and owners, the towers carry bars, the camera keeps the leader in
  # sight, and the bases' floors take mid tones.
  posts = next(o for o in objs if o.get('name') == 'SniperPosts')['children']
  pc.live_minimap(minimap, LEADER, pi['root'], 1100, L['rival_side'], [1200 + k * 20 for k in range(len(banks))],
                  [p['id'] for p in posts], SIDE_COLORS, 2800)
  pc.dress_towers(posts, SIDE_COLORS[4])
  pc.dress_camera(objs)
  pc.dress_district(objs, ROOT)
  scene['objects'] = objs + keep
  with open(ROOT + L['file'], 'w') as f:
    f.write(L['header'])
    f.write(json.dumps(scene, indent=1) + '\n')
  print('scene ok' if L['file'] == LEVEL01['file'] else L['file'] + ' ok')
if __name__ == '__main__':
  level_scene(LEVEL01)
  bc.write_belt_png(ROOT + 'textures/belt.png')
