// Fuzz target: a picture file read into display memory at the places the start screen
// uses (the title picture on page 0, a portrait on page 1).
#include "../FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  fuzz::FuzzHost& host = fuzz::FuzzHost::Get();
  Program& program = host.program();
  host.PutFile("PIC.XRP", data, size);
  program.LoadPicture(0, 0, "PIC.XRP", 0);
  program.LoadPicture(61, 66, "PIC.XRP", 1);
  return 0;
}
