# The skins: the player's leader wearing them (assets/templates/skins/leader_skins.json), the shop's price assets
# (assets/data/skins/), and the shop in the hub (shop_objects, called from gen_hub.py). The level generators place the
# leader through LEADER_TEMPLATE; gen_hub.py adds the shop through add_shop.
# Run by gen_level01.py and gen_hub.py; edit this script, not the files it writes.
import json, os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets') + '/'
LEADER_TEMPLATE = 'templates/skins/leader_skins.json'
HERO_PRICES, WEAPON_PRICES = 'data/skins/hero_prices.json', 'data/skins/weapon_prices.json'

def C(_t, **kw):
  d = {'type': _t}; d.update(kw); return d

SKIN, DARK, LEATHER, GOLD = '#f2c48d', '#212121', '#3e2723', '#ffc61a'

# The hero skins in shop order: what each wears, its hit points and its price in gems. The first is the leader's
# own look (the district's figures: 1500 hit points), owned from the start. Each entry: name, jacket, trousers,
# shoes, hat (mesh, colour, scale) and extras by body part.
HEROES = [
  dict(name='BOSS', hp=1500, price=0, jacket='#2664c5', legs=DARK, shoes=LEATHER,
       hat=('Cylinder', '#2f7df6', [0.38, 0.069, 0.38]), chain=GOLD),
  dict(name='HITMAN', hp=2000, price=100, jacket='#263238', legs='#1b1b1b', shoes='#000000',
       hat=('Cylinder', '#111111', [0.42, 0.12, 0.42]), shirt='#b71c1c'),
  dict(name='BIKER', hp=2400, price=150, jacket='#4e342e', legs='#1a237e', shoes=DARK,
       hat=('Sphere', '#c62828', [0.36, 0.16, 0.36]), chain='#b0bec5'),
  dict(name='ROCKETEER', hp=2600, price=250, jacket='#78909c', legs='#546e7a', shoes=DARK,
       hat=None, jetpack=True),
  dict(name='SPRINTER', hp=1800, price=300, jacket='#2e7d32', legs='#1b5e20', shoes='#ffffff',
       hat=('Cylinder', '#ffffff', [0.36, 0.05, 0.36]), boots=True),
  dict(name='DON', hp=3200, price=400, jacket='#f5f5f5', legs='#eeeeee', shoes='#5d4037',
       hat=('Cylinder', '#fafafa', [0.44, 0.14, 0.44]), chain=GOLD, shirt='#000000'),
]
LOCKED = '#8a8f99'

# The weapon skins in shop order: body colour, size, damage per shot and seconds between shots. The first is the
# leader's gold gun with the district's figures (50 every 0.5 s), owned from the start.
WEAPONS = [
  dict(name='GOLDEN GUN', body=GOLD, length=0.322, damage=50, rate=0.5, price=0),
  dict(name='UZI', body='#37474f', length=0.26, damage=40, rate=0.3, price=80),
  dict(name='SHOTGUN', body='#6d4c41', length=0.46, damage=120, rate=1.0, price=120),
  dict(name='RIFLE', body='#33691e', length=0.52, damage=90, rate=0.6, price=200),
  dict(name='MINIGUN', body='#b0bec5', length=0.5, damage=30, rate=0.15, price=350, barrels=6),
]
MINIGUN = 4  # the jet-pack hero's own gun

def mesh(name, m, color, pos, scale, rot=None, shadows=True):
  o = {'name': name, 'position': pos, 'scale': scale,
       'components': [C('MeshRenderer', mesh=m, materials=[{'color': color}], **({} if shadows else {'shadows': False}))]}
  if rot: o['rotation'] = rot
  return o

def limb(name, x, y, length, width, color, end_color, end):
  return {'name': name, 'position': [x, y, 0.0], 'children': [
    mesh('Mesh', 'Capsule', color, [0.0, -length, 0.0], [width, length, width]),
    mesh('End', 'Sphere', end_color, [0.0, -2 * length, 0.021], [end, end * 0.8, end * 1.3])]}

def person(h, locked=False):
  """One hero look: the leader's proportions, posed by its own CharacterPose from the leader's animator."""
  tint = (lambda c: LOCKED) if locked else (lambda c: c)
  body = [mesh('Torso', 'Capsule', tint(h['jacket']), [0.0, 0.345, 0.0], [0.529, 0.38, 0.345]),
          mesh('Belt', 'Cylinder', tint(LEATHER), [0.0, 0.046, 0.0], [0.506, 0.046, 0.333])]
  if h.get('shirt'): body.append(mesh('Shirt', 'Cube', tint(h['shirt']), [0.0, 0.483, 0.127], [0.184, 0.345, 0.115]))
  if h.get('chain'): body.append(mesh('Chain', 'Ring', tint(h['chain']), [0.0, 0.483, 0.173], [0.368, 1.0, 0.46], [65.0, 0.0, 0.0]))
  if h.get('jetpack'):
    body.append({'id': 40, 'name': 'JetPack', 'position': [0.0, 0.36, -0.3], 'children': [
      mesh('TankL', 'Capsule', tint('#cfd8dc'), [-0.14, 0.0, 0.0], [0.2, 0.28, 0.2]),
      mesh('TankR', 'Capsule', tint('#cfd8dc'), [0.14, 0.0, 0.0], [0.2, 0.28, 0.2]),
      mesh('FlameL', 'Sphere', tint('#ff9800'), [-0.14, -0.38, 0.0], [0.13, 0.22, 0.13], shadows=False),
      mesh('FlameR', 'Sphere', tint('#ff9800'), [0.14, -0.38, 0.0], [0.13, 0.22, 0.13], shadows=False)]})
  head = [mesh('Skull', 'Sphere', tint(SKIN), [0.0, 0.0, 0.0], [0.345, 0.368, 0.345]),
          mesh('EyeL', 'Sphere', DARK, [-0.069, 0.034, 0.155], [0.057, 0.069, 0.046], shadows=False),
          mesh('EyeR', 'Sphere', DARK, [0.069, 0.034, 0.155], [0.057, 0.069, 0.046], shadows=False)]
  if h.get('hat'):
    m, color, scale = h['hat']
    head.append(mesh('Hat', m, tint(color), [0.0, 0.161, -0.01], scale))
  if h.get('jetpack'):
    head.append({'id': 41, 'name': 'Helmet', 'active': False, 'children': [
      mesh('Dome', 'Sphere', tint('#eceff1'), [0.0, 0.03, 0.0], [0.42, 0.42, 0.42]),
      mesh('Visor', 'Cube', tint('#4fc3f7'), [0.0, 0.03, 0.17], [0.3, 0.12, 0.08], shadows=False)]})
  legL = limb('LegL', -0.138, 0.977, 0.46, 0.218, tint(h['legs']), tint(h['shoes']), 0.184)
  legR = limb('LegR', 0.138, 0.977, 0.46, 0.218, tint(h['legs']), tint(h['shoes']), 0.184)
  if h.get('boots'):
    for k, leg in enumerate((legL, legR)):
      leg['children'].append({'id': 50 + k, 'name': 'WingedBoot', 'active': False, 'children': [
        mesh('Boot', 'Cube', '#ffd54f', [0.0, -0.88, 0.03], [0.22, 0.16, 0.3]),
        mesh('Wing', 'Cube', '#ffffff', [0.14 * (1 if k else -1), -0.8, -0.05], [0.04, 0.14, 0.22], [0, 0, 20 * (1 if k else -1)])]})
  armR = limb('ArmR', 0.345, 1.633, 0.333, 0.173, tint(h['jacket']), tint(SKIN), 0.138)
  armR['children'].append({'name': 'WeaponPlace', 'position': [0.0, -0.69, 0.057], 'rotation': [75.0, 0.0, 0.0]})
  parts = [{'name': 'Body', 'position': [0.0, 0.977, 0.0], 'children': body},
           {'name': 'Head', 'position': [0.0, 1.863, 0.0], 'children': head}, legL, legR,
           limb('ArmL', -0.345, 1.633, 0.333, 0.173, tint(h['jacket']), tint(SKIN), 0.138), armR]
  comps = [C('CharacterPose', combatLean=5)]
  if not locked: comps.append(C('SkinHPHandler', skinHP=h['hp']))
  return {'name': 'Locked' if locked else h['name'].title(), 'active': False, 'components': comps, 'children': parts}

def gun(w, locked=False):
  color = (lambda c: LOCKED) if locked else (lambda c: c)
  L = w['length']
  parts = [mesh('Stock', 'Cube', color('#5d4037'), [0.0, 0.0, -0.138], [0.081, 0.104, 0.23]),
           mesh('Body', 'Cube', color(w['body']), [0.0, 0.01, L / 2 - 0.069], [0.092, 0.115, L]),
           mesh('Magazine', 'Cube', color('#37474f'), [0.0, -0.092, 0.115], [0.057, 0.138, 0.069])]
  for b in range(w.get('barrels', 1)):
    off = [0.0, 0.03] if w.get('barrels', 1) == 1 else [0.035 * (b % 3 - 1), 0.03 + 0.035 * (b // 3)]
    parts.append(mesh('Barrel%d' % b, 'Cylinder', color('#263238'), [off[0], off[1], L - 0.23 + 0.3],
                      [0.03, 0.15, 0.03], [90.0, 0.0, 0.0]))
  comps = [] if locked else [C('WeaponStatsApplier', damage=w['damage'], timeBetweenAttacks=w['rate'])]
  return {'name': 'Locked' if locked else w['name'].title().replace(' ', ''), 'active': False, 'components': comps,
          'children': parts}

def leader_template():
  heroes = [person(h) for h in HEROES] + [person(HEROES[0], locked=True)]
  guns = [gun(w) for w in WEAPONS] + [gun(WEAPONS[0], locked=True)]
  guns[MINIGUN]['id'] = 60
  for h, look in zip(HEROES, heroes):
    if h.get('jetpack'):
      # The jet-pack hero flies with his minigun: the look forces it and the pack holds the combat pose with it.
      look['components'] += [C('JetPackActivator', _jetPackController=1, helmet=41), C('SkinWeaponActivator', weapon=60)]
    if h.get('boots'):
      look['components'].append(C('HermesBootsHandler', hermesBoots=[50, 51], movementSpeed=15))
  root = {'id': 1, 'name': 'Leader', 'components': [
            C('Animator', controller='anim/people.json'),
            C('JetPackController', enabled=False, jetPack=40, miniGun=60, lifted=10,
              _avatarMask=['Body', 'Head', 'LeftLeg', 'RightLeg'])],
          'children': [{'id': 10, 'name': 'HeroSkins', 'components': [C('CharSkinController')], 'children': heroes},
                       {'id': 20, 'name': 'WeaponSkins', 'components': [C('CharWeaponsController', heroSkins=10)],
                        'children': guns}]}
  return root

def write_prices():
  for path, table, what in ((HERO_PRICES, HEROES, 'hero'), (WEAPON_PRICES, WEAPONS, 'weapon')):
    with open(ROOT + path, 'w') as f:
      f.write('// The %s skins\' prices in gems, by skin id (the look\'s place in the leader\'s %s holder), and the\n'
              '// order they are sold in. Written by tools/levelgen/skin_content.py.\n' % (what, what))
      f.write(json.dumps({'type': 'SkinLookPrices', 'skinLookPrices': [t['price'] for t in table],
                          'saleOrder': list(range(len(table)))}, indent=1) + '\n')

_written = []

def write_templates():
  """The leader's template and the price assets; written once per run of a generator."""
  if _written: return
  _written.append(True)
  for d in (os.path.dirname(ROOT + LEADER_TEMPLATE), os.path.dirname(ROOT + HERO_PRICES)):
    os.makedirs(d, exist_ok=True)
  with open(ROOT + LEADER_TEMPLATE, 'w') as f:
    f.write('// The player\'s leader in every skin: hero looks under HeroSkins and guns under WeaponSkins, one of each\n'
            '// worn (the last of each is the locked look the shop shows for a skin not owned). Written by\n'
            '// tools/levelgen/skin_content.py; change the generator, not this file.\n')
    f.write(json.dumps({'objects': [leader_template()]}, indent=1) + '\n')
  write_prices()

if __name__ == '__main__':
  write_templates()
  print('skins ok')

# --- the shop in the hub ---
SKIN_BUTTON_LAYER = 'SkinButton'  # the shop's selectors follow the UI's selection only on this layer
SHOP_ID = 3000  # ids 3000..3999 are the shop's
PANEL_HEIGHT = 1100  # [canvas units] of the 1920 the hub's canvas is tall; the preview camera draws above it

def _rect(anchor, pos, size, pivot=(0.5, 0.5), anchor_max=None):
  return C('RectTransform', anchorMin=list(anchor), anchorMax=list(anchor_max or anchor), pivot=list(pivot),
           anchoredPosition=list(pos), sizeDelta=list(size))

def _text(id, name, anchor, pos, size, value, font=44, color=(1, 1, 1, 1), active=True):
  o = {'name': name, 'components': [_rect(anchor, pos, size), C('TextOutline', width=3),
       C('Text', text=value, fontSize=font, fontStyle='Bold', alignment='MiddleCenter', color=list(color), raycastTarget=False)]}
  if id is not None: o['id'] = id
  if not active: o['active'] = False
  return o

def _image(id, name, anchor, pos, size, color, active=True, round=False, extra=()):
  img = C('RoundImage', color=list(color), segments=40, raycastTarget=False) if round else C('Image', color=list(color), raycastTarget=False)
  o = {'name': name, 'components': [_rect(anchor, pos, size), img] + list(extra)}
  if id is not None: o['id'] = id
  if not active: o['active'] = False
  return o

def _button(id, name, anchor, pos, size, color, label, target, component, method, font=50, label_color=(1, 1, 1, 1), extra=()):
  return {'id': id, 'name': name, 'components': [_rect(anchor, pos, size), C('Image', color=list(color)),
          C('Button', onClick=[{'target': target, 'component': component, 'method': method}])] + list(extra),
          'children': [_text(None, 'Label', (0.5, 0.5), (0, 0), (size[0] - 16, size[1] - 10), label, font=font, color=label_color)]}

def _hex(c):
  c = c.lstrip('#'); return [round(int(c[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [1]

def _skin_button(base, kind, k, entry, x, y, buyer, ad_buyer, prices, previous):
  """One skin's button: the frames behind its card, the card with its colour, name and figure, and the badges.
  Ids: base + 0 the button, + 1..7 its parts."""
  B, BOUGHT, UNBOUGHT, STATS, LOCKED, OWNED = base, base + 1, base + 2, base + 3, base + 4, base + 5
  w, h = 300, 300
  swatch = _hex(entry['jacket'] if kind == 'hero' else entry['body'])
  figure = 'HP %d' % entry['hp'] if kind == 'hero' else 'DPS %d' % int(entry['damage'] / entry['rate'])
  selector = C('CharSkinSelecter' if kind == 'hero' else 'WeaponSkinSelecter', id=k, isOpened=k == 0,
               _skinBuyer=buyer, _skinBuyerforAds=ad_buyer, unBoughtSelection=UNBOUGHT, unboughtSelectionImage=UNBOUGHT,
               boughtSelection=BOUGHT, unlockedSkinImage=OWNED, lockedSkinImage=LOCKED, textPrice=SHOP_ID + 40,
               textUnlocked=SHOP_ID + 41, statsText=STATS, _skinLookPrices=prices, skinName=entry['name'],
               _audioSource=SHOP_ID + 60, **({'previousCharSkinSelecter': previous} if previous is not None else {}))
  return {'id': B, 'name': '%sSkin%d' % (kind.title(), k), 'layer': SKIN_BUTTON_LAYER,
          'components': [_rect((0.5, 1), (x, y), (w, h)), C('Image', color=[1, 1, 1, 0]),
                         C('Button', onClick=[{'target': B, 'component': selector['type'], 'method': 'SelectSkin'}]), selector],
          'children': [_image(BOUGHT, 'Bought', (0.5, 0.5), (0, 0), (w + 24, h + 24), (0.35, 0.95, 0.45, 1), active=False),
                       _image(UNBOUGHT, 'UnBought', (0.5, 0.5), (0, 0), (w + 24, h + 24), (1, 1, 1, 1), active=False),
                       _image(None, 'Card', (0.5, 0.5), (0, 0), (w, h), (0.1, 0.2, 0.42, 1)),
                       _image(None, 'Swatch', (0.5, 0.5), (0, 40), (130, 130), swatch, round=True),
                       _text(None, 'Name', (0.5, 0), (0, 62), (w - 10, 50), entry['name'], font=36),
                       _text(STATS, 'Stats', (0.5, 0), (0, 22), (w - 10, 40), figure, font=30, color=(1, 0.85, 0.3, 1)),
                       _text(LOCKED, 'Locked', (0.5, 1), (0, -26), (w - 10, 40), 'LOCKED', font=28, color=(0.8, 0.8, 0.85, 1)),
                       _text(OWNED, 'Owned', (0.5, 1), (0, -26), (w - 10, 40), 'OWNED', font=28, color=(0.4, 1, 0.5, 1),
                             active=False)]}

def _tab(id, name, kind, table, buyer, ad_buyer, prices, active):
  # Three across, two down: every skin fits the panel, so the tab needs no scrolling.
  buttons, previous = [], None
  for k, entry in enumerate(table):
    base = SHOP_ID + (100 if kind == 'hero' else 200) + 10 * k
    x, y = -330 + 330 * (k % 3), -330 - 330 * (k // 3)
    buttons.append(_skin_button(base, kind, k, entry, x, y, buyer, ad_buyer, prices, previous))
    previous = base
  o = {'id': id, 'name': name, 'components': [_rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))], 'children': buttons}
  if not active: o['active'] = False
  return o

def shop_objects(camera, character, canvas, main_view=None, settings_button=None):
  """The shop's panel, its button and the blocker for the hub's canvas, the preview camera for the main camera
  and the opener and markers; returns (canvas children, camera children, scene objects)."""
  S = SHOP_ID
  PANEL, OPEN_BUTTON, MARKER, HERO_PANEL, WEAPON_PANEL, HERO_TAB, WEAPON_TAB = S, S + 1, S + 2, S + 3, S + 4, S + 5, S + 6
  HERO_CAPTION, WEAPON_CAPTION, CLOSE, BLOCKER, PREVIEW, OPENER, TYPES = S + 7, S + 8, S + 9, S + 10, S + 11, S + 12, S + 13
  BUY, AD, NO_AD, PRICE, WORN, HAND, GUIDE_BLOCK, SOUND = S + 20, S + 21, S + 22, S + 40, S + 41, S + 50, S + 51, S + 60
  hero_tab = _tab(HERO_PANEL, 'Heroes', 'hero', HEROES, BUY, AD, HERO_PRICES, True)
  # Both tabs start shown so that every skin button sets itself up; the tabs' opener then hides the weapons.
  weapon_tab = _tab(WEAPON_PANEL, 'Weapons', 'weapon', WEAPONS, BUY, AD, WEAPON_PRICES, True)
  panel = {'id': PANEL, 'name': 'SkinShop', 'components': [
            _rect((0, 0), (0, 0), (0, PANEL_HEIGHT), pivot=(0.5, 0), anchor_max=(1, 0)),
            C('Image', color=[0.05, 0.1, 0.24, 0.97])],
           'children': [
             _button(HERO_TAB, 'HeroesTab', (0.5, 1), (-190, -70), (360, 100), (0.16, 0.32, 0.62, 1), '', OPENER,
                     'SkinsTypeOpener', 'ShowChars'),
             _button(WEAPON_TAB, 'WeaponsTab', (0.5, 1), (190, -70), (360, 100), (0.16, 0.32, 0.62, 1), '', OPENER,
                     'SkinsTypeOpener', 'ShowWeapons'),
             _text(HERO_CAPTION, 'HeroesCaption', (0.5, 1), (-190, -70), (340, 90), 'HEROES', font=52),
             _text(WEAPON_CAPTION, 'WeaponsCaption', (0.5, 1), (190, -70), (340, 90), 'WEAPONS', font=52),
             hero_tab, weapon_tab,
             _text(PRICE, 'Price', (0.5, 0), (-250, 120), (300, 90), '0', font=64, color=(0.85, 0.55, 1, 1), active=False),
             _text(WORN, 'Worn', (0.5, 0), (0, 120), (600, 90), 'WORN', font=56, color=(0.4, 1, 0.5, 1), active=False),
             dict(_button(BUY, 'BuyButton', (0.5, 0), (60, 120), (300, 120), (0.3, 0.8, 0.35, 1), 'BUY', BUY, 'SkinBuyer',
                          'BuySkin', extra=[C('SkinBuyer', isAds=False, imageBlocker=BLOCKER, _audioSource=SOUND,
                                              purchaseEffect='templates/looks/fx_money_sparkle.json')])),
             dict(_button(AD, 'AdButton', (0.5, 0), (380, 120), (300, 120), (1, 0.7, 0.15, 1), 'FREE (AD)', AD, 'SkinBuyer',
                          'BuySkin', font=44, extra=[C('SkinBuyer', isAds=True, imageBlocker=BLOCKER, buttonWithoutInternet=NO_AD,
                                                       _audioSource=SOUND, purchaseEffect='templates/looks/fx_money_sparkle.json')])),
             _button(CLOSE, 'CloseShop', (1, 1), (-70, -70), (100, 100), (0.9, 0.3, 0.3, 1), 'X', OPENER, 'SkinShopOpener',
                     'CloseShop', font=56),
             {'id': SOUND, 'name': 'SelectSound', 'components': [C('AudioSource', clip='sounds/level_up.wav', playOnAwake=False)]}]}
  # The "no ad ready" face of the ad button sits on it.
  ad = next(c for c in panel['children'] if c.get('id') == AD)
  ad['children'].append(_image(NO_AD, 'NoAdReady', (0.5, 0.5), (0, 0), (300, 120), (0.45, 0.45, 0.5, 1), active=False))
  ad['children'][-1]['children'] = [_text(None, 'Label', (0.5, 0.5), (0, 0), (290, 110), 'NO AD READY', font=38)]
  open_button = {'id': OPEN_BUTTON, 'name': 'SkinShopButton', 'components': [
      _rect((0, 0), (150, 300), (240, 130)), C('Image', color=[0.85, 0.55, 1, 1]),
      C('Button', onClick=[{'target': OPENER, 'component': 'SkinShopOpener', 'method': 'OpenShop'}])],
    'children': [_text(None, 'Label', (0.5, 0.5), (0, 0), (230, 120), 'SKINS', font=56),
                 _text(MARKER, 'Affordable', (1, 1), (-10, 10), (70, 70), '!', font=64, color=(1, 0.85, 0.2, 1), active=False)]}
  blocker = _image(BLOCKER, 'AdBlocker', (0, 0), (0, 0), (0, 0), (0, 0, 0, 0.6), active=False)
  blocker['components'][0] = C('RectTransform', anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])
  blocker['components'][1]['raycastTarget'] = True
  # A plain gold square that pulses where it points (the font has no arrow glyphs).
  hand = _image(HAND, 'ShopHand', (0, 0), (0, 0), (60, 60), (1, 0.85, 0.2, 1), active=False)
  guide_block = _image(GUIDE_BLOCK, 'GuideBlocker', (0, 0), (0, 0), (0, 0), (0, 0, 0, 0), active=False)
  # Under the shop's button and panel, over the rest of the hub: while the guide runs only the shop takes taps.
  guide_block['components'][0] = C('RectTransform', anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])
  guide_block['components'][1]['raycastTarget'] = True
  preview = {'id': PREVIEW, 'name': 'SkinPreviewCamera', 'active': False, 'position': [0, 0, 0],
             'components': [C('Camera', fieldOfView=40, nearClipPlane=0.3, farClipPlane=200, depth=1,
                              rect=[0, round(PANEL_HEIGHT / 1920, 3), 1, round(1 - PANEL_HEIGHT / 1920, 3)]),
                            C('CameraSkinFollowing', _color=[0.55, 0.78, 0.95, 1])]}
  opener = {'id': OPENER, 'name': 'SkinShopOpener', 'components': [
              C('SkinShopOpener', skinShop=PANEL, openButton=OPEN_BUTTON, marker=None, _skinBuyer=BUY, previewCamera=PREVIEW,
                **({'mainView': main_view} if main_view else {}), **({'settingsButton': settings_button} if settings_button else {})),
              C('SkinsTypeOpener', charsTab=HERO_PANEL, weaponsTab=WEAPON_PANEL, charsText=HERO_CAPTION, weaponsText=WEAPON_CAPTION),
              C('SkinPurchasableEnabler', charSkinSelecters=[S + 100 + 10 * k for k in range(len(HEROES))],
                weaponSkinSelecters=[S + 200 + 10 * k for k in range(len(WEAPONS))], heroPrices=HERO_PRICES,
                weaponPrices=WEAPON_PRICES, skinShop=PANEL, marker=MARKER),
              C('SkinShopGuide', hand=HAND, shopButton=OPEN_BUTTON, weaponsTab=WEAPON_TAB, weaponsPanel=WEAPON_PANEL,
                secondWeapon=S + 210, skinShopObject=PANEL, skinsWeaponsParent=WEAPON_PANEL, blockObject=GUIDE_BLOCK)]}
  opener['components'][0].pop('marker')
  return [guide_block, open_button, panel, hand, blocker], [preview], [opener]

def _find(objs, id):
  for o in objs:
    if o.get('id') == id: return o
    r = _find(o.get('children', []), id)
    if r: return r

def add_shop(objs, camera, character, canvas, main_view=None, settings_button=None):
  """gen_hub.py's hook: the map's leader wears the skins, and the shop joins the hub."""
  write_templates()
  leader = _find(objs, character)
  leader['template'] = LEADER_TEMPLATE
  ui, cam_children, scene = shop_objects(camera, character, canvas, main_view, settings_button)
  _find(objs, canvas).setdefault('children', []).extend(ui)
  _find(objs, camera).setdefault('children', []).extend(cam_children)
  # The boat switches the shop button off while it sails in.
  def boats(os_):
    for o in os_:
      for c in o.get('components', []):
        if c.get('type') == 'BoatMoving': c['skinShopImage'] = SHOP_ID + 1
      boats(o.get('children', []))
  boats(objs)
  objs.extend(scene)
  return objs

# --- the levels' hooks (gen_level01.py) ---
def dress_leader(leader):
  """The player's leader of a level wears the skins."""
  write_templates()
  leader['template'] = LEADER_TEMPLATE
  return leader

def soldier_look_holder(soldier):
  """A soldier's level looks (Body/Looks) get their holder, which the barracks sets to the soldier's level."""
  def find(o):
    if o.get('name') == 'Looks': return o
    for c in o.get('children', []):
      r = find(c)
      if r: return r
  looks = find(soldier)
  if looks: looks.setdefault('components', []).append(C('SkinMafiaManager'))
  return soldier

def bank_sign_trim():
  """A band round a bank's owner sign in the sign's own colour (the colour of the side that holds the bank)."""
  return {'name': 'SignTrim', 'position': [0, -0.6, 0], 'scale': [1.04, 0.25, 1.04],
          'components': [C('MeshRenderer', mesh='Cube', materials=[{'color': [1, 1, 1, 1]}]), C('BankSkinColoring')]}
