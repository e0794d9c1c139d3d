# The district's secondary actors and the rival's level figures, for gen_level01.py: citizens who walk the
# pavements and run from fights, the neutral guards that hold every bank nobody holds firmly, the rival's
# per-level statistics (BotStatsController) and the locks of the rival base's utilities
# (ProggressionUnlockController). Writes the citizens' looks and the templates under templates/npc/.
import os

import base_content as bc
from base_content import C, Ids

T = 'templates/game/'
N = 'templates/npc/'
SIDE_LAYER = ['Player', 'EnemyLayer', 'EnemyLayer 2', 'EnemyLayer 3']

# [SECTION] the level's figures (level 1)

# The rival leaders of this level: weapon look, health, run speed, starting wallet, and what their bases may buy.
RIVAL_STATS = dict(lvlOfWeapon=1, health=800, runSpeed=6, startMoneyValue=0, startMetalValue=0,
                   isUnlockedRocket=True, isUnlockedReforger=True, isUnlockedPubUpgrade=False, isUnlockedCarUpgrade=False)
# Neutral guards per bank: two at a free bank, one where the zone guards already hold it; and how long a free
# squad point waits for its next guard. A level may name its own counts per bank.
NEUTRAL_GUARDS_FREE, NEUTRAL_GUARDS_GUARDED = 2, 1
NEUTRAL_SPAWN_TIME = 5
# A neutral guard: a gunman who stands his ground and shoots whichever side comes near.
NEUTRAL_GUARD = dict(healthPoints=120, damage=10, timeBetweenAttacks=1.2, sightRange=9)
# How citizens walk and how near a fight has to come before they run.
CITIZEN_WALK = dict(pauseTime=5, reachDistance=1, walkingSpeed=0.5, startDelay=1, scareRadius=9, fleeSpeed=5.5, fleeTime=4,
                    scanInterval=10, fightLayers=SIDE_LAYER + ['Neutral'])
CITIZEN_AGENT = dict(speed=1.6, angularSpeed=240, acceleration=8, stoppingDistance=0.2, radius=0.3, height=1.7,
                     areaMask=1, avoidanceQuality=1)

# Walk loops on the pavements of the four blocks inside the ring road, each walked by two citizens. Points
# keep clear of the buildings, trees and roads; "Walkable" ground only (the citizens' area mask).
WALK_LOOPS = [
  ('ParkWalk', [[24.5, 0, -24.5], [24.5, 0, -6], [6, 0, -5.5], [5.5, 0, -24.5]]),
  ('GuardLotWalk', [[-24.5, 0, 24.5], [-24.5, 0, 6], [-6, 0, 5.5], [-5.5, 0, 24.5]]),
  ('SouthBlockWalk', [[-24.5, 0, -24.5], [-5.5, 0, -24.5], [-6, 0, -8.5], [-24.5, 0, -8.5]]),
  ('NorthBlockWalk', [[24.5, 0, 24.5], [5.5, 0, 24.5], [6, 0, 8.5], [24.5, 0, 8.5]]),
]

# Citizens' clothes: plain colours that no side wears (the sides are blue, red, green, purple and the guards grey).
CITIZEN_LOOKS = [
  dict(shirt='#f9a825', trousers='#5d4037', skin='#f2c48d', hair='#4e342e'),   # mustard and brown
  dict(shirt='#ef6c00', trousers='#263238', skin='#c68642', hair='#212121'),   # orange and charcoal
  dict(shirt='#f48fb1', trousers='#eceff1', skin='#f2c48d', hair='#ffcc80'),   # pink and white
  dict(shirt='#fff8e1', trousers='#795548', skin='#8d5524', hair='#3e2723'),   # cream and tan
]


def mesh(name, pos, scale, color, kind):
  return bc.box(name, pos, scale, color, mesh=kind)


# [SECTION] looks and templates

def citizen_look(c):
  """A person in plain clothes, the soldiers' proportions without gear or gun (the pose needs the same parts)."""
  return {'name': 'Citizen', 'components': [C('Animator', controller='anim/people.json'), C('CharacterPose', combatLean=0)],
          'children': [
            {'name': 'Body', 'position': [0, 0.85, 0], 'children': [
              mesh('Torso', [0, 0.3, 0], [0.44, 0.33, 0.28], c['shirt'], 'Capsule')]},
            {'name': 'Head', 'position': [0, 1.62, 0], 'children': [
              mesh('Skull', [0, 0, 0], [0.3, 0.32, 0.3], c['skin'], 'Sphere'),
              mesh('Hair', [0, 0.1, -0.02], [0.31, 0.16, 0.31], c['hair'], 'Sphere')]},
            {'name': 'LegL', 'position': [-0.12, 0.85, 0], 'children': [
              mesh('Mesh', [0, -0.4, 0], [0.18, 0.4, 0.18], c['trousers'], 'Capsule')]},
            {'name': 'LegR', 'position': [0.12, 0.85, 0], 'children': [
              mesh('Mesh', [0, -0.4, 0], [0.18, 0.4, 0.18], c['trousers'], 'Capsule')]},
            {'name': 'ArmL', 'position': [-0.29, 1.42, 0], 'children': [
              mesh('Mesh', [0, -0.29, 0], [0.14, 0.29, 0.14], c['shirt'], 'Capsule'),
              mesh('End', [0, -0.58, 0.018], [0.11, 0.09, 0.14], c['skin'], 'Sphere')]},
            {'name': 'ArmR', 'position': [0.29, 1.42, 0], 'children': [
              mesh('Mesh', [0, -0.29, 0], [0.14, 0.29, 0.14], c['shirt'], 'Capsule'),
              mesh('End', [0, -0.58, 0.018], [0.11, 0.09, 0.14], c['skin'], 'Sphere')]}]}


def write_templates(write):
  os.makedirs(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', N), exist_ok=True)
  for k, look in enumerate(CITIZEN_LOOKS):
    write('templates/looks/citizen%d.json' % (k + 1), '// A citizen in plain clothes (written by tools/levelgen/npc_content.py).',
          [dict(citizen_look(look), id=1)])
    write(N + 'citizen%d.json' % (k + 1), '// A citizen who walks a loop of walk points and runs from fights near him.',
          [{'id': 1, 'name': 'Citizen%d' % (k + 1), 'template': 'templates/looks/citizen%d.json' % (k + 1),
            'components': [C('NavMeshAgent', **CITIZEN_AGENT), C('CitizensWalking', **CITIZEN_WALK)]}])
  g = NEUTRAL_GUARD
  write(N + 'neutral_guard.json', '// A neutral guard (side 4) at a bank\'s squad point: he stands and shoots any side in sight.',
        [{'id': 1, 'name': 'NeutralGuard', 'template': 'templates/looks/guard_grey.json', 'layer': 'Neutral',
          'components': [C('CapsuleCollider', radius=0.35, height=1.8, center=[0, 0.9, 0]),
                         C('EnemyHealth', healthPoints=g['healthPoints'], explosion=T + 'explosion.json', tuning='data/combat.json'),
                         C('ShootCombat', damage=g['damage'], timeBetweenAttacks=g['timeBetweenAttacks'], sightRange=g['sightRange'],
                           whatIsEnemy=SIDE_LAYER, whatIsObstacle=['Building'], projectile=T + 'projectile.json',
                           speedOfBullet=0.15, tuning='data/combat.json'),
                         C('TowerUnitController', _playerHealth=1, _combatSystem=1),
                         C('MetalHandler', metalResource=T + 'metal.json')]}])
  write(N + 'locked_sign.json', '// The sign over a base\'s zone that is still locked: a padlock on a post.',
        [{'id': 1, 'name': 'LockedSign', 'children': [
          mesh('Post', [0, 0.6, 0], [0.15, 1.2, 0.15], '#78909c', 'Cylinder'),
          mesh('Body', [0, 1.5, 0], [0.9, 0.75, 0.3], '#455a64', 'Cube'),
          mesh('Shackle', [0, 2.0, 0], [0.55, 0.45, 0.12], '#90a4ae', 'Cylinder'),
          mesh('Keyhole', [0, 1.5, 0.16], [0.14, 0.3, 0.04], '#ffca28', 'Cube')]}])


# [SECTION] the rival base's locks

def find(objs, name):
  for o in objs:
    if o.get('name') == name: return o
    r = find(o.get('children', []), name)
    if r: return r


def add_rival_base(rival_root, write, first_id=900):
  """The citizens' and guards' templates, and the rival base's lock controller: mortar, workshop, garage and
  soldier level, in the order the controller reads them. The level's BotStatsController says which stay open."""
  write_templates(write)
  entries = []
  for zone in ('MortarZone', 'WorkshopZone', 'GarageZone', 'UnitLevelZone'):
    o = find(rival_root['children'], zone)
    if not o or 'id' not in o: raise SystemExit('npc_content: the rival base has no zone %r with an id' % zone)
    entries.append({'utilies': [o['id']]})
  rival_root['children'].append({'id': first_id, 'name': 'UtilityLocks', 'components': [
    C('ProggressionUnlockController', baseUtilites=entries, lockedButton=N + 'locked_sign.json')]})


# [SECTION] the player's base locks

# The five zones of the player's base that conquered states unlock, by the unlocker's fields.
PLAYER_UTILITY_ZONES = {'rocketLauncherObject': 'MortarZone', 'upgradeUnitsLvlObject': 'UnitLevelZone',
                        'reforgerUnlockerObject': 'WorkshopZone', 'valuteChangerObject': 'Exchange',
                        'carUnlockerObject': 'GarageZone'}


def add_player_base_locks(base_children, zones, id=1090):
  """The player's utility locks at his base: BaseUtilitiesUnlocker hides every zone whose state is not yet
  conquered and puts the locked sign in its place. `zones` maps the unlocker's fields to the zones' ids."""
  base_children.append({'id': id, 'name': 'UtilityLocks', 'components': [
    C('BaseUtilitiesUnlocker', lockedButton=N + 'locked_sign.json', **zones)]})


# [SECTION] the level's own objects

def neutral_guards(banks, guarded):
  return [NEUTRAL_GUARDS_GUARDED if k in guarded else NEUTRAL_GUARDS_FREE for k in range(banks)]


def add_level_content(objs, banks, walk_loops, rival_stats, guards, ids=None):
  """The rivals' statistics (the level's own figures over level 1's), the citizens on their walk loops
  ((name, points) each), and a neutral guard spawner on every bank with its count of guards."""
  ids = ids or Ids(2000, 2200)
  unknown = sorted(set(rival_stats or {}) - set(RIVAL_STATS))
  if unknown: raise SystemExit('npc_content: the rival stats name %s, which BotStatsController does not hold' % unknown)
  objs.append({'name': 'RivalStats', 'components': [C('BotStatsController', **dict(RIVAL_STATS, **(rival_stats or {})))]})

  citizens = []
  for k, (name, points) in enumerate(walk_loops):
    pts = ids()
    templates = [N + 'citizen%d.json' % ((2 * k + j) % len(CITIZEN_LOOKS) + 1) for j in range(2)]
    citizens.append({'name': name, 'components': [C('CitizenSpawner', citizens=templates, points=pts)],
                     'children': [{'id': pts, 'name': 'WalkPoints',
                                   'children': [{'name': 'Point%d' % (j + 1), 'position': p} for j, p in enumerate(points)]}]})
  objs.append({'name': 'Citizens', 'children': citizens})

  if len(banks) != len(guards): raise SystemExit('npc_content: %d banks but %d guard counts' % (len(banks), len(guards)))
  for bank, count in zip(banks, guards):
    zone, points = find(bank['children'], 'ConquestZone'), find(bank['children'], 'GuardPoints')
    if not zone or not points: raise SystemExit('npc_content: %s has no ConquestZone or GuardPoints' % bank['name'])
    bank['children'].append({'name': 'NeutralGuards', 'components': [
      C('NeutralUnitsSpawner', neutralUnit=N + 'neutral_guard.json', squadPointsParent=points['id'],
        numberOfSpawnedUnits=count, spawnTime=NEUTRAL_SPAWN_TIME, _conquerBuildingController=zone['id'])]})
