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


# Levels written but kept out of the build until their districts are mended, with what is wrong with them.
HOLD = {}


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
    else:
      print('gen_campaign: %s (%s): no district of kind %r yet; left out' % (s['level'], s['name'], s['kind']))
      gap = gap or s
      continue
    if s['level'] in HOLD and not gap:
      print('gen_campaign: %s (%s) is held out of the build: %s' % (s['level'], s['name'], HOLD[s['level']]))
      gap = s
      continue
    # A level's build index is its state's id + 2: the build holds the states up to the first one left out.
    if gap: print('gen_campaign: %s stays out of the build until %s is in it' % (s['level'], gap['level']))
    else: built.append(s)
  write_build(build_list(built))
  print('build ok: %d levels' % len(built))


if __name__ == '__main__':
  main(set(sys.argv[1:]) or None)
