# Writes the levels of the campaign's further states (assets/scenes/level02.json, level03.json) and their rival
# base templates. Each is level 1's district with another layout: another rival family in the north base, the banks
# and sniper posts on other lots, other guards and street money. Run: python3 tools/levelgen/gen_states.py
# (after gen_level01.py: importing it rewrites the shared game templates, the same bytes every time).
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_level01 as g
import level_scene as ls
from campaign_levels import STATES

def mirrored(spots):
  return [[-x, y, z] for x, y, z in spots]

# State 1: the green family; the west bank is the guarded one, the middle bank is free, and the street money lies
# mirrored east to west (the two spots in the park move to the open lot north of the middle road).
STATE02 = dict(STATES[1], banks=3, posts=2, guarded=[0])
LEVEL02 = dict(g.LEVEL01, bases=[([0, 0, -49], 0), ([0, 0, 49], 180)],
               header='// Level 2: the district with the green family in the north base; the west bank is held by zone\n'
                      '// guards, the middle and east banks are free; street money mirrored from level 1.\n',
               money=mirrored(g.LEVEL01['money'][:12]) + [[-12, 0, 15], [-18, 0, 13]])

# State 2: the purple family; the banks and sniper posts trade lots in the west and east, and both outer banks are
# guarded, so the free bank is the one in the square.
STATE03 = dict(STATES[2], banks=3, posts=2, guarded=[0, 2])
LEVEL03 = dict(g.LEVEL01, bases=[([0, 0, -49], 0), ([0, 0, 49], 180)],
               header='// Level 3: the district with the purple family in the north base; banks and sniper posts trade lots,\n'
                      '// the two outer banks are held by zone guards, the middle one is free.\n',
               banks=[([-47.8, 0, 15], [0, 180, 0]), ([0, 0, 0], [0, 0, 0]), ([47.8, 0, -15], [0, 0, 0])],
               snipers=[([-47.75, 0, -15], [0, 180, 0]), ([47.75, 0, 15], [0, 0, 0])],
               money=[[5.2, 0, -20], [-5.2, 0, 20], [-24.8, 0, -15], [24.8, 0, 15], [-35.2, 0, 15], [35.2, 0, -15],
                      [-15, 0, -24.8], [15, 0, 24.8], [-45, 0, -5.2], [45, 0, 5.2], [-15, 0, 5.2], [15, 0, -5.2],
                      [-12, 0, 15], [-18, 0, 13]])

if __name__ == '__main__':
  ls.level_scene(STATE02, LEVEL02, LEVEL02['header'])
  ls.level_scene(STATE03, LEVEL03, LEVEL03['header'])
