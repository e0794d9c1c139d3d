# Writes the level of every state of the campaign (assets/scenes/level01.json .. level12.json) from its
# description in campaign_levels.py, on the district the district generator lays out for it, and the build list
# (assets/build.json): 0 boot, 1 hub, the states' levels at their ids + 2, the city last.
# Run: python3 tools/levelgen/gen_campaign.py (it writes the shared game templates first, as gen_level01.py does).
# Edit the descriptions or the generators, not the files they write.
import json, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_level01 as g
import level_scene as ls
import campaign_levels

BUILD = g.ROOT + 'build.json'
BUILD_HEADER = '''// Scenes by build index: 0 boot, 1 hub, 2 and above levels (one per state of
// the campaign map, state id + 2), and the city of houses last: flagged "city",
// it is never picked as a level, and the hub's map/city switch loads it by this
// flag. Written by tools/levelgen/gen_campaign.py from campaign_levels.py.
'''


def kind_ready(state):
  """Whether the district generator draws this state's kind yet (level 1's district is its own)."""
  if state['kind'] == 'first': return True
  try:
    import district_kinds
  except ImportError:
    return False
  return state['kind'] in district_kinds.KINDS


# States 1 and 2 shipped before their districts were drawn: level 1's district with another layout. They stay so
# until the district generator draws their kinds, then their own districts replace them.
def mirrored(spots):
  return [[-x, y, z] for x, y, z in spots]

EARLIER = {
  # The green family; the west bank is the guarded one, the middle bank is free, and the street money lies mirrored
  # east to west (the two spots in the park move to the open lot north of the middle road).
  'level02': (dict(banks=3, posts=2, guarded=[0]), dict(
    money=mirrored(g.LEVEL01['money'][:12]) + [[-12, 0, 15], [-18, 0, 13]],
    header='// Level 2: the district with the green family in the north base; the west bank is held by zone\n'
           '// guards, the middle and east banks are free; street money mirrored from level 1.\n')),
  # The purple family; the banks and sniper posts trade lots in the west and east, and both outer banks are guarded,
  # so the free bank is the one in the square.
  'level03': (dict(banks=3, posts=2, guarded=[0, 2]), dict(
    banks=[([-47.8, 0, 15], [0, 180, 0]), ([0, 0, 0], [0, 0, 0]), ([47.8, 0, -15], [0, 0, 0])],
    snipers=[([-47.75, 0, -15], [0, 180, 0]), ([47.75, 0, 15], [0, 0, 0])],
    money=[[5.2, 0, -20], [-5.2, 0, 20], [-24.8, 0, -15], [24.8, 0, 15], [-35.2, 0, 15], [35.2, 0, -15],
           [-15, 0, -24.8], [15, 0, 24.8], [-45, 0, -5.2], [45, 0, 5.2], [-15, 0, 5.2], [15, 0, -5.2],
           [-12, 0, 15], [-18, 0, 13]],
    header='// Level 3: the district with the purple family in the north base; banks and sniper posts trade lots,\n'
           '// the two outer banks are held by zone guards, the middle one is free.\n')),
}


def earlier_level(state):
  over, layout = EARLIER[state['level']]
  plan = dict(g.LEVEL01, **layout)
  ls.level_scene(dict(state, **over), plan, header=plan['header'])


def build_list(states):
  scenes = [{'name': 'Boot', 'path': 'scenes/boot.json'}, {'name': 'Hub', 'path': 'scenes/hub.json'}]
  for s in states:
    scenes.append({'name': 'Level %d' % (s['id'] + 1), 'path': 'scenes/%s.json' % s['level']})
  scenes.append({'name': 'City', 'path': 'scenes/city.json', 'city': True})
  return scenes


def write_build(scenes):
  with open(BUILD, 'w') as f:
    f.write(BUILD_HEADER)
    f.write('{\n  "scenes": [\n' + ',\n'.join('    ' + json.dumps(s) for s in scenes) + '\n  ]\n}\n')


def main(only=None):
  states = sorted(campaign_levels.STATES, key=lambda s: s['id'])
  ids = [s['id'] for s in states]
  if ids != list(range(len(ids))): raise SystemExit('gen_campaign: the state ids are %s, not 0, 1, 2, ...' % ids)
  built, gap = [], None
  for s in states:
    wanted = only is None or s['level'] in only
    if kind_ready(s):
      if wanted: ls.level_scene(s, ls.plan_of(s), header=g.LEVEL01['header'] if s['kind'] == 'first' else None)
    elif s['level'] in EARLIER:
      if wanted: earlier_level(s)
      print('gen_campaign: %s (%s): no district of kind %r yet; written on level 1\'s district' % (s['level'], s['name'], s['kind']))
    else:
      print('gen_campaign: %s (%s): no district of kind %r yet; left out' % (s['level'], s['name'], s['kind']))
      gap = gap or s
      continue
    # A level's build index is its state's id + 2: the build holds the states up to the first one left out.
    if gap: print('gen_campaign: %s stays out of the build until %s is written' % (s['level'], gap['level']))
    else: built.append(s)
  write_build(build_list(built))
  print('build ok: %d levels' % len(built))


if __name__ == '__main__':
  main(set(sys.argv[1:]) or None)
