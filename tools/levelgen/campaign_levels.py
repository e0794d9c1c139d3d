# The campaign's states, one short description each: the district generator lays out the district from it, the
# level generator fills the level, and the map of states (assets/data/campaign.json) is drawn from the same list.
# A designer edits these lines and runs the generators; nothing generated is edited by hand.
#
#   id          the state on the map; state 0 is open from the start
#   name        shown on the map and in the state's menu
#   level       the scene file under assets/scenes/ (build index = id + 2)
#   kind        district layout: grid, river, park, harbour, oldtown, industrial, square
#               (state 0 is level 1's hand-tuned district, kind 'first')
#   size        [m] side of the square district, 80 to 200
#   seed        the district generator's seed (lots, buildings, decoration)
#   rivals      rival sides in the level (1 red, 2 green, 3 purple), one base each
#   difficulty  easy (one rival), middle (two) or hard (three)
#   stars       [1..5] shown in the state's menu; also the gems its conquest pays
#   neighbours  the states its conquest opens
#   utility     base utility its conquest unlocks: 0 rocket launcher, 1 soldier level, 2 currency exchange,
#               3 workshop, 4 car garage, -1 none
#   banks, posts  how many banks and sniper posts the district holds; guarded: which banks (0-based) zone
#               guards hold
#   stats       the rival leaders' level figures (over the defaults the level generator holds)
# The rivals of the hard states are tougher than the defaults: more health, and a wallet to start their army with.
HARD = dict(health=1000, startMoneyValue=100)

STATES = [
  dict(id=0, name='Ashmoor', level='level01', kind='first', size=120, seed=1, rivals=[1], difficulty='easy', stars=2,
       neighbours=[1], utility=3, banks=3, posts=2, guarded=[1]),
  dict(id=1, name='Bramblecoast', level='level02', kind='river', size=100, seed=11, rivals=[2], difficulty='easy', stars=2,
       neighbours=[0, 2, 3], utility=4, banks=3, posts=2, guarded=[0]),
  dict(id=2, name='Corvale', level='level03', kind='park', size=90, seed=12, rivals=[3], difficulty='easy', stars=2,
       neighbours=[1, 4], utility=0, banks=2, posts=2, guarded=[1]),
  # Dunmere: an easy state whose one rival, with a mortar over the harbour's banks, still beat the player now and
  # then; its rival builds no mortar.
  dict(id=3, name='Dunmere', level='level04', kind='harbour', size=110, seed=13, rivals=[1], difficulty='easy', stars=3,
       neighbours=[1, 5], utility=1, banks=3, posts=2, guarded=[0, 2], stats=dict(isUnlockedRocket=False)),
  dict(id=4, name='Elderford', level='level05', kind='oldtown', size=130, seed=14, rivals=[2, 3], difficulty='middle', stars=3,
       neighbours=[2, 6], utility=2, banks=4, posts=2, guarded=[1]),
  dict(id=5, name='Fallowgate', level='level06', kind='industrial', size=140, seed=15, rivals=[1, 3], difficulty='middle',
       stars=3, neighbours=[3, 7], utility=-1, banks=4, posts=3, guarded=[0, 3]),
  dict(id=6, name='Greywick', level='level07', kind='square', size=140, seed=16, rivals=[1, 2], difficulty='middle', stars=4,
       neighbours=[4, 8], utility=-1, banks=4, posts=2, guarded=[1, 2]),
  dict(id=7, name='Hollowmere', level='level08', kind='river', size=150, seed=17, rivals=[2, 3], difficulty='middle', stars=4,
       neighbours=[5, 9], utility=-1, banks=5, posts=3, guarded=[0, 4]),
  dict(id=8, name='Ironbridge', level='level09', kind='industrial', size=170, seed=18, rivals=[1, 2, 3], difficulty='hard',
       stars=4, neighbours=[6, 10], utility=-1, banks=5, posts=3, guarded=[1, 3], stats=HARD),
  # Juniper Bay: three rival bases round the harbour, each with a mortar, held the quays' banks against the player
  # on most tries; its rivals build no mortar.
  dict(id=9, name='Juniper Bay', level='level10', kind='harbour', size=180, seed=19, rivals=[1, 2, 3], difficulty='hard',
       stars=5, neighbours=[7, 11], utility=-1, banks=5, posts=4, guarded=[0, 2, 4],
       stats=dict(HARD, isUnlockedRocket=False)),
  dict(id=10, name='Kestrel Hill', level='level11', kind='oldtown', size=190, seed=20, rivals=[1, 2, 3], difficulty='hard',
       stars=5, neighbours=[8, 11], utility=-1, banks=6, posts=4, guarded=[1, 4], stats=HARD),
  dict(id=11, name='Lowmarsh', level='level12', kind='grid', size=200, seed=21, rivals=[1, 2, 3], difficulty='hard', stars=5,
       neighbours=[9, 10], utility=-1, banks=6, posts=4, guarded=[0, 3, 5], stats=HARD),
]
