// The runtime's own load, run on a described show before anything is written: each item's
// preparation (the code the saver runs at start), with the pictures decoded by the same readers.
// What the saver would refuse is refused here, naming the item. Two things are mended on the way,
// each with a note: an arithmetic-coded JPEG (the saver reads Huffman-coded files only) is stored
// re-encoded without loss, and a needed desktop or wallpaper snapshot picture without a file gets
// a stand-in picture, which the saver replaces with the snapshot when it first shows the picture.
// The show pass (show_pass.h) runs these checks item by item in list order, as the saver's load
// does, with the decodes on its workers.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

#include "framework/msgbox.h"
#include "tools/showpack/description/description.h"

class PictureItem;

// What a worker found in a picture that the saver will decode: whether it is an arithmetic-coded
// JPEG, and if so whether it was re-encoded in place.
struct ArithmeticRecode {
  bool found = false, recoded = false;
  std::string why;  // when re-encoding failed
  size_t before = 0, after = 0;
};
// On any thread: the picture's bytes in its imageData, replaced there when they are re-encoded.
ArithmeticRecode RecodeIfArithmetic(PictureItem& picture);

// The checks of one show, one item after another. While it lives, the show's items stand in the
// registry's list (a loop end finds its start there) and the saver's message boxes are recorded.
class SaverCheck {
 public:
  explicit SaverCheck(ShowDescription& show);
  ~SaverCheck();
  SaverCheck(const SaverCheck&) = delete;
  SaverCheck& operator=(const SaverCheck&) = delete;

  // Before item i's preparation: a needed snapshot picture without bytes gets its stand-in (in
  // imageData and as its source); what a worker found in its picture is noted. A picture's bytes
  // are in imageData.
  void Mend(int i, const ArithmeticRecode& found);
  // The saver's preparation of item i, its picture's bytes in imageData.
  void Prepare(int i);
  bool HasProblems() const { return !mendProblems_.empty() || !prepareProblems_.empty(); }
  // Throws ShowpackError (kExitInvalidShow) listing every item the saver would refuse (as values in
  // its problems too), if any.
  void ThrowProblems() const;
  std::vector<Problem> notes;  // what was mended

 private:
  Problem ItemProblem(int i, Severity severity, const std::string& field, const std::string& message) const;
  ShowDescription& show_;
  std::vector<Problem> mendProblems_, prepareProblems_;
  MessageBoxHook previous_;
};
