// districtgen: writes the first district's city template and the look templates
// (people, buildings, pick-ups, zone markers, effects) under assets/templates/.
//
//   tools/districtgen/make_district.sh [assets dir]
//
// The layout is drawn in code because a city of a few hundred boxes is easier
// to keep consistent (streets wide enough to walk, no closed courtyards, every
// lot on open ground) as rules than as hand-edited JSON. The output is
// deterministic: the same generator always writes the same files.
//
// [SECTION] json helpers
// [SECTION] palette
// [SECTION] people
// [SECTION] props and buildings
// [SECTION] district
// [SECTION] main
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using J = nlohmann::ordered_json;

namespace {

// [SECTION] json helpers

double R(double v) {  // three decimals keep the files readable and stable
  double r = std::round(v * 1000.0) / 1000.0;
  return r == 0 ? 0 : r;  // no "-0"
}
J V3(double x, double y, double z) { return J::array({R(x), R(y), R(z)}); }

J Obj(const std::string& name) {
  J o;
  o["name"] = name;
  return o;
}
J& Pos(J& o, double x, double y, double z) { return o["position"] = V3(x, y, z), o; }
J& Rot(J& o, double x, double y, double z) { return o["rotation"] = V3(x, y, z), o; }
J& Scl(J& o, double x, double y, double z) { return o["scale"] = V3(x, y, z), o; }
void AddComponent(J& o, J c) { o["components"].push_back(std::move(c)); }
void AddChild(J& o, J c) { o["children"].push_back(std::move(c)); }

J MeshComp(const std::string& mesh, const std::string& color, bool shadows = true,
           const std::string& mode = "Opaque") {
  J m;
  m["color"] = color;
  if (mode != "Opaque") m["renderMode"] = mode;
  J c;
  c["type"] = "MeshRenderer";
  c["mesh"] = mesh;
  c["materials"] = J::array({m});
  if (!shadows) c["shadows"] = false;
  return c;
}

// A visual part: a primitive at a local pose, no collider.
J Part(const std::string& name, const std::string& mesh, const std::string& color, J pos, J scale,
       bool shadows = true) {
  J o = Obj(name);
  o["position"] = std::move(pos);
  o["scale"] = std::move(scale);
  AddComponent(o, MeshComp(mesh, color, shadows));
  return o;
}

J BoxColliderComp(J size, J center) {
  J c;
  c["type"] = "BoxCollider";
  c["size"] = std::move(size);
  c["center"] = std::move(center);
  return c;
}

// The bake turns an obstacle box into its six faces, so the ground inside a
// tall building would be a closed room of walkable floor. A low lid just
// above the floor inside each building leaves that ground no head room.
J NavLid(double w, double d) {
  J o = Obj("NavLid");
  o["layer"] = "Ground";
  AddComponent(o, BoxColliderComp(V3(std::max(w - 0.2, 0.1), 0.2, std::max(d - 0.2, 0.1)), V3(0, 0.5, 0)));
  J area;
  area["type"] = "NavMeshArea";
  area["area"] = "Not Walkable";
  AddComponent(o, area);
  return o;
}

// A building's root: solid on the "Building" layer, standing on the ground.
J SolidRoot(const std::string& name, double w, double h, double d) {
  J b = Obj(name);
  b["layer"] = "Building";
  AddComponent(b, BoxColliderComp(V3(w, h, d), V3(0, h / 2, 0)));
  AddChild(b, NavLid(w, d));
  return b;
}

// One object a line, children indented under it: diffs stay small and the
// file stays readable without a viewer.
void Print(std::ostream& out, const J& o, int indent) {
  std::string pad(indent, ' ');
  out << pad << "{";
  bool first = true;
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (it.key() == "children") continue;
    out << (first ? "" : ", ") << J(it.key()).dump() << ": " << it.value().dump();
    first = false;
  }
  if (o.contains("children")) {
    out << (first ? "" : ", ") << "\"children\": [\n";
    const J& ch = o["children"];
    for (size_t i = 0; i < ch.size(); ++i) {
      Print(out, ch[i], indent + 2);
      out << (i + 1 < ch.size() ? ",\n" : "\n");
    }
    out << pad << "]";
  }
  out << "}";
}

bool WriteTemplate(const fs::path& file, const std::string& comment, const J& root) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    std::cerr << "districtgen: cannot write " << file << "\n";
    return false;
  }
  out << "// " << comment << "\n// Written by tools/districtgen; change the generator, not this file.\n";
  out << "{\"objects\": [\n";
  Print(out, root, 1);
  out << "\n]}\n";
  return static_cast<bool>(out);
}

// Small deterministic generator, so the city is the same on every machine.
struct Rng {
  uint64_t s;
  uint32_t Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(s >> 33);
  }
  double Unit() { return Next() / 2147483648.0; }  // [0, 1)
  double Range(double a, double b) { return a + (b - a) * Unit(); }
  int Int(int a, int b) { return a + static_cast<int>(Next() % static_cast<uint32_t>(b - a + 1)); }
};

// [SECTION] palette

struct Side {
  std::string key;    // file name part
  std::string shirt;  // the side's colour
  std::string dark;   // trousers, trims
  std::string pale;   // ground plates of its base: a faint tint of the pavement, so the
                      // border carries the colour and the people on it stay the eye-catcher
};
const Side kSides[] = {
    {"blue", "#2f7df6", "#1d3f7a", "#e6ecf7"},    // 0 the player
    {"red", "#e53935", "#7a1f1d", "#f7e6e5"},     // 1 first rival
    {"green", "#43a047", "#1f5a24", "#e5f1e3"},   // 2
    {"purple", "#8e24aa", "#4a1460", "#efe6f2"},  // 3
    {"grey", "#9e9e9e", "#4f565c", "#e6e6e6"},    // 4 neutral guards
};
const char* kSkin = "#f2c48d";
const char* kGold = "#ffc61a";
const char* kWalls[] = {"#ff8a65", "#ffd54f", "#4fc3f7", "#81c784", "#ba68c8", "#f06292",
                        "#ffb74d", "#4db6ac", "#e57373", "#aed581", "#fff3c4", "#90caf9"};
const char* kAwnings[] = {"#e53935", "#1e88e5", "#43a047", "#fb8c00", "#8e24aa"};

std::string Shade(const std::string& hex, double k) {
  unsigned v = std::stoul(hex.substr(1), nullptr, 16);
  auto ch = [&](int shift) {
    return std::clamp(static_cast<int>(std::lround(((v >> shift) & 0xff) * k)), 0, 255);
  };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(16), ch(8), ch(0));
  return buf;
}

// [SECTION] people

// A limb hangs from its joint: the named part sits at the joint so that the
// pose turns it there, and its mesh hangs below.
J Limb(const std::string& name, double x, double y, double len, double thick,
       const std::string& color, const std::string& endColor, double endSize) {
  J o = Obj(name);
  Pos(o, x, y, 0);
  AddChild(o, Part("Mesh", "Capsule", color, V3(0, -len / 2, 0), V3(thick, len / 2, thick)));
  AddChild(o, Part("End", "Sphere", endColor, V3(0, -len, endSize * 0.15), V3(endSize, endSize * 0.8, endSize * 1.3)));
  return o;
}

J GunModel(const std::string& body, double k) {
  J g = Obj("Gun");
  AddChild(g, Part("Stock", "Cube", "#5d4037", V3(0, 0, -0.12 * k), V3(0.07 * k, 0.09 * k, 0.2 * k)));
  AddChild(g, Part("Body", "Cube", body, V3(0, 0.01, 0.08 * k), V3(0.08 * k, 0.1 * k, 0.28 * k)));
  AddChild(g, Part("Barrel", "Cylinder", "#263238", V3(0, 0.03, 0.34 * k), V3(0.035 * k, 0.13 * k, 0.035 * k)));
  g["children"].back()["rotation"] = V3(90, 0, 0);
  AddChild(g, Part("Magazine", "Cube", "#37474f", V3(0, -0.08 * k, 0.1 * k), V3(0.05 * k, 0.12 * k, 0.06 * k)));
  J muzzle = Obj("Muzzle");
  Pos(muzzle, 0, 0.03, 0.47 * k);
  AddChild(g, muzzle);
  return g;
}

// The level gear a soldier shows: one of Lvl1..Lvl3 is on at a time.
J LevelLooks(const Side& s) {
  // On the body, whose pivot is at the hips; the head's centre is 0.77 above.
  J looks = Obj("Looks");
  J l1 = Obj("Lvl1");
  AddChild(l1, Part("Cap", "Cylinder", s.shirt, V3(0, 0.9, -0.01), V3(0.31, 0.04, 0.31)));
  AddChild(l1, Part("Brim", "Cube", s.dark, V3(0, 0.875, 0.15), V3(0.22, 0.03, 0.14)));
  J l2 = Obj("Lvl2");
  l2["active"] = false;
  AddChild(l2, Part("Helmet", "Sphere", "#6b7b4b", V3(0, 0.84, 0), V3(0.37, 0.27, 0.38)));
  AddChild(l2, Part("Vest", "Cube", "#55633a", V3(0, 0.33, 0), V3(0.5, 0.38, 0.34)));
  J l3 = Obj("Lvl3");
  l3["active"] = false;
  AddChild(l3, Part("Helmet", "Sphere", "#37474f", V3(0, 0.84, 0), V3(0.38, 0.28, 0.39)));
  AddChild(l3, Part("Stripe", "Cube", s.shirt, V3(0, 0.93, 0), V3(0.07, 0.05, 0.36)));
  AddChild(l3, Part("Vest", "Cube", "#37474f", V3(0, 0.33, 0), V3(0.52, 0.4, 0.36)));
  AddChild(l3, Part("PadL", "Sphere", s.shirt, V3(-0.27, 0.55, 0), V3(0.18, 0.14, 0.2)));
  AddChild(l3, Part("PadR", "Sphere", s.shirt, V3(0.27, 0.55, 0), V3(0.18, 0.14, 0.2)));
  AddChild(l3, Part("Pack", "Cube", "#4e5b31", V3(0, 0.35, -0.24), V3(0.36, 0.4, 0.16)));
  AddChild(looks, l1);
  AddChild(looks, l2);
  AddChild(looks, l3);
  return looks;
}

// A person about 1.8 m tall (times k), feet at y = 0, facing +Z.
J Person(const std::string& name, const Side& s, double k, bool leader) {
  J root = Obj(name);
  J anim;
  anim["type"] = "Animator";
  anim["controller"] = "anim/people.json";
  AddComponent(root, anim);
  J pose;
  pose["type"] = "CharacterPose";
  pose["combatLean"] = 5;  // gear sits on the body; a deep lean would part it from the head
  AddComponent(root, pose);

  const double hip = 0.85 * k, shoulder = 1.42 * k, head = 1.62 * k;
  std::string jacket = leader ? Shade(s.shirt, 0.8) : s.shirt;
  std::string trousers = leader ? "#212121" : s.dark;

  J body = Obj("Body");
  Pos(body, 0, hip, 0);
  AddChild(body, Part("Torso", "Capsule", jacket, V3(0, 0.3 * k, 0), V3(0.46 * k, 0.33 * k, 0.3 * k)));
  AddChild(body, Part("Belt", "Cylinder", "#3e2723", V3(0, 0.04 * k, 0), V3(0.44 * k, 0.04 * k, 0.29 * k)));
  if (leader) {
    // A gold chain on the chest and a shirt collar; the leader reads at a glance.
    AddChild(body, Part("Shirt", "Cube", "#fafafa", V3(0, 0.42 * k, 0.11 * k), V3(0.16 * k, 0.3 * k, 0.1 * k)));
    J chain = Part("Chain", "Ring", kGold, V3(0, 0.42 * k, 0.15 * k), V3(0.32 * k, 1, 0.4 * k));
    chain["rotation"] = V3(65, 0, 0);  // hangs down the chest, facing forward
    AddChild(body, chain);
    AddChild(body, Part("Medal", "Sphere", kGold, V3(0, 0.4 * k, 0.16 * k), V3(0.09 * k, 0.09 * k, 0.05 * k)));
  } else {
    AddChild(body, LevelLooks(s));
  }
  AddChild(root, body);

  J headObj = Obj("Head");
  Pos(headObj, 0, head, 0);
  AddChild(headObj, Part("Skull", "Sphere", kSkin, V3(0, 0, 0), V3(0.3 * k, 0.32 * k, 0.3 * k)));
  AddChild(headObj, Part("EyeL", "Sphere", "#212121", V3(-0.06 * k, 0.03 * k, 0.135 * k), V3(0.05 * k, 0.06 * k, 0.04 * k), false));
  AddChild(headObj, Part("EyeR", "Sphere", "#212121", V3(0.06 * k, 0.03 * k, 0.135 * k), V3(0.05 * k, 0.06 * k, 0.04 * k), false));
  if (leader) {
    AddChild(headObj, Part("Shades", "Cube", "#111111", V3(0, 0.035 * k, 0.14 * k), V3(0.24 * k, 0.06 * k, 0.04 * k), false));
    AddChild(headObj, Part("Cap", "Cylinder", s.shirt, V3(0, 0.14 * k, -0.01), V3(0.33 * k, 0.06 * k, 0.33 * k)));
    AddChild(headObj, Part("Brim", "Cube", Shade(s.shirt, 0.7), V3(0, 0.11 * k, 0.17 * k), V3(0.26 * k, 0.03 * k, 0.18 * k)));
  }
  AddChild(root, headObj);

  AddChild(root, Limb("LegL", -0.12 * k, hip, 0.8 * k, 0.19 * k, trousers, "#3e2723", 0.16 * k));
  AddChild(root, Limb("LegR", 0.12 * k, hip, 0.8 * k, 0.19 * k, trousers, "#3e2723", 0.16 * k));
  AddChild(root, Limb("ArmL", -0.3 * k, shoulder, 0.58 * k, 0.15 * k, jacket, kSkin, 0.12 * k));
  J armR = Limb("ArmR", 0.3 * k, shoulder, 0.58 * k, 0.15 * k, jacket, kSkin, 0.12 * k);
  // The gun hangs from the right hand, pointing down and forward at rest, so
  // that the raised aiming arm holds it level.
  J place = Obj("WeaponPlace");
  Pos(place, 0, -0.6 * k, 0.05 * k);
  Rot(place, 75, 0, 0);
  J gun = Obj("Gun");
  gun["template"] = leader ? "templates/looks/gun_gold.json" : "templates/looks/gun.json";
  AddChild(place, gun);
  AddChild(armR, place);
  AddChild(root, armR);
  return root;
}

// [SECTION] props and buildings

J Building(const std::string& name, double w, double h, double d, const std::string& wall,
           const std::string& glass) {
  J b = SolidRoot(name, w, h, d);
  AddChild(b, Part("Body", "Cube", wall, V3(0, h / 2, 0), V3(w, h, d)));
  int floors = static_cast<int>((h - 1.0) / 3.0);
  for (int f = 0; f < floors; ++f)
    AddChild(b, Part("Windows" + std::to_string(f + 1), "Cube", glass, V3(0, 3.0 * f + 1.9, 0),
                     V3(w + 0.08, 1.1, d + 0.08), false));
  AddChild(b, Part("Roof", "Cube", Shade(wall, 0.72), V3(0, h + 0.15, 0), V3(w + 0.3, 0.3, d + 0.3)));
  return b;
}

J Barracks(const Side& s) {
  J b = SolidRoot("Barracks", 10, 4.5, 7);
  AddChild(b, Part("Body", "Cube", "#f3e7cf", V3(0, 2.25, 0), V3(10, 4.5, 7)));
  AddChild(b, Part("Stripe", "Cube", s.shirt, V3(0, 3.6, 0), V3(10.08, 0.6, 7.08), false));
  AddChild(b, Part("Roof", "Cube", s.dark, V3(0, 4.7, 0), V3(10.4, 0.4, 7.4)));
  AddChild(b, Part("Door", "Cube", s.shirt, V3(0, 1.4, 3.52), V3(3.2, 2.8, 0.1), false));
  AddChild(b, Part("DoorFrame", "Cube", "#fafafa", V3(0, 2.9, 3.54), V3(3.6, 0.25, 0.1), false));
  for (int i = 0; i < 2; ++i) {
    double x = i == 0 ? -3.4 : 3.4;
    AddChild(b, Part(i == 0 ? "WindowL" : "WindowR", "Cube", "#bfe4ff", V3(x, 1.9, 3.52), V3(1.6, 1.1, 0.1), false));
    AddChild(b, Part(i == 0 ? "SandbagsL" : "SandbagsR", "Capsule", "#c8b07a", V3(x, 0.3, 4.2), V3(0.6, 1.0, 0.6)));
    b["children"].back()["rotation"] = V3(0, 0, 90);
  }
  AddChild(b, Part("FlagPole", "Cylinder", "#eceff1", V3(4.2, 6.2, -2.6), V3(0.12, 1.6, 0.12)));
  AddChild(b, Part("Flag", "Cube", s.shirt, V3(4.95, 7.2, -2.6), V3(1.4, 0.9, 0.05)));
  J spawn = Obj("SpawnPoint");
  Pos(spawn, 0, 0, 4.6);
  AddChild(b, spawn);
  return b;
}

J Bank() {
  J b = SolidRoot("Bank", 9, 6, 8);
  AddChild(b, Part("Body", "Cube", "#fff6dc", V3(0, 3, -0.5), V3(9, 6, 7)));
  AddChild(b, Part("Steps", "Cube", "#e0d6c0", V3(0, 0.15, 3.4), V3(8, 0.3, 1.2)));
  for (int i = 0; i < 4; ++i)
    AddChild(b, Part("Column" + std::to_string(i + 1), "Cylinder", "#ffffff",
                     V3(-3.3 + 2.2 * i, 3.15, 3.4), V3(0.55, 2.85, 0.55)));
  AddChild(b, Part("Beam", "Cube", "#f0e2bd", V3(0, 6.3, 0), V3(9.4, 0.6, 8.2)));
  AddChild(b, Part("Roof", "Cube", "#c9a85a", V3(0, 6.8, 0), V3(8.4, 0.5, 7.2)));
  J coin = Part("Coin", "Cylinder", kGold, V3(0, 4.5, 3.02), V3(1.8, 0.08, 1.8), false);
  coin["rotation"] = V3(90, 0, 0);
  AddChild(b, coin);
  AddChild(b, Part("Door", "Cube", "#6d4c41", V3(0, 1.4, 3.0), V3(1.6, 2.5, 0.1), false));
  J pay = Obj("PaymentPoint");
  Pos(pay, 3.2, 0, 5.3);
  AddChild(b, pay);
  J squad = Obj("SquadPoints");
  for (int i = 0; i < 3; ++i) {
    J p = Obj("Point" + std::to_string(i + 1));
    Pos(p, -3 + 3.0 * i, 0, 6.5);
    AddChild(squad, p);
  }
  AddChild(b, squad);
  return b;
}

J SniperTower() {
  J t = SolidRoot("SniperTower", 3, 6, 3);
  for (int i = 0; i < 4; ++i) {
    double x = (i % 2 ? 1.2 : -1.2), z = (i / 2 ? 1.2 : -1.2);
    AddChild(t, Part("Leg" + std::to_string(i + 1), "Cube", "#8d6e63", V3(x, 3, z), V3(0.3, 6, 0.3)));
  }
  AddChild(t, Part("Brace", "Cube", "#a1887f", V3(0, 2.5, 0), V3(2.6, 0.2, 2.6)));
  AddChild(t, Part("Platform", "Cube", "#6d4c41", V3(0, 6.1, 0), V3(3.4, 0.25, 3.4)));
  const char* rails[] = {"RailN", "RailS", "RailE", "RailW"};
  for (int i = 0; i < 4; ++i) {
    bool ns = i < 2;
    double off = (i % 2 ? -1.6 : 1.6);
    AddChild(t, Part(rails[i], "Cube", "#d7ccc8", ns ? V3(0, 6.7, off) : V3(off, 6.7, 0),
                     ns ? V3(3.4, 0.9, 0.12) : V3(0.12, 0.9, 3.4)));
  }
  for (int i = 0; i < 4; ++i) {
    double x = (i % 2 ? 1.55 : -1.55), z = (i / 2 ? 1.55 : -1.55);
    AddChild(t, Part("Post" + std::to_string(i + 1), "Cube", "#8d6e63", V3(x, 7.6, z), V3(0.15, 2.6, 0.15)));
  }
  AddChild(t, Part("Roof", "Cube", "#ef5350", V3(0, 9.0, 0), V3(3.8, 0.3, 3.8)));
  J spot = Obj("SoldierPoint");
  Pos(spot, 0, 6.25, 0);
  AddChild(t, spot);
  return t;
}

J Tree(double crown, const std::string& leaf) {
  J t = Obj("Tree");
  AddChild(t, Part("Trunk", "Cylinder", "#8d6e63", V3(0, 0.75, 0), V3(0.28, 0.75, 0.28)));
  AddChild(t, Part("Crown", "Sphere", leaf, V3(0, 2.2, 0), V3(crown, crown * 0.95, crown)));
  AddChild(t, Part("Top", "Sphere", Shade(leaf, 1.15), V3(0.15, 2.9, -0.1), V3(crown * 0.6, crown * 0.55, crown * 0.6)));
  return t;
}

J Lamp() {
  J l = Obj("Lamp");
  AddChild(l, Part("Pole", "Cylinder", "#455a64", V3(0, 2, 0), V3(0.14, 2, 0.14)));
  AddChild(l, Part("Arm", "Cube", "#455a64", V3(0, 3.95, 0.35), V3(0.1, 0.1, 0.8)));
  AddChild(l, Part("Light", "Sphere", "#fff59d", V3(0, 3.85, 0.7), V3(0.38, 0.3, 0.38), false));
  return l;
}

J Bench() {
  J b = Obj("Bench");
  AddChild(b, Part("Seat", "Cube", "#c47f4a", V3(0, 0.45, 0), V3(1.6, 0.08, 0.45)));
  AddChild(b, Part("Back", "Cube", "#c47f4a", V3(0, 0.75, -0.2), V3(1.6, 0.4, 0.06)));
  AddChild(b, Part("LegL", "Cube", "#424242", V3(-0.65, 0.22, 0), V3(0.08, 0.44, 0.4)));
  AddChild(b, Part("LegR", "Cube", "#424242", V3(0.65, 0.22, 0), V3(0.08, 0.44, 0.4)));
  return b;
}

J MoneyBundle() {
  J m = Obj("MoneyBundle");
  for (int i = 0; i < 3; ++i) {
    double y = 0.05 + 0.1 * i;
    J stack = Part("Stack" + std::to_string(i + 1), "Cube", i % 2 ? "#66bb6a" : "#43a047", V3(0, y, 0), V3(0.5, 0.09, 0.26));
    stack["rotation"] = V3(0, i == 1 ? 8 : 0, 0);
    AddChild(m, stack);
  }
  AddChild(m, Part("Band", "Cube", "#fff59d", V3(0, 0.16, 0), V3(0.1, 0.31, 0.27)));
  return m;
}

J Effect(const std::string& name, J ps) {
  J o = Obj(name);
  Rot(o, -90, 0, 0);  // particles leave along the object's forward: up
  ps["type"] = "ParticleSystem";
  AddComponent(o, ps);
  return o;
}

J Particles(double duration, int burst, double rate, double life, double speed, double size,
            const std::string& color, double cone, double gravity, double endScale) {
  J p;
  p["type"] = "ParticleSystem";
  p["duration"] = duration;
  p["loop"] = false;
  p["playOnAwake"] = true;
  p["startLifetime"] = life;
  p["startSpeed"] = speed;
  p["startSize"] = size;
  p["startColor"] = color;
  p["rateOverTime"] = rate;
  p["burstCount"] = burst;
  p["maxParticles"] = std::max(burst * 2, 16);
  p["coneAngle"] = cone;
  p["gravityModifier"] = gravity;
  p["endSizeScale"] = endScale;
  return p;
}

bool WriteLooks(const fs::path& dir) {
  bool ok = true;
  const char* sideNote[] = {"the player's side (0)", "the first rival (side 1)", "side 2",
                            "side 3", "the neutral guards (side 4)"};
  for (int i = 0; i < 5; ++i) {
    const Side& s = kSides[i];
    std::string who = i == 4 ? "guard" : "soldier";
    ok &= WriteTemplate(dir / (who + "_" + s.key + ".json"),
                        "A " + who + " of " + sideNote[i] + ". Looks/Lvl1..Lvl3 is the level gear; one is on at a time.",
                        Person(who == "guard" ? "Guard" : "Soldier", s, 1.0, false));
    if (i < 4) {
      ok &= WriteTemplate(dir / ("leader_" + s.key + ".json"),
                          "The leader of " + std::string(sideNote[i]) + ": taller, a cap, shades and a gold chain.",
                          Person("Leader", s, 1.15, true));
      ok &= WriteTemplate(dir / ("barracks_" + s.key + ".json"),
                          "The barracks of " + std::string(sideNote[i]) + "; soldiers appear at SpawnPoint.",
                          Barracks(s));
    }
  }
  ok &= WriteTemplate(dir / "gun.json", "A soldier's gun; the barrel points along +Z, shots leave at Muzzle.",
                      GunModel("#455a64", 1.0));
  ok &= WriteTemplate(dir / "gun_gold.json", "The leader's gun: a little longer, gold.", GunModel(kGold, 1.15));
  ok &= WriteTemplate(dir / "bank.json",
                      "A bank: money piles up at PaymentPoint, its guards stand at SquadPoints; "
                      "Body is the part that takes the owner's colour.",
                      Bank());
  ok &= WriteTemplate(dir / "sniper_tower.json", "A sniper post; its gunner stands at SoldierPoint.", SniperTower());
  ok &= WriteTemplate(dir / "money_bundle.json", "A money bundle: a green stack with a paper band.", MoneyBundle());
  {
    J m = Obj("MetalPickup");
    AddChild(m, Part("Bar1", "Cube", "#90a4ae", V3(0, 0.08, 0), V3(0.55, 0.16, 0.22)));
    AddChild(m, Part("Bar2", "Cube", "#b0bec5", V3(0.05, 0.24, 0), V3(0.5, 0.16, 0.22)));
    m["children"].back()["rotation"] = V3(0, 20, 0);
    AddChild(m, Part("Gear", "Cylinder", "#78909c", V3(-0.1, 0.36, 0.02), V3(0.26, 0.04, 0.26)));
    ok &= WriteTemplate(dir / "metal_pickup.json", "A metal pick-up (captured guns): grey bars.", m);
  }
  {
    J n = Obj("Banknote");
    AddChild(n, Part("Note", "Cube", "#66bb6a", V3(0, 0, 0), V3(0.42, 0.01, 0.2), false));
    AddChild(n, Part("Seal", "Cube", "#2e7d32", V3(0, 0, 0), V3(0.12, 0.014, 0.12), false));
    ok &= WriteTemplate(dir / "banknote.json",
                        "The banknote that flies into a purchase zone: a flat green note (thin enough to "
                        "read as a quad, seen from both faces).",
                        n);
  }
  {
    J p = Obj("Projectile");
    AddComponent(p, MeshComp("Sphere", "#ffeb3b", false));
    Scl(p, 0.16, 0.16, 0.16);
    ok &= WriteTemplate(dir / "projectile.json", "A shot in flight: a small yellow ball.", p);
  }
  {
    J z = Obj("PurchaseZonePad");
    AddChild(z, Part("Pad", "Disc", "#fffde7", V3(0, 0.03, 0), V3(3, 1, 3), false));
    z["children"].back()["components"][0]["materials"][0]["renderMode"] = "Fade";
    z["children"].back()["components"][0]["materials"][0]["color"] = "#fffde7b0";
    AddChild(z, Part("Border", "Ring", "#ffc107", V3(0, 0.035, 0), V3(3.3, 1, 3.3), false));
    J label = Obj("LabelPoint");
    Pos(label, 0, 0.05, 0);
    AddChild(z, label);
    ok &= WriteTemplate(dir / "purchase_zone_pad.json",
                        "A purchase-zone pad, 3 m across, flat on the ground; the price label goes at LabelPoint.",
                        z);
  }
  {
    J z = Obj("ConquestZone");
    AddChild(z, Part("Fill", "Disc", "#ffffff", V3(0, 0.025, 0), V3(12, 1, 12), false));
    z["children"].back()["components"][0]["materials"][0]["renderMode"] = "Transparent";
    z["children"].back()["components"][0]["materials"][0]["color"] = "#ffffff30";
    AddChild(z, Part("Ring", "Ring", "#ffffff", V3(0, 0.03, 0), V3(12, 1, 12), false));
    z["children"].back()["components"][0]["materials"][0]["renderMode"] = "Fade";
    z["children"].back()["components"][0]["materials"][0]["color"] = "#ffffffd0";
    ok &= WriteTemplate(dir / "conquest_zone_ring.json",
                        "The ring around a building that a side stands in to conquer it, 12 m across.", z);
  }
  ok &= WriteTemplate(dir / "fx_hit_puff.json", "A hit: a short grey puff.",
                      Effect("HitPuff", Particles(0.2, 12, 0, 0.35, 3, 0.22, "#eeeeee", 70, 0, 2.2)));
  ok &= WriteTemplate(dir / "fx_money_sparkle.json", "Money taken: a burst of gold sparkles.",
                      Effect("MoneySparkle", Particles(0.3, 18, 0, 0.8, 3, 0.16, "#ffe066", 35, 0.35, 0.3)));
  {
    J e = Effect("Explosion", Particles(0.3, 40, 0, 0.7, 7, 0.8, "#ff9800", 180, 0.4, 2.2));
    J smoke = Effect("Smoke", Particles(0.5, 20, 0, 1.6, 2, 1.2, "#616161", 60, -0.05, 2.5));
    smoke.erase("rotation");
    J flash = Effect("Flash", Particles(0.1, 1, 0, 0.16, 0, 3, "#fff59d", 0, 0, 1.5));
    flash.erase("rotation");
    AddChild(e, smoke);
    AddChild(e, flash);
    ok &= WriteTemplate(dir / "fx_explosion.json", "An explosion: fire, a flash and smoke that rises.", e);
  }
  return ok;
}

// [SECTION] district
//
// 120 x 120 m, x and z in [-60, 60]. Roads 8 m wide with 2.5 m pavements on
// either side (the ground itself), so a street is 13 m from plate to plate.
// East-west roads at z = -30, 0, 30, north-south roads at x = -30, 30, and a
// short avenue at x = 0 between the middle rows. The centre is a square
// (bank 2), the player's base fills the south-middle block, the rival's the
// north-middle one.

constexpr double kHalf = 60;
constexpr double kRoadHalf = 4;
constexpr double kPave = 2.5;
constexpr double kPlate = kRoadHalf + kPave;  // from a road's centre line to the block plates
constexpr double kSquare = 10;                // half size of the central square
constexpr double kEdge = 59;                  // inside of the boundary hedge

struct Rect {
  double x0, x1, z0, z1;
  double cx() const { return (x0 + x1) / 2; }
  double cz() const { return (z0 + z1) / 2; }
  double w() const { return x1 - x0; }
  double d() const { return z1 - z0; }
};

// A thin visual slab lying on the ground: no collider, so it never changes navigation.
J Plate(const std::string& name, const Rect& r, double top, const std::string& color) {
  return Part(name, "Cube", color, V3(r.cx(), top - 0.01, r.cz()), V3(r.w(), 0.02, r.d()), false);
}

J RoadSlab(const std::string& name, const Rect& r) {
  // Its top is 2 cm above the ground: the navigation mesh takes the road area there.
  J o = Obj(name);
  o["layer"] = "Ground";
  Pos(o, r.cx(), -0.11, r.cz());
  Scl(o, r.w(), 0.26, r.d());
  AddComponent(o, BoxColliderComp(V3(1, 1, 1), V3(0, 0, 0)));
  J area;
  area["type"] = "NavMeshArea";
  area["area"] = "Road";
  AddComponent(o, area);
  J m = MeshComp("Cube", "#5c6370");
  m["shadows"] = false;
  AddComponent(o, m);
  return o;
}

J Marker(const std::string& name, double x, double z, double yaw = 0) {
  J m = Obj(name);
  Pos(m, x, 0, z);
  if (yaw != 0) Rot(m, 0, yaw, 0);
  return m;
}

J TemplateAt(const std::string& name, const std::string& path, double x, double z, double yaw,
             double scale = 1) {
  J o = Obj(name);
  o["template"] = path;
  Pos(o, x, 0, z);
  if (yaw != 0) Rot(o, 0, yaw, 0);
  if (scale != 1) Scl(o, scale, scale, scale);
  return o;
}

// Cuts a block into buildings with 3.5 m alleys between them. Every alley
// runs to the edge of the piece it splits, so no yard is ever closed in.
void SplitBlock(const Rect& r, int depth, Rng& rng, std::vector<Rect>& out) {
  const double alley = 3.5;
  double longest = std::max(r.w(), r.d());
  if (longest <= 11 || depth >= 3 || (longest <= 14 && rng.Unit() < 0.35)) {
    out.push_back(r);
    return;
  }
  double t = rng.Range(0.4, 0.6);
  if (r.w() >= r.d()) {
    double cut = r.x0 + (r.w() - alley) * t;
    SplitBlock({r.x0, cut, r.z0, r.z1}, depth + 1, rng, out);
    SplitBlock({cut + alley, r.x1, r.z0, r.z1}, depth + 1, rng, out);
  } else {
    double cut = r.z0 + (r.d() - alley) * t;
    SplitBlock({r.x0, r.x1, r.z0, cut}, depth + 1, rng, out);
    SplitBlock({r.x0, r.x1, cut + alley, r.z1}, depth + 1, rng, out);
  }
}

J CityBlock(const std::string& name, const Rect& r, Rng& rng, int& count) {
  J block = Obj(name);
  AddChild(block, Plate("Yard", r, 0.015, "#a8dc92"));
  std::vector<Rect> lots;
  SplitBlock(r, 0, rng, lots);
  for (const Rect& l : lots) {
    double inset = 0.5;
    double w = l.w() - 2 * inset, d = l.d() - 2 * inset;
    // Low enough that a building next to the leader hides little of the street.
    double h = 3.0 * rng.Int(2, 4) + rng.Range(0.5, 1.5);
    const char* wall = kWalls[rng.Int(0, std::size(kWalls) - 1)];
    J b = Building("Building" + std::to_string(++count), w, h, d, wall, rng.Unit() < 0.5 ? "#bfe4ff" : "#3d5a80");
    Pos(b, l.cx(), 0, l.cz());
    // The shop front faces the nearer edge of its block, where the street is.
    double toZ = std::min(l.cz() - r.z0, r.z1 - l.cz()), toX = std::min(l.cx() - r.x0, r.x1 - l.cx());
    bool facesZ = toZ <= toX + 2;  // fronts seen from the south camera win ties
    std::string awning = kAwnings[rng.Int(0, std::size(kAwnings) - 1)];
    if (facesZ) {
      double fz = (l.cz() - r.z0 < r.z1 - l.cz()) ? -1 : 1;
      AddChild(b, Part("Door", "Cube", "#6d4c41", V3(0, 1.1, fz * (d / 2 + 0.04)), V3(1.4, 2.2, 0.1), false));
      AddChild(b, Part("Awning", "Cube", awning, V3(0, 2.85, fz * (d / 2 + 0.5)), V3(std::min(w - 1, 5.0), 0.15, 1.0)));
    } else {
      double fx = (l.cx() - r.x0 < r.x1 - l.cx()) ? -1 : 1;
      AddChild(b, Part("Door", "Cube", "#6d4c41", V3(fx * (w / 2 + 0.04), 1.1, 0), V3(0.1, 2.2, 1.4), false));
      AddChild(b, Part("Awning", "Cube", awning, V3(fx * (w / 2 + 0.5), 2.85, 0), V3(1.0, 0.15, std::min(d - 1, 5.0))));
    }
    if (rng.Unit() < 0.5)
      AddChild(b, Part("Tank", "Cylinder", "#b0bec5", V3(rng.Range(-w / 4, w / 4), h + 0.9, rng.Range(-d / 4, d / 4)), V3(1.4, 0.6, 1.4)));
    else
      AddChild(b, Part("Vent", "Cube", "#cfd8dc", V3(rng.Range(-w / 4, w / 4), h + 0.6, rng.Range(-d / 4, d / 4)), V3(1.6, 0.6, 1.2)));
    AddChild(block, b);
  }
  return block;
}

// A lot the level author fills: a coloured plate with a border and a marker.
J LotPlate(const std::string& name, const Rect& r, const std::string& fill, const std::string& border) {
  J lot = Obj(name);
  AddChild(lot, Plate("Plate", r, 0.015, fill));
  const double b = 0.25;  // a thin line: the lot is a hint on the ground, not a floor
  AddChild(lot, Plate("BorderS", {r.x0, r.x1, r.z0, r.z0 + b}, 0.02, border));
  AddChild(lot, Plate("BorderN", {r.x0, r.x1, r.z1 - b, r.z1}, 0.02, border));
  AddChild(lot, Plate("BorderW", {r.x0, r.x0 + b, r.z0 + b, r.z1 - b}, 0.02, border));
  AddChild(lot, Plate("BorderE", {r.x1 - b, r.x1, r.z0 + b, r.z1 - b}, 0.02, border));
  return lot;
}

// A base: the barracks in the middle, the bought buildings either side and
// their purchase-zone pads in a row in front. Every front faces south, towards
// the camera, so both bases share one layout; `dz` moves it north for the rival.
void AddBase(J& lots, J& markers, const std::string& who, const Side& side, double dz) {
  Rect r = dz == 0 ? Rect{-23.5, 23.5, -kEdge, -36.5} : Rect{-23.5, 23.5, 36.5, kEdge};
  AddChild(lots, LotPlate("Base" + who, r, side.pale, side.shirt));
  auto at = [&](const std::string& name, double x, double z) {
    AddChild(markers, Marker(name, x, z + dz, 180));
  };
  at("Lot_" + who + "Base", 0, -45);
  at("Lot_" + who + "Squad", 0, -51.5);
  at("Lot_" + who + "Garage", -18, -44);
  at("Lot_" + who + "Tower", -10, -43);
  at("Lot_" + who + "Mortar", 10, -43);
  at("Lot_" + who + "Workshop", 18, -44);
  at("Lot_Zone_" + who + "Garage", -18, -53);
  at("Lot_Zone_" + who + "Tower", -10, -53);
  at("Lot_Zone_" + who + "Capacity", -3.5, -55.5);
  at("Lot_Zone_" + who + "UnitLevel", 3.5, -55.5);
  at("Lot_Zone_" + who + "Mortar", 10, -53);
  at("Lot_Zone_" + who + "Workshop", 18, -53);
}

J District() {
  Rng rng{20240601};
  J root = Obj("District01");

  // Ground: one slab whose top is y = 0; everything else lies on it.
  J ground = Obj("Ground");
  ground["layer"] = "Ground";
  Pos(ground, 0, -0.5, 0);
  Scl(ground, 2 * kHalf, 1, 2 * kHalf);
  AddComponent(ground, BoxColliderComp(V3(1, 1, 1), V3(0, 0, 0)));
  J gm = MeshComp("Cube", "#e4ded3");
  gm["shadows"] = false;
  AddComponent(ground, gm);
  AddChild(root, ground);
  // Fields beyond the fence, so the camera never looks over the edge of the world.
  AddChild(root, Part("Outskirts", "Plane", "#9ad47f", V3(0, -0.05, 0), V3(40, 1, 40), false));

  // Roads.
  J roads = Obj("Roads");
  std::vector<Rect> roadRects;
  auto road = [&](const std::string& name, Rect r) {
    roadRects.push_back(r);
    AddChild(roads, RoadSlab(name, r));
  };
  road("RoadSouth", {-kHalf, kHalf, -30 - kRoadHalf, -30 + kRoadHalf});
  road("RoadNorth", {-kHalf, kHalf, 30 - kRoadHalf, 30 + kRoadHalf});
  road("RoadMiddleWest", {-kHalf, -kSquare, -kRoadHalf, kRoadHalf});
  road("RoadMiddleEast", {kSquare, kHalf, -kRoadHalf, kRoadHalf});
  road("RoadWest", {-30 - kRoadHalf, -30 + kRoadHalf, -kHalf, kHalf});
  road("RoadEast", {30 - kRoadHalf, 30 + kRoadHalf, -kHalf, kHalf});
  road("AvenueSouth", {-kRoadHalf, kRoadHalf, -30, -kSquare});
  road("AvenueNorth", {-kRoadHalf, kRoadHalf, kSquare, 30});
  AddChild(root, roads);

  // Lane markings: dashes along each road, none across the crossings.
  J marks = Obj("Markings");
  const std::vector<double> crossings = {-30, 0, 30};
  auto nearCrossing = [&](double v) {
    for (double c : crossings)
      if (std::abs(v - c) < kPlate + 1.5) return true;
    return false;
  };
  int dash = 0;
  for (double z : {-30.0, 0.0, 30.0})
    for (double x = -kEdge + 2; x <= kEdge - 2; x += 6) {
      if (nearCrossing(x) || (z == 0 && std::abs(x) < kSquare + 2)) continue;
      AddChild(marks, Part("Dash" + std::to_string(++dash), "Cube", "#f5f5f5", V3(x, 0.03, z), V3(3, 0.02, 0.25), false));
    }
  for (double x : {-30.0, 0.0, 30.0})
    for (double z = -kEdge + 2; z <= kEdge - 2; z += 6) {
      if (nearCrossing(z)) continue;
      if (x == 0 && (std::abs(z) > 30 - kPlate || std::abs(z) < kSquare + 2)) continue;
      AddChild(marks, Part("Dash" + std::to_string(++dash), "Cube", "#f5f5f5", V3(x, 0.03, z), V3(0.25, 0.02, 3), false));
    }
  // Zebra crossings where the avenue and the middle road meet the square.
  int zebra = 0;
  for (int k = 0; k < 4; ++k) {
    for (int i = -3; i <= 3; ++i) {
      double a = i * 1.1, b = kSquare + 1.5;
      J stripe = k < 2 ? Part("Zebra" + std::to_string(++zebra), "Cube", "#ffffff", V3(a, 0.03, k == 0 ? -b : b), V3(0.55, 0.02, 2.2), false)
                       : Part("Zebra" + std::to_string(++zebra), "Cube", "#ffffff", V3(k == 2 ? -b : b, 0.03, a), V3(2.2, 0.02, 0.55), false);
      AddChild(marks, stripe);
    }
  }
  AddChild(root, marks);

  // The central square.
  J square = Obj("Square");
  AddChild(square, Plate("Paving", {-kSquare, kSquare, -kSquare, kSquare}, 0.02, "#f3e3b5"));
  AddChild(square, Plate("BankLot", {-6, 6, -6, 6}, 0.025, "#ffe48a"));
  AddChild(root, square);

  // Blocks: columns and rows between the roads.
  const Rect colW{-kEdge, -30 - kPlate, 0, 0}, colCW{-30 + kPlate, -kPlate, 0, 0},
      colCE{kPlate, 30 - kPlate, 0, 0}, colE{30 + kPlate, kEdge, 0, 0};
  auto rows = [](const Rect& c, double z0, double z1) { return Rect{c.x0, c.x1, z0, z1}; };
  const double rowS0 = -kEdge, rowS1 = -30 - kPlate, rowMS0 = -30 + kPlate, rowMS1 = -kPlate,
               rowMN0 = kPlate, rowMN1 = 30 - kPlate, rowN0 = 30 + kPlate, rowN1 = kEdge;

  J blocks = Obj("Blocks");
  int count = 0;
  AddChild(blocks, CityBlock("BlockSouthWest", rows(colW, rowS0, rowS1), rng, count));
  AddChild(blocks, CityBlock("BlockSouthEast", rows(colE, rowS0, rowS1), rng, count));
  AddChild(blocks, CityBlock("BlockNorthWest", rows(colW, rowN0, rowN1), rng, count));
  AddChild(blocks, CityBlock("BlockNorthEast", rows(colE, rowN0, rowN1), rng, count));
  // The middle blocks next to the square give it room: their inner corners stay open.
  AddChild(blocks, CityBlock("BlockMiddleSouthWest", rows(colCW, rowMS0, -kSquare - 3), rng, count));
  AddChild(blocks, CityBlock("BlockMiddleNorthEast", rows(colCE, kSquare + 3, rowMN1), rng, count));
  AddChild(root, blocks);

  // Lots.
  J lots = Obj("Lots");
  J markers = Obj("Markers");
  AddBase(lots, markers, "Player", kSides[0], 0);
  AddBase(lots, markers, "Rival", kSides[1], 94);
  Rect bank1 = rows(colW, rowMS0, rowMS1), bank3 = rows(colE, rowMN0, rowMN1);
  Rect sniper1 = rows(colW, rowMN0, rowMN1), sniper2 = rows(colE, rowMS0, rowMS1);
  Rect protect = rows(colCW, rowMN0, rowMN1), park = rows(colCE, rowMS0, rowMS1);
  AddChild(lots, LotPlate("Bank1", bank1, "#f8f2dc", "#f2b807"));
  AddChild(lots, LotPlate("Bank3", bank3, "#f8f2dc", "#f2b807"));
  AddChild(lots, LotPlate("SniperPost1", sniper1, "#e6f1ef", "#26a69a"));
  AddChild(lots, LotPlate("SniperPost2", sniper2, "#e6f1ef", "#26a69a"));
  AddChild(lots, LotPlate("ProtectZone", protect, "#f8ece1", "#ff8f00"));
  AddChild(lots, LotPlate("Park", park, "#a8dc92", "#7cb342"));
  // The middle blocks' open corners by the square are paved like it.
  AddChild(lots, Plate("SquareCornerSW", {colCW.x0, colCW.x1, -kSquare - 3, rowMS1}, 0.015, "#f3e3b5"));
  AddChild(lots, Plate("SquareCornerNE", {colCE.x0, colCE.x1, rowMN0, kSquare + 3}, 0.015, "#f3e3b5"));
  AddChild(root, lots);

  AddChild(markers, Marker("Lot_Bank1", bank1.cx(), bank1.cz()));
  AddChild(markers, Marker("Lot_Bank2", 0, 0));
  AddChild(markers, Marker("Lot_Bank3", bank3.cx(), bank3.cz(), 180));
  AddChild(markers, Marker("Lot_SniperPost1", sniper1.cx(), sniper1.cz()));
  AddChild(markers, Marker("Lot_SniperPost2", sniper2.cx(), sniper2.cz(), 180));
  AddChild(markers, Marker("Lot_ProtectZone", protect.cx(), protect.cz()));
  // Money lies on the pavements, 5.2 m from a road's centre line, and in the park.
  const double p = kRoadHalf + 1.2;
  const double spots[][2] = {{-p, -20},   {p, 20},    {-30 - p, -15}, {30 + p, 15},
                             {-30 + p, 15}, {30 - p, -15}, {-15, -30 - p}, {15, 30 + p},
                             {15, -30 + p}, {-15, 30 - p}, {-45, p},      {45, -p},
                             {park.cx() - 3, park.cz()}, {park.cx() + 3, park.cz() + 2}};
  int money = 0;
  for (auto& sp : spots) AddChild(markers, Marker("Spawn_Money_" + std::to_string(++money), sp[0], sp[1]));
  AddChild(root, markers);

  // Decorations: none of them has a collider, so none of them changes navigation.
  J decor = Obj("Decor");
  int trees = 0, lamps = 0, benches = 0;
  auto tree = [&](double x, double z) {
    double s = rng.Range(0.85, 1.15);
    J t = TemplateAt("Tree" + std::to_string(++trees), "templates/district/tree.json", x, z, rng.Range(0, 360), s);
    AddChild(decor, t);
  };
  // Street trees along the pavements, kept clear of the crossings.
  const double treeLine = kRoadHalf + 1.9;
  for (double z : {-30.0, 30.0, 0.0})
    for (double x = -kEdge + 5; x <= kEdge - 5; x += 9) {
      if (nearCrossing(x) || (z == 0 && std::abs(x) < kSquare + 3)) continue;
      tree(x, z - treeLine);
      tree(x, z + treeLine);
    }
  for (double x : {-30.0, 30.0})
    for (double z = -kEdge + 5; z <= kEdge - 5; z += 9) {
      if (nearCrossing(z)) continue;
      tree(x - treeLine, z);
      tree(x + treeLine, z);
    }
  // The park.
  for (int i = 0; i < 5; ++i) tree(park.x0 + 2.5 + i * (park.w() - 5) / 4, park.z0 + 2.5);
  for (int i = 0; i < 5; ++i) tree(park.x0 + 2.5 + i * (park.w() - 5) / 4, park.z1 - 2.5);
  AddChild(decor, Part("Pond", "Disc", "#4fc3f7", V3(park.cx(), 0.03, park.cz() - 0.5), V3(5, 1, 3.5), false));
  AddChild(decor, Part("PondEdge", "Ring", "#cfd8dc", V3(park.cx(), 0.035, park.cz() - 0.5), V3(6.8, 1, 4.8), false));
  // Lamps on the corners of every crossing.
  for (double x : {-30.0, 0.0, 30.0})
    for (double z : {-30.0, 0.0, 30.0}) {
      if (x == 0 && z == 0) continue;
      for (int c = 0; c < 4; ++c) {
        if (x == 0 && c % 2) continue;  // the avenue's crossings have two
        double sx = c % 2 ? 1 : -1, sz = c / 2 ? 1 : -1;
        double yaw = std::atan2(-sx, -sz) * 180 / 3.14159265358979;
        AddChild(decor, TemplateAt("Lamp" + std::to_string(++lamps), "templates/district/lamp.json",
                                   x + sx * (kRoadHalf + 0.8), z + sz * (kRoadHalf + 0.8), yaw));
      }
    }
  // Benches round the square and in the park.
  for (int k = 0; k < 4; ++k) {
    double a = k * 90.0, rad = a * 3.14159265358979 / 180;
    for (double off : {-7.5, 7.5}) {
      double x = std::sin(rad) * 8.5 + std::cos(rad) * off, z = std::cos(rad) * 8.5 - std::sin(rad) * off;
      AddChild(decor, TemplateAt("Bench" + std::to_string(++benches), "templates/district/bench.json", x, z, a + 180));
    }
  }
  AddChild(decor, TemplateAt("Bench" + std::to_string(++benches), "templates/district/bench.json", park.cx() - 4, park.cz() + 3, 180));
  AddChild(decor, TemplateAt("Bench" + std::to_string(++benches), "templates/district/bench.json", park.cx() + 4, park.cz() + 3, 180));
  AddChild(root, decor);

  // The fence round the district: hedges that stop walkers at the edge.
  J fence = Obj("Boundary");
  auto hedge = [&](const std::string& name, double x, double z, double w, double d) {
    J h = Obj(name);
    h["layer"] = "Building";
    Pos(h, x, 0, z);
    AddComponent(h, BoxColliderComp(V3(w, 1.4, d), V3(0, 0.7, 0)));
    AddChild(h, Part("Hedge", "Cube", "#4f9e4f", V3(0, 0.7, 0), V3(w, 1.4, d)));
    AddChild(fence, h);
  };
  hedge("HedgeSouth", 0, -59.5, 120, 1);
  hedge("HedgeNorth", 0, 59.5, 120, 1);
  hedge("HedgeWest", -59.5, 0, 1, 118);
  hedge("HedgeEast", 59.5, 0, 1, 118);
  // Roads run on past the fence and houses stand beyond it, all for show.
  for (size_t i = 0; i < roadRects.size(); ++i) {
    const Rect& r = roadRects[i];
    if (r.x0 <= -kHalf) AddChild(fence, Part("RoadOut" + std::to_string(i) + "W", "Cube", "#5c6370", V3(-kHalf - 30, -0.04, r.cz()), V3(60, 0.1, r.d()), false));
    if (r.x1 >= kHalf) AddChild(fence, Part("RoadOut" + std::to_string(i) + "E", "Cube", "#5c6370", V3(kHalf + 30, -0.04, r.cz()), V3(60, 0.1, r.d()), false));
    if (r.z0 <= -kHalf) AddChild(fence, Part("RoadOut" + std::to_string(i) + "S", "Cube", "#5c6370", V3(r.cx(), -0.04, -kHalf - 30), V3(r.w(), 0.1, 60), false));
    if (r.z1 >= kHalf) AddChild(fence, Part("RoadOut" + std::to_string(i) + "N", "Cube", "#5c6370", V3(r.cx(), -0.04, kHalf + 30), V3(r.w(), 0.1, 60), false));
  }
  int far = 0;
  for (int side = 0; side < 4; ++side)
    for (double t = -75; t <= 75; t += 13) {
      if (std::abs(t) < 8 || std::abs(std::abs(t) - 30) < 8) continue;  // leave the roads clear
      double depth = rng.Range(8, 11), width = rng.Range(8, 11), h = rng.Range(6, 16);
      double off = kHalf + 4 + depth / 2;
      double x = side < 2 ? t : (side == 2 ? -off : off);
      double z = side < 2 ? (side == 0 ? -off : off) : t;
      J b = Part("FarHouse" + std::to_string(++far), "Cube", kWalls[rng.Int(0, std::size(kWalls) - 1)],
                 V3(x, h / 2, z), side < 2 ? V3(width, h, depth) : V3(depth, h, width));
      AddChild(fence, b);
    }
  AddChild(root, fence);
  return root;
}

bool WriteDistrict(const fs::path& dir) {
  bool ok = WriteTemplate(dir / "district01.json",
                          "The first district: ground, streets, city blocks, the lots the level "
                          "fills (markers Lot_*, Spawn_Money_*) and decorations.",
                          District());
  ok &= WriteTemplate(dir / "tree.json", "A street tree (no collider).", Tree(1.9, "#4caf50"));
  ok &= WriteTemplate(dir / "lamp.json", "A street lamp (no collider); the lamp hangs over +Z.", Lamp());
  ok &= WriteTemplate(dir / "bench.json", "A bench (no collider); one sits facing +Z.", Bench());
  {
    // The level camera: high behind the leader, tilted down, for a portrait screen.
    J cam = Obj("MainCamera");
    cam["tag"] = "MainCamera";
    // 31 m from the barracks lot: a portrait screen then shows some 20 m across.
    Pos(cam, 0, 25.2, -62.6);
    Rot(cam, 55, 0, 0);
    J c;
    c["type"] = "Camera";
    c["fieldOfView"] = 60;
    c["nearClipPlane"] = 0.5;
    c["farClipPlane"] = 400;
    c["backgroundColor"] = "#9fd8ff";
    AddComponent(cam, c);
    ok &= WriteTemplate(dir / "camera.json",
                        "The level camera: 55 degrees down over the player's base; the follow "
                        "behaviour moves it from there.",
                        cam);
  }
  {
    J sun = Obj("Sun");
    Rot(sun, 50, -35, 0);
    J l;
    l["type"] = "Light";
    l["color"] = "#fff4e0";
    l["intensity"] = 1.0;
    l["shadows"] = "Soft";
    l["shadowStrength"] = 0.45;
    AddComponent(sun, l);
    ok &= WriteTemplate(dir / "sun.json", "The district's sun: a warm light from the south-east, soft shadows.", sun);
  }
  return ok;
}

}  // namespace

// [SECTION] main

int main(int argc, char** argv) {
  fs::path assets = argc > 1 ? fs::path(argv[1]) : fs::path("assets");
  if (!fs::exists(assets / "build.json")) {
    std::cerr << "districtgen: " << assets << " is not an assets folder (no build.json)\n";
    return 2;
  }
  bool ok = WriteDistrict(assets / "templates/district");
  ok &= WriteLooks(assets / "templates/looks");
  return ok ? 0 : 1;
}
