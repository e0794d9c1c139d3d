# Writes the levels of the campaign's further states (assets/scenes/level02.json, level03.json) and their rival
# base templates. Each is level 1's district with another layout: another rival family in the north base, the banks
# and sniper posts on other lots, other guards and street money. Run: python3 tools/levelgen/gen_states.py
# (after gen_level01.py: importing it rewrites the shared game templates, the same bytes every time).
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_level01 as g

for side in (2, 3):
  g.rival_base_template(side, g.T + 'rival_base_team%d.json' % side,
                        '// A rival base of side %d (the %s family): the same base as rival_base.json in its colours.' %
                        (side, g.LOOK[side]))

def mirrored(spots):
  return [[-x, y, z] for x, y, z in spots]

# State 1: the green family; the west bank is the guarded one, the middle bank is free, and the street money lies
# mirrored east to west (the two spots in the park move to the open lot north of the middle road).
LEVEL02 = dict(g.LEVEL01, file='scenes/level02.json', difficulty=3, rival_side=2,
               rival_template=g.T + 'rival_base_team2.json', guarded=[0],
               header='// Level 2: the district with the green family in the north base; the west bank is held by zone\n'
                      '// guards, the middle and east banks are free; street money mirrored from level 1.\n',
               money=mirrored(g.LEVEL01['money'][:12]) + [[-12, 0, 15], [-18, 0, 13]])

# State 2: the purple family; the banks and sniper posts trade lots in the west and east, and both outer banks are
# guarded, so the free bank is the one in the square.
LEVEL03 = dict(g.LEVEL01, file='scenes/level03.json', difficulty=4, rival_side=3,
               rival_template=g.T + 'rival_base_team3.json', guarded=[0, 2],
               header='// Level 3: the district with the purple family in the north base; banks and sniper posts trade lots,\n'
                      '// the two outer banks are held by zone guards, the middle one is free.\n',
               banks=[([-47.8, 0, 15], [0, 180, 0]), ([0, 0, 0], [0, 0, 0]), ([47.8, 0, -15], [0, 0, 0])],
               snipers=[([-47.75, 0, -15], [0, 180, 0]), ([47.75, 0, 15], [0, 0, 0])],
               money=[[5.2, 0, -20], [-5.2, 0, 20], [-24.8, 0, -15], [24.8, 0, 15], [-35.2, 0, 15], [35.2, 0, -15],
                      [-15, 0, -24.8], [15, 0, 24.8], [-45, 0, -5.2], [45, 0, 5.2], [-15, 0, 5.2], [15, 0, -5.2],
                      [-12, 0, 15], [-18, 0, 13]])

if __name__ == '__main__':
  g.level_scene(LEVEL02)
  g.level_scene(LEVEL03)
