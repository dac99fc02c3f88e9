#include "tools/showpack/render/render_show.h"

#include <stdio.h>

#include <memory>

#include "framework/exceptions.h"
#include "framework/file.h"
#include "show/control_items.h"
#include "show/loader.h"
#include "show/payload_blocks.h"
#include "show/registry.h"
#include "show/sequencer.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/render/render_clock.h"
#include "tools/showpack/render/render_scene.h"
#include "tools/showpack/render/video_layer.h"
#include "tools/showpack/scr/scr_blocks.h"

namespace {

// Frames on to a sink, and the show's time to a progress line.
class Progress : public FrameSink {
 public:
  Progress(FrameSink* sink, ProgressLine* line, double from) : sink_(sink), line_(line), from_(from) {}
  void Frame(const PixelBuffer& screen, double seconds) override {
    if (sink_) sink_->Frame(screen, seconds);
    if (line_) line_->Update(seconds - from_);
  }

 private:
  FrameSink* sink_;
  ProgressLine* line_;
  double from_;
};

// Loads the show as the runtime does: the archive read in order from the payload's file, each
// embedded file noted where it lies and left there for whoever needs its bytes. False when it does
// not load; throws ShowpackError (kExitIo) when the file cannot be opened.
bool LoadFromFile(const PayloadFile& payload, const std::string& name, ReadAtFile& at, PayloadBlocks& blocks,
                  ItemList& items) {
  std::unique_ptr<FILE, int (*)(FILE*)> stream(OpenForReading(payload.Path()), fclose);
  if (!stream || !SeekTo(stream.get(), payload.Start()) || !at.Open(payload.Path())) Fail(kExitIo, name + ": cannot be read");
  StdioFile file(stream.get(), payload.Size());
  BOOL loaded = FALSE;
  ScopedBlockLocator located(&blocks);
  try {
    CArchive ar(&file, CArchive::load, 1 << 16);
    ar.ReadDword();  // reserved
    loaded = LoadShow(ar, items);
  } catch (const CException&) {
    loaded = FALSE;
  }
  return loaded;
}

}  // namespace

void PlayShow(const PayloadFile& payload, const RenderSpan& a, FrameSink* sink, ProgressLine* line,
              const std::function<void(const Playing&)>& afterwards) {
  // outlive the items, whose embedded files they deliver
  ReadAtFile at;
  PayloadBlocks blocks(at, payload.Start(), payload.Size());
  ItemRegistry registry;
  // Without --to the render ends with the show, or at the latest after an hour of it.
  const double to = a.to >= 0 ? a.to : kLongestUncutRender;
  RenderClock clock(a.fps, a.from, to);
  RenderCanvas canvas(clock);
  if (!canvas.screen.Resize(a.width, a.height)) Fail(kExitUsage, "--size is too large");
  RenderScene scene(clock, canvas);
  PixelPlayer player(canvas, scene);
  struct Installed {
    PlayEnvironment* env;
    NativeItemPlayer* player;
    ~Installed() {
      SetPlayEnvironment(env);
      SetNativeItemPlayer(player);
    }
  } installed{SetPlayEnvironment(&scene), SetNativeItemPlayer(&player)};

  ItemList& items = registry.GetItemList();
  if (!LoadFromFile(payload, a.input, at, blocks, items)) Fail(kExitInvalidShow, a.input + ": the show does not load (the runtime would end at once)");
  player.PrepareTexts(items);
  if (a.to < 0)
    for (int i = 0; i < items.GetSize(); ++i)
      if (items.ItemAt(i)->typeId == kLoopEndItem) {
        LoopProperty& loop = static_cast<LoopEndItem*>(items.ItemAt(i))->loop;
        if (loop.forever || loop.passes < 0) loop.forever = 0, loop.passes = 1;
      }
  // the video window over the screen, on the frames' way to the sink
  VideoLayer video(sink, player.media, a.fps);
  Progress progress(sink ? &video : nullptr, line, a.from);
  clock.Attach(&progress, &canvas.screen);
  scene.SetFill(RGB(0, 0, 0));  // the show thread's first step
  PlayItems(items, nullptr, &scene);
  canvas.ChargeDrawing();
  clock.Finish();
  if (line) line->Finish();
  Playing played;
  played.seconds = clock.NowSeconds();
  played.over = a.to < 0 && clock.Over();
  played.media = player.media;
  played.warnings = video.warnings;
  afterwards(played);
}

