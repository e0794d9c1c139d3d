/*
 * Checks that a sequence plays its tweens and callbacks at the right places on one timeline. The
 * tests build a sequence before its first step, drive it with fixed time steps through the
 * runtime, and then compare two records: the tweened values by name and a log of the callbacks in
 * the order they ran. The cases cover placing, loops, nesting, completing, killing, refused
 * changes, and a target or callback that ends things midway.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

class TweenSequence : public ::testing::Test {
 protected:
  // Makes a linear tween of values[name] from 0 to 1 that logs its name when it completes. The
  // lambdas hold a reference into the map, which stays valid while other names are added but not
  // after values.clear(), so clear the map only once such tweens have ended.
  Tween Named(const std::string& name, float duration) {
    auto& slot = values[name];
    return TweenFloat(
               nullptr, [&slot] { return slot; }, [&slot](float v) { slot = v; }, 1, duration)
        .SetEase(Ease::Linear)
        .OnComplete([this, name] { log.push_back(name); });
  }
  TweenCallback Note(const std::string& what) {
    return [this, what] { log.push_back(what); };
  }
  // An eighth of a second is exact in binary, so the steps add up without rounding and land right
  // on the timeline's boundaries: Steps(2) is 0.25 s.
  void Steps(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) rt.Step(dt);
  }
  Runtime rt;
  std::map<std::string, float> values;
  std::vector<std::string> log;
};

// The timeline is a from 0 to 0.5, d from 0.25 to 0.5, b from 0.5 to 1 and c from 0.5 to 0.75.
// Join starts c together with b, the tween appended just before it, and does not make the sequence
// longer.
TEST_F(TweenSequence, AppendJoinInsertAndCallbacksRunInTimelineOrder) {
  Sequence s = NewSequence();
  s.Append(Named("a", 0.5f))
      .AppendCallback(Note("after a"))
      .Append(Named("b", 0.5f))
      .Join(Named("c", 0.25f))
      .Insert(0.25f, Named("d", 0.25f))
      .AppendCallback(Note("at end"))
      .InsertCallback(0, Note("at start"));
  s.SetEase(Ease::Linear).OnComplete(Note("sequence"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Steps(2);  // 0.25
  EXPECT_FLOAT_EQ(values["a"], 0.5f);
  // At 0.25 d is only just starting, so it still reads 0.
  EXPECT_FLOAT_EQ(values["d"], 0);
  EXPECT_FLOAT_EQ(values["b"], 0);
  Steps(4);  // 0.75
  EXPECT_FLOAT_EQ(values["b"], 0.5f);
  Steps(2);
  // At 0.5 both a and d end, and the callback there waits for both, though d was inserted after it
  // was added. The sequence's own OnComplete comes last.
  const std::vector<std::string> expected = {"at start", "a", "d",      "after a",
                                             "c",        "b", "at end", "sequence"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(s.IsActive());
}

// The second move must read its start when its turn comes, not when it is built. From 1 to 3,
// halfway is 2; a start of 0 taken at build time would give 1.5 at this point.
TEST_F(TweenSequence, AnAppendedMoveStartsFromWhereTheOneBeforeEnded) {
  GameObject* g = GameObject::Create("g");
  Sequence s = NewSequence();
  s.Append(TweenMoveX(g->transform(), 1, 0.5f).SetEase(Ease::Linear))
      .Append(TweenMoveX(g->transform(), 3, 0.5f).SetEase(Ease::Linear))
      .SetEase(Ease::Linear);
  Steps(6);  // 0.75
  EXPECT_FLOAT_EQ(g->transform()->position().x, 2);
  Steps(2);
  EXPECT_FLOAT_EQ(g->transform()->position().x, 3);
}

// The prepended interval shifts what is already there: 0.25 prepended, 0.25 appended, 0.25 of
// delay and 0.25 of a make 1 second, with a starting at 0.75.
TEST_F(TweenSequence, IntervalsAndAChildsDelayMoveThingsAlongTheTimeline) {
  Sequence s = NewSequence();
  s.AppendInterval(0.25f).Append(Named("a", 0.25f).SetDelay(0.25f)).PrependInterval(0.25f);
  s.SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Steps(6);  // 0.75: a starts now
  EXPECT_FLOAT_EQ(values["a"], 0);
  Steps(1);
  EXPECT_FLOAT_EQ(values["a"], 0.5f);
}

TEST_F(TweenSequence, LoopsOnASequence) {
  struct Case {
    LoopType type;
    std::vector<std::string> log;
    float end;
  };
  const Case cases[] = {
      {LoopType::Restart, {"start", "mid", "start", "mid", "done"}, 1.0f},
      // Backwards, the midpoint is passed again; the start callback runs when
      // the timeline comes back to it.
      {LoopType::Yoyo, {"start", "mid", "mid", "start", "done"}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == LoopType::Restart ? "restart" : "yoyo");
    log.clear();
    values.clear();
    Sequence s = NewSequence();
    // The lambdas look the value up by name on each call instead of keeping a reference, so they
    // do not depend on a map entry staying in place.
    s.Append(
         TweenFloat(
             nullptr, [this] { return values["v"]; }, [this](float v) { values["v"] = v; }, 1, 0.5f)
             .SetEase(Ease::Linear))
        .InsertCallback(0, Note("start"))
        .InsertCallback(0.25f, Note("mid"));
    s.SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete(Note("done"));
    // One pass lasts 0.5 s, or four steps: three steps reach 0.75 in the first pass, and five more
    // finish the second.
    Steps(3);
    EXPECT_FLOAT_EQ(values["v"], 0.75f);
    Steps(5);
    EXPECT_EQ(log, c.log);
    EXPECT_FLOAT_EQ(values["v"], c.end);
    EXPECT_FALSE(s.IsActive());
  }
}

// Killing must reach through the nested sequence to b, two levels down. The 20 steps afterwards
// cover 2.5 s, more than the whole 2 s timeline, so a child that lived on would show in the
// values.
TEST_F(TweenSequence, KillingASequenceKillsItsChildren) {
  Tween a = Named("a", 1);
  Sequence inner = NewSequence();
  Tween b = Named("b", 1);
  inner.Append(b);
  Sequence s = NewSequence();
  s.Append(a).Append(inner).SetEase(Ease::Linear).OnKill(Note("killed"));
  Steps(2);
  EXPECT_TRUE(a.IsActive());
  EXPECT_FALSE(a.IsPlaying());  // driven by the sequence
  s.Kill();
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(inner.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(log, std::vector<std::string>{"killed"});
  Steps(20);
  EXPECT_FLOAT_EQ(values["a"], 0.25f);
  EXPECT_FLOAT_EQ(values["b"], 0);
  EXPECT_EQ(ActiveTweenCount(), 0);
}

// The inner sequence takes up its full 0.5 s in the outer one, so x runs from 0.25 to 0.5 and is
// half done at 0.375.
TEST_F(TweenSequence, NestedSequencePlaysInItsPlace) {
  Sequence inner = NewSequence();
  inner.Append(Named("x", 0.25f)).Append(Named("y", 0.25f)).SetEase(Ease::Linear);
  Sequence s = NewSequence();
  s.Append(Named("a", 0.25f)).Append(inner).AppendCallback(Note("end")).SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
  Steps(3);  // 0.375: halfway through x
  EXPECT_FLOAT_EQ(values["x"], 0.5f);
  Steps(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "x", "y", "end"}));
}

// The flag decides only about the callbacks inside the timeline, which includes the children's own
// OnComplete. The sequence's OnComplete runs either way.
TEST_F(TweenSequence, CompleteSetsEveryChildAtItsEndAndSkipsCallbacksUnlessAsked) {
  for (bool withCallbacks : {false, true}) {
    SCOPED_TRACE(withCallbacks ? "with callbacks" : "without");
    log.clear();
    values.clear();
    Sequence s = NewSequence();
    s.Append(Named("a", 1)).AppendCallback(Note("cb")).Append(Named("b", 1));
    s.OnComplete(Note("done"));
    Steps(1);
    s.Complete(withCallbacks);
    EXPECT_FLOAT_EQ(values["a"], 1);
    EXPECT_FLOAT_EQ(values["b"], 1);
    std::vector<std::string> expected = withCallbacks
                                            ? std::vector<std::string>{"a", "cb", "b", "done"}
                                            : std::vector<std::string>{"done"};
    EXPECT_EQ(log, expected);
  }
}

// Each refused call logs a line and leaves the sequence as it was, which is why s still lasts 1
// second at the end.
TEST_F(TweenSequence, ChangesThatWouldBreakATimelineAreRefused) {
  LogCapture capture;
  Sequence s = NewSequence();
  Tween a = Named("a", 1);
  s.Append(a);
  s.Append(a);
  EXPECT_TRUE(capture.Contains("TWEEN: that tween is already in a sequence"));
  s.Append(s);
  EXPECT_TRUE(capture.Contains("TWEEN: a sequence cannot hold itself or a sequence it is in"));
  Tween playing = Named("p", 1);
  // This step starts both s and the free tween, which sets up the next two refusals: adding to a
  // started sequence, and adding a started tween.
  Steps(1);
  s.Append(Named("late", 1));
  EXPECT_TRUE(capture.Contains(
      "TWEEN: a sequence cannot change once it has started; build it before its first step"));
  Sequence other = NewSequence();
  other.Append(playing);
  EXPECT_TRUE(
      capture.Contains("TWEEN: a tween that has started playing cannot be put in a sequence"));
  a.Kill();
  EXPECT_TRUE(capture.Contains(
      "TWEEN: Kill: a tween inside a sequence is driven by it; control the sequence"));
  EXPECT_TRUE(a.IsActive());
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Tween endless = Named("e", 1).SetLoops(-1);
  other.Append(endless);
  EXPECT_TRUE(capture.Contains("TWEEN: an endless tween in a sequence plays once"));
  EXPECT_FLOAT_EQ(other.Duration(), 1.0f);
}

TEST_F(TweenSequence, AChildWhoseTargetDiedIsSkippedAndTheRestPlaysOn) {
  GameObject* gone = GameObject::Create("gone");
  GameObject* stays = GameObject::Create("stays");
  Sequence s = NewSequence();
  s.Append(TweenMoveX(gone->transform(), 5, 0.25f))
      .Append(TweenMoveX(stays->transform(), 5, 0.25f));
  Destroy(gone);
  // Five steps are 0.625 s, past the end of the 0.5 s timeline.
  Steps(5);
  EXPECT_FLOAT_EQ(stays->transform()->position().x, 5);
  EXPECT_FALSE(s.IsActive());
}

// The callback runs at 0.25 and kills the sequence that is calling it, so b never starts. The new
// tween belongs to no sequence; it begins on the following step and ends with the fourth.
TEST_F(TweenSequence, CallbacksInASequenceMayKillItOrMakeNewTweens) {
  Sequence s = NewSequence();
  Tween made;
  s.Append(Named("a", 0.25f))
      .AppendCallback([&] {
        made = Named("new", 0.25f);
        s.Kill();
      })
      .Append(Named("b", 0.25f));
  Steps(4);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FLOAT_EQ(values["b"], 0);
  EXPECT_FLOAT_EQ(values["new"], 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "new"}));
}

}  // namespace
