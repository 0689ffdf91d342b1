// The DLL's entry point.  It records the module handle, through which the
// string table is read, and does nothing else: loading never fails on the
// library's account, and detaching leaves everything to the runtime.
#include <windows.h>

#include "platform/platform.hpp"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) kalvo::platform::RecordModuleHandle(instance);
  return TRUE;
}
