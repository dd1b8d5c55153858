/*
 * Drives tween sequences through a real engine and checks both the floats they move and the order
 * in which their callbacks fire. A test builds a timeline out of tweens, intervals and callbacks,
 * steps the engine with Run or Step, then compares the fixture's floats with values worked out by
 * hand. Note writes into the shared log, so the log's order is the order of the callbacks. Later
 * tests cover loops, restarting, killing, nesting and the calls a sequence refuses, where the
 * captured console lines show the refusal.
 */
#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "platform/Console.h"

namespace makiru::tween_test {
namespace {

class SequenceTest : public TweenTest {
 protected:
  // The lambdas hold `target` by reference, so the float must outlive the tween; the fixture's
  // members do. With linear ease the value at time t is start + (end - start) * t / duration,
  // which keeps the expected numbers easy to work out.
  Tween Linear(float& target, float end, float duration) {
    return Tweens::To([&target] { return target; }, [&target](float v) { target = v; }, end,
                      duration)
        .SetEase(Ease::Linear);
  }
  float a = 0, b = 0;
};

// A sequence lays tweens out on one timeline: one after another, side by side, or at a time.
TEST_F(SequenceTest, HelloSequence) {
  Sequence sequence = Tweens::Sequence();
  // The timeline is a from 0 to 1 s, b from 1 to 2 s, `value` from 1 to 1.5 s because Join starts
  // it with b, and the callback at 2 s.
  sequence.Append(Linear(a, 1, 1.0f))
      .Append(Linear(b, 1, 1.0f))
      .Join(Linear(value, 1, 0.5f))
      .AppendCallback(Note("callback"));
  sequence.OnComplete(Note("complete"));
  EXPECT_FLOAT_EQ(sequence.Duration(), 2);

  Run(0.5);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0);
  Run(1);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_EQ(value, 1) << "joined with b, it ran beside it and is done";
  EXPECT_TRUE(log.empty());
  Run(0.5);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(log, (Log{"callback", "complete"}));
  // A finished sequence is killed unless SetAutoKill(false) was called, and a handle to a killed
  // tween tests false.
  EXPECT_FALSE(sequence);
}

TEST_F(SequenceTest, InsertPlacesATweenAtATimeAndIntervalsLengthenTheTimeline) {
  Sequence sequence = Tweens::Sequence();
  // The inserted tween runs from 0.5 to 1.5 s and so outlasts the 1 s interval, which makes the
  // timeline 1.5 s long. InsertCallback adds no length.
  sequence.AppendInterval(1).Insert(0.5f, Linear(a, 1, 1.0f)).InsertCallback(0.25f, Note("at"));
  EXPECT_FLOAT_EQ(sequence.Duration(), 1.5f);
  Run(0.25);
  EXPECT_EQ(log, Log{"at"});
  Run(0.5);
  // At 0.75 s the tween has run for 0.25 of its 1 s.
  EXPECT_FLOAT_EQ(a, 0.25f);
}

TEST_F(SequenceTest, ANestedTweenReadsItsStartWhenTheTimelineReachesIt) {
  Sequence sequence = Tweens::Sequence();
  sequence.AppendInterval(0.5f).Append(Linear(a, 10, 1.0f).OnStart(Note("start")));
  Run(0.25);
  // The value changes while the interval is still running. The tween begins at 0.5 s and reads 6,
  // so halfway it stands at 6 + (10 - 6) * 0.5 = 8; a start read when the tween was made would
  // give 5.
  a = 6;
  Run(0.25);
  EXPECT_EQ(log, Log{"start"});
  Run(0.5);
  EXPECT_FLOAT_EQ(a, 8);
}

TEST_F(SequenceTest, DelaysShiftTweensAndJoinGoesWhereTheLastTweenWasPlaced) {
  // Both back-tweens start 0.5 s after the first one ends.
  Sequence sequence = Tweens::Sequence();
  // Append places the second tween at 1 s and its delay moves its start to 1.5 s. Join uses the
  // same place, 1 s, and adds its own delay, so both end at 2.5 s.
  sequence.Append(Linear(a, 1, 1.0f))
      .Append(Linear(a, 0, 1.0f).SetDelay(0.5f))
      .Join(Linear(b, 1, 1.0f).SetDelay(0.5f));
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);
  Run(1.5);
  // At 1.5 s the delays have only just run out, so neither back-tween has moved its value yet.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  Run(0.5);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, NestedTweensRunTheirOwnCallbacksThenTheSequenceCompletes) {
  Sequence sequence = Tweens::Sequence();
  // The second tween is placed at 0.5 s, waits 1 s and ends at 2 s, well inside the single 5 s
  // step below.
  sequence.Append(Linear(a, 1.1f, 0.5f).OnComplete(Note("grown")))
      .Append(Linear(a, 1, 0.5f).SetDelay(1).OnComplete(Note("shrunk")));
  sequence.OnComplete(Note("sequence"));
  engine.Step(5);  // one long frame passes everything, in timeline order
  EXPECT_EQ(log, (Log{"grown", "shrunk", "sequence"}));
  EXPECT_EQ(a, 1);
}

TEST_F(SequenceTest, CallbacksOnALongFrameFireInTimelineOrder) {
  Sequence sequence = Tweens::Sequence();
  // The callbacks are inserted out of order on purpose: their time on the timeline decides when
  // they fire, not the order of the calls.
  sequence.InsertCallback(0.75f, Note("third"))
      .InsertCallback(0.25f, Note("first"))
      .InsertCallback(0.5f, Note("second"))
      .InsertCallback(0, Note("zero"));
  engine.Step(1);
  EXPECT_EQ(log, (Log{"zero", "first", "second", "third"}));
}

TEST_F(SequenceTest, RestartLoopsPutTheChildrenBackAndReplayTheCallbacks) {
  Sequence sequence = Tweens::Sequence();
  sequence.AppendCallback(Note("begin")).Append(Linear(a, 1, 1.0f)).Append(Linear(b, 1, 1.0f));
  sequence.SetLoops(-1).OnStepComplete(Note("loop"));
  // One loop lasts 2 s. At 1.875 s b is at 0.875, and 0.625 s later the sequence is 0.5 s into its
  // second loop.
  Run(1.875);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.875f);
  Run(0.625);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0) << "a restart puts every child back to its start";
  EXPECT_EQ(log, (Log{"begin", "loop", "begin"}));
  // 6.5 s in all hold three whole loops of 2 s.
  Run(4);
  EXPECT_EQ(sequence.CompletedLoops(), 3);
  EXPECT_TRUE(sequence.IsPlaying());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  Sequence sequence = Tweens::Sequence();
  sequence.Append(Linear(a, 1, 1.0f)).Append(Linear(b, 1, 1.0f)).AppendCallback(Note("end"));
  sequence.SetLoops(2, LoopType::Yoyo).OnComplete(Note("complete"));
  // The way back begins at 2 s, so 2.5 s is the timeline's 1.5 s mark, where b is half done and a
  // is still full.
  Run(2.5);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  // At 3.5 s the timeline is back at 0.5 s: b has been wound back to 0 and a is halfway down.
  Run(1);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0);
  Run(1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(log, (Log{"end", "complete"})) << "the turning point fires once";
}

TEST_F(SequenceTest, ARestartedSequenceReplaysFromItsStart) {
  Sequence sequence = Tweens::Sequence();
  sequence.AppendCallback(Note("begin")).Append(Linear(a, 1, 1.0f)).Append(Linear(b, 1, 1.0f));
  // Without this, Complete would also kill the sequence and leave nothing to restart.
  sequence.SetAutoKill(false);
  sequence.Complete();
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(sequence.IsComplete());
  sequence.Restart();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  Run(1.5);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  // One "begin" comes from Complete passing over the callback, the other from the replay.
  EXPECT_EQ(log, (Log{"begin", "begin"}));
}

TEST_F(SequenceTest, KillingTheTargetOfANestedTweenKillsTheSequence) {
  Sequence sequence = Tweens::Sequence();
  sequence.Append(Linear(a, 1, 1.0f)).Append(Linear(b, 1, 1.0f).SetTarget(&b));
  sequence.OnKill(Note("kill"));
  Run(0.5);
  EXPECT_TRUE(Tweens::IsTweening(&b));
  // The target belongs only to the second child, which has not begun yet. Kill still finds it,
  // ends the sequence as a whole and counts it once.
  EXPECT_EQ(Tweens::Kill(&b), 1);
  EXPECT_EQ(log, Log{"kill"});
  EXPECT_FALSE(sequence);
  Run(2);
  // a stays where it was at the kill, as the first child died with its sequence.
  EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(SequenceTest, KillWithCompleteFinishesEveryChild) {
  Sequence sequence = Tweens::Sequence();
  sequence.Append(Linear(a, 1, 1.0f)).Append(Linear(b, 2, 1.0f).OnComplete(Note("b")));
  sequence.OnComplete(Note("complete"));
  Run(0.25);
  // Kill(true) completes before it kills, so b reaches 2 although its turn had not come, and the
  // child's callback fires before the sequence's.
  sequence.Kill(true);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(log, (Log{"b", "complete"}));
}

TEST_F(SequenceTest, ASequenceWithADestroyedTargetStopsSilently) {
  GameObject& object = engine.CreateGameObject("piece");
  Sequence sequence = Tweens::Sequence();
  sequence.Append(Linear(a, 1, 1.0f).SetTarget(&object)).AppendCallback(Note("landed"));
  sequence.OnComplete(Note("complete")).OnKill(Note("kill"));
  // The target is gone before the first frame. The sequence ends without its nested callback,
  // OnComplete or OnKill being called.
  engine.Destroy(object);
  Run(2);
  EXPECT_FALSE(sequence);
  EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, NestedTweensAreDrivenOnlyThroughTheirSequence) {
  Console::Capture capture;
  Tween child = Linear(a, 1, 1.0f);
  Sequence sequence = Tweens::Sequence();
  sequence.Append(child);
  EXPECT_TRUE(child.IsNested());
  child.Kill();
  child.SetLoops(3);
  // Kill and SetLoops on a nested tween are each refused with one console line and leave the child
  // as it was.
  EXPECT_EQ(capture.Lines().size(), 2u);
  EXPECT_TRUE(child.IsActive());
  EXPECT_EQ(Tweens::TotalActiveTweens(), 1u) << "only the sequence runs at the top level";
  Run(1);
  EXPECT_EQ(a, 1);
}

TEST_F(SequenceTest, MisuseOfTheTimelineIsRefused) {
  Console::Capture capture;
  Sequence first = Tweens::Sequence();
  Sequence second = Tweens::Sequence();
  Tween child = Linear(a, 1, 1.0f);
  first.Append(child);
  second.Append(child);  // already nested
  first.Append(first);   // itself
  // This one is allowed, and it is what makes the next Append a cycle.
  second.Append(first);
  first.Append(second);  // would contain itself through `second`
  Tween running = Linear(b, 1, 1.0f);
  Run(0.25);
  second.Append(running);  // already started, as is `second` itself
  Sequence fresh = Tweens::Sequence();
  fresh.Append(running);
  fresh.Append(Tween{});    // a stale handle is ignored without a word
  first.AppendInterval(1);  // nested in `second`, and running
  // Six calls are refused with one error each: the second Append of `child`, `first` into itself,
  // `second` into `first`, `running` into `second`, `running` into `fresh`, and the interval.
  EXPECT_EQ(capture.Lines().size(), 6u);
  for (const ConsoleLine& line : capture.Lines()) EXPECT_EQ(line.channel, ConsoleChannel::Error);
  EXPECT_FLOAT_EQ(fresh.Duration(), 0);
}

TEST_F(SequenceTest, AnEndlessTweenInsideASequencePlaysOnce) {
  Console::Capture capture;
  Sequence sequence = Tweens::Sequence();
  // An endless child would leave the sequence without an end, so it is counted as one loop of 1 s
  // and reported once on the console.
  sequence.Append(Linear(a, 1, 1.0f).SetLoops(-1));
  EXPECT_FLOAT_EQ(sequence.Duration(), 1);
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(SequenceTest, SequencesNest) {
  Sequence inner = Tweens::Sequence();
  inner.Append(Linear(a, 1, 0.5f)).Append(Linear(b, 1, 0.5f));
  inner.SetLoops(2);
  Sequence outer = Tweens::Sequence();
  outer.AppendInterval(0.5f).Append(inner).AppendCallback(Note("done"));
  // The interval's 0.5 s and two inner loops of 1 s each make 2.5 s.
  EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
  // This is 1.25 s into `inner`, a quarter of a second into its second loop: a is half done again
  // and b has been put back to 0.
  Run(1.75);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0);
  Run(0.75);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(log, Log{"done"});
}

}  // namespace
}  // namespace makiru::tween_test
