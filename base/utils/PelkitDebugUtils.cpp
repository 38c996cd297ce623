/*
 * Maps code addresses to module segments, walks the stack, resolves import jumps and hands debug
 * text to a receiver or the log. StackWalk and TranslateProcAddr read memory only through ReadMem,
 * which lets the kernel do the copy so that a bad address becomes a false result rather than a
 * crash. A walk needs InitStackFrame first and then repeated StackWalk calls on the same frame.
 * The debug output keeps its text and receiver in one channel guarded by a single mutex.
 */
#include "base/utils/PelkitDebugUtils.h"

#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMutex>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <link.h>
#include <sys/uio.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDebugger, "qk.debugger")

const void* ConvertAddr(const void* address)
{
    if (!address)
        return nullptr;
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(address) - 0x1000);
}

namespace {

// Passed through the void pointer of dl_iterate_phdr: address goes in, the other fields come back,
// and found stays false when no loaded segment holds the address.
struct SegmentSearch {
    uintptr_t address = 0;
    bool found = false;
    uintptr_t base = 0;
    uint32_t section = 0;
    uintptr_t offset = 0;
};

// Called once per loaded module; returning 0 moves on to the next and 1 ends the iteration. The
// first loop decides whether the module holds the address, the second finds the segment's number.
int findSegment(dl_phdr_info* info, size_t, void* data)
{
    auto* s = static_cast<SegmentSearch*>(data);
    bool inModule = false;
    for (int i = 0; i < info->dlpi_phnum && !inModule; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        inModule = ph.p_type == PT_LOAD && s->address >= start && s->address < start + ph.p_memsz;
    }
    if (!inModule)
        return 0;
    s->found = true;
    s->base = info->dlpi_addr;
    const uintptr_t rel = s->address - info->dlpi_addr;
    uint32_t number = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // Counts PT_LOAD entries only, so the number is not the index in the program header table.
        ++number;
        const uintptr_t extent = std::max<uintptr_t>(ph.p_memsz, ph.p_filesz);
        if (rel >= ph.p_vaddr && rel <= ph.p_vaddr + extent) {
            s->section = number;
            s->offset = rel - ph.p_vaddr;
            break;
        }
    }
    return 1;
}

// Safe copies through a pipe: the kernel reports a bad address as EFAULT instead of faulting.
bool pipeCopy(const void* from, void* to, size_t size)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < size) {
        // The same thread fills and drains the pipe, so each chunk must fit into the empty pipe or
        // the write would block forever. A copy of 10000 bytes goes in steps of 4096, 4096 and
        // 1808, each read back completely before the next.
        const size_t chunk = std::min<size_t>(size - done, 4096);
        const ssize_t w = ::write(fds[1], static_cast<const char*>(from) + done, chunk);
        if (w <= 0) {
            ok = false;
            break;
        }
        size_t got = 0;
        while (got < size_t(w)) {
            const ssize_t r = ::read(fds[0], static_cast<char*>(to) + done + got, size_t(w) - got);
            if (r <= 0) {
                ok = false;
                break;
            }
            got += size_t(r);
        }
        done += size_t(w);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    return ok && done == size;
}

bool vmCopy(bool write, const void* address, void* buffer, size_t size)
{
    iovec local{buffer, size};
    iovec remote{const_cast<void*>(address), size};
    const ssize_t n = write ? ::process_vm_writev(::getpid(), &local, 1, &remote, 1, 0)
                            : ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    // A transfer may stop partway at an unmapped page and return a smaller count; that counts as
    // failure, though part of the data may already have been copied.
    if (n >= 0)
        return size_t(n) == size;
    if (errno == ENOSYS || errno == EPERM) // not offered here: go through a pipe
        return write ? pipeCopy(buffer, const_cast<void*>(address), size) : pipeCopy(address, buffer, size);
    return false;
}

} // namespace

bool GetLogicalAddress(const void* address, QString& moduleName, uint32_t& section, uintptr_t& offset)
{
    // Cleared before the module lookup, which may raise, so the caller never sees stale numbers.
    section = 0;
    offset = 0;
    SegmentSearch s;
    s.address = reinterpret_cast<uintptr_t>(address);
    dl_iterate_phdr(findSegment, &s);
    // the module-name lookup raises the system error when no module holds the address
    moduleName = GetModuleFileNameStr(address);
    if (!s.found)
        return false;
    section = s.section;
    offset = s.offset;
    return true;
}

void InitStackFrame(uintptr_t pc, uintptr_t stackPointer, uintptr_t framePointer, TStackFrame& frame)
{
    // The reset also clears Started, so a frame structure can be reused for a new walk.
    frame = TStackFrame();
    frame.AddrPC = pc;
    frame.AddrStack = stackPointer;
    frame.AddrFrame = framePointer;
}

bool StackWalk(TStackFrame& frame)
{
    if (!frame.Started) {
        frame.Started = true;
        if (frame.AddrPC == 0)
            return false;
        uintptr_t ret = 0;
        // At the frame address lie the saved frame pointer and, one word above it, the return
        // address. If it cannot be read, AddrReturn stays 0 and the frame is still reported.
        if (frame.AddrFrame != 0 && ReadMem(reinterpret_cast<const void*>(frame.AddrFrame + sizeof(uintptr_t)), &ret, sizeof ret))
            frame.AddrReturn = ret;
        return true;
    }
    if (frame.AddrFrame == 0)
        return false;
    uintptr_t link[2] = {0, 0}; // saved frame pointer, return address
    if (!ReadMem(reinterpret_cast<const void*>(frame.AddrFrame), link, sizeof link) || link[1] == 0)
        return false;
    const uintptr_t oldFrame = frame.AddrFrame;
    // Steps to the caller: with 8-byte words, frame 0x7000 and a saved pointer of 0x7040, the new
    // PC comes from 0x7008, the stack address is 0x7010 and the frame 0x7040. As frame addresses
    // must rise, a damaged chain cannot loop.
    frame.AddrPC = link[1];
    frame.AddrStack = oldFrame + 2 * sizeof(uintptr_t);
    // the stack grows downwards: a caller's frame lies above; anything else ends the walk
    frame.AddrFrame = link[0] > oldFrame ? link[0] : 0;
    frame.AddrReturn = 0;
    uintptr_t ret = 0;
    if (frame.AddrFrame != 0 && ReadMem(reinterpret_cast<const void*>(frame.AddrFrame + sizeof(uintptr_t)), &ret, sizeof ret))
        frame.AddrReturn = ret;
    return true;
}

bool ReadMem(const void* address, void* buffer, size_t size)
{
    if (!address || !buffer)
        return false;
    return size == 0 || vmCopy(false, address, buffer, size);
}

bool WriteMem(void* address, const void* buffer, size_t size)
{
    if (!address || !buffer)
        return false;
    return size == 0 || vmCopy(true, address, const_cast<void*>(buffer), size);
}

const void* TranslateProcAddr(const void* address)
{
    unsigned char code[6];
    if (!ReadMem(address, code, sizeof code))
        return nullptr;
    if (code[0] != 0xFF || code[1] != 0x25)
        return address;
    int32_t operand;
    std::memcpy(&operand, code + 2, 4);
#if defined(__x86_64__)
    // The signed displacement counts from the end of the six-byte jump: address 0x401000 with
    // operand 0x2FFA gives the cell 0x404000. Elsewhere the operand is the cell's absolute 32-bit
    // address.
    const uintptr_t cell = reinterpret_cast<uintptr_t>(address) + 6 + intptr_t(operand);
#else
    const uintptr_t cell = uintptr_t(uint32_t(operand));
#endif
    const void* target = nullptr;
    if (!ReadMem(reinterpret_cast<const void*>(cell), &target, sizeof target))
        return nullptr;
    return target;
}

// ---------------------------------------------------------------- debugger output

namespace {

struct DebugChannel {
    QMutex lock;
    QString collected;
    std::function<void(const QString&)> receiver;
};

// Created on first use, so output written while other static objects are being constructed already
// finds a working channel.
DebugChannel& channel()
{
    static DebugChannel c;
    return c;
}

} // namespace

namespace {

// Caller holds the lock: messages reach the receiver one at a time and in write order.
void deliverLocked(DebugChannel& c)
{
    QString message;
    // The swap empties the buffer before delivery, so no text is handed on twice. Only one line
    // break is removed, and a message consisting of nothing else is dropped.
    message.swap(c.collected);
    if (message.endsWith(QLatin1String("\r\n")))
        message.chop(2);
    else if (message.endsWith(u'\r') || message.endsWith(u'\n'))
        message.chop(1);
    if (message.isEmpty())
        return;
    if (c.receiver)
        c.receiver(message);
    else
        qCDebug(lcDebugger).noquote() << message;
}

} // namespace

void TDebugTextOutput::Write(const QString& text)
{
    DebugChannel& c = channel();
    QMutexLocker guard(&c.lock);
    c.collected += text;
    deliverLocked(c); // the text output flushes at the end of every write
}

void TDebugTextOutput::WriteLn(const QString& text) { Write(text + QStringLiteral("\r\n")); }

void TDebugTextOutput::Flush()
{
    DebugChannel& c = channel();
    QMutexLocker guard(&c.lock);
    deliverLocked(c);
}

TDebugTextOutput& DebugOutput()
{
    static TDebugTextOutput out;
    return out;
}

// Takes the delivery lock, so once this returns the previous receiver is no longer running and
// gets no further messages. An empty function sends output back to the logging category.
void SetDebuggerReceiver(std::function<void(const QString&)> receiver)
{
    DebugChannel& c = channel();
    QMutexLocker guard(&c.lock);
    c.receiver = std::move(receiver);
}
