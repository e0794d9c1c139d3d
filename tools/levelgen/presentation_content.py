# What the player reads on screen, for gen_level01.py: health bars over leaders and barracks, the
# purchase zones' signs and round fills, the debris a fallen barracks leaves, the camera's occluder
# fading and opening view, the base floors' tone and the live mini-map. Each function dresses objects
# the level generator has already laid out, so the generator itself only calls them.
import os
import jc
import ui_icons

T = 'templates/game/'
DARK_PLATE = [0.05, 0.08, 0.16, 0.88]
TRACK = [0.18, 0.2, 0.27, 1]
HEART_RED = [1, 0.33, 0.38, 1]
CASH_GREEN = [0.45, 0.9, 0.4, 1]
TITLE_GOLD = [1, 0.86, 0.35, 1]
FREE_GOLD = [1, 0.8, 0.2, 1]
# Base floors: mid tones of the side colours, so white labels, the gold pads and the people read on them.
BASE_FLOORS = {'Lots/BasePlayer/Plate': '#8d9fbd', 'Lots/BaseRival/Plate': '#bd8f8d'}

def C(_t, **kw):
  d = {'type': _t}; d.update(kw); return d

def rect(anchorMin, anchorMax, pos, size, pivot=(0.5, 0.5)):
  return C('RectTransform', anchorMin=list(anchorMin), anchorMax=list(anchorMax), pivot=list(pivot),
           anchoredPosition=list(pos), sizeDelta=list(size))

def image(color, **kw):
  return C('Image', color=color, raycastTarget=False, **kw)

def text(t, size, color, align='MiddleCenter'):
  return C('Text', text=t, fontSize=size, fontStyle='Bold', alignment=align, color=color, raycastTarget=False)

# --- health bars ---
def health_bar(side_color, kind, label_id=None):
  """A bar facing the camera: a dark plate, the icon (a heart over people, a shield over buildings and towers) and the
  fill in the side's colour; over a leader his team's health number sits on the fill. HealthBar finds its
  fill and look itself, so the bar needs no ids and goes into templates as it is."""
  leader, building = kind == 'leader', kind == 'building'
  w, h = (480, 84) if building else (340, 72)
  icon = ui_icons.HEART if leader else ui_icons.SHIELD
  look = [
    {'name': 'Plate', 'components': [rect([0, 0], [1, 1], [0, 0], [0, 0]), image(DARK_PLATE)]},
    {'name': 'Icon', 'components': [rect([0, 0.5], [0, 0.5], [8, 0], [h - 12, h - 12], pivot=(0, 0.5)),
                                    image(HEART_RED if leader else side_color, sprite=icon)]},
    {'name': 'Track', 'components': [rect([0, 0], [1, 1], [(h + 2) / 2, 0], [-(h + 14), -18]), image(TRACK)],
     'children': [{'name': 'Fill', 'components': [rect([0, 0], [1, 1], [0, 0], [0, 0]),
                                                  image(side_color, imageType='Filled', fillMethod='Horizontal',
                                                        fillOrigin=0, fillAmount=1)]}]},
  ]
  if label_id is not None:
    look.append({'id': label_id, 'name': 'TeamHealth',
                 'components': [rect([0, 0], [1, 1], [(h + 2) / 2, 0], [-(h + 14), 0]),
                                text('0', 46, [1, 1, 1, 1])]})
  return {'name': 'HealthBar', 'position': [0, 6.6, 0] if building else [0, 2.75, 0],
          'scale': [0.011] * 3 if building else [0.0095] * 3,
          'components': [C('RectTransform', sizeDelta=[w, h]), C('Canvas', renderMode='WorldSpace'), C('FaceCamera'),
                         C('HealthBar', flashTime=0.3, flashColor=[1, 1, 1, 1])],
          'children': [{'name': 'Look', 'components': [rect([0, 0], [1, 1], [0, 0], [0, 0])], 'children': look}]}

def leader_bar(leader, side_color, label_id):
  """Puts the bar on a leader in place of his bare team-health label (same id, so TeamHealthShower finds it)."""
  leader['children'] = [c for c in leader['children'] if c.get('id') != label_id]
  leader['children'].append(health_bar(side_color, 'leader', label_id))

# --- the barracks: its bar and what it leaves when it falls ---
BARRACKS_BOX = [10.4, 4.9, 7.4]

def dress_base(objs, side_color, ids, side):
  # The player's base faces north and the rival bases south: the zones' far side, away from the camera, is +z in
  # the player's base and -z in a rival's.
  back = 1 if side == 0 else -1
  for o in objs:
    if o.get('name') == 'Barracks':
      # The player's barracks falls in slow motion and blasts before it goes: its debris waits for that.
      o['components'].append(C('DestructionEffect', debris=T + 'debris.json', size=BARRACKS_BOX,
                               **({'atRemoval': True} if side == 0 else {})))
      # Just over the roof's edge nearest the camera: over the middle of the roof it stood under the HUD's top
      # rows while the fight was at the barracks' door.
      bar = health_bar(side_color, 'building')
      bar['position'] = [0, BARRACKS_BOX[1] + 0.5, -(BARRACKS_BOX[2] / 2 + 0.2) * back]
      o.setdefault('children', []).append(bar)
    if o.get('name') == 'CapacityZone':
      dress_capacity_zone(o, ids, back)
  dress_zone_signs(objs, back)
  dress_towers(objs, side_color)

# --- towers: a base's gunner and a sniper post's sniper ---
TOWER_HEALTH = ('PlayerHealth', 'EnemyHealth', 'ConquerTowerHealth')

def dress_towers(objs, color):
  """A bar over the man on each tower (he is what is shot; the bar goes while he is down and returns with the
  repair or the next owner's sniper)."""
  for o in objs:
    if o.get('name') in ('Gunner', 'Sniper') and any(c['type'] in TOWER_HEALTH for c in o.get('components', [])):
      o.setdefault('children', []).append(health_bar(color, 'tower'))
    dress_towers(o.get('children', []), color)

# --- purchase zones ---
# The sign stands at the pad's far edge, so that the leader paying on the pad (and the bar over his head) is in front
# of it rather than over it.
SIGN_AT = [0, 2.4, 2.2]

def zone_sign(rot, title, price_id, price_text, back, title_id=None, title_extra=()):
  """The zone's sign, facing the camera on a dark plate: its title on top, the price under it with a cash icon."""
  caption = {'name': 'Title', 'components': [rect([0.5, 1], [0.5, 1], [0, -42], [380, 70]),
                                             text(title, 44, TITLE_GOLD)] + list(title_extra)}
  if title_id is not None: caption['id'] = title_id
  return {'name': 'Sign', 'position': [SIGN_AT[0], SIGN_AT[1], SIGN_AT[2] * back], 'rotation': rot, 'scale': [0.011] * 3,
    'components': [C('RectTransform', sizeDelta=[400, 220]), C('Canvas', renderMode='WorldSpace'), C('FaceCamera')],
    'children': [
      {'name': 'Plate', 'components': [rect([0, 0], [1, 1], [0, 0], [0, 0]), image(DARK_PLATE)]},
      caption,
      {'name': 'Cash', 'components': [rect([0.5, 0], [0.5, 0], [-100, 68], [96, 64]), image(CASH_GREEN, sprite=ui_icons.CASH)]},
      {'id': price_id, 'name': 'Price', 'components': [rect([0.5, 0], [0.5, 0], [50, 68], [220, 100]),
                                                      text(price_text, 84, [1, 1, 1, 1], align='MiddleLeft')]}]}

def round_fill(ring):
  # The radial fill drawn through a disc: it sweeps a circle inside the pad's round ring, not a square.
  for comp in ring['components']:
    if comp['type'] == 'Image': comp['sprite'] = ui_icons.DISC

def dress_capacity_zone(zone, ids, back):
  """Title over the price with a cash icon, on one plate; the ring's fill round (a disc sprite)."""
  kids = zone['children']
  rot = next((c.get('rotation') for c in kids if c.get('id') == ids['price']), [60, 0, 0])
  title = next(c for c in kids if c.get('id') == ids['caplabel'])
  shower = [c for c in title['components'] if c['type'] == 'CapacityTextShower']
  zone['children'] = [c for c in kids if c.get('id') not in (ids['price'], ids['caplabel'])]
  for c in zone['children']:
    if c.get('id') == ids['ring']: round_fill(c)
  zone['children'].append(zone_sign(rot, 'CAPACITY', ids['price'], '100', back, ids['caplabel'], shower))

def dress_zone_signs(objs, back):
  """The base's other purchase zones (tower, mortar, garage, workshop, soldier level, repair): the same sign in
  place of their loose price and caption, the round fill, and the buy and lock markers beside the plate rather
  than on it."""
  for o in objs:
    kids = o.get('children', [])
    names = {c.get('name'): c for c in kids}
    if 'Price' in names and 'Caption' in names and 'FillRing' in names:
      price, caption = names['Price'], names['Caption']
      title = next(c['text'] for c in caption['components'] if c['type'] == 'Text')
      shown = next(c['text'] for c in price['components'] if c['type'] == 'Text')
      o['children'] = [c for c in kids if c is not price and c is not caption]
      round_fill(names['FillRing'])
      for marker in ('BuyMarker', 'LockSign'):
        if marker in names: names[marker]['position'] = [2.75, SIGN_AT[1], SIGN_AT[2] * back]
      o['children'].append(zone_sign(price.get('rotation', [60, 0, 0]), title, price['id'], shown, back))
    dress_zone_signs(o.get('children', []), back)

# --- templates of its own ---
def write_templates(write, assets_root):
  write(T + 'debris.json', '// What a fallen barracks leaves for a few seconds: pieces in its colours and smoke over them.',
        [{'id': 1, 'name': 'Debris', 'components': [C('Debris', pieces=28, pieceSize=[0.4, 1.3], launchSpeed=8, gravity=18,
                                                       lifetime=5, shrinkTime=1.2, smoke=2)],
          'children': [{'id': 2, 'name': 'Smoke', 'rotation': [-90, 0, 0],
                        'components': [C('ParticleSystem', duration=5, loop=True, playOnAwake=True, startLifetime=2.5,
                                         startSpeed=2.0, startSize=2.2, startColor=[0.42, 0.42, 0.44, 0.75], rateOverTime=14,
                                         burstCount=10, maxParticles=60, coneAngle=35, gravityModifier=-0.05,
                                         endSizeScale=2.5)]},
                       {'name': 'Dust', 'rotation': [-90, 0, 0],
                        'components': [C('ParticleSystem', duration=0.3, loop=False, playOnAwake=True, startLifetime=1.2,
                                         startSpeed=6, startSize=1.4, startColor=[0.75, 0.7, 0.62, 0.9], rateOverTime=0,
                                         burstCount=30, maxParticles=40, coneAngle=85, gravityModifier=0.3,
                                         endSizeScale=2.0)]}]}])
  ui_icons.write_icons(assets_root)

# --- camera ---
def dress_camera(objs):
  for o in objs:
    if o.get('name') != 'MainCamera': continue
    for c in o['components']:
      if c['type'] == 'CameraFollowing':
        c.update(snapOnStart=True, wideOffsetScale=1.2, widenRate=0.8)
    # The bases' barracks stand on their sides' layers (that is how they are shot at), so those layers fade too;
    # the people and cars on them stay solid (CameraOcclusion leaves anything that moves by itself).
    o['components'].append(C('CameraOcclusion', targetHeight=1.2, radius=0.8, fadedAlpha=0.28, fadeSpeed=4,
                             occluderLayers=['Default', 'Building', 'Player', 'EnemyLayer', 'EnemyLayer 2',
                                             'EnemyLayer 3', 'Neutral']))

# --- base floors ---
def _has_path(tmpl, path):
  names = path.split('/')
  for root in tmpl['objects']:
    level = root.get('children', [])
    for n in names:
      nxt = next((c for c in level if c.get('name') == n), None)
      if nxt is None: break
      level = nxt.get('children', [])
    else:
      return True
  return False

def dress_district(objs, assets_root):
  for o in objs:
    if o.get('name') != 'District' or 'template' not in o: continue
    tmpl = jc.load(os.path.join(assets_root, o['template']))
    o.setdefault('overrides', [])
    o['overrides'] += [{'path': p, 'components': [C('MeshRenderer', materials=[{'color': col}])]}
                       for p, col in BASE_FLOORS.items() if _has_path(tmpl, p)]

# --- the live mini-map ---
def live_minimap(minimap, leader, player_base, rival_bases, banks, posts, colors, first_id, span):
  """The Area's marks get ids and a MiniMap that keeps them where their objects are, in their owners' colours:
  the bases (each hidden once its barracks falls; `rival_bases` are (base id, side, mark name)), the banks and
  sniper posts (the owner's colour, gold while free), the leader and a dot per soldier of his army. `span` is
  the metres the map shows across."""
  area = next(c for c in minimap['children'] if c.get('name') == 'Area')
  ids = iter(range(first_id, first_id + 100))
  marks = []
  by_name = {c['name']: c for c in area['children']}
  def mark(name, target, side=-1):
    m = by_name[name]; m['id'] = next(ids)
    marks.append(dict(target=target, marker=m['id'], side=side) if side >= 0 else dict(target=target, marker=m['id']))
  mark('PlayerBase', player_base, 0)
  for base, side, name in rival_bases: mark(name, base, side)
  for k, b in enumerate(banks): mark('Bank%d' % (k + 1), b)
  for k, p in enumerate(posts):
    area['children'].append({'name': 'Post%d' % (k + 1), 'components': [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [11, 11]),
                                                                        image(FREE_GOLD, sprite=ui_icons.DISC)]})
    by_name['Post%d' % (k + 1)] = area['children'][-1]
    mark('Post%d' % (k + 1), p)
  soldier, lead = next(ids), next(ids)
  # A soldier's dot is a lighter tint of his side's colour: on the base's and the banks' own blue it still shows.
  light = [c + (1 - c) * 0.55 for c in colors[0][:3]] + [1]
  area['children'].append({'id': soldier, 'name': 'Soldier', 'components': [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [8, 8]),
                                                                           image(light, sprite=ui_icons.DISC)]})
  # The leader on top of everything, white ringed in his side's colour.
  area['children'].append({'id': lead, 'name': 'Leader', 'components': [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [18, 18]),
                                                                       image(colors[0], sprite=ui_icons.DISC)],
                           'children': [{'name': 'Core', 'components': [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [11, 11]),
                                                                         image([1, 1, 1, 1], sprite=ui_icons.DISC)]}]})
  area['components'].append(C('MiniMap', span=float(span), worldCenter=[0, 0], sideColors=colors, freeColor=FREE_GOLD,
                              leader=leader, leaderMarker=lead, army=leader, soldierMarker=soldier, marks=marks))
