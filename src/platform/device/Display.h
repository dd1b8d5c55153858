#pragma once
// The display settings the kit changes: the rendering resolution, the engine's quality level
// (0 to 10), the target frame rate (-1: the platform's default) and vertical sync (0: off).
//
//   engine.GetDisplay().SetResolution({563, 1218});
//
// MemoryDisplay keeps the values; the desktop window reads them from it every frame, and tests
// read what the kit set.

namespace makiru {

struct Resolution {
  int width = 0;
  int height = 0;
  bool operator==(const Resolution&) const = default;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual Resolution CurrentResolution() const = 0;
  virtual void SetResolution(Resolution resolution) = 0;
  virtual int QualityLevel() const = 0;
  virtual void SetQualityLevel(int level) = 0;
  virtual int TargetFrameRate() const = 0;
  virtual void SetTargetFrameRate(int fps) = 0;
  virtual int VSyncCount() const = 0;
  virtual void SetVSyncCount(int count) = 0;
};

class MemoryDisplay final : public Display {
 public:
  explicit MemoryDisplay(Resolution resolution = {1125, 2436}) : _resolution(resolution) {}

  Resolution CurrentResolution() const override { return _resolution; }
  void SetResolution(Resolution resolution) override { _resolution = resolution; }
  int QualityLevel() const override { return _qualityLevel; }
  void SetQualityLevel(int level) override { _qualityLevel = level < 0 ? 0 : level; }
  int TargetFrameRate() const override { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) override { _targetFrameRate = fps; }
  int VSyncCount() const override { return _vSyncCount; }
  void SetVSyncCount(int count) override { _vSyncCount = count; }

 private:
  Resolution _resolution;
  int _qualityLevel = 10;
  int _targetFrameRate = -1;
  int _vSyncCount = 1;
};

}  // namespace makiru
