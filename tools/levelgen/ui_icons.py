# The HUD and world-label icons (assets/textures/ui/), drawn here as white shapes so that an
# Image's colour tints them: a disc (round fills and dots), a heart (health), a shield (a
# building's health), a banknote (prices) and the tutorial's pointing hand (dark-rimmed, so that
# it reads on the white base floor as on the street). Called by gen_level01.py; edit this, not the PNGs.
import math, os
import jc

def _png(path, w, h, alpha_of, shade_of=None):
  rows = b''
  for r in range(h):
    row = b'\x00'
    for c in range(w):
      # 4 x 4 samples a pixel, so the edges are smooth at any size they are drawn.
      cover, shade = 0.0, 0.0
      for sy in range(4):
        for sx in range(4):
          x = ((c + (sx + 0.5) / 4) / w) * 2 - 1
          y = 1 - ((r + (sy + 0.5) / 4) / h) * 2
          if alpha_of(x, y):
            cover += 1
            shade += shade_of(x, y) if shade_of else 1.0
      a = cover / 16
      v = int(round(255 * (shade / cover))) if cover else 255
      row += bytes([v, v, v, int(round(255 * a))])
    rows += row
  jc.write_png(path, w, h, rows)

def _heart(x, y):
  x, y = x * 1.25, (y + 0.1) * 1.25
  return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0

def _shield(x, y):
  if y > 0.85 or y < -0.95: return False
  half = 0.8 if y > 0 else 0.8 * math.sqrt(max(0.0, 1 - (y / 0.95) ** 2))
  return abs(x) <= half

def _note(x, y):
  return abs(x) <= 0.95 and abs(y) <= 0.55

def _note_shade(x, y):
  # A darker oval in the middle and a thin inner frame: the note reads at 24 pixels.
  if (x / 0.32) ** 2 + (y / 0.32) ** 2 <= 1: return 0.55
  if abs(x) > 0.8 or abs(y) > 0.4: return 0.8
  return 1.0

def _rounded_box(x, y, x0, x1, y0, y1, r):
  cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
  return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

def _hand(x, y):
  # The index finger up at the thumb's side, the other three curled into knuckles.
  finger = _rounded_box(x, y, -0.42, -0.06, -0.2, 0.95, 0.18)
  palm = _rounded_box(x, y, -0.42, 0.62, -0.95, 0.05, 0.26)
  knuckles = any((x - kx) ** 2 + (y - 0.05) ** 2 <= 0.17 ** 2 for kx in (0.1, 0.28, 0.45))
  thumb = ((x + 0.5) / 0.2) ** 2 + ((y + 0.3) / 0.36) ** 2 <= 1
  return finger or palm or knuckles or thumb

def _hand_shade(x, y):
  # A dark rim a tenth of the icon wide, and the knuckles' creases.
  e = 0.1
  if not all(_hand(x + dx, y + dy) for dx, dy in ((e, 0), (-e, 0), (0, e), (0, -e))): return 0.2
  if y < 0.05 and y > -0.25 and any(abs(x - kx) < 0.02 for kx in (0.19, 0.37)): return 0.45
  return 1.0

def write_icons(assets_root):
  d = os.path.join(assets_root, 'textures', 'ui')
  _png(os.path.join(d, 'disc.png'), 128, 128, lambda x, y: x * x + y * y <= 0.98)
  _png(os.path.join(d, 'heart.png'), 64, 64, _heart)
  _png(os.path.join(d, 'shield.png'), 64, 64, _shield)
  _png(os.path.join(d, 'cash.png'), 96, 64, _note, _note_shade)
  _png(os.path.join(d, 'hand.png'), 128, 128, _hand, _hand_shade)

DISC, HEART, SHIELD, CASH, HAND = ('textures/ui/%s.png' % n for n in ('disc', 'heart', 'shield', 'cash', 'hand'))
