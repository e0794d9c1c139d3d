# The allied squads on the player's side in every level: the persistent bot command (a bot leader with his own
# soldiers, fielded once a granting hero skin is owned) and the reward squad (fielded for one level by a watched ad).
# Also the bot soldier template (assets/templates/game/bot_soldier.json) and the granting skin's grant in the hub's
# shop. The level generator calls add_level_content once per level; gen_hub.py calls add_shop_grant.
# Edit this script, not the files it writes.
import copy, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import jc

# Ids 4600..4699 of a level scene are the allies'.
COMMAND_ID = 4600       # the persistent command's root (BotCommandManager)
REWARD_SQUAD_ID = 4650  # the reward squad's root (RewardBotCommandManager): the extra-squad reward opens it
# Where the squads wait for play, in the axes of the player's base (x across, z toward the street in front).
COMMAND_SPOT = [7, 0, 15]
REWARD_SPOT = [-7, 0, 15]
# The reward squad's size; the persistent command's is the skin's grant below.
REWARD_SQUAD_SIZE = 3
# The hero skin whose ownership opens the persistent command (its name in skin_content.HEROES) and its soldiers.
GRANTING_HERO, GRANT_SOLDIERS = 'DON', 2
ALLY_COLOR = [0.45, 0.85, 1, 1]

# The bot leader's play: the figures of his AI (the component's defaults, written out for the designer).
BOT_AI = dict(_layerMask=-1, armyFormationID=0, startDelay=2, wanderRadius=5, dodgeRadius=3, wanderTime=5, defendTime=3,
              attackHalt=6, bankReach=1.5, postReach=0.25, standTime=2.5, pileBundles=10, fightGroup=3, runningSpeed=0.5,
              turnSpeed=360, turnRate=9, axisDampTime=0.1)
BOT_LEADER_HP, BOT_LEADER_SPEED = 1200, 6
SPAWN_DELAY = 1  # [s] from a standing formation to the first soldiers
REVIVAL_TIME = 8  # [s] a fallen bot leader is down this long


def _g():
  import gen_level01 as g
  return g


def write_templates():
  """The bot soldier: the player's soldier (as gen_level01.py wrote it) following a bot leader instead of the
  player's army."""
  g = _g()
  soldier = jc.load(g.ROOT + g.T + 'soldier_team0.json')['objects']
  o = copy.deepcopy(soldier[0])
  o['name'] = 'BotSoldier'
  movers = [c for c in o['components'] if c['type'] == 'PlayerAIMovement']
  if len(movers) != 1: raise SystemExit('ally_content: soldier_team0.json has no PlayerAIMovement to replace')
  movers[0].clear()
  movers[0].update(g.C('BotFollowMovement'))
  movers[0]['tuning'] = 'data/ai.json'
  g.write(g.T + 'bot_soldier.json', '// A soldier of a bot command: keeps its place around the bot leader and fights what it sees.', [o])


def _leader(g, id, slots, label):
  comps = [g.C('CharacterController', radius=0.4, height=1.9, center=[0, 0.95, 0]), dict(g.ATTACK_SOUND),
           g.C('NavMeshAgent', speed=BOT_LEADER_SPEED, angularSpeed=360, acceleration=20, stoppingDistance=0.1, radius=0.4,
               height=1.9),
           g.C('PlayerHealth', healthPoints=BOT_LEADER_HP, explosion=g.T + 'explosion.json'), g.combat(0, 35, 0.8, 10),
           g.C('ArmyFormation', numObjects=0, radius=2.5, slotTemplate=g.T + 'formation_slot.json', _layerMask=['Building'],
               pointsParent=slots, id=700),
           g.C('BotSpawner', units=[g.T + 'bot_soldier.json'], time=SPAWN_DELAY),
           g.C('TeamBotHealthShower', text=label)]
  return {'id': id, 'name': 'BotLeader', 'template': 'templates/looks/leader_blue.json', 'tag': 'PlayerLeader',
          'layer': 'Player', 'active': False, 'components': comps,
          'children': [{'id': slots, 'name': 'Slots'},
                       g.world_label(label, 'TeamHealth', [0, 2.8, 0], '0', size=90, color=ALLY_COLOR, scale=0.012),
                       g.world_label(id + 9, 'AllyMark', [0, 3.6, 0], 'ALLY', size=70, color=ALLY_COLOR, scale=0.012)]}


def _squad(g, root, name, at, manager, barracks, defend_point):
  leader, slots, label, revival = root + 1, root + 2, root + 3, root + 4
  lead = _leader(g, leader, slots, label)
  lead['components'].insert(5, g.C('PlayersBotMovement', purchaseUnitsButton=defend_point, barracks=barracks, **BOT_AI))
  manager.update(_armyFormation=leader, renderObjects=[leader + 9])
  squad = {'id': root, 'name': name, 'position': at, 'components': [manager], 'children': [lead]}
  # Beside the squad, not in it: the squad's children are the leader and his soldiers.
  rev = {'id': revival, 'name': name + 'Revival',
         'components': [g.C('RessurectionController', playerChar=leader, _layerMask=0, ressurectionTime=REVIVAL_TIME)]}
  return [squad, rev]


def add_level_content(objs, turned, barracks, defend_point):
  """Adds both squads to a level's objects. `turned(local)` gives a point of the player's base in world axes;
  `barracks` is the player's barracks and `defend_point` the post the bot leaders defend it from."""
  g = _g()
  write_templates()
  objs += _squad(g, COMMAND_ID, 'BotCommand', turned(COMMAND_SPOT), g.C('BotCommandManager'), barracks, defend_point)
  objs += _squad(g, REWARD_SQUAD_ID, 'RewardSquad', turned(REWARD_SPOT),
                 g.C('RewardBotCommandManager', countOfBotArmy=REWARD_SQUAD_SIZE), barracks, defend_point)
  reward = [o for o in objs if o.get('id') == REWARD_SQUAD_ID][0]
  reward['components'][0]['_playersBotMovement'] = REWARD_SQUAD_ID + 1
  return objs


def add_shop_grant(objs):
  """gen_hub.py's hook, after the shop is in: the granting hero's skin button stores the bot command while the skin
  is owned, and shows the soldiers it grants."""
  import skin_content
  names = [h['name'] for h in skin_content.HEROES]
  if GRANTING_HERO not in names: raise SystemExit('ally_content: the shop has no hero skin named %r' % GRANTING_HERO)
  button = _named(objs, 'HeroSkin%d' % names.index(GRANTING_HERO))
  if not button: raise SystemExit('ally_content: the shop has no button for the hero %r' % GRANTING_HERO)
  label = button['id'] + 8  # a skin button's own ids end at + 7
  button['components'].append({'type': 'BotCommandBuyer', 'armyCount': GRANT_SOLDIERS, 'botTextCount': label})
  button['children'].append({'id': label, 'name': 'BotGrant', 'components': [
    {'type': 'RectTransform', 'anchorMin': [1, 1], 'anchorMax': [1, 1], 'pivot': [1, 1], 'anchoredPosition': [-10, -60],
     'sizeDelta': [120, 44]},
    {'type': 'Text', 'text': '+%d' % GRANT_SOLDIERS, 'fontSize': 32, 'fontStyle': 'Bold', 'alignment': 'MiddleRight',
     'color': ALLY_COLOR, 'raycastTarget': False}]})
  return objs


def _named(objs, name):
  for o in objs:
    if o.get('name') == name: return o
    r = _named(o.get('children', []), name)
    if r: return r
