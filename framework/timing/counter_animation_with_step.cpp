/*
 * Construction copies its arguments as given, with no check on their order or on the label.
 */
#include "framework/timing/counter_animation_with_step.h"

#include "engine/ui/text.h"

namespace Template::Scripts::Timing {

CounterAnimationWithStep::CounterAnimationWithStep(int start, int end, int step, engine::Text* text)
    : _start(start), _end(end), _time(step), _text(text) {}

}  // namespace Template::Scripts::Timing
