/*
 * Runs the show's steering items: a pause, a screen fill, the end of a loop and a note. Each kind
 * extends ShowItem's copy and record transfer with its own settings, keeping the same field order
 * for loading and storing. Prepare depends on the items being numbered already, because a loop end
 * searches backwards from its own index. Play then works on what Prepare left behind, and a loop
 * end steers the sequencer by rewriting its index.
 */
#include "show/control_items.h"

#include "show/registry.h"
#include "show/scene.h"

void DelayItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  delay.CopyFrom(static_cast<const DelayItem&>(other).delay);
}
void DelayItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  delay.Transfer(ar);
}
BOOL DelayItem::Prepare() {
  ItemProperty* properties[] = {&delay};
  return PrepareStandard(properties, 1);
}

// Sleeps in 100 ms slices so that a stop request ends the delay within 100 ms.
BOOL DelayItem::Play(CDC*, int*, SceneContext* scene) {
  delay.PickDuration();
  const DWORD duration = (DWORD)delay.duration;
  // A duration of 250 gives two slices of 100 ms here and the remaining 50 ms after the loop.
  for (DWORD slice = duration / 100; slice > 0; --slice) {
    if (scene->StopRequested()) return TRUE;
    scene->SleepMs(100);
  }
  if (!scene->StopRequested() && duration % 100 != 0) scene->SleepMs(duration % 100);
  return TRUE;
}

void FillScreenItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  colour.CopyFrom(static_cast<const FillScreenItem&>(other).colour);
}
void FillScreenItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  colour.Transfer(ar);
}
BOOL FillScreenItem::Prepare() {
  ItemProperty* properties[] = {&colour};
  return PrepareStandard(properties, 1);
}
BOOL FillScreenItem::Play(CDC*, int*, SceneContext* scene) {
  colour.PickColour();
  scene->SetFill(colour.colour);
  return TRUE;
}

void LoopEndItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  loop.CopyFrom(static_cast<const LoopEndItem&>(other).loop);
}
void LoopEndItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  loop.Transfer(ar);
}

BOOL LoopEndItem::Prepare() {
  if (disabled) return TRUE;
  // Walk back to the matching loop start, counting nested loops by kind only. A loop end with no
  // start before it loops from the first item of the show.
  const ItemList& items = GetItemRegistry()->GetItemList();
  int depth = 1;
  int lastExamined = 0;
  for (int j = index - 1; j >= 0 && depth > 0; --j) {
    int32_t kind = items.ItemAt(j)->typeId;
    if (kind == kLoopEndItem)
      ++depth;
    else if (kind == kLoopStartItem)
      --depth;
    lastExamined = j;
  }
  // lastExamined is the matching start when depth reached 0. With a start at 2 and this end at 5,
  // the walk visits 4, 3 and 2, and the result is 3, the first item of the body.
  loopStartIndex = depth == 0 ? lastExamined + 1 : 0;
  ItemProperty* properties[] = {&loop};
  return PrepareStandard(properties, 1);
}

BOOL LoopEndItem::Play(CDC*, int* index, SceneContext*) {
  if (!loop.forever) {
    ++loop.passCounter;
    // The body has already run once on arrival here, so passes = 3 jumps back twice and goes on at
    // the third arrival; 0 and 1 both give a single run.
    if ((uint32_t)loop.passCounter >= (uint32_t)loop.passes) {
      // Reset so that an enclosing loop finds the full number of passes again next time round.
      loop.passCounter = 0;
      return FALSE;
    }
  }
  *index = loopStartIndex - 1;  // the sequencer adds one
  return FALSE;
}

void NoteItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  text = static_cast<const NoteItem&>(other).text;
}
void NoteItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  TransferScrambledText(ar, text);
}
