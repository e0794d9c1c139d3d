# The HUD and world-label icons (assets/textures/ui/), drawn here as white shapes so that an
# Image's colour tints them: a disc (round fills and dots), a heart (health), a shield (a
# building's health) and a banknote (prices). Called by gen_level01.py; edit this, not the PNGs.
import math, os, struct, zlib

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
  def chunk(t, data):
    c = struct.pack('>I', len(data)) + t + data
    return c + struct.pack('>I', zlib.crc32(t + data) & 0xffffffff)
  png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
  png += chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b'')
  os.makedirs(os.path.dirname(path), exist_ok=True)
  with open(path, 'wb') as f: f.write(png)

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

def write_icons(assets_root):
  d = os.path.join(assets_root, 'textures', 'ui')
  _png(os.path.join(d, 'disc.png'), 128, 128, lambda x, y: x * x + y * y <= 0.98)
  _png(os.path.join(d, 'heart.png'), 64, 64, _heart)
  _png(os.path.join(d, 'shield.png'), 64, 64, _shield)
  _png(os.path.join(d, 'cash.png'), 96, 64, _note, _note_shade)

DISC, HEART, SHIELD, CASH = ('textures/ui/%s.png' % n for n in ('disc', 'heart', 'shield', 'cash'))
