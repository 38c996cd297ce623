#pragma once
// Code addresses for error reports, safe access to the own process's memory, frame-pointer
// stack walking, import-jump resolution, and the debugger text output.

#include <QtCore/QString>

#include <cstdint>
#include <functional>

// The address minus 0x1000, the form in which error reports give code addresses; null stays null.
const void* ConvertAddr(const void* address);

// The module holding the address, the 1-based number of its loaded segment that contains it
// and the distance from that segment's start (both 0 when no segment contains it). Raises
// EOSError when the address lies in no loaded module.
bool GetLogicalAddress(const void* address, QString& moduleName, uint32_t& section, uintptr_t& offset);

struct TStackFrame {
    uintptr_t AddrPC = 0;
    uintptr_t AddrStack = 0;
    uintptr_t AddrFrame = 0;
    uintptr_t AddrReturn = 0;
    bool Started = false;
};

void InitStackFrame(uintptr_t pc, uintptr_t stackPointer, uintptr_t framePointer, TStackFrame& frame);
// The first call reports the frame given to InitStackFrame, each further call its caller; false
// when no further frame can be found. Follows frame pointers and reads only through ReadMem.
bool StackWalk(TStackFrame& frame);

// Copy memory of the own process without faulting on bad addresses; true only when both
// addresses are given and all bytes were transferred.
bool ReadMem(const void* address, void* buffer, size_t size);
bool WriteMem(void* address, const void* buffer, size_t size);

// The target of an indirect jump through a memory cell (FF 25, RIP-relative on x86-64) at the
// address, or the address itself; null when the memory cannot be read.
const void* TranslateProcAddr(const void* address);

// The debugger output: text written here is collected under one lock and handed on as one
// message per write (each write flushes), a trailing line break removed. Messages go to the logging category
// "qk.debugger" unless a receiver is set.
class TDebugTextOutput {
public:
    void Write(const QString& text);
    void WriteLn(const QString& text = QString());
    void Flush();
};
TDebugTextOutput& DebugOutput();
void SetDebuggerReceiver(std::function<void(const QString&)> receiver);
