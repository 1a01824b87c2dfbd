// SPDX-License-Identifier: GPL-2.0-or-later
// The services the game calls, under their traditional names: the BGI graphics,
// the CRT unit's keyboard, sound and delay, the DOS unit's clock, files and
// directory search, the System unit's Random and Halt, ports and interrupts.
// Game code derives from Services (or holds one) and reads like the original.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/Machine.h"
#include "platform/ProgramExit.h"
#include "platform/RandomGenerator.h"
#include "platform/Registers.h"
#include "platform/Speed.h"

namespace krox {

struct DosTime {
  uint16_t hour = 0, minute = 0, second = 0, sec100 = 0;
};

class Services {
 public:
  explicit Services(Machine& machine) : pc_(&machine) {}

  Machine& machine() const { return *pc_; }

  // --- BGI ---
  int registerbgidriver() { return gfx().registerbgidriver(); }
  int registerbgifont(int font) { return gfx().registerbgifont(font); }
  void detectgraph(int& driver, int& mode) const { gfx().detectgraph(driver, mode); }
  void initgraph(int driver, int mode) { gfx().initgraph(driver, mode); }
  void restorecrtmode() { gfx().restorecrtmode(); }
  void cleardevice() { gfx().cleardevice(); }
  void setactivepage(int page) { gfx().setactivepage(page); }
  void setvisualpage(int page) { gfx().setvisualpage(page); }
  int getmaxx() const { return gfx().getmaxx(); }
  int getmaxy() const { return gfx().getmaxy(); }
  void setcolor(int c) { gfx().setcolor(c); }
  void setfillstyle(int pattern, int colour) { gfx().setfillstyle(pattern, colour); }
  void setpalette(int index, int value) { gfx().setpalette(index, value); }
  void setrgbpalette(int reg, int r, int g, int b);  // costs a palette step of machine time
  void line(int x1, int y1, int x2, int y2) { gfx().line(x1, y1, x2, y2); }
  void rectangle(int x1, int y1, int x2, int y2) { gfx().rectangle(x1, y1, x2, y2); }
  void circle(int x, int y, int r) { gfx().circle(x, y, r); }
  void bar(int x1, int y1, int x2, int y2) { gfx().bar(x1, y1, x2, y2); }
  void bar3d(int x1, int y1, int x2, int y2, int depth, int top) {
    gfx().bar3d(x1, y1, x2, y2, depth, top);
  }
  void floodfill(int x, int y, int border) { gfx().floodfill(x, y, border); }
  int getpixel(int x, int y) const { return gfx().getpixel(x, y); }
  void putpixel(int x, int y, int c) { gfx().putpixel(x, y, c); }
  void checkerbar(int x1, int y1, int x2, int y2, int even, int odd) {
    gfx().checkerbar(x1, y1, x2, y2, even, odd);
  }
  unsigned imagesize(int x1, int y1, int x2, int y2) const {
    return gfx().imagesize(x1, y1, x2, y2);
  }
  void getimage(int x1, int y1, int x2, int y2, std::span<uint8_t> buf) const {
    gfx().getimage(x1, y1, x2, y2, buf);
  }
  void putimage(int x, int y, std::span<const uint8_t> buf, int op) {
    gfx().putimage(x, y, buf, op);
  }
  void settextstyle(int font, int direction, int size) {
    gfx().settextstyle(font, direction, size);
  }
  void settextjustify(int h, int v) { gfx().settextjustify(h, v); }
  void outtextxy(int x, int y, std::string_view text) { gfx().outtextxy(x, y, text); }
  int textwidth(std::string_view text) const { return gfx().textwidth(text); }
  int textheight(std::string_view text) const { return gfx().textheight(text); }

  // --- keyboard (CRT) ---
  // Inline: every pass of every waiting loop polls it.
  bool KeyPressed() {
    pc_->Advance(speed::kPollUs);
    if (pc_->breakPending) CheckBreak();
    return pc_->keyboard.pendingScan >= 0 || !pc_->keyboard.Empty();
  }
  // Waits for a key; an extended key gives 0, the next call its scan code.
  uint8_t ReadKey();
  // DOS function 0Ch with AL = 0: drops typed-ahead keys.
  void FlushKeyboard();
  // The BIOS keyboard flag byte at 0040:0017.
  uint8_t& KeyboardFlags() { return pc_->keyboard.flags; }
  // Break checking: the program turns it off, so Ctrl-Break only puts a 0 key word.
  void SetCheckBreak(bool on) { machine().breakChecking = on; }

  // --- time, tone, chance ---
  void Delay(unsigned ms);
  // A short timed wait, for the waits that drivers make between port accesses.
  void WaitMicroseconds(uint64_t us) { pc_->Advance(us); }
  DosTime GetTime();
  // The machine time at which the second that GetTime last read ends.
  uint64_t NextSecondUs() const { return second_.startUs + kSecondUs; }
  void Sound(unsigned hz);
  // Sound(hz) for hz = fromHz .. toHz - 1, one call after the other (a sweep). Where
  // nobody listens, on the headless fast path, the calls between two sync points
  // are one step: they change only the clock and the speaker's last tone.
  void SoundSweep(unsigned fromHz, unsigned toHz);
  void NoSound();
  // 0 .. n-1 from the System unit's generator (n 0 gives 0). Inline: the stars call
  // it twice a twinkle, and a constant n turns the division into a multiplication.
  uint16_t Random(uint16_t n) {
    pc_->randomSeed = random::Next(pc_->randomSeed);
    if (n == 0) return 0;
    return static_cast<uint16_t>((pc_->randomSeed >> 16) % n);
  }

  // --- the headless fast path of waiting loops ---
  // Where a pass of a waiting loop began, on the machine clock. A pass's cost is
  // measured, never counted by hand: after a pass that saw nothing, the machine time
  // since its start is what each further pass costs (every poll in it, however many).
  struct WaitingPass {
    uint64_t startUs;
  };
  WaitingPass StartPass() const { return {pc_->NowUs()}; }
  uint64_t PassUs(const WaitingPass& pass) const { return pc_->NowUs() - pass.startUs; }
  // How many passes of a waiting loop, each of `passUs` of polls (for keys, and
  // perhaps the mouse buttons), can run from now on with nothing to see them and
  // nothing to end them: no sync point reached, no input waiting, the last pass
  // ending by `untilUs`. 0 on hosts whose input may
  // come at any moment. The caller runs that many passes at once, to the state the
  // polls one by one would reach, and then polls again.
  // Input drained by a later poll of the pass than the one that looks for it waits
  // unseen: with a key or a button waiting, no pass is quiet.
  uint64_t QuietPasses(uint64_t passUs, uint64_t untilUs = UINT64_MAX) const {
    const Keyboard& keys = pc_->keyboard;
    if (keys.pendingScan >= 0 || !keys.Empty() || pc_->mouse.buttons() != 0) return 0;
    return pc_->QuietSteps(passUs, untilUs);
  }
  // Machine time passing without a poll's look at input: the passes QuietPasses gave.
  void PassQuietly(uint64_t us) {
    pc_->quietUs += us;
    pc_->Advance(us);
  }

  // --- ports and interrupts ---
  uint8_t inportb(uint16_t port);
  void outportb(uint16_t port, uint8_t value);
  // The bytes of display memory at segment A000h (pictures and slides write them
  // directly): a read loads the adapter's latches, a write goes through the map mask
  // and the write mode set on ports 3C4h/3C5h and 3CEh/3CFh.
  uint8_t ReadDisplayMemory(uint16_t offset) { return pc_->video.CpuRead(offset); }
  void WriteDisplayMemory(uint16_t offset, uint8_t value) { pc_->video.CpuWrite(offset, value); }
  // Moves `count` bytes within display memory, each read then written (Move).
  void MoveDisplayMemory(uint16_t from, uint16_t to, uint16_t count) {
    pc_->video.CpuCopy(from, to, count);
  }
  // The mouse driver, interrupt 33h; costs a poll of machine time.
  void MouseInterrupt(Registers& regs);
  // The DOS drive map, interrupt 21h function 440Eh for drive `number` (1 = A):
  // AL of the answer, 15 for an invalid drive.
  uint8_t DriveMapQuery(int number);

  // --- DOS, console, process ---
  Dos& dos() const { return pc_->dos; }
  void ConsoleLine(std::string_view line) { pc_->ConsoleLine(line); }
  // A line on the host's error output, outside the emulated PC.
  void HostErrorLine(std::string_view line) { pc_->HostErrorLine(line); }
  // BIOS interrupt 10h function 0: mode 3 is 80 x 25 colour text.
  void SetVideoMode(int mode);
  [[noreturn]] void Halt(int code) { throw ProgramExit{code}; }
  // The runtime's error stop: "Runtime error " and the code on the console, then Halt.
  [[noreturn]] void RunError(uint16_t code);

 protected:
  Graphics& gfx() const { return pc_->graphics; }

 private:
  void CheckBreak();

  static constexpr uint64_t kSecondUs = 1'000'000;
  // The whole second of the time of day that GetTime last read: its start in machine
  // time and its hour, minute and second, so that a read within it needs no 64-bit
  // division. Seconds start at whole machine seconds (the clock starts at a whole one).
  struct ClockSecond {
    uint64_t startUs = UINT64_MAX;  // none read yet
    DosTime time;
  };
  ClockSecond second_;

  Machine* pc_;
};

}  // namespace krox
