#pragma once
// IInitSystem: a service on the system object's own scene object that the
// container initialises once, before it wires any behaviour.
namespace Template::Scripts::DI {

class IInitSystem {
 public:
  virtual ~IInitSystem() = default;
  virtual void OnInit() = 0;
};

}  // namespace Template::Scripts::DI
