import json,os,re,struct,sys,zlib

def write_png(path, w, h, rows):
  # An 8-bit RGBA PNG of `rows`: per row a filter byte (0) then w * 4 bytes.
  def chunk(t, data):
    c = struct.pack('>I', len(data)) + t + data
    return c + struct.pack('>I', zlib.crc32(t + data) & 0xffffffff)
  png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
  png += chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b'')
  os.makedirs(os.path.dirname(path), exist_ok=True)
  with open(path, 'wb') as f: f.write(png)

def load(p):
  s=open(p).read()
  out=[];i=0;n=len(s);ins=False
  while i<n:
    c=s[i]
    if ins:
      out.append(c)
      if c=='\\': out.append(s[i+1]); i+=2; continue
      if c=='"': ins=False
      i+=1; continue
    if c=='"': ins=True; out.append(c); i+=1; continue
    if s.startswith('//',i):
      while i<n and s[i]!='\n': i+=1
      continue
    if s.startswith('/*',i):
      j=s.find('*/',i); i=j+2; continue
    out.append(c); i+=1
  return json.loads(''.join(out))
def walk(o,depth=0,full=False):
  comps=[c['type'] for c in o.get('components',[])]
  extra=' T='+o['template'] if 'template' in o else ''
  print('  '*depth+str(o.get('id'))+' '+o.get('name','?')+extra+' ['+','.join(comps)+']' + (' inactive' if o.get('active',True)==False else ''))
  for c in o.get('children',[]): walk(c,depth+1)
if __name__=='__main__':
  d=load(sys.argv[1])
  for o in d['objects']: walk(o)
