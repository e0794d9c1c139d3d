#pragma once
// CounterAnimationWithStep: the placeholder of a counting label. It keeps its
// range, step and label; stepping does nothing yet.
#include <string>

#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace Template::Scripts::Timing {

class CounterAnimationWithStep {
 public:
  CounterAnimationWithStep(int start, int end, int step, engine::Text* text);

  void UpdateStep() {}

  int start() const { return _start; }
  int end() const { return _end; }
  int time() const { return _time; }
  engine::Text* text() const { return _text.get(); }

 private:
  int _start;
  int _end;
  int _time;  // the step
  std::string _builder;
  engine::Ref<engine::Text> _text;
};

}  // namespace Template::Scripts::Timing
