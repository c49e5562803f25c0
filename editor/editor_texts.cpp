/*
 * Converts the shared texts on the first HostsetTexts call; later calls return the same object.
 */
#include "editor/editor_texts.h"

#include "console/sjis.h"

namespace {

EditorTexts MakeTexts() {
  EditorTexts t;
  t.ntt = Sjis("ＮＴＴ");
  t.newCarrier = Sjis("新電電");
  t.secondsUnit = Sjis("秒");
  t.bell.assign(1, '\a');
  return t;
}

}  // namespace

const EditorTexts& HostsetTexts() {
  static const EditorTexts texts = MakeTexts();
  return texts;
}
